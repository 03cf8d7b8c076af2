// The error pages: one fixed template filled with the code, its reason and the texts.
#include "netserver/wec.h"

#include <cstdlib>

#include "foundation/programstate.h"
#include "translation/multilingual.h"

namespace {

// One entry of the page table: the code as RenderPage takes it, and the heading's detail and the
// paragraph, both in English before translation.
struct PageText {
  int32_t code;
  const char* detail;
  const char* paragraph;
};

// The order is what Page numbers from 1, so 401 is page 2 and 403 page 3, matching kPage401 and
// kPage403; a four-digit code such as 4031 carries a sub-code in its last digit.
constexpr PageText kPages[twec::kPageCount] = {
    {400, "", "Request is not supported."},
    {401, "Incorrect user name/password",
     "Server could not verify that you are authorized to access the requested resource."},
    {403, "", ""},
    {4031, "Client address banned", "Your access to this server is not permitted."},
    {4032, "Url banned", "The requested url is not permitted."},
    {4033, "Protocol not supported", "Requested protocol is not supported."},
    {4034, "Feedback loop detected", "Destination url points to self."},
    {4035, "Incorrect password", "Password is required for access."},
    {4036, "Service disabled", "Requested resource/service is not available."},
    {404, "", "Requested resource could not be found."},
    {405, "", "Specified method is not permitted."},
    {416, "", "Requested range not satisfiable."},
    {5031, "Too many users connected",
     "Request cannot be processed due to excessive traffic. Please try again later."},
    {5032, "No connection", "Cannot establish a network connection."},
    {5033, "No gateway", "Cannot establish a gateway connection."},
    {5041, "Connection timeout", "Connection to remote server/site timed out."},
    {5042, "Gateway timeout", "Remote gateway did not respond promptly."},
    {910, "", "Out of memory/disk space."},
};

// Takes only the three-digit main code, so 4031 and 403 get the same reason; an unknown code gives
// an empty reason.
const char* HeadingReason(int main) {
  switch (main) {
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Authorization Required";
    case 403: return "Access Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Timeout";
    case 910: return "Task Failed";
    default: return "";
  }
}

// Empty texts stay empty without going through Translate.
std::string Tr(const char* text) { return *text ? Translate(text) : std::string(); }

}  // namespace

void twec::Create() {
  trootobject::Create();
  Rebuild();
}

// A page whose rendering throws is skipped, and the rest are still rendered.
void twec::Rebuild() {
  for (int i = 0; i < kPageCount; ++i) {
    try {
      RenderPage(kPages[i].code, "HTTP", pages_[i], Tr(kPages[i].paragraph), Tr(kPages[i].detail));
    } catch (...) {
    }
  }
}

// Indices are 1-based; outside 1..kPageCount the static empty string is returned, so the reference
// stays valid after the call.
const std::string& twec::Page(int index) const {
  static const std::string empty;
  return index >= 1 && index <= kPageCount ? pages_[index - 1] : empty;
}

void twec::RenderPage(int32_t code, const std::string& protocol, std::string& page,
                      const std::string& paragraph, const std::string& detail) {
  page.clear();
  // The absolute value keeps a minus sign out of the digits.
  const std::string digits = std::to_string(std::llabs(static_cast<long long>(code)));
  // For 4031 the digits are "4031", so main is "403" and sub is ".1"; for 404, sub is empty.
  const std::string main = digits.substr(0, 3);
  const std::string sub = digits.size() > 3 ? "." + digits.substr(3) : std::string();
  const std::string proto = protocol.empty() ? std::string() : protocol + " ";
  // The reason comes from the main code alone: 5041 gives main 504, "Timeout".
  const std::string reason = Tr(HeadingReason(std::atoi(main.c_str())));
  const std::string error = TranslateTitle("Error");

  // For 4031 with its detail this reads "403.1 Access Forbidden: Client address banned".
  std::string heading = "<p><strong>" + main + sub + " " + reason;
  if (!detail.empty()) heading += ": " + detail;
  heading += "</strong></p>\r\n";
  std::string text;
  if (!paragraph.empty()) text = "<p>" + paragraph + "</p>\r\n";
  const std::string bodyTag;  // the templates' body tag: this program has none

  // Title and h2 show only the main code, for example "HTTP Error 403", while the heading carries
  // the sub-code.
  page = "<html>\r\n<head>\r\n<title>" + proto + error + " " + main + "</title>\r\n" +
         "<meta name=\"robots\" content=\"noindex\">\r\n" +
         "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">\r\n" +
         "</head>\r\n" + bodyTag + "\r\n" + "<h2>" + proto + error + " " + main + "</h2>\r\n" + heading +
         text + "\r\n" + "<hr><i>Vorantis v2.00.655</i>\r\n\r\n</body>\r\n</html>\r\n";
}
