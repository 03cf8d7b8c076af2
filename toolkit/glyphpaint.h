// Drawing a control's black-on-white picture: white is left out, black takes the colour the
// control asks for, and the control's glyph filter (grey-out or lighten) runs over what is
// drawn. Buttons, ticks, the scroll bar's arrows and the title bar draw their glyphs this way.
#pragma once

#include "imaging/virtualimage.h"
#include "platform/canvas.h"
#include "toolkit/control.h"

// Draws the picture with its top-left at (x, y); recolour kNoColour keeps black as it is.
void DrawGlyphPicture(platform::Canvas& canvas, tvirtualimage& picture, int x, int y, platform::Colour recolour,
                      tvirtualcontrol::GlyphFilterKind filter);
