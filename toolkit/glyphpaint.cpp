/*
 * Draws black-on-white glyph pictures onto a canvas through the picture's own pixel filter, and
 * binds picture texts to a control's animation. DrawGlyphPicture sets the filter, then runs one
 * transfer into a 24-bit bitmap and copies every non-white pixel. BeginTransfer must succeed
 * before TransferAllRows, and each such transfer is closed with EndTransfer. SetControlAnimation
 * keeps an animation only when the text loads into a non-empty one.
 */
#include "toolkit/glyphpaint.h"

void DrawGlyphPicture(platform::Canvas& canvas, tvirtualimage& picture, int x, int y, platform::Colour recolour,
                      tvirtualcontrol::GlyphFilterKind filter) {
  if (picture.Empty()) return;
  tpixelfilter callback = nullptr;
  if (filter == tvirtualcontrol::GlyphFilterKind::Grey) callback = GreyOutPixel;
  if (filter == tvirtualcontrol::GlyphFilterKind::Lighten) callback = LightenPixel;
  // Pure white marks the pixels left out, so a white recolour is drawn as the nearest white.
  if (recolour == platform::kWhite) recolour = 0x00FEFEFE;
  // The fourth argument is kBlack only when a recolour is given; with kNoColour, black is left as
  // it is.
  picture.SetFilter(callback, 3, recolour, recolour == platform::kNoColour ? platform::kNoColour : platform::kBlack,
                    platform::kNoColour, platform::kWhite);
  if (!picture.BeginTransfer()) return;
  if (picture.TransferAllRows(false, false, picture.Width() - 1, 0)) {
    const platform::Bitmap24& rows = *picture.TransferBitmap();
    for (int row = 0; row < rows.Height(); ++row) {
      for (int column = 0; column < rows.Width(); ++column) {
        const platform::Colour p = rows.Pixel(column, row);
        // White is skipped, so the canvas under the glyph shows through.
        if (p != platform::kWhite) canvas.SetPixel(x + column, y + row, p);
      }
    }
  }
  // Reached whether or not the row transfer worked, since BeginTransfer succeeded.
  picture.EndTransfer();
}

void SetControlAnimation(std::unique_ptr<tvirtualbitmapanimated>& animation, tvirtualcontrol* control,
                         const std::string& text) {
  if (!control) return;
  if (!text.empty()) {
    if (!animation) animation = std::make_unique<tvirtualbitmapanimated>(control);
    animation->Extra = control->Look().transparentPictures ? 1 : 0;
    std::string error;
    // A successful, non-empty load returns with the animation kept; anything else falls through to
    // freeing it.
    if (animation->LoadFromText(text, error) && !animation->IsEmpty()) return;
  }
  animation.reset();
  control->Invalidate();
}
