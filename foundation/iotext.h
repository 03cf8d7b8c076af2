// Small text and path routines the codec needs: ASCII case, the Windows-style name splitters
// that stored entry names use, title case and the shared 100 ms pacing of progress reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace iotext {

std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
// Each run of characters between the title-case separators: lower case, then its first letter
// (the second after a leading "&") upper case.
std::string TitleCase(std::string_view text);
// The text after the last "\", "/" or ":".
std::string FileNamePart(std::string_view path);
// The text after the last "." of the name part, upper-cased; empty when there is none.
std::string ExtensionUpper(std::string_view name);
// A stored name as a list shows it: name part without extension, title-cased.
std::string DisplayName(std::string_view name);
// True at most once per 100 ms over every caller.
bool ThrottleDue();

}  // namespace iotext
