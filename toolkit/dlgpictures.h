// The dialogs' own pictures: the OK, Cancel and No button glyphs, the glyph of the choice
// list, and the two-frame icons of errors, information and questions shown in the title row.
#pragma once

#include <cstdint>
#include <string>

enum class DialogGlyph : uint8_t { Ok, Cancel, No, List };
enum class DialogIcon : uint8_t { None, Error, Information, Query };

// Picture texts, built once; an icon is an animation of two cells of 750 ms each. None has
// no picture.
const std::string& DialogGlyphPicture(DialogGlyph glyph);
const std::string& DialogIconAnimation(DialogIcon icon);
