// The web query box.
#include "toolkit/webedit.h"

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/shell.h"
#include "platform/nothrow.h"
#include "toolkit/button.h"
#include "toolkit/dlgparts.h"
#include "toolkit/edit.h"
#include "toolkit/pixelart.h"
#include "translation/multilingual.h"

namespace {

const std::string& SearchPicture() {
  static const std::string picture = PixelArtPicture(
      {{"..###....", ".#...#...", "#.....#..", "#.....#..", "#.....#..", ".#...#...", "..####...", "......##.",
        ".......##"}});
  return picture;
}

}  // namespace

tvirtualwebedit::tvirtualwebedit() = default;
tvirtualwebedit::~tvirtualwebedit() { Detach(); }

bool tvirtualwebedit::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  SetBorderWidth(0);
  // The box, then the button at its right: made in the order they read, so Tab takes them so,
  // and placed from the right edge last first.
  Placement().reverseRightFlow = true;
  edit_ = dynamic_cast<tvirtualedit*>(MakeDialogControl(form, "edit", "", "", this, ControlAlignment::Right));
  if (edit_) {
    edit_->Behaviour().helpLine2 = RecordHelpText("Type a query");
    edit_->Placement().fillWidth = true;
    edit_->OnEnterKey = [this](tvirtualcontrol* sender) { Submit(sender); };
  }
  button_ = MakeDialogControl(form, "button", "", "", this, ControlAlignment::Right);
  if (button_) {
    button_->Behaviour().helpLine2 = RecordHelpText("Send internet query");
    button_->Events().OnClick = [this](tvirtualcontrol* sender) { Submit(sender); };
    button_->Look().stateBackground = false;
    button_->Look().stateBorder = false;
    // A picture alone, with no caption to underline.
    button_->Look().focusMark = true;
    button_->SetBorderWidth(0);
    if (auto* button = dynamic_cast<tvirtualbutton*>(button_)) button->glyphLayout = tvirtualbutton::RowWide;
    SetButtonGlyph(SearchPicture());
  }
  return true;
}

void tvirtualwebedit::SetButtonGlyph(const std::string& glyph) {
  // An empty text keeps the picture the button has.
  if (glyph.empty()) return;
  if (auto* button = dynamic_cast<tvirtualbutton*>(button_)) button->SetGlyph(glyph);
}

void tvirtualwebedit::Submit(tvirtualcontrol* sender) {
  if ((sender != button_ && sender != edit_) || !sender || AddressTemplate.empty() || !edit_) return;
  // As every link to a web page, the query says so when no program opens web addresses.
  platform::NoThrow([&] {
    const std::string query = UrlEncode(edit_->GetText());
    RunFileOrSay(tgeneral::ReplaceText(AddressTemplate, "<text>", query), "");
  });
}
