// The title bar's pictures: the five tool buttons and the two-frame animations of the resize
// grip and the category glyph, drawn here as pixel art and handed out as picture texts.
#pragma once

#include <string>

enum class HeadPicture { Close, FullScreen, Floating, Hide, DefaultAppearance, ResizeGrip, CategoryGlyph };

// The picture text (an animation for the two glyphs); built once.
const std::string& HeadPictureText(HeadPicture picture);
