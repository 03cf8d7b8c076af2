// The picture setting page: its links, the preview painter and the clipboard commands.
#include "app/tile.h"

#include <exception>

#include "app/hooks.h"
#include "app/pageglyphs.h"
#include "foundation/hooks.h"
#include "foundation/general.h"
#include "foundation/storage.h"
#include "foundation/pathtext.h"
#include "foundation/programstate.h"
#include "imaging/ccs.h"
#include "imaging/dispatch.h"
#include "platform/clipboard.h"
#include "toolkit/commondialogs.h"
#include "toolkit/form.h"
#include "translation/multilingual.h"

namespace {

constexpr int32_t kPageHeight = 250;
constexpr int32_t kTickMs = 1000;

// Commands are refused when no main form is registered as well as when it is hidden; both cases
// give false here.
bool MainWindowShowing() {
  tvirtualform* main = FoundationHooksSlots().MainForm();
  return main && main->Visible();
}

}  // namespace

tvirtualtile::tvirtualtile(std::string caption) : caption_(std::move(caption)) {}

// Tears down what Create set up. The timer is removed so TimerTick cannot run on a destroyed page.
// The preview's events are reset so its painter lambda, which captures this, is dropped.
tvirtualtile::~tvirtualtile() {
  Detach();
  if (tmt* mt = GetMt()) mt->RemoveTimer(timer_);
  if (preview_) preview_->Events() = ControlEvents();
}

// Returns false only when the base page cannot be created. Otherwise it builds the title row with
// its four links, then the preview below it, fixes the height and starts the timer. Every link
// sends its click to Command, which tells the links apart by pointer.
bool tvirtualtile::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  SetBorderWidth(0);
  ControlRequest title;
  title.kind = "titlegrid";
  title.caption = caption_;
  title.alignment = ControlAlignment::Row;
  if (tvirtualcontrol* grid = AddChild(title)) {
    // Each link goes at the right of the title grid with a translated caption, a glyph and a
    // recorded help hint, and passes itself as sender to Command.
    auto link = [&](const char* caption, PageGlyph glyph, const char* hint) {
      return grid->AddLinkRight(TranslateTitle(caption), PageGlyphText(glyph),
                                [this](tvirtualcontrol* s) { Command(s); }, RecordHelpText(hint));
    };
    clearLink_ = link("clear", PageGlyph::Clear, "Restore defaults - no image");
    copyLink_ = link("copy", PageGlyph::Copy, "Copy image to Clipboard");
    pasteLink_ = link("paste", PageGlyph::Paste, "Paste image from Clipboard");
    openLink_ = link("open", PageGlyph::Open,
                     "Specify custom image - an \"Open Image\" window will display, select image and click \"Open\" button");
  }
  if (Form()) Form()->SetCurrentTitle(nullptr);
  ControlRequest preview;
  preview.kind = "control";
  preview.hint = RecordHelpText("Preview");
  preview.alignment = ControlAlignment::Row;
  preview_ = AddChild(preview);
  if (preview_) {
    preview_->SetBorderWidth(1);
    // Double buffering keeps the fill-then-draw in PaintPreview from flickering on screen.
    preview_->Look().doubleBuffered = true;
    preview_->SetInteractionFlags(0);
    preview_->Placement().fill = 1;
    preview_->Events().contentPainter = [this](tvirtualcontrol* c, platform::Canvas& canvas) { PaintPreview(c, canvas); };
  }
  SetHeightMode(HeightMode::Fixed);
  SetHeight(kPageHeight);
  SetCursorKind(1);
  // Without a tmt no timer is added. Links then change only when a command runs, and a picture
  // loaded from storage waits for some other repaint.
  if (tmt* mt = GetMt()) timer_ = mt->AddTimer(true, Fixed4::Ms(kTickMs), [this](void*) { TimerTick(); });
  return true;
}

tvirtualcontrol* tvirtualtile::Link(const std::string& name) const {
  if (name == "clear") return clearLink_;
  if (name == "copy") return copyLink_;
  if (name == "paste") return pasteLink_;
  if (name == "open") return openLink_;
  return nullptr;
}

// A repaint requested by StorageEvent is done here, once, so several loads between ticks cost one
// invalidate.
void tvirtualtile::TimerTick() {
  UpdateLinks();
  if (!repaintPending_) return;
  repaintPending_ = false;
  if (preview_) preview_->Invalidate();
}

// Copy needs a picture, paste needs a picture on the clipboard, and open needs no running command.
// Clear stays enabled even while busy, though Command refuses it then.
void tvirtualtile::UpdateLinks() {
  if (copyLink_) copyLink_->SetEnabled(!busy_ && !image_.Empty());
  if (pasteLink_) pasteLink_->SetEnabled(!busy_ && platform::ClipboardHasPicture());
  if (openLink_) openLink_->SetEnabled(!busy_);
  if (clearLink_) clearLink_->SetEnabled(true);
}

// Returns true only when the clipboard picture replaced the image. An empty clipboard is not an
// error: error is cleared and false returned, so Command shows nothing. The error text is set
// ahead of each step, so any early false carries the message of the step that failed.
bool tvirtualtile::Paste(std::string& error) {
  error = "Task failed";
  if (!platform::ClipboardHasPicture()) {
    error.clear();
    return false;
  }
  error = "Out of memory";
  std::unique_ptr<tbitmapenhanced> bitmap = tccs::NewEnhancedBitmap(1, 1);
  if (!bitmap || !platform::GetClipboardPicture(bitmap->Image())) return false;
  if (!image_.AssignBitmap(bitmap.get())) return false;
  error.clear();
  return true;
}

// Returns false when the bitmap cannot be made, the dialog gives nothing, or the picture cannot be
// assigned. No error text is produced, so Command shows no message for any of these.
bool tvirtualtile::Open() {
  std::unique_ptr<tbitmapenhanced> bitmap = tccs::NewEnhancedBitmap(1, 1);
  if (!bitmap) return false;
  // The dialog shows what went wrong with a chosen file itself.
  if (!OpenImageDialog(bitmap.get(), ExtractFolder(LastImageFile), LastImageFile)) return false;
  return image_.AssignBitmap(bitmap.get());
}

// Rows are moved into a 24-bit bitmap between BeginTransfer and EndTransfer. The error stays "Out
// of memory" if the transfer cannot begin or the rows fail, becomes "Task failed" if the bitmap or
// clipboard step fails, and is empty on success. Copy never reports a change.
void tvirtualtile::Copy(std::string& error) {
  error = "Out of memory";
  if (!image_.BeginTransfer()) return;
  if (image_.TransferAllRows(false, false, image_.Width() - 1, 0)) {
    error = "Task failed";
    if (const platform::Bitmap24* rows = image_.TransferBitmap(); rows && platform::SetClipboardPicture(*rows))
      error.clear();
  }
  image_.EndTransfer();
}

// A declined question returns false, so nothing is stored, notified or repainted.
bool tvirtualtile::Clear() {
  if (!AppHooksSlots().QueryDialog("", TranslatePhrase("Clear the picture?", TranslateTitle("clear") + PunctuationMark('?')), -60))
    return false;
  image_.LoadFromString("");
  return true;
}

// busy_ is set and the links updated before the action, so they stay disabled while a dialog is
// open. Exceptions become messages. EndTransfer runs again afterwards to close a transfer left
// open by a throw. Only a change notifies storage and the page and repaints. The message, if any,
// is shown after the links are re-enabled.
void tvirtualtile::Command(tvirtualcontrol* sender) {
  if (busy_ || !MainWindowShowing()) return;
  busy_ = true;
  bool changed = false;
  std::string error;
  UpdateLinks();
  try {
    if (sender == pasteLink_) changed = Paste(error);
    else if (sender == openLink_) changed = Open();
    else if (sender == copyLink_) Copy(error);
    else if (sender == clearLink_) changed = Clear();
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
  } catch (...) {
    error = "Task failed";
  }
  image_.EndTransfer();
  busy_ = false;
  if (changed) {
    ImageChanged();
    if (tvirtualstorage* store = GetStorage()) store->NotifyChanged();
    Changed();
    if (preview_) preview_->Invalidate();
  }
  UpdateLinks();
  if (!error.empty())
    if (tgeneral* general = GetGeneral()) general->ShowResult(error);
}

// With no picture the result is an empty rectangle at the client's centre. Otherwise the picture
// is fitted into the client less 2 pixels on each side for the frames, then centred. For example,
// a 200 by 100 fit in a 300 by 104 client lands at left 50, top 2.
platform::Rect tvirtualtile::PictureRect(int32_t imageWidth, int32_t imageHeight, int32_t clientWidth,
                                         int32_t clientHeight) {
  if (imageWidth <= 0 || imageHeight <= 0) {
    const platform::Point centre{clientWidth / 2, clientHeight / 2};
    return {centre.x, centre.y, centre.x, centre.y};
  }
  int width = imageWidth, height = imageHeight;
  imaging::FitSize(clientWidth - 4, clientHeight - 4, width, height);
  const int32_t left = (clientWidth - width) / 2;
  const int32_t top = (clientHeight - height) / 2;
  return {left, top, left + width, top + height};
}

// Fills the background, draws a cached scaled copy of the picture, and frames it.
void tvirtualtile::PaintPreview(tvirtualcontrol* control, platform::Canvas& canvas) {
  if (control != preview_ || !control) return;
  canvas.FillRect(control->GetClientRect());
  const bool hasImage = !image_.Empty();
  const platform::Rect r = PictureRect(hasImage ? image_.Width() : 0, hasImage ? image_.Height() : 0,
                                       control->ClientWidth(), control->ClientHeight());
  if (hasImage && r.Width() > 0 && r.Height() > 0) {
    // Scaling a large picture on every paint would copy all of it each time: the scaled copy
    // is kept until the picture or the preview's size changes.
    if (scaledSerial_ != imageSerial_ || scaled_.Width() != r.Width() || scaled_.Height() != r.Height()) {
      // Zeroing first means a failed rebuild draws nothing rather than a stale copy. Because
      // imageSerial_ starts at 1, the initial scaledSerial_ of 0 is never taken as current.
      scaledSerial_ = 0;
      if (image_.BeginTransfer()) {
        if (image_.TransferAllRows(false, false, image_.Width() - 1, 0) && image_.TransferBitmap() &&
            scaled_.SetSize(r.Width(), r.Height())) {
          platform::Canvas scaler(scaled_);
          scaler.StretchDraw(scaled_.Bounds(), *image_.TransferBitmap());
          scaledSerial_ = imageSerial_;
        }
        image_.EndTransfer();
      }
    }
    // The copy is drawn only when it was made from the current picture.
    if (scaledSerial_ == imageSerial_) canvas.Draw(r.left, r.top, scaled_);
  }
  // Frames around no picture would stand as a black speck in the middle of an empty preview.
  if (hasImage)
    tccs::DrawNestedFrames(&canvas, tccs::InflateRectBy(r, 2), 2, false, platform::kNoColour, platform::kBlack);
}

// Code 1 saves the picture's text into the setting, and code 2 loads it back. Other codes are
// ignored, as is a page with no settings index or no storage.
void tvirtualtile::StorageEvent(uint8_t code) {
  if (SettingsIndex() < 0) return;
  tvirtualstorage* store = GetStorage();
  if (!store) return;
  if (code == 1) {
    store->SetText(SettingsIndex(), image_.SaveToString());
  } else if (code == 2) {
    const std::string stored = store->GetText(SettingsIndex());
    // An unchanged text is skipped, so the scaled copy is not rebuilt and no change is reported.
    if (stored == image_.SaveToString()) return;
    image_.LoadFromString(stored);
    ImageChanged();
    // The repaint waits for the next tick instead of happening inside the storage event.
    repaintPending_ = true;
    Changed();
  }
}
