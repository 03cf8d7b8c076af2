// The system actions.
#include "toolkit/systemactions.h"

#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "platform/text.h"
#include "toolkit/pixelart.h"
#include "translation/multilingual.h"

uint8_t SystemActionOfKind(const std::string& kind) {
  // Matching ignores case. Text without either prefix gives None, and any suffix other than the
  // three named ones gives Exit: "sb-apply" gives Apply, "SL-Quit" and a bare "SB-" give Exit.
  const std::string upper = platform::AsciiUpperCase(kind);
  if (upper.size() < 3 || (upper.compare(0, 3, "SB-") != 0 && upper.compare(0, 3, "SL-") != 0)) return SystemActionNone;
  const std::string rest = upper.substr(3);
  if (rest == "APPLY") return SystemActionApply;
  if (rest == "DEFAULTS") return SystemActionDefaults;
  if (rest == "DEFAULTAPPEARANCE") return SystemActionDefaultAppearance;
  return SystemActionExit;
}

std::string SystemActionCaption(uint8_t action) {
  switch (action) {
    // The '&' marks the letter that the caption painters strip before measuring and underline.
    case SystemActionApply: return TranslateTitle("&Apply");
    case SystemActionDefaults: return TranslateTitle("Defa&ults");
    case SystemActionDefaultAppearance: return TranslateTitle("Default A&ppearance");
    case SystemActionExit: return TranslateTitle("Exit");
    default: return {};
  }
}

std::string SystemActionGlyph(uint8_t action) {
  // The pictures are built once, on the first call, and both defaults actions return the same one.
  static const std::string apply = PixelArtPicture(
      {{"........#", ".......##", "......##.", "#....##..", "##..##...", ".####....", "..##.....", "........."}});
  static const std::string defaults = PixelArtPicture(
      {{"..####.#.", ".#....##.", "#....###.", "#........", "#.......#", "#.......#", ".#.....#.", "..#####.."}});
  static const std::string exit = PixelArtPicture(
      {{"#######..", "#.....#..", "#.....#.#", "#.##..###", "#.....#.#", "#.....#..", "#.....#..", "#######.."}});
  switch (action) {
    case SystemActionApply: return apply;
    case SystemActionDefaults:
    case SystemActionDefaultAppearance: return defaults;
    case SystemActionExit: return exit;
    default: return {};
  }
}

std::string SystemActionHelp(uint8_t action) {
  switch (action) {
    // Each help line goes through RecordHelpText before it is returned.
    case SystemActionApply: return RecordHelpText("Implement all changes");
    case SystemActionDefaults: return RecordHelpText("Restore Program defaults");
    case SystemActionDefaultAppearance: return RecordHelpText("Restore default appearance settings");
    case SystemActionExit: return RecordHelpText("Shutdown program");
    default: return {};
  }
}

void RunSystemAction(uint8_t action) {
  try {
    switch (action) {
      case SystemActionApply:
        // The three settings actions do nothing when there is no store.
        if (tvirtualstorage* store = GetStorage()) store->NotifyChanged();
        break;
      case SystemActionDefaults:
        if (tvirtualstorage* store = GetStorage()) store->RestoreAllDefaults(true);
        break;
      case SystemActionDefaultAppearance:
        if (tvirtualstorage* store = GetStorage()) store->RestoreDefaults(true, false);
        break;
      case SystemActionExit:
        // Closing is requested only when BeginClose allows it.
        if (BeginClose()) RequestProgramClose();
        break;
      default:
        break;
    }
  } catch (...) {
  }
}
