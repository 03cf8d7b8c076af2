// The cursor chooser: one cursor kind's custom cursor, chosen from a file or reverted to the
// default, kept in the kind's cursor setting.
#include "foundation/io.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "toolkit/commondialogs.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"
#include "toolkit/widgets.h"
#include "translation/multilingual.h"

namespace {

// A cursor file goes whole into its setting, and so into the settings file and every scheme:
// one larger than a scheme would ever load is refused before it is read.
bool ReadChosenCursor(const std::string& file, std::string& content, std::string& error) {
  tio* io = GetIo();
  if (!io) {
    error = "Out of memory";
    return false;
  }
  double date = 0;
  int32_t start = 0, size = 0;
  if (!io->LoadFromFileCore(file, content, date, int32_t(kMaxCursorFileBytes) + 1, start, size, error)) return false;
  if (size <= kMaxCursorFileBytes) return true;
  content.clear();
  error = "Capacity reached";
  return false;
}

}  // namespace

tvirtualmousecursor::tvirtualmousecursor() {
  glyphLayout = Row;
  tvirtualcontrol::SetCursorKind(0);
  glyphGap = 6;
  Behaviour().helpLine2 = RecordHelpText(
      "Bullet: Custom cursor selected - click to restore default. No bullet: Default cursor selected - click to "
      "customise. An \"Open\" window will display, select cursor and click \"Open\" button. Note: Button displays "
      "current cursor");
}

bool tvirtualmousecursor::Customised() const {
  const tvirtualstorage* store = StorageSlot.Get();
  return store && SettingsIndex() >= 0 && data_ != store->GetDefaultText(SettingsIndex());
}

void tvirtualmousecursor::SetCursorKind(uint8_t kind) {
  tvirtualcontrol::SetCursorKind(kind);
  SetSettingsIndex(CursorSettingId(kind));
  SetCaption(CursorKindName(kind));
  SetGlyph(Customised() ? tvirtualtick::kTickedPicture : tvirtualtick::kEmptyPicture);
}

void tvirtualmousecursor::Click() {
  tvirtualbutton::Click();
  if (!IsEnabled()) return;
  tvirtualstorage* store = GetStorage();
  const std::string defaultData = store && SettingsIndex() >= 0 ? store->GetDefaultText(SettingsIndex()) : "";
  if (Customised()) {
    const std::string question =
        TranslatePhrase("Revert to default cursor", Translate("Revert to default") + " " + Translate("cursor"));
    if (ToolkitHooksSlots().QueryTimed(question + PunctuationMark('?'), -60))
      data_ = defaultData;
  } else if (std::string file; CursorFileDialog(file)) {
    std::string content, error;
    if (!ReadChosenCursor(file, content, error)) {
      ToolkitHooksSlots().ShowError(Translate(error));
      data_ = defaultData;
    } else if (!IsCursorFileData(content)) {
      // Bytes that are no cursor would only ever show the default shape while claiming a
      // custom cursor; the choice stays as it was.
      ToolkitHooksSlots().ShowError(Translate("Unsupported format"));
    } else {
      data_ = content;
    }
  }
  SetCursorKind(GetCursorKind());
  tvirtualbutton::Click();
}

void tvirtualmousecursor::StorageEvent(uint8_t code) {
  tvirtualstorage* store = StorageSlot.Get();
  if (!store || SettingsIndex() < 0) return;
  if (code == StorageEventSave) {
    store->SetText(SettingsIndex(), data_);
  } else if (code == StorageEventLoad) {
    const std::string stored = store->GetText(SettingsIndex());
    if (stored == data_) return;
    data_ = stored;
    SetCursorKind(GetCursorKind());
  }
}
