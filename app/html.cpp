// The text-to-HTML converter and the HTML templates.
#include "app/html.h"

#include <vector>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/programstate.h"
#include "toolkit/colorsets.h"

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kGenerator[] = "Markolet v1.00.045 - Kestrum";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  // Compares prefix against text starting at offset at, ignoring ASCII case; an empty prefix or
  // one longer than what is left of text never matches, so callers cannot step past the end.
  if (prefix.empty() || text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[at + i]) != Lower(prefix[i])) return false;
  return true;
}

std::string Or(const std::string& colour, const char* fallback) {
  return colour.empty() ? std::string(fallback) : colour;
}

// Wraps value in double quotes for use as an attribute value, turning each double quote inside it
// into a single quote so the value cannot end early.
std::string Attribute(std::string_view value) {
  std::string v(value);
  for (char& c : v)
    if (c == '"') c = '\'';
  return "\"" + v + "\"";
}

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Splits at LF and drops one CR from each line's end. A trailing LF adds no empty last line, so
// "a\r\nb\n" gives "a" and "b", while an empty text still gives one empty line.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line(text.substr(start, end == std::string_view::npos ? text.size() - start : end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos || end + 1 == text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

void HtmlEscapeBlock(std::string& line, int32_t& depth, std::string_view endMark,
                     std::string_view startMark) {
  if (startMark.empty()) startMark = "[html]";
  if (endMark.empty()) endMark = "[/html]";
  // Marks equal in length and text (ignoring case) would both open and close at the same place, so
  // blocks are off and every "<" and ">" is escaped.
  const bool blocks = !(startMark.size() == endMark.size() && StartsWithNoCase(startMark, 0, endMark));
  std::string out;
  out.reserve(line.size() + 16);
  for (size_t i = 0; i < line.size();) {
    // The start mark is checked first, so nested blocks raise depth past 1. The end mark only
    // counts while depth is above 0, so depth never goes negative here.
    if (blocks && StartsWithNoCase(line, i, startMark)) {
      ++depth;
      i += startMark.size();
      continue;
    }
    if (blocks && depth > 0 && StartsWithNoCase(line, i, endMark)) {
      --depth;
      i += endMark.size();
      continue;
    }
    const char c = line[i++];
    if (depth <= 0 && c == '<') out += "&lt;";
    else if (depth <= 0 && c == '>') out += "&gt;";
    else out += c;
  }
  line = std::move(out);
}

std::string LinkUrls(std::string_view text, std::string_view linkAttributes) {
  std::string attributes(linkAttributes);
  if (!attributes.empty() && attributes[0] != ' ') attributes.insert(0, " ");
  std::string out;
  out.reserve(text.size() + 64);
  // Counts open "<" not yet closed by ">", so an address inside a tag (an attribute value, say) is
  // not wrapped.
  int32_t tagDepth = 0;
  // The text of a link already there is left alone too, so no link ends up inside another.
  bool inLink = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<' && (StartsWithNoCase(text, i, "<a ") || StartsWithNoCase(text, i, "<a>"))) inLink = true;
    if (c == '<' && StartsWithNoCase(text, i, "</a>")) inLink = false;
    if (tagDepth == 0 && !inLink && (StartsWithNoCase(text, i, "http://") || StartsWithNoCase(text, i, "https://") ||
                          StartsWithNoCase(text, i, "ftp://"))) {
      // The address runs to the next blank, CR or LF; a trailing comma or full stop stays part of
      // it.
      size_t end = text.find_first_of(" \r\n", i);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view address = text.substr(i, end - i);
      out += "<a";
      out += attributes;
      out += " href=\"";
      // A quote in the address must not end the attribute and start one of its own.
      out += tgeneral::ReplaceText(address, "\"", "&quot;");
      out += "\">";
      out += address;
      out += "</a>";
      i = end;
      continue;
    }
    if (c == '<') ++tagDepth;
    else if (c == '>' && tagDepth > 0) --tagDepth;
    out += c;
    ++i;
  }
  return out;
}

// For example "Getting Started" with lowerCase gives "getting-started".
std::string HtmlAnchorName(std::string_view title, bool lowerCase) {
  std::string name(title);
  for (char& c : name) {
    if (c == ' ') c = '-';
    else if (c == '"') c = '`';
    else if (lowerCase) c = Lower(c);
  }
  return name;
}

std::string HtmlTitleBar(std::string_view title, bool big) {
  const ColorSetHtml& t = TitleColorSetHtml();
  std::string s = "<table cellpadding=";
  s += big ? "5" : "2";
  s += " cellspacing=0 border=0 width=100% bgcolor=" + Or(t.background, "white") + ">";
  s += "<td><font";
  if (big) s += " size=\"+2\"";
  s += " color=" + Or(t.font, "black") + "><strong>" + HtmlEscape(title) + "</strong></font></td></table>";
  return s + kCrLf;
}

// The first non-empty line is the page title. After it, each non-empty line that starts a topic is
// a heading. Lines follow the heading until two empty lines in a row close the topic.
void TextToHtml(std::string_view text, std::string_view columnTitle, std::string& html,
                bool closeDocument, std::string_view generator) {
  html.clear();
  const bool column = tgeneral::HasVisibleText(columnTitle);
  const std::string gen = tgeneral::HasVisibleText(generator) ? std::string(generator) : kGenerator;
  std::string title = "Untitled", contents, body;

  const std::vector<std::string> lines = Lines(text);
  size_t next = 0;
  while (next < lines.size() && lines[next].empty()) ++next;
  if (next < lines.size()) {
    title = lines[next++];
    // Angle brackets in the title become parentheses, because the title goes into the head's title
    // tag without escaping.
    tgeneral::ReplaceChar(title, '<', '(');
    tgeneral::ReplaceChar(title, '>', ')');
  }

  // spacing is the open topic's own choice, so closeTopic writes "</p>" only when that topic
  // opened "<p>".
  bool topicOpen = false, spacing = false;
  int32_t depth = 0, emptyLines = 0;
  auto closeTopic = [&] {
    if (spacing) body += "</p>";
    body += kCrLf;
    body += kCrLf;
    topicOpen = false;
  };
  for (; next < lines.size(); ++next) {
    std::string line = lines[next];
    const int32_t depthBefore = depth;
    HtmlEscapeBlock(line, depth, "[/html]", "[html]");
    // A line that opens a block, closes one or lies inside one counts as raw. It is copied as is,
    // without links or "<br>".
    const bool raw = depthBefore > 0 || depth > 0;
    if (!line.empty()) {
      // A leading "*" becomes a list item tag.
      if (line[0] == '*') line.replace(0, 1, "<li>");
      emptyLines = 0;
    } else {
      ++emptyLines;
    }
    // The close comes before the heading check. For example, text, empty, empty, "Next" closes the
    // topic on the second empty line and opens "Next" as a new topic.
    if (topicOpen && emptyLines >= 2) closeTopic();
    if (!topicOpen && !line.empty()) {
      // The heading shows the line as written; only the anchor is made from the escaped form.
      std::string heading = lines[next];
      int32_t at = 1;
      // Spacing stays on unless the search finds "[nospacing]" in the heading; the mark is then
      // taken out of both the heading and the anchor source.
      spacing = !tgeneral::FindTextFrom(at, heading, "[nospacing]");
      tgeneral::ReplaceAll(heading, "[nospacing]", "");
      tgeneral::ReplaceAll(line, "[nospacing]", "");
      heading = Trimmed(heading);
      // The anchor is built from the escaped, trimmed line, so the same heading always gives the
      // same name in the contents link and in the body target.
      const std::string anchor = HtmlAnchorName(Trimmed(line), true);
      contents += "<li><a href=\"#" + anchor + "\">" + HtmlEscape(heading) + "</a><br>" + kCrLf;
      body += "<a name=\"" + anchor + "\"><h2>" + HtmlEscape(heading) + "</h2></a>" + kCrLf;
      if (spacing) body += "<p>";
      body += kCrLf;
      topicOpen = true;
      continue;
    }
    // A single empty line inside a topic writes an empty line with "<br>", which gives one blank
    // line. The second one closed the topic above, so it writes nothing.
    if (topicOpen && emptyLines <= 1) {
      if (raw) body += line + kCrLf;
      else body += LinkUrls(line) + "<br>" + kCrLf;
    }
  }
  if (topicOpen) closeTopic();

  // The description is the title with double quotes turned into single quotes; it is left out of
  // the head when the title has no visible text.
  std::string description = tgeneral::ReplaceCharCopy(title, '"', '\'');
  if (!tgeneral::HasVisibleText(description)) description.clear();
  std::string keywords;
  if (tgeneral::HasVisibleText(title)) tgeneral::KeywordList(title, 0, keywords);

  const ColorSetHtml& scheme = StandardColorSetHtml();
  std::string& o = html;
  o += "<html>\r\n<head>\r\n";
  o += " <title>" + title + "</title>\r\n";
  o += " <meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">\r\n";
  if (!description.empty()) o += " <meta name=\"description\" content=" + Attribute(description) + ">\r\n";
  if (!keywords.empty()) o += " <meta name=\"keywords\" content=" + Attribute(keywords) + ">\r\n";
  o += " <meta name=\"generator\" content=" + Attribute(gen) + ">\r\n";
  o += " " + scheme.style + kCrLf;
  o += "</head>\r\n";
  o += scheme.body + kCrLf;
  o += HtmlTitleBar(title, true) + "<br>" + kCrLf + kCrLf;
  // The table opens with or without the contents column, so that its end always matches.
  o += "<table border=0 width=100%>\r\n";
  // The contents column is added only when columnTitle has visible text; the body cell then takes
  // 65 % of the width instead of 100 %.
  if (column) {
    o += "<td align=left valign=top width=35%>\r\n\r\n";
    o += "<h2>" + HtmlEscape(columnTitle) + "</h2>\r\n";
    o += contents;
    o += "</td>\r\n";
  }
  o += std::string("<td align=left valign=top width=") + (column ? "65%" : "100%") + ">\r\n\r\n";
  o += body;
  o += "</td>\r\n</table>\r\n\r\n";
  // Without closeDocument the scheme's footer ends the page, and the footer is expected to close
  // body and html itself.
  if (closeDocument) o += "</body>\r\n</html>\r\n";
  else o += HtmlPageEnd();
}

std::string TextToHtmlTopics(std::string_view text) {
  std::string html;
  TextToHtml(text, TranslateTitleText("topics"), html, false, {});
  return html;
}

void thtmltemplate::TitledTable(std::string_view title, std::string_view rightText, std::string& html,
                                int32_t cellPadding, int32_t width, int32_t framePadding,
                                int32_t cellsPerRow, bool bigTitle, bool spacerRow, bool rawCells,
                                bool encode, char separator, std::string_view cells) {
  const ColorSetHtml& s = StandardColorSetHtml();
  const ColorSetHtml& t = TitleColorSetHtml();
  const std::string frame = Or(s.border, "black"), tableBg = Or(s.background, "white");
  const std::string titleBg = Or(t.background, "white"), titleFont = Or(t.font, "black");
  const std::string& rowBg = s.shadedBackground;
  // For example -50 gives "50%", 300 gives "300", and 0 or -150 give "100%".
  if (width == 0 || width < -100) width = -100;
  const std::string widthText = width < 0 ? std::to_string(-width) + "%" : std::to_string(width);
  if (framePadding < 1) framePadding = 1;
  if (cellsPerRow < 1) cellsPerRow = 1;
  if (cellPadding < 0) cellPadding = 0;
  // Escaping covers the title and the cells but not rightText, which is inserted as given so it
  // may hold markup.
  auto enc = [encode](std::string_view v) { return encode ? HtmlEscape(v) : std::string(v); };

  std::string& o = html;
  o.clear();
  o += "<table bgcolor=" + frame + " width=" + widthText + " cellpadding=" + std::to_string(framePadding) +
       " cellspacing=0 border=0>\r\n<td>\r\n";
  o += "<table bgcolor=" + tableBg + " width=100% cellpadding=0 cellspacing=0 border=0>\r\n<td>\r\n";
  // The title block is written when either the title or rightText is non-empty; with only
  // rightText the title cell is empty.
  if (!title.empty() || !rightText.empty()) {
    o += "<table bgcolor=" + tableBg + " width=100% cellpadding=1 cellspacing=0 border=0>\r\n";
    o += "<tr bgcolor=" + titleBg + "><td><font";
    if (bigTitle) o += " size=\"+1\"";
    o += " color=" + titleFont + "><strong>" + enc(title) + "</strong></font></td>";
    if (!rightText.empty()) o += "<td align=right>" + std::string(rightText) + "</td>";
    o += "</tr>\r\n</table>\r\n";
  }
  // The spacer is a thin row in the frame colour, framePadding pixels high, between the title
  // block and the cells.
  if (spacerRow) {
    o += "<table bgcolor=" + frame + " width=100% cellspacing=0 border=0>\r\n";
    o += "<tr><td height=" + std::to_string(framePadding) + " bgcolor=" + frame + "></td></tr>\r\n</table>\r\n";
  }
  o += "<table bgcolor=" + tableBg + " width=100% cellpadding=" + std::to_string(cellPadding) +
       " cellspacing=0 border=0>\r\n";

  std::vector<std::string_view> list;
  // The loop stops at the end of cells, so "a|b|" gives two cells and an empty text gives no rows.
  // "a||b" still gives an empty middle cell.
  for (size_t start = 0; start < cells.size();) {
    size_t end = cells.find(separator, start);
    if (end == std::string_view::npos) end = cells.size();
    list.push_back(cells.substr(start, end - start));
    start = end + 1;
  }
  int32_t row = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    // With 7 cells and 3 per row the rows hold 3, 3 and 1 cells, and the last row closes at the
    // final cell rather than waiting for a full row.
    const bool first = i % cellsPerRow == 0, last = (i + 1) % cellsPerRow == 0 || i + 1 == list.size();
    if (first) {
      o += "<tr";
      // row counts from 0, so the second, fourth and later rows get the shaded background when the
      // scheme has one.
      if (row % 2 == 1 && !rowBg.empty()) o += " bgcolor=" + rowBg;
      o += ">";
      ++row;
    }
    const std::string cell = enc(list[i]);
    // With rawCells, a cell that already starts with "<td" or ends with "/td>" supplies its own
    // tag, so the table adds none on that side.
    const bool opens = rawCells && cell.compare(0, 3, "<td") == 0;
    const bool closes = rawCells && cell.size() >= 4 && cell.compare(cell.size() - 4, 4, "/td>") == 0;
    if (!opens) o += "<td>";
    o += cell;
    if (!closes) o += "</td>";
    if (last) o += "</tr>\r\n";
  }
  // Closes, in order, the cells table, the background table and the outer frame table with their
  // cells.
  o += "</table>\r\n</td></table>\r\n</td></table>\r\n";
}
