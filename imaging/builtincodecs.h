// The readers and writers of the formats the dispatcher handles itself, installed into the
// format table when it is first built.
#pragma once

#include <vector>

#include "imaging/formats.h"

namespace imaging {

void InstallBuiltinCodecs(std::vector<PictureFormat>& table);

}  // namespace imaging
