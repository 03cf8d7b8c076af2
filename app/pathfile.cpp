// The folder and file setting buttons.
#include "app/pathfile.h"

#include "app/pageglyphs.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/storage.h"
#include "foundation/pathtext.h"
#include "toolkit/commondialogs.h"
#include "translation/multilingual.h"

// Shared tail of both Create methods, run only after the base Create succeeded: a translated
// placeholder, the glyph, a registered help line and cursor kind 1.
void tvirtualvaluebutton::SetUp(const char* placeholder, const char* helpLine, const std::string& glyph) {
  Placeholder = TranslateTitle(placeholder);
  SetGlyph(glyph);
  Behaviour().helpLine1 = RecordHelpText(helpLine);
  SetCursorKind(1);
}

bool tvirtualvaluebutton::SetValue(const std::string& text) {
  // SetStrIfChanged returns false for an equal text, so an unchanged value asks for no layout and
  // reports false.
  if (!tgeneral::SetStrIfChanged(text, value_)) return false;
  RequestLayout(true);
  return true;
}

// Code 1 writes the value into the setting at SettingsIndex, and code 2 reads it back through
// SetValue. Any other code, a negative index or a missing storage leaves both alone.
void tvirtualvaluebutton::StorageEvent(uint8_t code) {
  if (SettingsIndex() < 0) return;
  tvirtualstorage* store = GetStorage();
  if (!store) return;
  if (code == 1) store->SetText(SettingsIndex(), value_);
  else if (code == 2) SetValue(store->GetText(SettingsIndex()));
}

bool tvirtualpath::Create(tformlink* form) {
  if (!tvirtualvaluebutton::Create(form)) return false;
  SetUp("< no folder specified >",
        "Specify custom Folder. A \"Browse for Folder\" window will display, select Folder and click \"OK\" button",
        PageGlyphText(PageGlyph::Folder));
  return true;
}

void tvirtualpath::Click() {
  if (!IsEnabled()) return;
  // The current folder goes to the picker with a trailing backslash; an empty value stays empty.
  // The value changes only when the picker returns true, and the base Click runs either way.
  std::string folder = Value().empty() ? std::string() : AddTrailingBackslash(Value());
  if (BrowseFolder("", folder)) SetValue(folder);
  tvirtualvaluebutton::Click();
}

bool tvirtualfile::Create(tformlink* form) {
  if (!tvirtualvaluebutton::Create(form)) return false;
  SetUp("< no file name specified >",
        "Specify custom file name - an \"Open\" window will display, select file name and click \"Open\" button",
        PageGlyphText(PageGlyph::File));
  return true;
}

void tvirtualfile::Click() {
  if (!IsEnabled()) return;
  const std::string filter = Filter.empty() ? TranslateTitle("all files") + " (*.*)|*.*" : Filter;
  std::string fileName = Value();
  int32_t filterIndex = 1;
  if (OpenFileDialog("", filter, fileName, filterIndex, ExtractFolder(Value()))) SetValue(fileName);
  tvirtualvaluebutton::Click();
}
