// A control's pictures: giving it an animated picture made from a picture text, and drawing a
// black-on-white picture, where white is left out, black takes the colour the control asks
// for, and the control's glyph filter (grey-out or lighten) runs over what is drawn. Buttons,
// ticks, the scroll bar's arrows and the title bar draw their glyphs this way.
#pragma once

#include <memory>
#include <string>

#include "imaging/stripanimation.h"
#include "imaging/virtualimage.h"
#include "platform/canvas.h"
#include "toolkit/control.h"

// Draws the picture with its top-left at (x, y); recolour kNoColour keeps black as it is.
void DrawGlyphPicture(platform::Canvas& canvas, tvirtualimage& picture, int x, int y, platform::Colour recolour,
                      tvirtualcontrol::GlyphFilterKind filter);

// Loads the text into the control's animation, made bound to the control when there is none;
// every picture loaded starts as transparent as the control's transparent-pictures flag says
// (formats that know their transparency decide for themselves). An empty text, or one that
// is no picture, frees the animation and repaints the control. Nothing without a control.
void SetControlAnimation(std::unique_ptr<tvirtualbitmapanimated>& animation, tvirtualcontrol* control,
                         const std::string& text);
