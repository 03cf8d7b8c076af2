// The request header helpers: the end of the header (found the same way however the text
// arrived), the request line's parts, header lines by name and the rebuilt header.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzzinput.h"
#include "netserver/httpheader.h"
#include "netserver/netsession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Input in(data, size);
  // The step is 1 to 16 bytes, the size of each piece fed to the resumed search below.
  const uint8_t step = static_cast<uint8_t>(in.Byte() % 16 + 1);
  const std::string_view name = in.Piece();
  const std::string_view value = in.Piece();
  const std::string text(in.Rest());

  int32_t whole = 0;
  const bool found = tnetsession::HeaderEnd(text, whole);
  // When an end is found, `whole` counts the header bytes up to and including its final line
  // break. So it must be at least 2, must not run past the text, and its last byte must be '\n'.
  if (found && (whole < 2 || static_cast<size_t>(whole) > text.size())) std::abort();
  if (found && text[static_cast<size_t>(whole) - 1] != '\n') std::abort();
  // Resumed in pieces, the search finds the same end.
  std::string got;
  // After each piece, `from` restarts two bytes before the end of what has arrived, so a blank
  // line split across two pieces is still seen. It never drops below 1, its starting value.
  int32_t from = 1, position = 0;
  bool resumed = false;
  // The loop stops at the first piece that completes the header. For example, step 3 on 10 bytes
  // appends 3, 3, 3 and then 1 byte.
  for (size_t i = 0; i < text.size() && !resumed; i += step) {
    got.append(text, i, step);
    resumed = tnetsession::HeaderEndFrom(got, from, position);
    from = std::max<int32_t>(1, static_cast<int32_t>(got.size()) - 2);
  }
  // The piecewise search must agree with the whole-text search on whether an end exists and, if
  // so, where.
  if (resumed != found || (found && position != whole)) std::abort();

  std::string header = text, version, protocol, path, method;
  const int32_t limit = static_cast<int32_t>(text.size());
  // In 'g' mode the request line is split into its parts; neither the method nor the path may then
  // contain a space.
  if (tnetsession::RequestLineParts(header, limit, version, protocol, path, method, 'g')) {
    if (method.find(' ') != std::string::npos || path.find(' ') != std::string::npos) std::abort();
  }
  // Writing back "*" everywhere changes nothing.
  std::string star = "*", a = "*", b = "*", c = "*";
  // In 's' mode the four strings are written back; "*" in every one must leave the header byte for
  // byte as it was.
  tnetsession::RequestLineParts(header, limit, star, a, b, c, 's');
  if (header != text) std::abort();

  std::string line;
  // The value found for `name` stays on its own line: it never carries a line break.
  httpheader::HeaderValue(text, name, line);
  if (line.find('\n') != std::string::npos) std::abort();
  std::string rebuilt = text;
  httpheader::SetHeaderLine(rebuilt, name, value);
  // The rebuilt header always ends in CRLF, and once it is 4 bytes or longer it ends in a blank
  // line, CRLF CRLF.
  if (rebuilt.size() < 2 || rebuilt.compare(rebuilt.size() - 2, 2, "\r\n") != 0) std::abort();
  if (rebuilt.size() >= 4 && rebuilt.compare(rebuilt.size() - 4, 4, "\r\n\r\n") != 0) std::abort();
  // These two results go unused; the calls run only to reach their parsing code on any input.
  httpheader::ResponseStatusOr(text, 900);
  httpheader::ProxySourceIp(text, 0x0100007F);
  std::string agent;
  tnetsession::CleanAgentName(text, agent);
  // The cleaned agent name must hold none of CR, LF, double quote or angle brackets.
  if (agent.find_first_of("\r\n\"<>") != std::string::npos) std::abort();
  return 0;
}
