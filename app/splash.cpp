// The splash and About window.
#include "app/splash.h"

#include <algorithm>
#include <cmath>

#include "app/pg.h"
#include "app/programfiles.h"
#include "app/siblings.h"
#include "foundation/general.h"
#include "foundation/masks.h"
#include "foundation/mt.h"
#include "foundation/namevalue.h"
#include "foundation/programstate.h"
#include "foundation/scramble.h"
#include "imaging/bitmap.h"
#include "imaging/ccs.h"
#include "imaging/dispatch.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/nothrow.h"
#include "platform/text.h"
#include "toolkit/appicon.h"
#include "toolkit/form.h"
#include "toolkit/scheme.h"
#include "toolkit/tooltip.h"
#include "translation/multilingual.h"

namespace {

// The built-in texts as the string scrambler leaves them: the About caption's label, the
// version label, the further line, the last line's label and text, and the two halves of the
// window's tooltip.
const char* const kScrambled[7] = {
    "\x18""\xCF""\x1D""A\xF9""\xEE""\xF2""#\xB1""\xDC""\xAC""\x86""\xB6""\xD3""\xC7""\xE1""",
    "!\xF9""4F\xEE""\xF0""\xE5""\xF4""\xA0""\xC8""\xD3""\xFB""\xEE""\xF4""\xEB"" N\xDB""\xCB""\x11""\xC5""\xD0""\xDB""\xBA""\xD8""\x94""\x91""",
    " \xED""\x10""7\xF0""\xE6""\x16""$\xE0""\x16""\xBC""<\x0E""\x1D""\xD8""\x14""\x1F""\xDD""\xCB""\xA9""\xB9""\xBF""\xAE""\xDC""\xA9""\xB7""\xC9""\x84""\xA3""\xEE""V\xB4""\xBB""\xBB""\xBC""\xB7""\xC0""\xD0""",
    "$\xBD""/-*\xB9""\x0F""%\xD0""\xE8""\xEE"":\x10""\xCA""\xC7""\xF4"";\xEE""\xC6""\xEA""E\xC2""\xAE""\x7F""\xCF""\xB3""\xDA""\xA6""\xA4""\xAB""",
    "\x1A""\xCE""2-&\xD9""CD\xF1""\x14""\xAE""\x13""A\x8A""\xDB""\xB5""\xD6""x\xDB""\xD4""\xE7""\x82""\xA3""\xBE""\xD2""\xBA""\xCA""\xC4""\xD6""x\xD6""\xD3""\xD9""\x82""\x95""\xC1""\xDC""\xAD""\xD7""\xB5""\xE4""\xCB""\x95""\xDA""\xE8""\xC7""",
    "-\xF9""\x13""\x15"" \xB1""\x17""(\xD6""%\xB2""\xFE""B\xEC""\xE7""\xF1""9\xE2""\xF5""\xEB""\x0F""\xDF""\xAD""\x1B""O\xD3""\xBA""3N\xE2""\xD4""\x1B""\xB2""\xB6""\xA1""\xCE""\x9B""i\xB1""\xBF""\xE5""\x9C""e\xDE""\xB5""\x85""\xA9""\xCB""\xBD""\xDE""\xA5""",
    "9\xE4""BF*\xB1""4/\xDD""\xED""\xEE""\xFD""M\xED""\xCD""3B\xD1""\xCA""\xF1""\x1D""\x0F""\xB0""\x10""\x0E""/\xE8""\xF4""\xF7""\x1E""\xD6""\x19"")\xED""\xD7""\x13""\xFD""\x1F""\xC1""6#%\xAE""*\xCE""\xE1""\xCE""\x95""{\xCB""\xC3""\xD5""\xBB""\xE8""\xB1""\x95""\xBE""\xB0""\xC9""\x8B""\xA9""\xB9""\xA9""\xB7""\xC4""\xA2""",
};
enum : int { kAboutLabel, kVersionLabel, kFurtherLine, kLastLabel, kLastText, kHintStart, kHintEnd };

std::string Restored(const std::string& scrambled) {
  std::string plain;
  ScrambleText(scrambled, 0, plain);
  return plain;
}

std::string BuiltIn(int which) { return Restored(kScrambled[which]); }

// The About window's title: one phrase of the language, "*" standing for the program's name
// ("Acerca de *"), else the label's word and the name; a capital first either way.
std::string AboutTitle(const std::string& label, const std::string& name) {
  std::string title = TranslatePhrase(label + " *", Translate(label) + " *");
  tgeneral::ReplaceAll(title, "*", name);
  if (!title.empty()) title[0] = platform::Cp1252Upper(title[0]);
  return title;
}

// Extensions of the picture entries a packed container may hold, in the order they are tried.
const char* const kPictureExtensions[] = {"bmp", "jpg", "jpgt", "omi", "tep"};

bool LoadPicture(std::string data, platform::Bitmap24& picture, std::string& error) {
  TBitmap loaded;
  if (!imaging::LoadFromData(&loaded, data, error)) return false;
  picture = loaded.Image();
  return !picture.Empty();
}

// The value of the first entry (names starting with "|" left out) matching "*a." and one of
// the extensions, tried in their order; false when none matches.
bool FindPictureEntry(const tnamevalue& store, std::string& value) {
  for (const char* ext : kPictureExtensions) {
    TMasks mask;
    mask.SetMasks(std::string("*a.") + ext);
    for (int32_t i = 0; i < store.Count(); ++i) {
      const std::string name = store.NameAt(i);
      if (name.empty() || name[0] == '|' || !mask.Matches(name)) continue;
      value = *const_cast<tnamevalue&>(store).ValueAt(i);
      return true;
    }
  }
  return false;
}

}  // namespace

tsplash::~tsplash() {
  StopHideTimer();
  StopRevealTimer();
  if (ttooltip* tip = TooltipSlot.Get()) tip->Forget(window_.get());
}

void tsplash::Create() {
  trootobject::Create();
  ScrambleText(ProductName.empty() ? std::string(ProductNameConst) : ProductName, 1, heldName_);
  ScrambleText(kProgramVersion, 1, heldVersion_);
  helpHint_ = RecordHelpText("Program About Window") + "\r\n" +
              RecordHelpText("Press \"Esc\" key to close Window") + "\r\n" +
              RecordHelpText("Click to visit the web portal of the program's maker");
  formHint_ = BuiltIn(kHintStart) + " " + BuiltIn(kHintEnd);
  font_.name = "Arial";
  SetStyle("Arial", 0x808080, 7, 7, true, 8, platform::kWhite);
}

void tsplash::SetStyle(const std::string& fontName, platform::Colour theme, int32_t marginY, int32_t marginX,
                       bool bold, int32_t fontSize, platform::Colour fontColour) {
  if (!fontName.empty()) font_.name = fontName;
  if (theme != platform::kNoColour) theme_ = theme;
  marginY_ = marginY;
  marginX_ = marginX;
  font_.bold = bold;
  if (fontSize > 0) font_.SetSize(fontSize);
  if (fontColour != platform::kNoColour) font_.colour = fontColour;
  if (Visible()) Paint();
}

bool tsplash::SetPictureData(const std::string& data, std::string& error) {
  error = "Unexpected error";
  // Without a picture the one drawn from the product name is shown.
  picture_ = platform::Bitmap24();
  if (data.empty()) return false;
  try {
    if (LoadPicture(data, picture_, error)) return true;
    std::string registryError = error;
    tnamevalue store;
    std::string containerError, entry;
    if (store.LoadFromData(3, data, containerError) && FindPictureEntry(store, entry)) {
      if (LoadPicture(entry, picture_, error)) return true;
    } else {
      error = registryError;
    }
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
  }
  picture_ = platform::Bitmap24();
  return false;
}

int32_t tsplash::NameFontSize(platform::Canvas& canvas, const std::string& name, int32_t width, int32_t height) {
  constexpr int32_t kLargest = 72, kSmallest = 12;
  const auto extent = [&](int32_t size) {
    canvas.font.SetSize(size);
    return canvas.TextExtent(name);
  };
  const auto fitting = [&](platform::Size text) { return text.width * 100 < width * 80 && text.height * 100 < height * 60; };
  // The largest even size from 72 down that fits, not below 12. Text grows with its size, so
  // the size the largest one's extent points to is checked and then walked from, rather than
  // measuring every size on the way down (each size loads its glyphs anew).
  const platform::Size largest = extent(kLargest);
  if (fitting(largest)) return kLargest;
  const double scale = std::min(width * 0.8 / std::max(largest.width, 1), height * 0.6 / std::max(largest.height, 1));
  int32_t size = std::clamp(static_cast<int32_t>(kLargest * scale) / 2 * 2, kSmallest, kLargest - 2);
  while (size + 2 < kLargest && fitting(extent(size + 2))) size += 2;
  while (size > kSmallest && !fitting(extent(size))) size -= 2;
  return size;
}

void tsplash::MakePictureWhenNeeded() {
  if (picture_.Width() >= 3 && picture_.Height() >= 3) return;
  platform::Bitmap24 made(kGeneratedWidth, kGeneratedHeight, theme_);
  std::string error;
  tccs::DrawGradient(&made, theme_, 45, 35, false, error);
  platform::Canvas canvas(made);
  canvas.font.name = "arial";
  canvas.font.bold = true;
  const std::string name = Restored(heldName_);
  NameFontSize(canvas, name, made.Width(), made.Height());
  int32_t width = 0, height = 0;
  tccs::ShadedTextCore(canvas, name, platform::kWhite, tccs::BlendColour(theme_, platform::kBlack, 60), 4, 0, 0, 1, 1,
                       width, height, true, error);
  // The measure holds two blanks after the name: centre what is seen.
  const int32_t blanks = canvas.TextWidth("  ");
  tccs::DrawShadedText(canvas, name, platform::kWhite, tccs::BlendColour(theme_, platform::kBlack, 60), 4,
                       (made.Width() - (width - blanks)) / 2, (made.Height() - height) / 2, 1, 1, error);
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.brush.colour = tccs::BlendColour(theme_, platform::kBlack, 70);
  canvas.FrameRect(made.Bounds());
  picture_ = std::move(made);
}

std::vector<std::string> tsplash::InfoLines() const {
  std::vector<std::string> lines;
  if (showName_) lines.push_back(Restored(heldName_));
  // The labels and lines are interface texts: they show in the current language.
  const std::string colon = PunctuationMark(':') + " ";
  lines.push_back(TranslateTitleText(BuiltIn(kVersionLabel)) + colon + Restored(heldVersion_));
  lines.push_back(TranslateText(BuiltIn(kFurtherLine)));
  lines.push_back(TranslateTitleText(BuiltIn(kLastLabel)) + colon + TranslateText(BuiltIn(kLastText)));
  return lines;
}

void tsplash::PlaceWindow(int32_t height) {
  if (!window_) return;
  const platform::Rect r{origin_.x, origin_.y, origin_.x + picture_.Width(), origin_.y + height};
  if (window_->Bounds() != r) window_->SetBounds(r);
}

void tsplash::Paint() {
  const int32_t width = picture_.Width();
  const int32_t height = static_cast<int32_t>(std::lround(picture_.Height() * heightPercent_ / 100.0));
  PlaceWindow(height);
  platform::Bitmap24 scratch;
  platform::Bitmap24* target = &scratch;
  if (window_ && window_->BackBuffer().Width() == width && window_->BackBuffer().Height() == height)
    target = &window_->BackBuffer();
  else
    scratch.SetSize(width, height);
  platform::Canvas canvas(*target);
  canvas.Draw(0, 0, picture_);
  canvas.font = font_;
  canvas.brush.style = platform::BrushStyle::Clear;
  const std::vector<std::string> lines = InfoLines();
  placed_.assign(lines.size(), {});
  const int32_t x = static_cast<int32_t>(std::lround(width * textPercent_ / 100.0)) + marginX_;
  int32_t y = height - marginY_;
  for (size_t i = lines.size(); i-- > 0;) {
    const std::string text = " " + lines[i] + " ";
    y -= canvas.TextHeight(text);
    canvas.TextOut(x, y, text);
    placed_[i] = {text, {x, y}};
  }
  if (window_ && target == &window_->BackBuffer() && window_->Visible()) {
    window_->PresentAll();
    if (platform::Display* d = platform::CurrentDisplay()) d->Flush();
  }
  if (OnPainted) OnPainted(*this);
}

void tsplash::Reveal() {
  if (!revealEnabled_ || !revealPending_) {
    heightPercent_ = 100;
    textPercent_ = 0;
    Paint();
    return;
  }
  revealPending_ = false;
  if (mode_ == 0 && StartRevealTimer()) return;
  for (int32_t step = 0; step < kRevealSteps; ++step) {
    RevealStep(step);
    tgeneral::Wait(PauseAfter(step));
  }
}

void tsplash::RevealStep(int32_t step) {
  if (step < kGrowSteps) heightPercent_ = 20 * step;
  else textPercent_ = 100 - 20 * (step - kGrowSteps);
  Paint();
}

bool tsplash::StartRevealTimer() {
  StopRevealTimer();
  tmt* mt = GetMt();
  if (!mt) return false;
  // A timer of the finest interval checks the step's own time, so each pause is as long as
  // the blocking reveal's whatever the timers' phases.
  revealTimer_ = mt->AddTimer(true, Fixed4::Ms(1), [this](void*) {
    if (TickTime() < revealStepAt_) return;
    const int32_t step = revealStep_++;
    if (step + 1 >= kRevealSteps) StopRevealTimer();
    else revealStepAt_ = TickTime() + Fixed4::Ms(PauseAfter(step));
    RevealStep(step);
  });
  if (revealTimer_ == 0) return false;
  revealStep_ = 1;
  RevealStep(0);
  revealStepAt_ = TickTime() + Fixed4::Ms(PauseAfter(0));
  return true;
}

void tsplash::StopRevealTimer() {
  if (revealTimer_ == 0) return;
  if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(revealTimer_);
  revealTimer_ = 0;
}

void tsplash::EnsureWindow(platform::WindowKind kind) {
  platform::Display* display = platform::CurrentDisplay();
  if (window_ && window_->Kind() == kind) return;
  if (window_) {
    if (ttooltip* tip = TooltipSlot.Get()) tip->Forget(window_.get());
    window_.reset();
  }
  if (!display) return;
  window_ = display->CreateWindow(kind, this);
  window_->SetCursor(display->CreateSystemCursor(platform::SystemCursor::Hand));
  // The About window is a window of its own on the desktop: it carries the program's icon.
  window_->SetIcon(ApplicationIcon());
}

void tsplash::Prepare(uint8_t mode, platform::WindowKind kind) {
  StopHideTimer();
  StopRevealTimer();
  revealPending_ = true;
  MakePictureWhenNeeded();
  mode_ = mode;
  heightPercent_ = 0;
  textPercent_ = 100;
  EnsureWindow(kind);
  // Centred on the work area at its full size; it grows from the top down.
  if (platform::Display* d = platform::CurrentDisplay()) {
    const platform::Rect area = d->WorkArea();
    origin_ = {area.left + (area.Width() - picture_.Width()) / 2, area.top + (area.Height() - picture_.Height()) / 2};
  }
  Paint();
  if (OnShow) OnShow(this);
}

void tsplash::ShowSplash() {
  Prepare(0, platform::WindowKind::Splash);
  if (!window_) return;
  window_->Show(true);
  // A splash may never be handed the focus; it reveals itself once shown all the same.
  if (revealPending_) Reveal();
}

void tsplash::ShowAbout() {
  if (modalRunning_) return;
  // The reveal's pauses, the modal run and the portal's error box all pump the loop: a close
  // that arrives meanwhile ends the About, and the shutdown, which frees this object, waits
  // until the About has returned.
  const ShutdownHold hold;
  Prepare(1, platform::WindowKind::Dialog);
  if (!window_) return;
  window_->SetTitle(AboutTitle(BuiltIn(kAboutLabel), Restored(heldName_)));
  tvirtualform* active = tvirtualform::ActiveForm();
  window_->SetOwner(active ? active->Window() : nullptr);
  modalRunning_ = true;
  modalResult_ = 0;
  if (tpg* pg = GetPg()) pg->SetModal(true);
  tvirtualform::HoldInputForPlainModal(true);
  window_->SetStayOnTop(Appearance().onTop);
  window_->Show(true);
  window_->Activate();
  if (revealPending_) Reveal();
  platform::NoThrow([&] {
    platform::MainLoop().RunUntil([&] { return modalResult_ != 0 || !window_ || AppState != AppRunning; });
  });
  if (window_) window_->Show(false);
  tvirtualform::HoldInputForPlainModal(false);
  if (tpg* pg = PgSlot.Get()) pg->SetModal(false);
  modalRunning_ = false;
}

void tsplash::HideAfterStart() {
  if (!Visible()) return;
  // The main window comes up meanwhile: the splash stays over it for the second, not before it.
  hideAt_ = TickTime() + Fixed4::Ms(kHideDelayMs);
  tmt* mt = GetMt();
  if (!mt) return Close();
  if (hideTimer_ == 0)
    hideTimer_ = mt->AddTimer(true, Fixed4::Ms(kHideCheckMs), [this](void*) {
      if (TickTime() >= hideAt_) Close();
    });
}

void tsplash::StayInFront() {
  if (HidePending() && Visible()) window_->Raise();
}

void tsplash::StopHideTimer() {
  if (hideTimer_ == 0) return;
  if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(hideTimer_);
  hideTimer_ = 0;
}

void tsplash::Close() {
  StopHideTimer();
  StopRevealTimer();
  if (ttooltip* tip = TooltipSlot.Get()) tip->Forget(window_.get());
  if (mode_ == 1 && modalRunning_) {
    modalResult_ = ModalCancel;
    return;
  }
  if (window_) window_->Show(false);
}

void tsplash::OpenPortal() {
  // The error box shown when no browser starts, and the pause, pump the loop; the window is
  // still used after them.
  const ShutdownHold hold;
  platform::Display* d = platform::CurrentDisplay();
  std::shared_ptr<const platform::Cursor> busy = SchemeCursorOf(CursorBusy).cursor;
  if (!busy && d) busy = d->CreateSystemCursor(platform::SystemCursor::AppStarting);
  if (window_ && busy) window_->SetCursor(busy);
  OpenWebLink1();
  tgeneral::Wait(kClickPauseMs);
  if (window_ && d) window_->SetCursor(d->CreateSystemCursor(platform::SystemCursor::Hand));
}

void tsplash::OnActivate(bool active) {
  if (active && revealPending_) Reveal();
}

void tsplash::OnMouseMove(platform::Point, uint8_t) {
  if (tpg* pg = GetPg()) pg->SetHelpText(helpHint_);
  // Looked up as it is given, as the help line is, in the language the program shows.
  if (ttooltip* tip = GetTooltip()) tip->SetHint(window_.get(), TranslateText(formHint_), 500);
}

void tsplash::OnMouseUp(platform::MouseButton button, platform::Point client, uint8_t) {
  if (button != platform::MouseButton::Left || !window_) return;
  if (!window_->BackBuffer().Bounds().Contains(client.x, client.y)) return;
  if (ttooltip* tip = TooltipSlot.Get()) tip->Cancel();
  OpenPortal();
}

void tsplash::OnKeyDown(uint16_t key, uint8_t) {
  if (mode_ == 1 && platform::KeyOf(key) == platform::Key::Escape) Close();
}

void tsplash::OnCloseRequest() { Close(); }
