// The topic viewer and the help viewer.
#include "app/viewers.h"

#include <algorithm>
#include <array>

#include "app/pageglyphs.h"
#include "app/programfiles.h"
#include "foundation/general.h"
#include "foundation/packeddata.h"
#include "foundation/programstate.h"
#include "foundation/shell.h"
#include "platform/clipboard.h"
#include "platform/text.h"
#include "toolkit/list.h"
#include "toolkit/wraptext.h"
#include "translation/multilingual.h"

namespace {

// The visit and copy links are refreshed once a second while the page shows, since the selected
// line can change without any event handled here.
constexpr int32_t kTickMs = 1000;
// Bounds how many following display lines a wrapped link may be rebuilt from.
constexpr int32_t kMaxJoinedLines = 20;
// Prefixes that mark a link; they are matched without regard to ASCII case.
constexpr std::array<std::string_view, 4> kLinkStarts = {"http://", "https://", "ftp://", "mailto:"};

// The topic being gathered while the text is read.
struct TopicBuilder {
  // buffer holds the topic's text with CR LF after each line. blanks counts empty lines in a row.
  std::string buffer, title;
  bool titleSet = false;
  int blanks = 0;

  // A topic is kept only with both text and a title. One whose first line was empty has an empty
  // title, and it is dropped here with its text. The reset prepares the builder for the next
  // topic.
  void End(TopicSplit& split) {
    if (!buffer.empty() && !title.empty()) {
      split.topics.push_back(std::move(buffer));
      split.titles.push_back(std::move(title));
    }
    *this = {};
  }
  // The first line of a topic becomes its title. titleSet stops any later line from taking that
  // role.
  void Add(const std::string& line, bool upperTitles) {
    if (buffer.empty() && !titleSet) {
      title = line;
      titleSet = true;
      // The help shows its title once, in capitals, with an empty line under it.
      buffer = upperTitles ? platform::Cp1252UpperCase(line) + "\r\n\r\n" : line + "\r\n";
      return;
    }
    buffer += line;
    buffer += "\r\n";
  }
};

size_t LinkStart(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    for (std::string_view start : kLinkStarts)
      if (line.size() - i >= start.size() && platform::AsciiSameText(line.substr(i, start.size()), start)) return i;
  return std::string_view::npos;
}

// Source lines are compared with display lines after their tabs are made blanks.
std::string TabsAsBlanks(std::string text) {
  std::replace(text.begin(), text.end(), '\t', ' ');
  return text;
}

}  // namespace

// Lines up to and including the first empty one are the header and are skipped. The second empty
// line in a row ends a topic, while the first stays in its text; that is why the header's example
// topic "One" ends with an empty line. The last topic is ended by the end of the text.
TopicSplit SplitTopicText(std::string_view text, bool upperTitles) {
  TopicSplit split;
  TopicBuilder topic;
  int32_t position = 1;
  std::string line;
  bool inHeader = true;
  while (tgeneral::NextLine(position, text, line)) {
    if (inHeader) {
      inHeader = !line.empty();
      continue;
    }
    // Only the second empty line in a row ends the topic; the first one is kept in its text.
    if (line.empty() && ++topic.blanks >= 2) {
      topic.End(split);
      continue;
    }
    if (!line.empty()) topic.blanks = 0;
    topic.Add(line, upperTitles);
  }
  topic.End(split);
  return split;
}

// Walks source and display lines together, consuming each source line piece by piece. Each display
// line must match the source text at pos. A blank right after a piece is stepped over and makes
// the next piece AfterBlank. Source "ab cd" shown as "ab","cd" gives NewLine, AfterBlank; "abcd"
// shown the same way gives NewLine, WithinWord. Because of the do loop, an empty source line still
// consumes one display line, which must be empty.
std::vector<LineJoin> DisplayLineJoins(const platform::TStringList& source, const platform::TStringList& display) {
  std::vector<LineJoin> joins(static_cast<size_t>(display.Count()), LineJoin::NewLine);
  int32_t d = 0;
  for (int32_t s = 0; s < source.Count() && d < display.Count(); ++s) {
    const std::string line = TabsAsBlanks(source[s]);
    size_t pos = 0;
    LineJoin join = LineJoin::NewLine;
    do {
      const std::string& shown = display[d];
      // A display line that is not the next piece of its source line: stop joining anything.
      if (line.compare(pos, shown.size(), shown) != 0) return joins;
      joins[static_cast<size_t>(d)] = join;
      pos += shown.size();
      ++d;
      join = LineJoin::WithinWord;
      if (pos < line.size() && line[pos] == ' ') {
        ++pos;
        join = LineJoin::AfterBlank;
      }
    } while (pos < line.size() && d < display.Count());
  }
  return joins;
}

std::string LinkOnDisplayLine(const platform::TStringList& display, const std::vector<LineJoin>& joins, int32_t line) {
  if (line < 0 || line >= display.Count()) return {};
  const size_t start = LinkStart(display[line]);
  if (start == std::string_view::npos) return {};
  std::string link = display[line].substr(start);
  for (int32_t next = line + 1; next < display.Count() && next <= line + kMaxJoinedLines; ++next) {
    // A display line without an entry in joins is treated as not joined.
    const bool sameWord = static_cast<size_t>(next) < joins.size() && joins[static_cast<size_t>(next)] == LineJoin::WithinWord;
    if (!sameWord || display[next].empty()) break;
    link += display[next];
  }
  const size_t blank = link.find(' ');
  if (blank != std::string::npos) link.resize(blank);
  return link;
}

// ---- The topic viewer --------------------------------------------------------------------------

tvirtualviewertext::tvirtualviewertext() = default;

// Stops the timer and drops the list's index handler, which captures this, so neither calls into a
// destroyed viewer.
tvirtualviewertext::~tvirtualviewertext() {
  SetTimer(0);
  if (topicList_) topicList_->ListEventSlots().OnIndexChange = nullptr;
}

// Builds the left pane with the topics title and list, and the right pane with the content title,
// its copy and visit links, and the read-only wrapped text. If either pane is missing, creation
// still succeeds with no children, and later methods check each pointer.
bool tvirtualviewertext::Create(tformlink* form) {
  if (!tvirtualpagevsplit::Create(form)) return false;
  Placement().alignment = ControlAlignment::Row;
  SetBorderWidth(0);
  CreatePanes(false, false);
  SetSideBySide(true);
  SetSplitPercent(33);
  // The topics take the room their longest title needs, up to half the width.
  FirstPaneLeast = [this] {
    tvirtualcontrol* pane = Pane(0);
    if (!topicList_ || !pane) return 0;
    // The pane's width beyond the list is added to the widest row, with a negative difference
    // counted as zero.
    return topicList_->WidthForWidestRow() + std::max(pane->Width() - topicList_->Width(), 0);
  };
  tvirtualcontrol* left = Pane(0);
  tvirtualcontrol* right = Pane(1);
  if (!left || !right) return true;
  const auto add = [](tvirtualcontrol* parent, const char* kind, const std::string& caption, const std::string& hint) {
    ControlRequest request;
    request.kind = kind;
    request.caption = caption;
    request.hint = hint;
    request.alignment = ControlAlignment::Row;
    return parent->AddChild(request);
  };
  const std::string topicsHint = RecordHelpText("Highlight Topic to view");
  add(left, "titlesmall", TranslateTitle("topics"), topicsHint);
  topicList_ = dynamic_cast<tvirtuallist*>(add(left, "list", "", topicsHint));
  if (topicList_) {
    topicList_->Placement().fill = 1;
    topicList_->SetItemGlyph(PageGlyphText(PageGlyph::Bullet));
    // ShowTopic sets the list's index itself; its showing_ flag stops the resulting change event
    // from recursing.
    topicList_->ListEventSlots().OnIndexChange = [this](tvirtualbaselist* list) { ShowTopic(list->ItemIndex()); };
  }
  const std::string contentHint = RecordHelpText("Topic content view");
  contentTitle_ = add(right, "titlesmall", TranslateTitle("content"), contentHint);
  // LinkClick is virtual, so in the help viewer these clicks reach its override first.
  const ControlEvent click = [this](tvirtualcontrol* sender) { LinkClick(sender); };
  if (contentTitle_) {
    copyLink_ = contentTitle_->AddLinkRight(TranslateTitle("copy"), PageGlyphText(PageGlyph::Copy), click,
                                            RecordHelpText("Copy complete Topic to Clipboard as plain text"));
    visitLink_ = contentTitle_->AddLinkRight(TranslateTitle("visit"), PageGlyphText(PageGlyph::Visit), click,
                                             RecordHelpText("Visit website or write an email"));
  }
  content_ = dynamic_cast<tvirtualtextwrap*>(add(right, "textwrap", "", contentHint));
  if (content_) {
    content_->ReadOnly = true;
    content_->Placement().fill = 1;
  }
  UpdateLinks();
  SetTimer(kTickMs);
  return true;
}

void tvirtualviewertext::TimerTick() {
  // CurrentLink rewraps and rematches the whole text, so this is skipped unless the program runs
  // and the page is visible.
  if (AppState == AppRunning && IsShowing()) UpdateLinks();
}

void tvirtualviewertext::Clear() {
  topics_.clear();
  if (topicList_) topicList_->SetAllText("");
  if (content_) content_->SetText("");
}

// Replaces all topics and shows the first. An exception leaves the viewer as far as it got,
// possibly empty.
void tvirtualviewertext::SplitTopics(const std::string& text) {
  try {
    Clear();
    TopicSplit split = SplitTopicText(text, UpperTitles);
    topics_ = std::move(split.topics);
    std::string titles;
    for (const std::string& title : split.titles) titles += title + "\r\n";
    if (topicList_) topicList_->SetAllText(titles);
    RequestLayout(true);  // the topics' pane takes the width of the longest title
    ShowTopic(0);
  } catch (...) {
  }
}

// The index is clamped into range: 7 with 3 topics shows topic 2, and -1 shows topic 0. With no
// topics the content is emptied. Scrolling to the top first makes each topic start at its first
// line.
void tvirtualviewertext::ShowTopic(int32_t index) {
  if (showing_) return;
  showing_ = true;
  try {
    const int32_t i = std::clamp(index, 0, std::max(TopicCount() - 1, 0));
    if (topicList_ && TopicCount() > 0) topicList_->SetItemIndex(i);
    if (content_) {
      content_->SetTopLine(0);
      content_->SetText(TopicCount() > 0 ? topics_[static_cast<size_t>(i)] : std::string());
    }
  } catch (...) {
  }
  showing_ = false;
}

// Rewraps first so the display lines match the current width. It then rebuilds the source lines
// from the text and looks for a link on the selected line.
std::string tvirtualviewertext::CurrentLink() {
  if (!content_) return {};
  content_->WrapIfNeeded();
  platform::TStringList source;
  source.SetText(content_->GetText());
  const platform::TStringList& display = content_->DisplayLines();
  return LinkOnDisplayLine(display, DisplayLineJoins(source, display), content_->SelectedLine());
}

void tvirtualviewertext::UpdateLinks() {
  const std::string link = CurrentLink();
  if (visitLink_) {
    visitLink_->SetEnabled(!link.empty());
    // The visit link's hint shows the address it would open.
    visitLink_->Behaviour().hint = link;
  }
  if (copyLink_) copyLink_->SetEnabled(content_ && content_->Length() > 0);
}

// Copy puts the whole topic text on the clipboard. Visit works out the link again at click time.
// Exceptions are swallowed.
void tvirtualviewertext::LinkClick(tvirtualcontrol* sender) {
  try {
    if (sender && sender == copyLink_ && content_) {
      platform::SetClipboardText(content_->GetText());
    } else if (sender && sender == visitLink_) {
      // The link goes to the desktop as one argument, whatever it holds.
      if (const std::string link = CurrentLink(); !link.empty()) RunFileOrSay(link, "");
    }
  } catch (...) {
  }
}

// ---- The help viewer ---------------------------------------------------------------------------

bool tvirtualviewerhelp::Create(tformlink* form) {
  // Help topics show their titles in capitals. SplitTopics reads this flag at the end of Create.
  UpperTitles = true;
  if (!tvirtualviewertext::Create(form)) return false;
  const ControlEvent click = [this](tvirtualcontrol* sender) { LinkClick(sender); };
  if (tvirtualcontrol* title = ContentTitle()) {
    htmlLink_ = title->AddLinkRight(TranslateTitle("html"), PageGlyphText(PageGlyph::Html), click,
                                    RecordHelpText("View html Help in default web browser"));
    if (htmlLink_)
      htmlLink_->Behaviour().hint =
          TranslatePhrase("html version of help", TranslateTitle("html") + " " + Translate("version of help"));
    textLink_ = title->AddLinkRight(TranslateTitle("text"), PageGlyphText(PageGlyph::Text), click,
                                    RecordHelpText("View Plain Text Help in default text editor/viewer (*.txt)"));
    if (textLink_)
      textLink_->Behaviour().hint =
          TranslatePhrase("text version of help", TranslateTitle("text") + " " + Translate("version of help"));
  }
  if (VisitLink()) VisitLink()->Placement().afterGap = 10;
  // The help text is built from a packed block and split into topics like any other text.
  SplitTopics(BuildHelp(PackedBlock(7).Data(), false));
  return true;
}

void tvirtualviewerhelp::LinkClick(tvirtualcontrol* sender) {
  // The help's own two links open the help file, with false for the HTML link and true for the
  // text link. Copy and visit go on to the topic viewer.
  if (sender && sender == htmlLink_) OpenHelpFile(false);
  else if (sender && sender == textLink_) OpenHelpFile(true);
  else tvirtualviewertext::LinkClick(sender);
}
