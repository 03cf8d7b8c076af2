// Prints the data root and whether the program runs standalone, as the folders module sees
// it from the real executable path.
#include <cstdio>

#include "platform/folders.h"

int main() {
  std::printf("%s\n%d\n", platform::DataRootFolder().c_str(), platform::IsStandalone() ? 1 : 0);
  return 0;
}
