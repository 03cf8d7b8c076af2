// Built-in pictures drawn as pixel art in the source: rows of "#" (black) and "." (white)
// turned into picture texts, so the toolkit's small glyphs need no picture files.
//
//   const std::string close = PixelArtPicture({{"#.#", ".#.", "#.#"}});
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

using PixelArt = std::initializer_list<std::string_view>;

// One picture; several cells are put side by side (an animation's strip).
std::string PixelArtPicture(std::initializer_list<PixelArt> cells);
// A two-cell animation showing each cell for delayMs.
std::string PixelArtAnimation(PixelArt first, PixelArt second, int delayMs);
