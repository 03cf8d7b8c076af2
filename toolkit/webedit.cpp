// The web query box.
#include "toolkit/webedit.h"

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/utils.h"
#include "toolkit/dlgparts.h"
#include "toolkit/edit.h"
#include "translation/multilingual.h"

tvirtualwebedit::tvirtualwebedit() = default;
tvirtualwebedit::~tvirtualwebedit() { Detach(); }

bool tvirtualwebedit::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  SetBorderWidth(0);
  button_ = MakeDialogControl(form, "button", "", "", this, ControlAlignment::Right);
  if (button_) {
    button_->Behaviour().helpLine2 = RecordHelpText("Send internet query");
    button_->Events().OnClick = [this](tvirtualcontrol* sender) { Submit(sender); };
    button_->Look().stateBackground = false;
    button_->Look().stateBorder = false;
    button_->SetBorderWidth(0);
  }
  edit_ = dynamic_cast<tvirtualedit*>(MakeDialogControl(form, "edit", "", "", this, ControlAlignment::Right));
  if (edit_) {
    edit_->Behaviour().helpLine2 = RecordHelpText("Type a query");
    edit_->Placement().fillWidth = true;
    edit_->OnEnterKey = [this](tvirtualcontrol* sender) { Submit(sender); };
  }
  return true;
}

void tvirtualwebedit::SetButtonGlyph(const std::string& glyph) {
  (void)glyph;  // the button kind of the toolkit draws its picture; the stand-in has none
}

void tvirtualwebedit::Submit(tvirtualcontrol* sender) {
  if ((sender != button_ && sender != edit_) || !sender || AddressTemplate.empty() || !edit_) return;
  try {
    const std::string query = UrlEncode(edit_->GetText());
    RunFile(tgeneral::ReplaceText(AddressTemplate, "<text>", query), "");
  } catch (...) {
  }
}
