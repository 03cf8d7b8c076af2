// The texts a picture load can fail with beyond the standard messages ("Unknown format", "Data
// corrupt", "Out of memory", ...): the readers' own reasons, which the picture dialogs show
// translated. The catalogue's coverage test shows each of them, so every carried language must
// translate them all; a reader given a new reason adds it here.
#pragma once

namespace picturetexts {

inline constexpr const char* kReasons[] = {
    // The BMP reader, and the bitmap of an icon's or a cursor's image.
    "Not a BMP file",
    "Unsupported BMP header",
    "BMP header cut short",
    "BMP plane count is not 1",
    "Unsupported BMP bit depth",
    "Unsupported BMP compression",
    "BMP size out of range",
    "BMP palette too large",
    "BMP palette cut short",
    "BMP palette missing",
    "BMP bit fields cut short",
    "BMP bit fields are not contiguous",
    "BMP pixel offset out of range",
    "BMP pixels cut short",
    "BMP run past the end of a row",
    "BMP run past the end of the picture",
    "BMP delta past the edge of the picture",
    // The icon reader's directory and mask.
    "Icon directory cut short",
    "Icon image past the end of the file",
    "Icon mask cut short",
    "Icon image larger than its directory entry",
    // Cursor files, static and animated.
    "Cursor file cut short",
    "Not a cursor file",
    "Cursor file holds no image",
    "Cursor directory cut short",
    "Cursor image past the end of the file",
    "PNG cursor frames are not supported",
    "Cursor image header cut short",
    "Bad cursor image header",
    "Cursor size out of range",
    "Compressed cursor images are not supported",
    "Unsupported cursor colour depth",
    "Cursor palette too large",
    "Cursor pixels cut short",
    "Cursor mask cut short",
    "Cursor image larger than its directory entry",
    "Cursor palette index out of range",
    "Animated cursor chunk past the end of the file",
    "Animated cursor has too many chunks",
    "Animated cursor cut short",
    "Animated cursor has too many frames",
    "Animated cursor too large",
    "Animated cursor header missing",
    "Animated cursor frame count does not match",
    "Animated cursor step count out of range",
    "Animated cursor sequence cut short",
    "Animated cursor rates cut short",
    "Animated cursor step count does not match",
    "Animated cursor sequence names a missing frame",
    // A GIF cut inside its header, or inside an image.
    "GIF header cut short",
    "GIF image cut short",
    // What libjpeg finds wrong, in our words.
    "Not a JPEG file",
    "JPEG header cut short",
    "Unreadable JPEG marker",
    // Pictures past the pixel budget, and the one XBM form not read.
    "PNG size out of range",
    "GIF size out of range",
    "JPEG size out of range",
    "X10 bitmaps are not supported",
};

}  // namespace picturetexts
