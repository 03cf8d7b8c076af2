// The GIF codec of the image services: reading into a strip with its animation record, and
// writing a picture or strip animation. Registered in the format table under "GIF".
#pragma once

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

// Without a picture: false, "Unexpected error". For a tbitmapenhanced the record receives the
// cells, the mean delay and the transparency; the dispatcher then sets its format code.
bool ReadGif(TBitmap* picture, std::string_view data, std::string& error);

// The picture is the save dispatcher's working copy: the key pass and the palette's
// coarsening change it in place. A tbitmapenhanced gives the cells, delay and transparency.
bool WriteGif(TBitmap* picture, std::string& data, std::string& error);
