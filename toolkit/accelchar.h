// The accelerator rule of captions, shared by controls, tabs and menus.
#pragma once

#include <string_view>

// The first character of the text, upper-cased when it is a-z; 0 for an empty text.
char KeyChar(std::string_view text);
// The character after the first single "&", through KeyChar; "&&" stands for a plain "&",
// so "R&&D" has none and "R&&D &Tools" has T. 0 when there is none.
char AccelChar(std::string_view caption);
