// The topic viewer (tvirtualviewertext): a long text as a list of topic titles beside the
// wrapped text of the chosen topic, with copy and a visit of the web or mail link on the
// selected line; and the help viewer (tvirtualviewerhelp), the topic viewer over the program's
// help with links to the help as an HTML page or a text file.
//
// Topic text: a header up to the first empty line, then topics, each ended by two empty lines
// in a row; a topic's first line is its title.
//
//   TopicSplit split = SplitTopicText("head\r\n\r\nOne\r\nbody\r\n\r\n\r\nTwo\r\n", false);
//   // split.titles {"One", "Two"}, split.topics {"One\r\nbody\r\n\r\n", "Two\r\n"}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings.h"
#include "toolkit/pagevsplit.h"

class tvirtualbutton;
class tvirtuallist;
class tvirtualtextwrap;

struct TopicSplit {
  std::vector<std::string> titles;
  std::vector<std::string> topics;
};

// upperTitles: each topic starts with its title in upper case and an empty line (the help).
TopicSplit SplitTopicText(std::string_view text, bool upperTitles);

// How a display line of a wrapped text follows the one before it.
enum class LineJoin : uint8_t {
  NewLine,        // the first display line of a source line
  WithinWord,     // the wrap cut a word too long for a line
  AfterBlank,     // the wrap broke at a blank, which the display dropped
};
// One entry per display line; where the lines cannot be matched up, NewLine.
std::vector<LineJoin> DisplayLineJoins(const platform::TStringList& source, const platform::TStringList& display);

// The web or mail link on display line `line`, joined again where the wrap cut it inside the
// address (at most 20 more lines), and cut before its first blank; empty when there is none.
std::string LinkOnDisplayLine(const platform::TStringList& display, const std::vector<LineJoin>& joins, int32_t line);

class tvirtualviewertext : public tvirtualpagevsplit {
 public:
  tvirtualviewertext();
  ~tvirtualviewertext() override;
  bool Create(tformlink* form) override;
  void TimerTick() override;

  virtual void SplitTopics(const std::string& text);
  void ShowTopic(int32_t index);
  void Clear();
  int32_t TopicCount() const { return static_cast<int32_t>(topics_.size()); }
  std::string CurrentLink();
  void UpdateLinks();
  virtual void LinkClick(tvirtualcontrol* sender);

  tvirtuallist* TopicList() const { return topicList_; }
  tvirtualtextwrap* Content() const { return content_; }
  tvirtualcontrol* ContentTitle() const { return contentTitle_; }
  tvirtualcontrol* CopyLink() const { return copyLink_; }
  tvirtualcontrol* VisitLink() const { return visitLink_; }

  bool UpperTitles = false;

 private:
  tvirtuallist* topicList_ = nullptr;
  tvirtualcontrol* contentTitle_ = nullptr;
  tvirtualtextwrap* content_ = nullptr;
  tvirtualcontrol* copyLink_ = nullptr;
  tvirtualcontrol* visitLink_ = nullptr;
  std::vector<std::string> topics_;
  bool showing_ = false;
};

class tvirtualviewerhelp : public tvirtualviewertext {
 public:
  bool Create(tformlink* form) override;
  void LinkClick(tvirtualcontrol* sender) override;
  tvirtualcontrol* HtmlLink() const { return htmlLink_; }
  tvirtualcontrol* TextLink() const { return textLink_; }

 private:
  tvirtualcontrol* htmlLink_ = nullptr;
  tvirtualcontrol* textLink_ = nullptr;
};
