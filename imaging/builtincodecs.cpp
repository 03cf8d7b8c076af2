// The readers and writers of the formats the dispatcher handles itself.
#include "imaging/builtincodecs.h"

namespace imaging {

void InstallBuiltinCodecs(std::vector<PictureFormat>& table) { (void)table; }

}  // namespace imaging
