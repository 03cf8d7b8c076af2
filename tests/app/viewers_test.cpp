// The topic and help viewers: splitting a text into topics, finding the link on a wrapped
// line, and the viewer page's list, content and links.
#include "app/viewers.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "platform/process.h"
#include "toolkit/list.h"
#include "toolkit/wraptext.h"

namespace {

// upper selects help-style titles. titles are the list entries and topics are the texts shown for
// them.
struct SplitCase {
  const char* name;
  const char* text;
  bool upper;
  std::vector<std::string> titles;
  std::vector<std::string> topics;
};

TEST(SplitTopicText, FollowsTheHeaderAndTheTwoBlankLineRule) {
  // Lines up to the first empty line are the header. A topic's first line is its title, and two
  // empty lines end the topic. Of those two, the first stays in the topic and the second is
  // dropped, so "y\r\n\r\n\r\n" leaves "y\r\n\r\n". Bare LF line ends come back as CRLF.
  const SplitCase cases[] = {
      {"no empty line: all header", "one\r\ntwo\r\nthree\r\n", false, {}, {}},
      {"header, then one topic ended by the text", "head\r\nmore\r\n\r\nTitle\r\nbody\r\n", false, {"Title"},
       {"Title\r\nbody\r\n"}},
      {"one blank line stays, two end the topic", "h\r\n\r\nA\r\nx\r\n\r\ny\r\n\r\n\r\nB\r\nz\r\n", false, {"A", "B"},
       {"A\r\nx\r\n\r\ny\r\n\r\n", "B\r\nz\r\n"}},
      {"a third blank line is an empty title, dropped with its topic",
       "h\r\n\r\nA\r\nx\r\n\r\n\r\n\r\nlost\r\nlost too\r\n\r\n\r\nC\r\n", false, {"A", "C"}, {"A\r\nx\r\n\r\n", "C\r\n"}},
      {"LF alone ends lines too", "h\n\nA\nx\n\n\nB\n", false, {"A", "B"}, {"A\r\nx\r\n\r\n", "B\r\n"}},
      {"help titles: capitals and an empty line, listed as written", "h\r\n\r\nAbout it\r\ntext\r\n", true,
       {"About it"}, {"ABOUT IT\r\n\r\ntext\r\n"}},
  };
  for (const SplitCase& c : cases) {
    const TopicSplit split = SplitTopicText(c.text, c.upper);
    EXPECT_EQ(split.titles, c.titles) << c.name;
    EXPECT_EQ(split.topics, c.topics) << c.name;
  }
}

platform::TStringList Lines(std::initializer_list<const char*> lines) {
  platform::TStringList list;
  for (const char* line : lines) list.Add(line);
  return list;
}

// source holds the unwrapped lines and display the wrapped lines. line is the display line asked
// about, with -1 meaning no line selected; link is the expected address, with "" meaning no link.
struct LinkCase {
  const char* name;
  platform::TStringList source, display;
  int32_t line;
  std::string link;
};

TEST(LinkOnDisplayLine, JoinsOnlyWhatTheWrapCutInsideTheAddress) {
  const LinkCase cases[] = {
      {"none on the line", Lines({"plain words"}), Lines({"plain words"}), 0, ""},
      {"no line selected", Lines({"see http://a.b"}), Lines({"see http://a.b"}), -1, ""},
      {"cut at its first blank, letter case ignored", Lines({"go HTTPS://x.org/p now"}),
       Lines({"go HTTPS://x.org/p now"}), 0, "HTTPS://x.org/p"},
      {"the first kind that starts leftmost wins", Lines({"mailto:a@b.c or http://d"}),
       Lines({"mailto:a@b.c or http://d"}), 0, "mailto:a@b.c"},
      {"an address wrapped over three display lines comes back whole",
       Lines({"https://example.org/a/very/long/path end"}),
       Lines({"https://example.org", "/a/very/long", "/path end"}), 0, "https://example.org/a/very/long/path"},
      {"a wrap at a blank ends the link", Lines({"see ftp://host/file and more"}),
       Lines({"see ftp://host/file", "and more"}), 0, "ftp://host/file"},
      {"the next source line is not joined", Lines({"http://a.com", "Nextword"}), Lines({"http://a.com", "Nextword"}),
       0, "http://a.com"},
      {"the link on a later display line of its source line", Lines({"one two http://z.net"}),
       Lines({"one two", "http://z.net"}), 1, "http://z.net"},
  };
  for (const LinkCase& c : cases) {
    // The joins say how each display line follows the one before it, and LinkOnDisplayLine uses
    // them to decide which following lines belong to the same address.
    const std::vector<LineJoin> joins = DisplayLineJoins(c.source, c.display);
    EXPECT_EQ(LinkOnDisplayLine(c.display, joins, c.line), c.link) << c.name;
  }
}

TEST(DisplayLineJoins, TellsWrapsFromNewLinesAndStopsWhereTheLinesDisagree) {
  const std::vector<LineJoin> joins =
      DisplayLineJoins(Lines({"aaaa bbbb", "", "cc\tdd"}), Lines({"aaaa", "bbbb", "", "cc dd"}));
  EXPECT_EQ(joins, (std::vector<LineJoin>{LineJoin::NewLine, LineJoin::AfterBlank, LineJoin::NewLine, LineJoin::NewLine}));
  // The first display line is always NewLine. Once "xyz" is not found in the source, the remaining
  // lines count as new lines too.
  const std::vector<LineJoin> strange = DisplayLineJoins(Lines({"abcdef"}), Lines({"abc", "xyz"}));
  EXPECT_EQ(strange, (std::vector<LineJoin>{LineJoin::NewLine, LineJoin::NewLine}));
}

class ViewerPage : public PageTest {};

TEST_F(ViewerPage, ListsTopicsShowsTheChosenOneAndFollowsItsLinks) {
  auto* viewer = Build<tvirtualviewertext>("viewertext");
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(viewer->Content(), nullptr);
  // The driver is advanced before each link check, so the page has updated its links' state for
  // the current topic and selection.
  driver->Advance(1000);
  EXPECT_FALSE(viewer->CopyLink()->Enabled()) << "nothing to copy";
  EXPECT_FALSE(viewer->VisitLink()->Enabled());

  viewer->SplitTopics("header\r\n\r\nFirst\r\nno link here\r\n\r\n\r\nSecond\r\nmail mailto:me@example.org please\r\n");
  ASSERT_EQ(viewer->TopicCount(), 2);
  EXPECT_EQ(viewer->TopicList()->GetAllText(), "First\r\nSecond\r\n");
  EXPECT_EQ(viewer->TopicList()->ItemIndex(), 0);
  EXPECT_EQ(viewer->Content()->GetText(), "First\r\nno link here\r\n\r\n") << "its one blank line stays";

  // Picking a topic in the list replaces the content with that topic's text.
  viewer->TopicList()->SetItemIndex(1);  // the user picks a topic
  EXPECT_EQ(viewer->Content()->GetText(), "Second\r\nmail mailto:me@example.org please\r\n");
  viewer->Content()->SelectLine(1);
  driver->Advance(1000);
  EXPECT_TRUE(viewer->CopyLink()->Enabled());
  ASSERT_TRUE(viewer->VisitLink()->Enabled());
  EXPECT_EQ(viewer->VisitLink()->Behaviour().hint, "mailto:me@example.org");

  std::vector<std::vector<std::string>> started;
  // The spawner only records the program and its arguments, so no real program starts; it is reset
  // to nullptr right after the click.
  platform::SetSpawner([&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    started.push_back(call);
    return true;
  });
  viewer->LinkClick(viewer->VisitLink());
  platform::SetSpawner(nullptr);
  ASSERT_EQ(started.size(), 1u);
  // The address arrives whole as the last argument.
  EXPECT_EQ(started[0].back(), "mailto:me@example.org") << "one argument, no shell";

  viewer->LinkClick(viewer->CopyLink());
  std::string copied;
  ASSERT_TRUE(platform::GetClipboardText(copied));
  // The copy link puts the topic's whole content on the clipboard, not just the address.
  EXPECT_EQ(copied, viewer->Content()->GetText());

  viewer->Clear();
  driver->Advance(1000);
  EXPECT_EQ(viewer->TopicCount(), 0);
  EXPECT_FALSE(viewer->CopyLink()->Enabled());
  EXPECT_FALSE(viewer->VisitLink()->Enabled());
}

TEST_F(ViewerPage, TheHelpViewerShowsCapitalTitlesAndOffersTheHelpFiles) {
  auto* help = Build<tvirtualviewerhelp>("viewerhelp");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->UpperTitles);
  ASSERT_NE(help->HtmlLink(), nullptr);
  ASSERT_NE(help->TextLink(), nullptr);
  EXPECT_EQ(help->HtmlLink()->Behaviour().hint, "Html version of help");
  help->SplitTopics("h\r\n\r\nGetting started\r\nRead this.\r\n");
  EXPECT_EQ(help->TopicList()->GetAllText(), "Getting started\r\n");
  EXPECT_EQ(help->Content()->GetText(), "GETTING STARTED\r\n\r\nRead this.\r\n");
}

// The topics take the width their longest title needs, a third of the page's at least and
// half at most: a title longer than that ends with an ellipsis.
TEST_F(ViewerPage, TheTopicsTakeTheWidthOfTheirLongestTitleUpToHalfThePage) {
  auto* viewer = Build<tvirtualviewertext>("viewertext");
  ASSERT_NE(viewer, nullptr);
  // Each call splits a new text with the given title plus a second topic "A", realigns, and reads
  // pane 0's width.
  const auto topicsWidth = [&](const std::string& title) {
    viewer->SplitTopics("h\r\n\r\n" + title + "\r\nbody\r\n\r\n\r\nA\r\nx\r\n");
    viewer->Realign();
    return viewer->Pane(0)->Width();
  };
  const int32_t page = viewer->ClientWidth();
  const int32_t third = topicsWidth("A");
  EXPECT_NEAR(third, page / 3, 1) << "a short title keeps the third";
  const int32_t longer = topicsWidth("Removing the program from a portable drive");
  EXPECT_GT(longer, third);
  EXPECT_LE(longer, page / 2);
  EXPECT_GE(viewer->TopicList()->Width(), viewer->TopicList()->WidthForWidestRow()) << "the title shows whole";
  // Two hundred W's need far more than half the page, so the width stops at half of what remains
  // after the gap.
  EXPECT_LE(topicsWidth(std::string(200, 'W')), (page - viewer->Gap()) / 2);
}

}  // namespace
