// Taking URLs and file paths apart: host, port, folder path, file name, extension, query and
// fragment, with dot segments removed, relative addresses resolved against a base, and a clean
// site and URL rebuilt from the parts. Forgiving by design: schemes of three to five
// characters, "//" addresses, back-slashes, drive paths and bare paths are all accepted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct tparseurl {
  std::string Extra;      // always left empty
  std::string Host;       // host name or address; the drive letter of a drive path
  std::string Path;       // folder part, beginning and ending with "/"
  std::string FileName;   // after the last "/" up to "?" or "#"
  std::string Extension;  // after the file name's last "."
  std::string Query;      // "?" up to "#", the "?" included
  std::string Fragment;   // "#" to the end, the "#" included
  uint16_t Port = 0;
  std::string Url;   // site, path, file name, query and fragment
  std::string Site;  // host, with ":" and the port when it is not the default
  int32_t Address = 0;  // the host as an IPv4 number (flag kUrlIpv4 only)
};

enum : uint8_t {
  kUrlNoQuery = 1,         // leave the query out of Url
  kUrlNoFragment = 2,      // leave the fragment out of Url
  kUrlNoPortInSite = 4,    // never add ":" and the port to Site
  kUrlKeepPath = 8,        // no dot-segment removal
  kUrlPartsOnly = 16,      // Site and Url stay empty
  kUrlWholeText = 32,      // the whole text is the address (no word extraction)
  kUrlIpv4 = 64,           // Host rewritten as a dotted IPv4 address, its number in Address
  kUrlKeepSlashRuns = 128  // keep runs of "/" in the path
};

// The first word of text between the 1-based positions start and end (end below 1: the text's
// end). A word is a run up to the next blank, or the text between a double quote or apostrophe
// and the next same quote. On success start is the word's position and length its length.
bool NextWord(std::string_view text, int& start, int& length);

// "\" becomes "/"; "." segments are removed; a ".." segment goes with the segment before it, and
// without one it is simply dropped, so the result never climbs above its root.
std::string NormalizeUrlPath(std::string_view path);

// The parse itself. portOverride 0 means none. Returns false when the address is refused (a port
// outside 1..65535); the record then holds only the defaults: Path "/" and the default port.
bool ParseUrlCore(std::string_view address, std::string_view base, uint16_t portOverride,
                  uint16_t defaultPort, uint8_t flags, tparseurl& result);
bool ParseUrlPort(std::string_view address, std::string_view base, uint16_t defaultPort,
                  uint8_t flags, tparseurl& result);
// Default port 80.
bool ParseUrl(std::string_view address, std::string_view base, uint8_t flags, tparseurl& result);

// The scheme-to-port lookup is FoundationHooks::SchemePort (the network layer's service table).
