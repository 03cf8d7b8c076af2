// Title case and the display form of stored names, as the codec's stores show them.
#pragma once

#include <string>
#include <string_view>

namespace iotext {

// Each run of characters between the title-case separators: lower case, then its first letter
// (the second after a leading "&") upper case.
std::string TitleCase(std::string_view text);
// A stored name as a list shows it: name part without extension, title-cased.
std::string DisplayName(std::string_view name);

}  // namespace iotext
