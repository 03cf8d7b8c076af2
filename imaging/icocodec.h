// The ICO codec of the image services: a picture of any size written as a square icon
// (fitted and centred on its key colour), and an icon file read back with its transparency.
#pragma once

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

// The key colour is the picture's pixel 0,0; a tbitmapenhanced gives the transparency.
bool WriteIco(const TBitmap* picture, std::string& data, std::string& error);

// Transparent pixels become white and real white FE,FE,FE; when any pixel is transparent,
// pixel 0,0 is made white so the key sits where WriteIco looks for it. "Unknown format" for
// data that is no readable icon.
bool ReadIco(TBitmap* picture, std::string_view data, std::string& error);
