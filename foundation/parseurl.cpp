// The forgiving URL and path parser.
#include "foundation/parseurl.h"

#include "foundation/encoders.h"
#include "foundation/hooks.h"

#include <new>
#include <vector>

namespace {

bool IsSlash(char c) { return c == '/' || c == '\\'; }
bool IsBlank(char c) { return c == ' '; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Used when no SchemePort hook is installed: "http" keeps a port the URL gave, such as 8080, else
// 80; "https" is always 443; any other scheme gets defaultPort.
uint16_t FallbackSchemePort(std::string_view scheme, uint16_t urlPort, uint16_t defaultPort) {
  if (EqualsNoCase(scheme, "http")) return urlPort >= 1 ? urlPort : 80;
  if (EqualsNoCase(scheme, "https")) return 443;
  return defaultPort;
}

uint16_t SchemePort(std::string_view scheme, uint16_t urlPort, uint16_t defaultPort) {
  const auto& lookup = FoundationHooksSlots().SchemePort;
  return lookup ? lookup(scheme, urlPort, defaultPort) : FallbackSchemePort(scheme, urlPort, defaultPort);
}

// Digits are read wherever they stand and a "-" anywhere makes the number negative, as the
// parser always read ports; what no longer happens is a wrap into 16 bits, which turned
// "h:65616" into port 80 and "h:-1" into 65535.
bool ReadPort(std::string_view text, uint16_t& port) {
  uint32_t value = 0;
  bool negative = false;
  for (char c : text) {
    if (c == '-') negative = true;
    if (c < '0' || c > '9') continue;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    // The bound is checked after every digit, so the value never passes 655359 and cannot wrap.
    if (value > 65535) return false;
  }
  // Digits are gathered across other characters, so "8a0" reads as 80. An empty port, as in "h:",
  // or "0" is refused.
  if (negative || value == 0) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

// Runs of forward slashes become one: "a//b///c" gives "a/b/c"; backslashes have already been
// turned into slashes here.
std::string CollapseSlashRuns(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  return out;
}

void Reset(tparseurl& r, uint16_t defaultPort) {
  r = tparseurl{};
  r.Path = "/";
  r.Port = defaultPort;
}

// Reads the scheme and "//" prefixes and a drive letter. Returns where the rest begins; sets
// hostFollows when a prefix was skipped, so that a host (and port) comes next.
size_t ReadPrefixes(std::string_view a, uint16_t defaultPort, tparseurl& r, bool& hostFollows) {
  size_t p = 0;
  hostFollows = false;
  for (;;) {
    const size_t rest = a.size() - p;
    bool scheme = false;
    for (size_t len : {5u, 4u, 3u}) {
      if (rest < len + 2 || a[p + len] != ':' || a[p + len + 1] != '/') continue;
      r.Port = SchemePort(a.substr(p, len), 0, defaultPort);
      p += len + 2;
      if (p < a.size()) ++p;  // the second slash of "://"
      scheme = true;
      break;
    }
    if (scheme) {
      hostFollows = true;
      continue;
    }
    if (rest >= 2 && IsSlash(a[p]) && IsSlash(a[p + 1])) {
      p += 2;
      hostFollows = true;
      continue;
    }
    // A drive letter, as in "C:\dir", becomes the host and ends the prefixes at its slash, which
    // starts the path; clearing hostFollows means "//C:/x" reads no host from "C:".
    if (rest >= 3 && a[p + 1] == ':' && IsSlash(a[p + 2])) {
      r.Host = std::string(1, a[p]);
      hostFollows = false;
      return p + 2;
    }
    return p;
  }
}

// Host and port; false when the port is refused.
bool ReadHost(std::string_view a, size_t& p, tparseurl& r) {
  // The host runs to the first slash or colon, a port from the colon to the next slash: "h:8080/x"
  // gives host "h", port 8080, and leaves p at "/x".
  size_t end = p;
  while (end < a.size() && !IsSlash(a[end]) && a[end] != ':') ++end;
  r.Host = std::string(a.substr(p, end - p));
  p = end;
  if (p >= a.size() || a[p] != ':') return true;
  ++p;
  end = p;
  while (end < a.size() && !IsSlash(a[end])) ++end;
  const bool ok = ReadPort(a.substr(p, end - p), r.Port);
  p = end;
  return ok;
}

// The path part ends at the first "?" or "#" and splits at its last slash: "a/b.txt?x=1#top" gives
// Path "/a/", FileName "b.txt", Extension "txt", Query "?x=1" and Fragment "#top".
void ReadPathParts(std::string_view a, size_t p, uint8_t flags, tparseurl& r) {
  size_t stop = p;
  while (stop < a.size() && a[stop] != '?' && a[stop] != '#') ++stop;
  size_t slash = std::string_view::npos;
  for (size_t i = p; i < stop; ++i)
    if (IsSlash(a[i])) slash = i;
  // With no slash the path stays empty rather than "/", which lets a base supply it later.
  if (slash == std::string_view::npos) {
    r.Path.clear();
    r.FileName = std::string(a.substr(p, stop - p));
  } else {
    r.Path = std::string(a.substr(p, slash + 1 - p));
    r.FileName = std::string(a.substr(slash + 1, stop - slash - 1));
  }
  if (stop < a.size() && a[stop] == '?') {
    const size_t hash = a.find('#', stop);
    r.Query = std::string(a.substr(stop, hash == std::string_view::npos ? std::string_view::npos : hash - stop));
    if (hash != std::string_view::npos) r.Fragment = std::string(a.substr(hash));
  } else if (stop < a.size()) {
    r.Fragment = std::string(a.substr(stop));
  }

  const size_t dot = r.FileName.rfind('.');
  if (dot != std::string::npos) r.Extension = r.FileName.substr(dot + 1);
  for (char& c : r.Path)
    if (c == '\\') c = '/';
  if (!(flags & kUrlKeepSlashRuns)) r.Path = CollapseSlashRuns(r.Path);
  if (!r.Path.empty() && r.Path[0] != '/') r.Path.insert(r.Path.begin(), '/');
}

}  // namespace

// Positions are 1-based; length is read as the last position to look at, and under 1 or past the
// end means the whole text. A quoted word comes without its quotes and runs to the matching quote
// or the limit: for two spaces then "a b" c, start 1 gives start 4 and length 3.
bool NextWord(std::string_view text, int& start, int& length) {
  const int size = static_cast<int>(text.size());
  int from = start < 1 ? 1 : start;
  const int to = (length < 1 || length > size) ? size : length;
  while (from <= to && IsBlank(text[from - 1])) ++from;
  if (from > to) return false;
  const char first = text[from - 1];
  if (first == '"' || first == '\'') {
    int end = from + 1;
    while (end <= to && text[end - 1] != first) ++end;
    start = from + 1;
    length = end - start;
    return true;
  }
  int end = from;
  while (end <= to && !IsBlank(text[end - 1])) ++end;
  start = from;
  length = end - from;
  return true;
}

// Backslashes become slashes, a "." between slashes is dropped and ".." removes the segment before
// it: "/a/./b/../c" gives "/a/c", and "/.." gives "/".
std::string NormalizeUrlPath(std::string_view path) {
  std::string text(path);
  for (char& c : text)
    if (c == '\\') c = '/';
  const bool rooted = !text.empty() && text[0] == '/';
  std::vector<std::string_view> parts;
  {
    std::string_view rest = std::string_view(text).substr(rooted ? 1 : 0);
    for (;;) {
      const size_t slash = rest.find('/');
      parts.push_back(rest.substr(0, slash));
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
  }
  std::vector<std::string_view> out;
  size_t floor = 0;  // a leading unrooted dot segment is kept and never taken away
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view seg = parts[i];
    const bool slashBefore = rooted || i > 0;
    const bool slashAfter = i + 1 < parts.size();
    if (seg == "." && slashBefore && slashAfter) continue;
    // A final ".." counts as "../": left standing, "/.." would name the root's parent.
    if (seg == ".." && slashBefore) {
      if (out.size() > floor) out.pop_back();
      if (!slashAfter) out.emplace_back();
      continue;
    }
    // A leading "." or ".." of an unrooted path is kept, and floor stops a later ".." from
    // removing it.
    if (i == 0 && !rooted && (seg == "." || seg == "..")) floor = 1;
    out.push_back(seg);
  }
  std::string result = rooted ? "/" : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) result += '/';
    result += out[i];
  }
  return result;
}

bool ParseUrlCore(std::string_view address, std::string_view base, uint16_t portOverride,
                  uint16_t defaultPort, uint8_t flags, tparseurl& result) {
  tparseurl& r = result;
  try {
    // Copies first: the caller may hand in a field of the record being filled.
    const std::string addressText(address), baseText(base);
    Reset(r, defaultPort);
    std::string_view a = addressText;
    if (!(flags & kUrlWholeText)) {
      int start = 1, length = 0;
      // A text with no word, empty or all spaces, succeeds with the Reset values.
      if (!NextWord(a, start, length)) return true;
      a = a.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
    }

    bool hostFollows = false;
    size_t p = ReadPrefixes(a, defaultPort, r, hostFollows);
    // A refused port fails the whole parse and leaves the Reset values.
    if (hostFollows && !ReadHost(a, p, r)) {
      Reset(r, defaultPort);
      return false;
    }
    ReadPathParts(a, p, flags, r);

    if (r.Host.empty() && !baseText.empty()) {
      tparseurl b;
      const uint8_t baseFlags = kUrlNoQuery | kUrlNoFragment | kUrlPartsOnly |
                                (flags & (kUrlKeepPath | kUrlWholeText));
      if (!ParseUrlCore(baseText, "", 0, defaultPort, baseFlags, b)) {
        Reset(r, defaultPort);
        return false;
      }
      r.Host = b.Host;
      if (r.Path.empty()) r.Path = b.Path;
      else if (!b.Path.empty()) r.Path = b.Path.substr(0, b.Path.size() - 1) + r.Path;
      r.Port = b.Port;
    }
    // A nonzero override wins over the address, scheme and base ports.
    if (portOverride != 0) r.Port = portOverride;

    if (!(flags & kUrlKeepPath)) {
      // A trailing ".." names a folder; folding it in keeps "/.." from reaching above the root.
      if (r.FileName == "..") {
        r.Path = NormalizeUrlPath((r.Path.empty() ? std::string("/") : r.Path) + "..");
        r.FileName.clear();
        r.Extension.clear();
      } else {
        r.Path = NormalizeUrlPath(r.Path);
      }
    }
    if (flags & kUrlIpv4) {
      const uint32_t ip = StrToIp(r.Host);
      r.Address = static_cast<int32_t>(ip);
      r.Host = IpToStr(ip);
    }
    if (flags & kUrlPartsOnly) return true;

    r.Site = r.Host;
    // The port shows in Site when it differs from the default or was overridden: "h:8080/x" with
    // default 80 gives Site "h:8080".
    if (!(flags & kUrlNoPortInSite) && (r.Port != defaultPort || portOverride != 0))
      r.Site += ":" + std::to_string(r.Port);
    r.Url = r.Site + r.Path + r.FileName;
    if (!(flags & kUrlNoQuery)) r.Url += r.Query;
    if (!(flags & kUrlNoFragment)) r.Url += r.Fragment;
    if (!r.Url.empty() && r.Path.size() < 2 && r.Url.back() == '/') r.Url.pop_back();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ParseUrlPort(std::string_view address, std::string_view base, uint16_t defaultPort,
                  uint8_t flags, tparseurl& result) {
  return ParseUrlCore(address, base, 0, defaultPort, flags, result);
}

bool ParseUrl(std::string_view address, std::string_view base, uint8_t flags, tparseurl& result) {
  return ParseUrlPort(address, base, 80, flags, result);
}
