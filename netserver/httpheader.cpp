// Header line helpers and the reply header builder.
#include "netserver/httpheader.h"

#include <cstdlib>

#include "foundation/dates.h"
#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/programstate.h"
#include "netserver/mimes.h"
#include "netserver/persecond.h"
#include "platform/text.h"

namespace httpheader {
namespace {

// True only when text is at least as long as prefix and its first prefix.size() characters match
// it without regard to ASCII case; an empty prefix therefore matches any text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && platform::AsciiSameText(text.substr(0, prefix.size()), prefix);
}

// Calls fn for each line of the text, without its line end.
template <class Fn>
void ForEachLine(std::string_view text, Fn fn) {
  // Lines are split on LF and one CR before it is dropped, so "a\r\nb\r\n" calls fn with "a" then
  // "b" (a final line end adds no empty last line), while "a\n\nb" gives "a", "" and "b".
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
}

}  // namespace

std::string_view FirstLine(std::string_view text) {
  // A plain scan: find_first_of looks each character up in the set, one call per character.
  size_t end = 0;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  return text.substr(0, end);
}

bool HeaderValue(std::string_view header, std::string_view name, std::string& value) {
  // value is cleared first, so every false return leaves it empty.
  value.clear();
  bool found = false;
  // An empty name would match every line, so it finds nothing instead.
  if (name.empty()) return false;
  // The first line is the request or status line: a client that writes a header there
  // (a credential, a length, a forwarded address) has it read as none.
  const size_t first = header.find('\n');
  if (first == std::string_view::npos) return false;
  // Each matching line overwrites value, so of two lines with the name the later one wins; the
  // rest is kept as it stands, e.g. name "host: " on "Host: a.test" gives "a.test".
  ForEachLine(header.substr(first + 1), [&](std::string_view line) {
    if (!StartsWithNoCase(line, name)) return;
    const std::string_view rest = line.substr(name.size());
    // A matching line whose rest has no visible text is passed over and leaves an earlier match in
    // place.
    if (!tgeneral::HasVisibleText(rest)) return;
    value.assign(rest);
    found = true;
  });
  return found;
}

void SetHeaderLine(std::string& header, std::string_view name, std::string_view value) {
  try {
    // Only the first line of name and of value is used, so a CR or LF inside them cannot add lines
    // to the header.
    name = FirstLine(name);
    value = FirstLine(value);
    std::string result;
    result.reserve(header.size() + name.size() + value.size() + 4);
    bool replaced = false;
    ForEachLine(header, [&](std::string_view line) {
      // Empty lines, the old closing blank line among them, are dropped here; exactly one is
      // appended after the loop.
      if (line.empty()) return;
      // Only the first line that starts with name is replaced and later ones stay; an empty name
      // never matches, so it ends up appending a line holding just the value.
      if (!replaced && !name.empty() && StartsWithNoCase(line, name)) {
        result.append(name).append(value).append("\r\n");
        replaced = true;
        return;
      }
      result.append(line).append("\r\n");
    });
    if (!replaced) result.append(name).append(value).append("\r\n");
    result.append("\r\n");
    // The header changes only through this swap, so an exception swallowed below leaves it exactly
    // as it was.
    header.swap(result);
  } catch (...) {
  }
}

int32_t ResponseStatusOr(std::string_view text, int32_t defaultStatus) {
  if (text.empty()) return defaultStatus;
  const std::string_view line = FirstLine(text);
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return defaultStatus;
  // For "HTTP/1.0 404 Not Found" the first blank is at 8, so the three characters from 9, "404",
  // are read.
  return StrToIntLoose(line.substr(blank + 1, 3));
}

std::string_view ReasonOf(int32_t status) {
  switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Authorization Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A code outside the table still gets a status line, with nothing after the code's blank: 418
    // gives "HTTP/1.0 418 \r\n".
    default: return "";
  }
}

void BuildResponseHeader(std::string& header, std::string_view body, std::string_view serverName,
                         std::string_view lastModified, std::string_view extension, std::string_view defaultType,
                         int32_t status, bool noCache) {
  BuildResponseHeaderCore(header, body, serverName, lastModified, extension, defaultType, status, noCache, true);
}

void BuildResponseHeaderCore(std::string& header, std::string_view body, std::string_view serverName,
                             std::string_view lastModified, std::string_view extension,
                             std::string_view defaultType, int32_t status, bool noCache, bool withLength) {
  try {
    // -1 stands for 200 and any other negative status is negated, e.g. -404 becomes 404;
    // INT32_MIN, whose negation does not fit in int32_t, becomes INT32_MAX.
    if (status == -1) status = 200;
    else if (status < -1) status = status == INT32_MIN ? INT32_MAX : -status;
    std::string type;
    // The MIME table's answer for the extension comes first; when it leaves type empty,
    // defaultType is used, and "text/html" when that is empty too.
    if (tmimes* mimes = GetMimes()) mimes->MimeTypeOf(extension, defaultType, type);
    if (type.empty()) type = defaultType.empty() ? std::string_view("text/html") : defaultType;
    // One static object is shared by every call; the lambda is only what Get is given to produce
    // the date text.
    static tpersecond<std::string> now;
    const std::string& date = now.Get([] {
      std::string text;
      if (tdates* dates = GetDates()) dates->HttpDateNow(text);
      return text;
    });

    std::string text = "HTTP/1.0 " + std::to_string(status) + " " + std::string(ReasonOf(status)) + "\r\n";
    text += "Date: " + date + "\r\n";
    if (!lastModified.empty()) text.append("Last-Modified: ").append(lastModified).append("\r\n");
    text.append("Server: ").append(serverName.empty() ? std::string_view("-") : serverName).append("\r\n");
    text += "Content-Type: " + type + "\r\n";
    // With withLength false the length line is left out; BuildResponseHeader always passes true,
    // so its length is body.size().
    if (withLength) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (noCache) text += "Expires: -1\r\nCache-Control: no-cache, must-revalidate\r\nPragma: no-cache\r\n";
    text += "Connection: close\r\n";
    if (status == 401) text += "WWW-Authenticate: Basic realm=\"" + ProgramTitle + "\"\r\n";
    text += "\r\n";
    // The new text goes in front, so whatever header held before ends up after the closing blank
    // line.
    header.insert(0, text);
  } catch (...) {
  }
}

char AddressClass(uint32_t address) {
  // The low byte is read as the first octet and the next byte as the second: low byte 172 with
  // next byte 20 gives 'b', while 172 with 32 gives 'i'.
  const uint8_t a = address & 0xFF, b = (address >> 8) & 0xFF;
  if (a == 10) return 'a';
  if (a == 172 && b >= 16 && b <= 31) return 'b';
  if (a == 192 && b == 168) return 'c';
  if (a == 127) return 'l';
  return 'i';
}

bool IsPrivateOrLoopback(uint32_t address) { return AddressClass(address) != 'i'; }

bool TrustsForwardedFor(uint32_t peer) { return AddressClass(peer) == 'l'; }

uint32_t ProxySourceIp(std::string_view header, uint32_t peer) {
  // For any peer that is not loopback the header is not even read.
  if (!TrustsForwardedFor(peer)) return peer;
  std::string value;
  if (!HeaderValue(header, "proxy-sourceip: ", value)) return peer;
  uint32_t address = 0;
  // A value that does not parse, or parses to 0, falls back to the peer address.
  if (!ParseIp(value, address) || address == 0) return peer;
  return address;
}

}  // namespace httpheader
