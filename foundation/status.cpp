// Status codes with their reason texts and the report of them, and the numbered result
// messages that operations leave in their error texts.
#include <array>
#include <new>
#include <utility>

#include "foundation/general.h"
#include "foundation/programstate.h"
#include "foundation/strbuf.h"
#include "platform/nothrow.h"

namespace {

// StatusTextCore scans these rows in order for an exact code. 302 and 303 share one text. The
// INT32_MIN row is reached only by that exact code, never by StatusTable's walk over 0 to 999.
constexpr std::pair<int32_t, const char*> kStatusTexts[] = {
    {200, "OK"},
    {206, "Partial Download"},
    {300, "Moved"},
    {301, "Moved Permanently"},
    {302, "Moved Temporarily"},
    {303, "Moved Temporarily"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Authorization Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {416, "Requested Range Not Satisfiable"},
    {500, "Internal Server Error"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {900, "No Data"},
    {901, "Address Not Found"},
    {902, "Connection Failed"},
    {903, "Timed Out"},
    {904, "Cancelled"},
    {905, "Bad file name"},
    {906, "File in use"},
    {907, "Out of disk space"},
    {908, "Out of memory"},
    {909, "IP Banned"},
    {910, "Task Failed"},
    {911, "Bot Banned"},
    {912, "Invalid Url"},
    {913, "Header Exceeds Limit"},
    {914, "File Exists"},
    {915, "Skipped"},
    {916, "Capacity reached"},
    {917, "Transfer Broken"},
    {918, "Unstable"},
    {919, "Download Exceeds Limit"},
    {920, "Redirect Limit"},
    {INT32_MIN, "-"},
};

// Indexed by code; nullptr where a code has no text.
constexpr std::array<const char*, 50> kMessages = {
    "Unexpected error", "File in use", "Not found", "Bad file name", "File not found",
    "Unknown format", "Task cancelled", "Path not found", "Out of memory", "Index out of range",
    "Data corrupt", "Unsupported format", "Access Denied", "Out of disk space",
    "A program exists with that name", "Use another", "Send to failed", "Capacity reached",
    "No files found", "Unsupported encoding", "Unsupported decoding", "Empty", "Locked",
    "Task failed", "Task successful", nullptr, "Task Timed Out", nullptr, "OK", "Read Only",
    "Repeat", "Busy", "Ready", "Working", "Searching", "No further matches found",
    "Access Granted", "Failed", "Deleted", "Skipped", "Extension not allowed", "Saved",
    "No content present", "Invalid syntax", "Unterminated line", "Unterminated string",
    "Undefined Object", "Privileges Modified", "Connection Failed", "Timed Out",
};

// Only A to Z are lowered and every other byte stays as it is. So MessageCodeOf matches "TASK
// FAILED" to "Task failed", but it folds no letter outside ASCII.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Translated and title-cased, also while no translation is installed.
std::string TitleWord(const char* word) { return tgeneral::TitleCase(TranslateTitleText(word)); }

void ShowErrorText(const std::string& text) {
  FoundationHooksSlots().ShowError(text);
}

}  // namespace

// A missing code leaves text empty and gives false; for example, 416 gives "Requested Range Not
// Satisfiable".
bool tgeneral::StatusTextCore(int32_t code, std::string& text) {
  text.clear();
  for (const auto& [c, t] : kStatusTexts) {
    if (c != code) continue;
    text = t;
    return true;
  }
  return false;
}

// Running out of memory while copying the text also gives false with an empty text.
bool tgeneral::StatusText(int32_t code, std::string& text) {
  try {
    return StatusTextCore(code, text);
  } catch (const std::bad_alloc&) {
    text.clear();
    return false;
  }
}

// StatusTable lists codes 0 to 999 only.
int32_t tgeneral::StatusCodeRange() { return 1000; }

void tgeneral::StatusTable(std::string_view separator, std::string_view lineEnd, std::string& report) {
  report.clear();
  try {
    const std::string sep = separator.empty() ? std::string("\t") : std::string(separator);
    const std::string end = lineEnd.empty() ? std::string("\r\n") : std::string(lineEnd);
    // A blank line goes before the client heading only when lines end in a line break. Headings
    // repeat the separator only when it is a tab or NUL. With the defaults and no translation, the
    // first heading is "-- Server Orientated --\t\r\n".
    const std::string blank = (end == "\n" || end == "\r\n") ? end : std::string();
    const std::string tail = (sep == "\t" || sep == std::string(1, '\0')) ? sep : std::string();
    const std::string code = TitleWord("code"), description = TitleWord("description"),
                      orientated = TitleWord("orientated");
    // The whole phrase is looked up, with the separately translated, title-cased words joined as
    // its second argument.
    const std::string server = TranslateTitlePhraseText("server orientated", TitleWord("server") + " " + orientated),
                      client = TranslateTitlePhraseText("client orientated", TitleWord("client") + " " + orientated);
    int32_t used = 0;
    auto add = [&](std::string_view piece) { StrBufAddStep(used, 4096, report, piece); };
    std::string text;
    for (int32_t c = 0; c < StatusCodeRange(); ++c) {
      // Each heading and its column line come before the row of the code where the section starts,
      // so 900 "No Data" is the client section's first row.
      if (c == 0) {
        add("-- " + server + " --" + tail + end);
      } else if (c == 900) {
        add(blank + "-- " + client + " --" + tail + end);
      }
      if (c == 0 || c == 900) add(blank + code + sep + description + end);
      if (StatusText(c, text)) add(std::to_string(c) + sep + text + end);
    }
    StrBufAddStep(used, 4096, report, "");
    // The last row's line end is dropped, so the report ends on 920 and its text rather than on an
    // empty line.
    if (report.size() >= end.size() && report.compare(report.size() - end.size(), end.size(), end) == 0)
      report.resize(report.size() - end.size());
  } catch (const std::bad_alloc&) {
    // Running out of memory anywhere leaves no partial table.
    report.clear();
  }
}

bool tgeneral::MessageText(int32_t code, std::string& text) {
  text.clear();
  // Codes 25 and 27 fall on empty rows and give false, just like out-of-range codes.
  if (code < 0 || code >= MessageCount() || !kMessages[static_cast<size_t>(code)]) return false;
  text = kMessages[static_cast<size_t>(code)];
  return true;
}

int32_t tgeneral::MessageCount() { return static_cast<int32_t>(kMessages.size()); }

bool tgeneral::MessageCodeOf(std::string_view text, int32_t& code) {
  code = -1;
  try {
    // The folded table is built once, on the first call, and kept in messageIndex_. A build that
    // fails leaves it empty, so the next call tries again.
    if (messageIndex_.empty()) {
      std::vector<std::string> index;
      index.reserve(kMessages.size());
      for (const char* m : kMessages) index.push_back(m ? Folded(m) : std::string());
      messageIndex_ = std::move(index);
    }
    const std::string wanted = Folded(text);
    for (size_t i = 0; i < messageIndex_.size(); ++i) {
      // Rows without text are skipped, so an empty search text matches nothing; the first equal
      // row wins.
      if (!kMessages[i] || messageIndex_[i] != wanted) continue;
      code = static_cast<int32_t>(i);
      return true;
    }
  } catch (const std::bad_alloc&) {
  }
  // The result is also false after running out of memory, with code still -1.
  return false;
}

void tgeneral::ShowResult(const std::string& text) {
  // Only the exact text "OK" is kept quiet; "ok" is still shown.
  if (text.empty() || text == "OK") return;
  // The message goes through the window layer's hook; a failure there shows nothing.
  platform::NoThrow([&] { ShowErrorText(TranslateText(text)); });
}

void tgeneral::FailOutOfMemory() {
  // The stop must come whatever the message window does.
  platform::NoThrow([] { ShowErrorText(TranslateSentenceText("Out of memory")); });
  // This is called after the message whether it showed, failed or threw.
  StopProgramFatally();
}
