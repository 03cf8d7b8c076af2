// Paths, names and addresses as text.
#include "foundation/pathtext.h"

#include "platform/text.h"

namespace {

// Colon counts as a delimiter alongside both slashes, so a drive-relative name such as "C:a.txt"
// splits into folder "C:" and file "a.txt".
constexpr std::string_view kPathDelimiters = "\\:/";

}  // namespace

int32_t LastDelimiter(std::string_view delimiters, std::string_view text) {
  size_t p = text.find_last_of(delimiters);
  // Adding one makes the position 1-based, which is also the length of the prefix up to and
  // including the delimiter. For "a/b.txt" it gives 2, so the folder is "a/" and the file is
  // "b.txt"; 0 leaves the folder empty and the file name whole.
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

std::string ExtractFolder(std::string_view path) {
  return std::string(path.substr(0, static_cast<size_t>(LastDelimiter(kPathDelimiters, path))));
}

std::string ExtractFileNamePart(std::string_view path) {
  return std::string(path.substr(static_cast<size_t>(LastDelimiter(kPathDelimiters, path))));
}

std::string ExtractExt(std::string_view name, bool upper) {
  size_t q = name.rfind('?');
  // The query is cut first so that "page.php?v=1.5" yields "php", not "5".
  if (q != std::string_view::npos) name = name.substr(0, q);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view ext = name.substr(dot + 1);
  // A dot in an earlier folder, as in "dir.v2/file", leaves a slash in the candidate, so there is
  // no extension.
  if (ext.find_first_of("\\/") != std::string_view::npos) return {};
  return upper ? platform::AsciiUpperCase(ext) : std::string(ext);
}

bool SplitAtLast(std::string_view text, char c, char stop, std::string& after, std::string& before, char stop2) {
  after.clear();
  before.clear();
  // Counting down with i-- > 0 visits every index down to 0 without unsigned wrap. The stop test
  // comes after the match, so in "a.b/c.d" with c '.' and stop '/' the split is "a.b/c" and "d",
  // while "a.b/c" gives up at '/'.
  for (size_t i = text.size(); i-- > 0;) {
    char ch = text[i];
    if (ch == c) {
      before.assign(text.substr(0, i));
      after.assign(text.substr(i + 1));
      return true;
    }
    if (ch == stop || ch == stop2) return false;
  }
  return false;
}

const char* StrScanChar(const char* text, char c) {
  if (!text) return nullptr;
  for (const char* p = text;; ++p) {
    // Equality is tested before the terminator, so asking for '\0' returns the terminator's
    // address.
    if (*p == c) return p;
    if (*p == '\0') return nullptr;
  }
}

std::string StripMailtoHttp(std::string_view text, bool cutQuery) {
  for (;;) {
    std::string head = platform::AsciiLowerCase(text.substr(0, 7));
    if (head != "mailto:" && head != "http://") break;
    text.remove_prefix(7);
  }
  if (cutQuery) {
    size_t q = text.find('?');
    if (q != std::string_view::npos) text = text.substr(0, q);
  }
  return std::string(text);
}
