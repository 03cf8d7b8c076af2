// The accelerator rule of captions, shared by controls, tabs and menus.
#pragma once

#include <string_view>

// The first character of the text, upper-cased when it is a-z; 0 for an empty text.
char KeyChar(std::string_view text);
// After the first "&", the first character that is not itself "&", through KeyChar; 0 when
// there is none ("&&" alone names no letter).
char AccelChar(std::string_view caption);
