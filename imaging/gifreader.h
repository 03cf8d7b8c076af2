// Reading GIF87a and GIF89a data, still or animated, into one 24-bit strip: every frame is a
// cell the size of the logical screen, side by side, composed by the frames' disposal
// methods. Transparent pixels are white; in a transparent animation real white is stored as
// FE,FE,FE and each cell's top-left pixel is white, so it carries the key colour.
#pragma once

#include <string>
#include <string_view>

#include "platform/bitmap24.h"

struct GifStripInfo {
  int cellCount = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int delayMs = 0;  // the mean frame delay, 100 ms when the file gives none, at least 20 ms
  bool transparent = false;
};

// Decodes into `picture`, sized once for the frames it will hold; every cell is then written
// whole, so nothing of what it held survives (the caller normally passes a fresh picture),
// and on failure it may be left at that size. Errors: "Unexpected error" (fewer than
// 6 bytes that are no start of a GIF), "Unknown format" (no "GIF" signature), "GIF header cut
// short" (data that ends inside the signature, the version, the screen descriptor or the
// global colour table), "GIF image cut short" (data that ends inside an image the strip would
// hold, its descriptor, colour table or data sub-blocks, or before the first image), "Data
// corrupt" (a wrong version, no frame at all), "GIF size out of range" (a screen or strip past
// the pixel budget), "Out of memory" (one within it that memory cannot hold). Image data that
// gives fewer pixels than the frame within whole sub-blocks is no error: the frame keeps its
// prepared pixels; nor is data that ends after a whole image, inside a later extension.
// At most max(21000 / screen width, 1) frames are read.
bool DecodeGif(std::string_view data, platform::Bitmap24& picture, GifStripInfo& info,
               std::string& error);
