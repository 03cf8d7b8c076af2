/*
 * Tests the HTML helpers: turning addresses into links, escaping text outside raw blocks, anchor
 * names, title bars, framed tables and whole help pages. The fixture fills the shared standard and
 * title colour sets and the page footer with known values, so the expected strings can spell the
 * colours out. It puts the defaults back afterwards. The plain tests need no scheme, and the table
 * and page tests expect the fixture's colours. The page test builds part of its expectation with
 * HtmlTitleBar, so that test guards this one.
 */
#include "app/html.h"

#include <gtest/gtest.h>

#include "foundation/programstate.h"
#include "toolkit/colorsets.h"

namespace {

struct SchemeColours : ::testing::Test {
  // The colour sets and the footer come back by reference and are shared. Each is first reset to a
  // default-constructed set, so a field set by an earlier test cannot leak into these
  // expectations.
  void SetUp() override {
    ColorSetHtml& s = StandardColorSetHtml();
    s = ColorSetHtml();
    s.border = "#000080";
    s.background = "#FFFFFF";
    s.shadedBackground = "#F0F0F0";
    s.style = "<style></style>";
    s.body = "<body>";
    ColorSetHtml& t = TitleColorSetHtml();
    t = ColorSetHtml();
    t.background = "#0000FF";
    t.font = "#FFFFFF";
    HtmlPageEnd() = "<!--footer-->\r\n";
  }
  // Restoring the defaults keeps later tests, with or without this fixture, from seeing this
  // colour scheme.
  void TearDown() override {
    StandardColorSetHtml() = ColorSetHtml();
    TitleColorSetHtml() = ColorSetHtml();
    HtmlPageEnd().clear();
  }
};

}  // namespace

// The address schemes match in any case (HTTPS, ftp), and an address ends at a space, a line break
// or the end of the text. The attributes go before href with one separating space, whether or not
// they bring their own. Addresses already inside a tag are left alone, and incomplete ones such as
// "http:/" or "mailto:" are not linked.
TEST(Html, LinkUrls) {
  struct Case {
    const char* text;
    const char* attributes;
    const char* expected;
  } cases[] = {
      {"see http://a.example/x now", "", "see <a href=\"http://a.example/x\">http://a.example/x</a> now"},
      {"at the end HTTPS://b.example/q", "", "at the end <a href=\"HTTPS://b.example/q\">HTTPS://b.example/q</a>"},
      {"ftp://c.example\r\nnext", "target=_blank",
       "<a target=_blank href=\"ftp://c.example\">ftp://c.example</a>\r\nnext"},
      {"x http://d", " class=k", "x <a class=k href=\"http://d\">http://d</a>"},
      {"<a href=\"http://e.example\">http://e.example</a> and http://g", "",
       "<a href=\"http://e.example\">http://e.example</a> and <a href=\"http://g\">http://g</a>"},
      {"<img src=http://f.example/p.gif>", "", "<img src=http://f.example/p.gif>"},
      {"no address: http:/ or mailto:x", "", "no address: http:/ or mailto:x"},
      // A quote in the address stays inside the attribute.
      {"http://a.example/\"onmouseover=\"x", "",
       "<a href=\"http://a.example/&quot;onmouseover=&quot;x\">http://a.example/\"onmouseover=\"x</a>"},
  };
  // Streaming the input names the failing case in the message.
  for (const Case& c : cases) EXPECT_EQ(LinkUrls(c.text, c.attributes), c.expected) << c.text;
}

// Text inside [html]…[/html] markers stays raw, and the markers are matched in any case. The depth
// passed in and out lets a raw block span several lines. A closing marker at depth 0 stays as
// text, and so do the markers when custom start and end strings replace them.
TEST(Html, EscapeBlockKeepsRawBlocksAndCarriesTheDepth) {
  struct Case {
    const char* line;
    int32_t depthIn;
    const char* end;
    const char* start;
    const char* expected;
    int32_t depthOut;
  } cases[] = {
      {"a <b> c", 0, "", "", "a &lt;b&gt; c", 0},
      {"x [HTML]<b>y</b>[/Html] <z>", 0, "", "", "x <b>y</b> &lt;z&gt;", 0},
      {"[html]<table>", 0, "", "", "<table>", 1},
      {"<td>raw</td>", 1, "", "", "<td>raw</td>", 1},
      {"</table>[/html] <", 1, "", "", "</table> &lt;", 0},
      {"{<b>} <i>", 0, "}", "{", "<b> &lt;i&gt;", 0},
      {"[html]<b>", 0, "[html]", "[html]", "[html]&lt;b&gt;", 0},
      {"[/html] <", 0, "", "", "[/html] &lt;", 0},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    int32_t depth = c.depthIn;
    // line is rewritten in place, and depth is updated for the next line.
    HtmlEscapeBlock(line, depth, c.end, c.start);
    EXPECT_EQ(line, c.expected) << c.line;
    EXPECT_EQ(depth, c.depthOut) << c.line;
  }
}

// Spaces become hyphens and double quotes become backquotes. The flag chooses whether the name is
// lowercased.
TEST(Html, AnchorNames) {
  EXPECT_EQ(HtmlAnchorName("Getting Started", true), "getting-started");
  EXPECT_EQ(HtmlAnchorName("Getting Started", false), "Getting-Started");
  EXPECT_EQ(HtmlAnchorName("The \"Files\" Folder", true), "the-`files`-folder");
}

// With big set, the bar gets padding 5 and font size +2. Once the title colours are reset, it
// falls back to white and black with padding 2. The text is HTML-escaped.
TEST_F(SchemeColours, TitleBar) {
  EXPECT_EQ(HtmlTitleBar("A & B", true),
            "<table cellpadding=5 cellspacing=0 border=0 width=100% bgcolor=#0000FF><td><font size=\"+2\" "
            "color=#FFFFFF><strong>A &amp; B</strong></font></td></table>\r\n");
  TitleColorSetHtml() = ColorSetHtml();
  EXPECT_EQ(HtmlTitleBar("T", false),
            "<table cellpadding=2 cellspacing=0 border=0 width=100% bgcolor=white><td><font "
            "color=black><strong>T</strong></font></td></table>\r\n");
}

// The cases cover padding and frame limits: padding -3 yields cellpadding 0, and frame 0 still
// yields an outer cellpadding of 1. A width of 300 becomes a pixel width. perRow 2 puts two cells
// in a row and shades every second row, and a leftover cell closes the last row alone.
TEST_F(SchemeColours, TitledTable) {
  struct Case {
    const char* name;
    std::string title, right;
    int32_t padding, width, frame, perRow;
    bool big, spacer, raw, encode;
    std::string cells;
    std::string expected;
  };
  const std::string head =
      "<table bgcolor=#000080 width=100% cellpadding=2 cellspacing=0 border=0>\r\n<td>\r\n"
      "<table bgcolor=#FFFFFF width=100% cellpadding=0 cellspacing=0 border=0>\r\n<td>\r\n";
  const std::string end = "</table>\r\n</td></table>\r\n</td></table>\r\n";
  const Case cases[] = {
      {"codes in pairs, alternate rows shaded", "Network Codes", "", 5, -100, 2, 2, true, false, false, false,
       std::string("200\0OK\0" "404\0Not found\0" "500", 24),
       head +
           "<table bgcolor=#FFFFFF width=100% cellpadding=1 cellspacing=0 border=0>\r\n"
           "<tr bgcolor=#0000FF><td><font size=\"+1\" color=#FFFFFF><strong>Network Codes</strong></font></td>"
           "</tr>\r\n</table>\r\n"
           "<table bgcolor=#FFFFFF width=100% cellpadding=5 cellspacing=0 border=0>\r\n"
           "<tr><td>200</td><td>OK</td></tr>\r\n"
           "<tr bgcolor=#F0F0F0><td>404</td><td>Not found</td></tr>\r\n"
           "<tr><td>500</td></tr>\r\n" +
           end},
      {"no title, spacer, pixel width, limits, raw and encoded cells", "", "", -3, 300, 0, 0, false, true, true,
       true, "<td x>a|b</td>|c&d|",
       "<table bgcolor=#000080 width=300 cellpadding=1 cellspacing=0 border=0>\r\n<td>\r\n"
       "<table bgcolor=#FFFFFF width=100% cellpadding=0 cellspacing=0 border=0>\r\n<td>\r\n"
       "<table bgcolor=#000080 width=100% cellspacing=0 border=0>\r\n"
       "<tr><td height=1 bgcolor=#000080></td></tr>\r\n</table>\r\n"
       "<table bgcolor=#FFFFFF width=100% cellpadding=0 cellspacing=0 border=0>\r\n"
       "<tr><td>&lt;td x&gt;a</td></tr>\r\n<tr bgcolor=#F0F0F0><td>b&lt;/td&gt;</td></tr>\r\n"
       "<tr><td>c&amp;d</td></tr>\r\n" +
           end},
      {"raw cells keep their own cell tags, right text", "T", "<i>r</i>", 0, -150, 2, 3, false, false, true,
       false, "<td align=right>1</td>|2|<td>3</td>",
       head +
           "<table bgcolor=#FFFFFF width=100% cellpadding=1 cellspacing=0 border=0>\r\n"
           "<tr bgcolor=#0000FF><td><font color=#FFFFFF><strong>T</strong></font></td>"
           "<td align=right><i>r</i></td></tr>\r\n</table>\r\n"
           "<table bgcolor=#FFFFFF width=100% cellpadding=0 cellspacing=0 border=0>\r\n"
           "<tr><td align=right>1</td><td>2</td><td>3</td></tr>\r\n" +
           end},
  };
  for (const Case& c : cases) {
    std::string html;
    // The first case's name starts with 'c', so its cells are split at NUL and the others at '|'.
    thtmltemplate::TitledTable(c.title, c.right, html, c.padding, c.width, c.frame, c.perRow, c.big, c.spacer,
                               c.raw, c.encode, c.name[0] == 'c' ? '\0' : '|', c.cells);
    EXPECT_EQ(html, c.expected) << c.name;
  }
}

TEST_F(SchemeColours, AWholeHelpTextBecomesItsPage) {
  // The first nonblank line becomes the title, with its angle brackets turned into parentheses,
  // and its words fill the keywords. Heading lines become anchored h2 sections, each listed in the
  // Topics column.
  const std::string text =
      "\r\nSmall <Guide>\r\n"
      "Getting Started\r\n"
      "Read http://k.example/a first.\r\n"
      "\r\n"
      "* one <b>\r\n"
      "\r\n\r\n"
      "[nospacing] Codes & \"Marks\"\r\n"
      "[html]<table>\r\n"
      "<tr><td>x</td></tr>\r\n"
      "</table>[/html]\r\n"
      "after\r\n";
  std::string html;
  // The empty generator string leaves the default generator meta tag.
  TextToHtml(text, "Topics", html, true, "");
  const std::string expected =
      "<html>\r\n<head>\r\n"
      " <title>Small (Guide)</title>\r\n"
      " <meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">\r\n"
      " <meta name=\"description\" content=\"Small (Guide)\">\r\n"
      " <meta name=\"keywords\" content=\"Small,Guide,\">\r\n"
      " <meta name=\"generator\" content=\"Markolet v1.00.045 - Kestrum\">\r\n"
      " <style></style>\r\n"
      "</head>\r\n<body>\r\n" +
      HtmlTitleBar("Small (Guide)", true) +
      "<br>\r\n\r\n"
      "<table border=0 width=100%>\r\n"
      "<td align=left valign=top width=35%>\r\n\r\n"
      "<h2>Topics</h2>\r\n"
      "<li><a href=\"#getting-started\">Getting Started</a><br>\r\n"
      "<li><a href=\"#codes-&-`marks`\">Codes &amp; &quot;Marks&quot;</a><br>\r\n"
      "</td>\r\n"
      "<td align=left valign=top width=65%>\r\n\r\n"
      "<a name=\"getting-started\"><h2>Getting Started</h2></a>\r\n<p>\r\n"
      "Read <a href=\"http://k.example/a\">http://k.example/a</a> first.<br>\r\n"
      "<br>\r\n"
      "<li> one &lt;b&gt;<br>\r\n"
      "<br>\r\n"
      "</p>\r\n\r\n"
      "<a name=\"codes-&-`marks`\"><h2>Codes &amp; &quot;Marks&quot;</h2></a>\r\n\r\n"
      "<table>\r\n"
      "<tr><td>x</td></tr>\r\n"
      "</table>\r\n"
      "after<br>\r\n"
      "\r\n\r\n"
      "</td>\r\n</table>\r\n\r\n"
      "</body>\r\n</html>\r\n";
  EXPECT_EQ(html, expected);
}

TEST_F(SchemeColours, WithoutAColumnTheBodyTakesTheWidthAndTheSchemeFooterEnds) {
  std::string html;
  // With no column the body cell takes 100% of the width. Empty text gives the title "Untitled",
  // and double quotes in the generator become apostrophes.
  TextToHtml("", "", html, false, "Gen \"x\"");
  EXPECT_NE(html.find("<title>Untitled</title>"), std::string::npos);
  EXPECT_NE(html.find("content=\"Gen 'x'\""), std::string::npos);
  EXPECT_EQ(html.find("35%"), std::string::npos);
  EXPECT_NE(html.find("<table border=0 width=100%>\r\n<td align=left valign=top width=100%>"), std::string::npos);
  // 15 is the length of "<!--footer-->\r\n": 13 characters plus CR and LF, so the page ends with
  // the scheme's footer.
  EXPECT_EQ(html.substr(html.size() - 15), "<!--footer-->\r\n");
}
