/*
 * Checks the error-page builder and the MIME type table that the shared NetWorld fixture provides.
 * Each numbered error page fills one fixed HTML template with a heading line and an optional
 * paragraph, and numbers outside the set give an empty page. Extension lookups go through the
 * built-in table, through a loaded table whose entries override or add to it, and through the
 * fallbacks for unknown or empty extensions. The two test names are aliases of the same fixture,
 * so GetWec and GetMimes come from the same set-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "netfixture.h"
#include "netserver/mimes.h"
#include "netserver/wec.h"

namespace {

using ErrorPages = NetWorld;
using MimeTypes = NetWorld;

TEST_F(ErrorPages, APageIsTheFixedTemplateFilledIn) {
  twec* wec = GetWec();
  ASSERT_NE(wec, nullptr);
  // Page 4 is compared whole, so every CRLF and blank line of the template is pinned here. The
  // other pages are checked only by their heading line, the line after it and their title.
  EXPECT_EQ(wec->Page(4),
            "<html>\r\n<head>\r\n<title>HTTP Error 403</title>\r\n"
            "<meta name=\"robots\" content=\"noindex\">\r\n"
            "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">\r\n"
            "</head>\r\n\r\n<h2>HTTP Error 403</h2>\r\n"
            "<p><strong>403.1 Access Forbidden: Client address banned</strong></p>\r\n"
            "<p>Your access to this server is not permitted.</p>\r\n\r\n"
            "<hr><i>Vorantis v2.00.655</i>\r\n\r\n</body>\r\n</html>\r\n");

  // The heading holds the whole first paragraph line. Its characters 11 to 13, just after
  // "<p><strong>", are the three-digit code that the title must carry.
  struct Case {
    int page;
    const char* heading;
    const char* paragraph;  // nullptr: none
  } cases[] = {
      {1, "<p><strong>400 Bad Request</strong></p>", "<p>Request is not supported.</p>"},
      {2, "<p><strong>401 Authorization Required: Incorrect user name/password</strong></p>",
       "<p>Server could not verify that you are authorized to access the requested resource.</p>"},
      {3, "<p><strong>403 Access Forbidden</strong></p>", nullptr},
      {12, "<p><strong>416 </strong></p>", "<p>Requested range not satisfiable.</p>"},
      {13, "<p><strong>503.1 Service Unavailable: Too many users connected</strong></p>",
       "<p>Request cannot be processed due to excessive traffic. Please try again later.</p>"},
      {17, "<p><strong>504.2 Timeout: Gateway timeout</strong></p>",
       "<p>Remote gateway did not respond promptly.</p>"},
      {18, "<p><strong>910 Task Failed</strong></p>", "<p>Out of memory/disk space.</p>"},
  };
  for (const Case& c : cases) {
    const std::string& page = wec->Page(c.page);
    // The heading line runs from the first "<p><strong>" to the next CRLF. The line after it is
    // either the paragraph or, on a page without one, the CRLF of an empty line.
    const size_t heading = page.find("<p><strong>");
    ASSERT_NE(heading, std::string::npos) << c.page;
    const size_t end = page.find("\r\n", heading);
    EXPECT_EQ(page.substr(heading, end - heading), c.heading) << c.page;
    // Adding 2 skips the CRLF that ends the heading, so next is the start of the paragraph or of
    // the empty line.
    const size_t next = end + 2;
    if (c.paragraph) EXPECT_EQ(page.substr(next, page.find("\r\n", next) - next), c.paragraph) << c.page;
    else EXPECT_EQ(page.substr(next, 2), "\r\n") << c.page;
    // For "<p><strong>503.1 ...", substr(11, 3) gives "503", so the title carries only the main
    // code and not its ".1" suffix.
    const std::string main = std::string(c.heading).substr(11, 3);
    EXPECT_NE(page.find("<title>HTTP Error " + main + "</title>"), std::string::npos) << c.page;
  }
  // Numbers below 1 or above 18 have no template and yield an empty string.
  EXPECT_EQ(wec->Page(0), "");
  EXPECT_EQ(wec->Page(19), "");

  std::string page;
  // A negative number renders its absolute value with the titles "Error 404" instead of "HTTP
  // Error 404".
  twec::RenderPage(-404, "", page, "", "");
  EXPECT_NE(page.find("<title>Error 404</title>"), std::string::npos);
  EXPECT_NE(page.find("<h2>Error 404</h2>"), std::string::npos);
}

TEST_F(MimeTypes, LookUpsFollowTheTableAndTheirFallbacks) {
  tmimes* mimes = GetMimes();
  ASSERT_NE(mimes, nullptr);
  // The default table has 88 line ends. It starts with the entry for a name without an extension,
  // separates entries with CRLF, and has no line end after its last entry.
  const std::string table = tmimes::DefaultText();
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 88);
  EXPECT_EQ(table.substr(0, 18), "<none>=text/plain\r");
  EXPECT_EQ(table.substr(table.size() - 20), "\nm3u=audio/x-mpegurl");

  struct Case {
    const char* extension;
    const char* defaultType;
    const char* type;
  } cases[] = {
      {"JPG", "", "image/jpeg"},
      {"jpg", "", "image/jpeg"},
      {"z", "", "application/x-compress"},
      {"bmp", "", "image/x-MS-bmp"},
      {"m3u", "", "audio/x-mpegurl"},
      {"text/x-own", "", "text/x-own"},
      {"a\\b", "", "a\\b"},
      {"a/b/c", "", "application/octet-stream"},  // two slashes: not a type
      {"xyz", "image/png", "application/octet-stream"},
      {"", "image/png", "text/plain"},
  };
  std::string type;
  for (const Case& c : cases) {
    mimes->MimeTypeOf(c.extension, c.defaultType, type);
    EXPECT_EQ(type, c.type) << c.extension;
  }

  // The loaded lines override jpg and add xyz while the rest of the built-in table stays. After
  // this load an unknown extension takes the passed default, or text/html when none is given.
  mimes->Load("<notfound>=\r\nxyz=application/x-own\r\njpg=image/x-jpeg\r\nnoequals");
  mimes->MimeTypeOf("xyz", "", type);
  EXPECT_EQ(type, "application/x-own");
  mimes->MimeTypeOf("JPG", "", type);
  EXPECT_EQ(type, "image/x-jpeg");
  mimes->MimeTypeOf("unknown", "image/png", type);
  EXPECT_EQ(type, "image/png");
  mimes->MimeTypeOf("unknown", "", type);
  EXPECT_EQ(type, "text/html");
  mimes->MimeTypeOf("gif", "", type);
  EXPECT_EQ(type, "image/gif");  // the rest of the built-in table stays

  // Reset brings back the built-in entries. Clear empties the table, so jpg then falls back to
  // text/html like any unknown extension.
  mimes->Reset();
  mimes->MimeTypeOf("jpg", "", type);
  EXPECT_EQ(type, "image/jpeg");
  mimes->Clear();
  mimes->MimeTypeOf("jpg", "", type);
  EXPECT_EQ(type, "text/html");
}

}  // namespace
