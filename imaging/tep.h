// TEP, the program's own picture text: printable symbols worth 0..63 ("0"-"9", "A"-"Z",
// "a"-"z", "(", ")"), nestable {comments}, a header "T", depth, width, height and palette,
// then "~", the pixels packed several to a symbol (first pixel in the lowest bits), and "#".
// Any other character is ignored, so a picture may be split over quoted pieces of source.
//
// Index rule of the pixel symbols: where a symbol holds several pixels (depths 1 to 3) each
// index is masked out of its bits; where it holds one (depths 4 to 6) the index is the
// symbol's value, at most the last palette index ("z", 61, at depth 4 is index 15).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/progress.h"
#include "platform/bitmap24.h"

namespace tep {

// The value of a symbol, -1 for a character that is none.
int SymbolValue(char c);
// The symbol of a value; "0" for a value that has none.
char SymbolOf(int value);
// Pixels one symbol holds at a depth of 1 to 6.
int PixelsPerSymbol(int bits);
// The palette a header starts from: black, red, yellow, lime, blue, silver, grey, white, and
// black for every further index.
platform::Colour DefaultPaletteEntry(int index);

// Reads one picture from the start of text. False when the header does not parse ("Unknown
// format") or holds bad values ("Unexpected error"; "Out of memory" beyond the pixel budget):
// the picture is then untouched. A body cut short is no error: the rest stays white. end
// receives the offset just past the closing "#" (or the length of text). The report hears the
// share of the text read every 10,000 characters of the body.
bool Decode(std::string_view text, platform::Bitmap24& picture, std::string& error,
            size_t* end = nullptr, const imaging::PercentReport& report = {});

// The picture class's writer: the given depth (1..6) and line style (0 none, 1 quoted pieces
// joined by "+", 2 lines of 68 symbols); the palette is the first 2^depth colours in scan
// order and every later colour is written as index 0. False for an empty picture or a side
// the three size symbols cannot hold. The report hears the share of rows written after each.
bool Encode(const platform::Bitmap24& picture, int bits, int style, std::string& text,
            std::string& error, const imaging::PercentReport& report = {});

// The dispatcher's writer: the picture is reduced in place to at most 64 colours (white first),
// the depth follows from the colours used, and no separators are written. A last symbol that
// is only partly filled keeps the previous symbol's indices in its free positions.
bool WriteTep(platform::Bitmap24& picture, std::string& data, std::string& error);

// The palette and indices behind WriteTep; exposed for the palette-reduction tests.
struct Posterised {
  std::array<platform::Colour, 64> palette{};
  int used = 0;
};
bool Posterise64(platform::Bitmap24& picture, Posterised& result);

}  // namespace tep
