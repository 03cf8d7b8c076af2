// The two text painters every control uses: a caption in the client area, in columns at the
// control's tab stops, and one row of a list or a rows table with alternating shading,
// selection colours, a picture, a number column and tab-stop columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "toolkit/control.h"

// The caption vertically centred; "&" marks the hot letter. TAB separates the columns when
// the control has tab stops.
void DrawCaptionTabbed(const tvirtualcontrol& control, platform::Canvas& canvas, std::string_view text,
                       int32_t inset);

// A row's picture: it draws itself recoloured by the filter, with the font colour for
// recolouring unless it keeps its colours.
class RowPicture {
 public:
  virtual ~RowPicture() = default;
  virtual platform::Size PictureSize() const = 0;
  virtual void DrawFiltered(platform::Canvas& canvas, int x, int y, tvirtualcontrol::GlyphFilterKind filter,
                            bool keepColours) const = 0;
};

// What the row painter reads from the list or the rows table it paints.
struct ListRowSource {
  enum class Kind : uint8_t { List, Rows } kind = Kind::List;
  int32_t itemCount = 0;
  std::function<std::string(int32_t index)> itemText;
  bool titleCase = false;                                  // lists only
  std::function<int32_t(int32_t index)> indentOf;          // lists with the indent flag
  uint8_t glyphMode = 0;                                   // 0 recolour with the font colour, 1 keep colours
  bool numbered = false;
};

enum : uint8_t { RowSelected = 1, RowGreyed1 = 2, RowGreyed2 = 4 };

using RowPictureFor = std::function<const RowPicture*(int32_t index)>;
using RowTextFor = std::function<std::string(int32_t index)>;

// The text as it fits in width pixels of the canvas's font: whole, or cut at a character with
// an ellipsis after it (the ellipsis alone when nothing more fits). "&" marks count as they
// draw: the marked letter is underlined, the mark takes no room.
std::string FitCaption(platform::Canvas& canvas, std::string_view text, int32_t width);
// The same for text drawn as it stands, where "&" is a letter like any other (list rows).
std::string FitPlainText(platform::Canvas& canvas, std::string_view text, int32_t width);

// Told of every text the two painters had to shorten to the room they give it (the text as
// given, the width it needs and the room): a caption column or a list row that ends with an
// ellipsis. The layout checks listen while they paint a window; nothing listens otherwise.
using ShortenedTextListener =
    std::function<void(const tvirtualcontrol& control, std::string_view text, int32_t need, int32_t room)>;
void SetShortenedTextListener(ShortenedTextListener listener);

// Draws row n of the source in r on the canvas, whose brush and font colour are the
// control's; nothing without a source.
void DrawListRow(const tvirtualcontrol& control, const ListRowSource* source, platform::Canvas& canvas,
                 const RowPictureFor& picture, const RowTextFor& text, uint8_t flags, const platform::Rect& r,
                 int32_t n);
