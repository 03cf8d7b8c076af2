// The help's text-to-HTML converter and the HTML pieces it is built from: escaping outside raw
// "[html]" blocks, links around web addresses, topic anchors, the title bar and the titled
// table. Colours and the page's style, body tag and footer come from the applied scheme.
//
// Line breaks: every "line break" the converter writes into the page source is CR LF; the
// breaks a reader sees are the explicit "<br>" tags, so closing a topic writes "</p>" (with
// spacing) and two CR LF, not two "<br>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "<" and ">" become "&lt;" and "&gt;" outside raw blocks. startMark raises the block depth and
// endMark lowers it (ASCII case-insensitive); the marks themselves are taken out of the line.
// Empty marks mean "[html]" and "[/html]"; equal marks switch the blocks off.
void HtmlEscapeBlock(std::string& line, int32_t& depth, std::string_view endMark = {},
                     std::string_view startMark = {});

// Every http://, https:// and ftp:// address outside tags becomes a link; the address ends
// before the next blank, CR or LF; the text of an existing link is not wrapped again. Empty
// attributes give "<a href=...".
std::string LinkUrls(std::string_view text, std::string_view linkAttributes = {});

// Blanks become "-", a double quote a back quote; lower-cased (ASCII) when asked.
std::string HtmlAnchorName(std::string_view title, bool lowerCase);

// A full-width bar in the scheme's title colours, ending with CR LF.
std::string HtmlTitleBar(std::string_view title, bool big);

// The converter. An empty generator takes the built-in one; closeDocument ends the page with
// its closing tags instead of the scheme's footer.
void TextToHtml(std::string_view text, std::string_view columnTitle, std::string& html,
                bool closeDocument, std::string_view generator);
// With the translated "topics" column and the scheme's footer.
std::string TextToHtmlTopics(std::string_view text);

class thtmltemplate {
 public:
  // A framed table with an optional title block. width: negative is a percentage, positive
  // pixels, 0 or below -100 is 100 %. cells are split at separator; a separator at the very
  // end adds no empty cell.
  static void TitledTable(std::string_view title, std::string_view rightText, std::string& html,
                          int32_t cellPadding, int32_t width, int32_t framePadding,
                          int32_t cellsPerRow, bool bigTitle, bool spacerRow, bool rawCells,
                          bool encode, char separator, std::string_view cells);
};
