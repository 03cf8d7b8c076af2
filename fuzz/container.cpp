// Containers: records of names and values, the store unpacking them, the "EAT!" reader and
// extraction into a private folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/io.h"
#include "foundation/namevalue.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& home = fuzzinput::PrivateHome();
  fuzzinput::Input in(data, size);
  const uint8_t choice = in.Byte();
  const std::string bytes(in.Rest());

  tnv nv;
  std::string error;
  std::string_view name, value;
  if (nv.BeginReadView(bytes, bytes.substr(0, 4), error)) {
    while (nv.HasMore() && nv.ReadRecordView(name, value, error)) {
    }
  }

  tio io;
  io.OutputLimit = int64_t{64} << 20;
  tnamevalue store;
  switch (choice % 4) {
    case 0: io.ParseContainer(&store, "LST!", error, bytes); break;
    case 1: io.ParseEat(&store, error, bytes); break;
    case 2: store.LoadFromData(choice >> 2, bytes, error); break;
    case 3: {
      // Extraction writes files: only into a folder of the private home or into the type
      // folders of its data folder, emptied afterwards. No folder without the type-folder flag
      // names no folder at all, and nothing may be written then.
      const std::string target = home + "/extract";
      int32_t entries = 0, done = 0;
      const bool noFolder = choice & 0x80;
      const uint8_t flags = choice >> 2;
      io.ExtractContainer(bytes, noFolder ? "" : target, error, flags, entries, done);
      if (noFolder && !(flags & ExtractTypeFolders) && done != 0) std::abort();
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(home, ec))
        std::filesystem::remove_all(entry.path(), ec);
      break;
    }
  }
  return 0;
}
