// Reading icon files: the directory, and its first image as a device-independent bitmap of
// 1, 4, 8, 24 or 32 bits with its AND mask, or as a PNG (through the platform's reader). Every
// offset and size the file gives is checked against the data before it is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap24.h"

struct IconImage {
  platform::Bitmap24 pixels;
  std::vector<uint8_t> transparent;  // one flag per pixel, rows from the top
  bool anyTransparent = false;
};

// The first image of an icon (or cursor) file. A pixel is transparent where its mask bit is
// set, or where its alpha is below 255 in an image that carries alpha (32 bits with any alpha
// byte set, or a PNG). False for anything that is not a readable icon, with the reason:
// "Unknown format" for data that is no icon directory, else the directory's own fault, the
// bitmap's in the words of the BMP reader, or the PNG reader's. A PNG image whose header
// claims more than the directory entry gives (each side a byte, 0 for 256) is "Icon image
// larger than its directory entry" ("Cursor ..." in a cursor), before it is read.
bool DecodeIcoFile(std::string_view data, IconImage& out, std::string* error = nullptr);
