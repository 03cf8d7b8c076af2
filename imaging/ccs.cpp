// The image-services object's life: the region measurement at creation, the print file's
// removal at the end.
#include "imaging/ccs.h"

#include "foundation/datafolders.h"
#include "foundation/programstate.h"
#include "platform/nothrow.h"
#include "platform/text.h"

void tccs::Create() {
  trootobject::Create();
  MeasureRegionQuirk();
}

tccs::~tccs() {
  platform::NoThrow([] {
    const std::string folder = GetDataFolderEx("System\\Critical\\Temp\\", false);
    // Before the start-up has named the program it goes by its built-in name.
    const std::string name = ProductName.empty() ? std::string(ProductNameConst) : ProductName;
    if (!folder.empty()) DeleteFileForced(AddTrailingBackslash(folder) + platform::AsciiLowerCase(name + "-printimage.bmp"));
  });
}
