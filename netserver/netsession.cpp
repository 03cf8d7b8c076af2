// The socket session and the request text helpers.
#include "netserver/netsession.h"

#include <algorithm>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "netserver/httpheader.h"
#include "platform/net.h"
#include "platform/text.h"

namespace net = platform::net;

// Creating the session counts it as its first user.
void tnetsession::Create() {
  trootobject::Create();
  Startup();
}

tnetsession::~tnetsession() { Cleanup(); }

bool tnetsession::Startup() {
  // The flag is only ever set here, but every call adds a user, so each Startup needs a matching
  // Release.
  if (!started_) started_ = true;
  ++users_;
  return started_;
}

void tnetsession::Release() {
  // A Release with no users left does nothing. The release of the last user calls Cleanup and
  // clears the flag.
  if (users_ <= 0) return;
  if (--users_ == 0) Cleanup();
}

void tnetsession::Cleanup() { started_ = false; }

bool tnetsession::PeerAddress(int32_t socket, uint32_t& address) {
  address = 0;
  // Without a socket the answer is false, with address 0.
  if (socket == net::kNoSocket) return false;
  return net::PeerAddress(socket, address);
}

int32_t tnetsession::FindBindablePort(std::string_view ports, int mode, BindFailure* failure) {
  int32_t result = -1;
  BindFailure first;
  // The probe holds a user of the session for its whole run and gives it back at the end, so a
  // probe does not stop a session others still use.
  Startup();
  try {
    // One probe socket serves the whole list: a failed bind leaves it unbound for the next port,
    // and it is closed after the first success or after the last port.
    const net::SocketId probe = net::Open(mode == 1 ? net::SocketKind::Datagram : net::SocketKind::Stream);
    if (probe != net::kNoSocket) {
      size_t start = 0;
      // An empty list tries nothing. Letting start reach ports.size() also reads the empty item
      // after a trailing comma, so "8080," tries "8080" and then "".
      while (start <= ports.size() && !ports.empty()) {
        size_t comma = ports.find(',', start);
        if (comma == std::string_view::npos) comma = ports.size();
        const int32_t port = StrToIntLoose(ports.substr(start, comma - start));
        // Numbers outside 0..65535 are skipped without being recorded as a failure.
        if (port >= 0 && port <= 65535) {
          if (net::Bind(probe, static_cast<uint16_t>(port))) {
            result = port;
            break;
          }
          // Only the first failed bind is kept. If both ports of "80,8080" fail, the failure
          // reports port 80 and its error.
          if (first.error == 0) first = {net::LastError(), port};
        }
        start = comma + 1;
      }
      net::Close(probe);
    }
  } catch (...) {
  }
  Release();
  // A success leaves failure cleared (error 0), so a caller cannot read a stale reason.
  if (failure) *failure = result >= 0 ? BindFailure{} : first;
  return result;
}

int32_t tnetsession::SchemePort(int32_t defaultPort, int32_t urlPort, std::string_view scheme) {
  // For http only the URL's port counts (80 when it is below 1). Any other scheme asks the
  // system's service table first, then falls back to 443 for https and to defaultPort for the
  // rest.
  if (platform::AsciiSameText(scheme, "http")) return urlPort >= 1 ? urlPort : 80;
  uint16_t port = 0;
  if (net::ServicePort(std::string(scheme), port)) return port;
  return platform::AsciiSameText(scheme, "https") ? 443 : defaultPort;
}

bool tnetsession::HeaderEnd(std::string_view text, int32_t& position) { return HeaderEndFrom(text, 1, position); }

// A from of 1 or less starts at the first character. The position returned is 1-based and marks
// the last character of the blank line, e.g. "GET /\n\n" gives 7.
bool tnetsession::HeaderEndFrom(std::string_view text, int32_t from, int32_t& position) {
  position = 0;
  const size_t n = text.size();
  // Fewer than two characters cannot hold either ending.
  if (n < 2) return false;
  for (size_t i = from > 1 ? static_cast<size_t>(from - 1) : 0; i + 1 < n; ++i) {
    const char c = text[i];
    if (c == '\n') {
      if (text[i + 1] == '\n') {
        position = static_cast<int32_t>(i + 2);
        return true;
      }
    } else if (c == '\r' && i + 3 < n && text[i + 1] == '\n' && text[i + 2] == '\r' && text[i + 3] == '\n') {
      position = static_cast<int32_t>(i + 4);
      return true;
    }
  }
  return false;
}

namespace {

struct LineParts {
  std::string_view method, path, protocol, version;
};

// A limit below 1 rejects every line. The method runs up to the first blank, the path lies between
// the first two blanks, and the rest splits at its first slash, so "GET /a HTTP/1.1" gives GET,
// /a, HTTP and 1.1.
bool Split(std::string_view line, int32_t limit, LineParts& parts) {
  if (limit < 1 || line.size() > static_cast<size_t>(limit)) return false;
  const size_t first = line.find(' ');
  if (first == std::string_view::npos) return false;
  const size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view rest = line.substr(second + 1);
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  parts.method = line.substr(0, first);
  parts.path = line.substr(first + 1, second - first - 1);
  parts.protocol = rest.substr(0, slash);
  parts.version = rest.substr(slash + 1);
  return true;
}

}  // namespace

bool tnetsession::SplitRequestLine(std::string_view header, int32_t limit, std::string& method,
                                   std::string& path, std::string& protocol, std::string& version) {
  // The outputs are cleared first, so a failed split leaves all four empty, as the header
  // promises.
  method.clear();
  path.clear();
  protocol.clear();
  version.clear();
  LineParts parts;
  if (!Split(httpheader::FirstLine(header), limit, parts)) return false;
  method = parts.method;
  path = parts.path;
  protocol = parts.protocol;
  version = parts.version;
  return true;
}

bool tnetsession::RequestLineParts(std::string& header, int32_t limit, std::string& version,
                                   std::string& protocol, std::string& path, std::string& method, char mode) {
  try {
    if (mode == 's' || mode == 'S') {
      // In mode 's' the four string arguments are inputs. The parts are views into header, so the
      // new line is built in full before header is changed.
      const std::string_view line = httpheader::FirstLine(header);
      LineParts parts;
      if (!Split(line, limit, parts)) return false;
      auto pick = [](const std::string& given, std::string_view old) {
        return given == "*" ? std::string(old) : given;
      };
      std::string rebuilt = pick(method, parts.method) + " " + pick(path, parts.path) + " " +
                            pick(protocol, parts.protocol) + "/" + pick(version, parts.version);
      // Only the old first line is replaced, from the start of the header. The lines after it stay
      // untouched.
      header.replace(0, line.size(), rebuilt);
      return true;
    }
    // Every mode other than 's' or 'S' reads the parts. The path keeps its case; the other three
    // are upper-cased.
    if (!SplitRequestLine(header, limit, method, path, protocol, version)) return false;
    method = platform::AsciiUpperCase(method);
    protocol = platform::AsciiUpperCase(protocol);
    version = platform::AsciiUpperCase(version);
    return true;
  } catch (...) {
    return false;
  }
}

void tnetsession::CleanAgentName(std::string_view text, std::string& result) {
  result.assign(httpheader::FirstLine(text));
  for (char& c : result) {
    // The kept set is blank, '(' through ';' (which takes in digits, '/', '.' and ','), '@',
    // letters, brackets and underscore. For example, "Agent <x>" becomes "Agent _x_".
    const bool keep = c == ' ' || (c >= '(' && c <= ';') || c == '@' || (c >= 'A' && c <= 'Z') || c == '[' ||
                      c == ']' || c == '_' || (c >= 'a' && c <= 'z');
    if (!keep) c = '_';
  }
}

void tnetsession::BasicToken(std::string_view user, std::string_view password, std::string& token) {
  token.clear();
  std::string plain;
  plain.reserve(user.size() + password.size() + 1);
  // The token is the base64 form of "user:password". Without the io service it stays empty.
  plain.append(user).append(":").append(password);
  if (tio* io = GetIo()) io->Base64Encode(plain, 0, token);
}

void tnetsession::MakeAuthToken(bool required, bool withCredentials, std::string_view user,
                                std::string_view password, std::string& token) {
  token.clear();
  if (!required) return;
  if (withCredentials) BasicToken(user, password, token);
  else token = "*";
}

bool tnetsession::CheckBasic(std::string_view given, std::string_view expected) {
  // An empty expected token never matches. "*" matches any given value, even an empty one.
  if (expected.empty()) return false;
  if (expected == "*") return true;
  const size_t blank = given.find(' ');
  // Only the text before the first blank is compared, so "abc def" is checked as "abc".
  if (blank != std::string_view::npos) given = given.substr(0, blank);
  return given == expected;
}
