// The settings store's readers: blocks of name/value records, scheme text (base64 lines
// between a start and an end line) and scheme files.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/programstate.h"
#include "foundation/rootobject.h"
#include "foundation/storage.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::PrivateHome();  // no run may touch the user's own settings
  fuzzinput::Input in(data, size);
  const uint8_t choice = in.Byte();
  const std::string bytes(in.Rest());

  // Not running: no scheduler heartbeat, no autosave, no settings file read at creation.
  AppState = AppCloseRequested;
  // Making a store is slow, so one serves until a run defines settings beyond the built-in
  // ones; otherwise resetting every value gives the state of a fresh store.
  static int32_t builtinCount = -1;
  tvirtualstorage* store = GetStorage();
  if (!store) std::abort();
  if (builtinCount < 0) builtinCount = store->SettingCount;
  store->ResetToDefaults(true);
  std::string error;
  const bool entire = choice & 0x10;
  const bool secrets = choice & 0x20;
  switch (choice % 4) {
    case 0: store->SetBlock(bytes, entire, error); break;
    case 1: store->ApplyBlock(kStorageHeader, bytes, entire, choice & 0x40, error, secrets); break;
    case 2: store->SetSchemeText(bytes, false, error); break;
    case 3:
      // A scheme file's content as LoadFromFile applies it once read: in memory, so the runs
      // stay fast and touch no disk.
      store->ApplyBlock(kStorageHeader, bytes, entire, false, error, secrets);
      store->CountChange();
      store->ApplyChanges();
      break;
  }
  // What the store holds now writes out and reads back.
  const std::string block = store->GetBlock();
  if (!store->SetBlock(block, true, error)) std::abort();
  if (store->SettingCount != builtinCount) {
    FreeRegisteredServices();
    ResetRegistry();
  }
  return 0;
}
