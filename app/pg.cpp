// The program object: lock, start-up phases, message window, taskbar entry and tray icon.
#include "app/pg.h"

#include <algorithm>

#include "app/alerts.h"
#include "app/hooks.h"
#include "app/mainwindow.h"
#include "app/programfiles.h"
#include "app/programicon.h"
#include "app/splash.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/packeddata.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "foundation/screen.h"
#include "imaging/iconanimation.h"
#include "platform/display.h"
#include "platform/nothrow.h"
#include "platform/topmost.h"
#include "toolkit/appicon.h"
#include "toolkit/form.h"
#include "toolkit/hooks.h"
#include "toolkit/infobars.h"
#include "toolkit/litewindow.h"
#include "toolkit/pages.h"
#include "toolkit/scheme.h"
#include "toolkit/tooltip.h"

namespace {

// A splash picture wider than 460 gets an empty font name and 8, a narrower one "small fonts" and
// 7. A negative margin from the caller becomes 20.
constexpr int32_t kWideSplash = 460;
constexpr int32_t kDefaultSplashMargin = 20;
// The tray picture is asked for at 16 pixels, and the tray tip's hint is given a 500 ms pause.
constexpr int kTrayIconSize = 16;
constexpr int32_t kTrayTipPauseMs = 500;

// Null when there is no main window or it has no platform window yet; every caller here checks for
// that.
platform::Window* MainPlatformWindow() {
  tvirtualform* form = MainWindow();
  return form ? form->Window() : nullptr;
}

}  // namespace

tpg::tpg() = default;

// Undoes Create and Start. It removes the timer, hides the tray icon it added, and hands the icon
// change handler back to whoever held it before. It unhooks the main window only if that is still
// the one hooked. It tells the hooks the message window is gone before destroying it, and drops
// the lock last.
tpg::~tpg() {
  platform::NoThrow([&] {
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
    if (platform::Display* d = platform::CurrentDisplay()) {
      if (trayAdded_) d->HideTrayIcon();
      d->SetTrayListener(nullptr);
      d->SetTrayHoverListener(nullptr);
    }
    trayAdded_ = false;
    if (iconHooked_) ApplicationIconOnChange() = std::move(chainedIconChange_);
    iconHooked_ = false;
    if (hookedForm_ && hookedForm_ == MainWindow()) hookedForm_->OnMinimisedChanged = nullptr;
    AppHooksSlots().MessageWindowChanged(0);
    messageHandle_ = 0;
    icon_.reset();
    alerts_.reset();
    messageWindow_.reset();
    ReleaseLock();
  });
}

void tpg::Create() {
  trootobject::Create();
  createdAt_ = TickTime();
  splashAtStart_ = true;
  // The tray follows every change of the application icon; whoever listened before still does.
  chainedIconChange_ = std::move(ApplicationIconOnChange());
  ApplicationIconOnChange() = [this] { ApplicationIconChanged(); };
  iconHooked_ = true;
  // Without an animation of its own the program shows its own pictures.
  SetApplicationIcon(ProgramIconPictures());
  // The animated icon starts still. It reads its frames from packed block 2 and is enabled only
  // when that gave at least one frame, the same test CarriesIconAnimation makes. ApplySettings
  // later turns animation on from the setting.
  icon_ = CreatePlain<tvirtualiconanimated>();
  icon_->SetApplicationIcon = true;
  icon_->SetAnimate(false);
  icon_->LoadFromText(PackedBlock(2).Data());
  icon_->SetEnabled(icon_->FrameCount() >= 1);
  alerts_ = std::make_unique<talerts>();
  messageWindow_ = std::make_unique<tliteform>();
  messageWindow_->Create(-1, -1, 0);
  // Socket events and tray clicks arrive through this window's handler, MessageWindowProc, which
  // accepts only messages for the handle taken here. The hooks learn the handle so others can post
  // to it.
  messageHandle_ = messageWindow_->Handle();
  messageWindow_->OnMessage = [this](void*, platform::TargetId window, uint32_t message, uintptr_t wparam,
                                     intptr_t lparam) { return MessageWindowProc(window, message, wparam, lparam); };
  AppHooksSlots().MessageWindowChanged(messageHandle_);
  if (platform::Display* d = platform::CurrentDisplay()) {
    d->SetTrayListener([this](bool docked) { TrayChanged(docked); });
    d->SetTrayHoverListener([this](bool inside, platform::Rect icon) { TrayHover(inside, icon); });
  }
  UpdateCaption();
  ProgramObjectHook();
  // The timer fires every 200 ms, but ForegroundTick does its work at most every 500 ms.
  if (tmt* mt = GetMt()) timer_ = mt->AddTimer(true, Fixed4::Ms(200), [this](void*) { ForegroundTick(); });
}

// ---- The instance lock ------------------------------------------------------------------------

bool tpg::AcquireLock(const std::string& name) {
  lockName_ = name;
  // Lock files live under System/Critical/Active/ in the data folder, one per name; Start passes
  // the product name.
  const std::string path = GetDataFolder("System/Critical/Active/") + name;
  // Only the lock is tried: the file of a running copy is never removed or made anew.
  return lock_.Acquire(path) != platform::FileStatus::Ok;
}

void tpg::ReleaseLock() { lock_.Release(); }

std::string tpg::LockFileName() const { return lock_.Held() ? lock_.Path() : std::string(); }

// ---- Start-up ---------------------------------------------------------------------------------

void tpg::Start(platform::Colour textColour, platform::Colour themeColour, uint8_t startFlags, int32_t marginY,
                int32_t marginX) {
  // Both start phases catch any exception, report it through FailOutOfMemory and stop the program.
  try {
    startFlags_ = startFlags;
    starting_ = true;
    UpdateCaption();
    // A second copy ends here, silently and with success.
    if (AcquireLock(ProductNameConst)) FatalStop();
    // AddHelpLine and HookMainWindow each do nothing on a repeat, so a second Start would neither
    // add a second line nor wrap the handler twice.
    if (tvirtualform* form = MainWindow()) {
      AddHelpLine(*form);
      HookMainWindow(*form);
    }
    PrepareSplash(textColour, themeColour, marginY, marginX);
    // kNoSplash (2) skips the splash. Otherwise it still needs the splash setting and the
    // splashAtStart_ option, and it is shown at most once.
    if (!(startFlags_ & kNoSplash)) ShowSplashAtStart();
    if (VersionDiffers()) ReinstallSupport(false);
  } catch (...) {
    if (tgeneral* general = GetGeneral()) general->FailOutOfMemory();
    FatalStop();
  }
}

void tpg::AddHelpLine(tvirtualform& form) {
  if (HelpLine()) return;
  helpLine_ = NewControl<tvirtualhelp>(&form);
  if (!helpLine_) return;
  helpForm_ = &form;
  helpLine_->Attach(form.RootPage(), ControlAlignment::Row);
  helpLine_->SetVisible(Appearance().realtimeHelp);
}

void tpg::HookMainWindow(tvirtualform& form) {
  if (hookedForm_ == &form) return;
  hookedForm_ = &form;
  auto chained = form.OnMinimisedChanged;
  // Our handler runs first, and the handler that was there before still runs after it.
  form.OnMinimisedChanged = [this, chained](bool minimised) {
    MainWindowMinimised(minimised);
    if (chained) chained(minimised);
  };
}

void tpg::PrepareSplash(platform::Colour textColour, platform::Colour themeColour, int32_t marginY,
                        int32_t marginX) {
  tsplash* splash = GetSplash();
  if (!splash) return;
  std::string error;
  splash->SetPictureData(PackedBlock(1).Data(), error);
  const bool wide = splash->Picture().Width() > kWideSplash;
  // Start through the hook passes margins of 10 and 10; a caller passing -1 gets 20.
  splash->SetStyle(wide ? "" : "small fonts", themeColour, marginY < 0 ? kDefaultSplashMargin : marginY,
                   marginX < 0 ? kDefaultSplashMargin : marginX, true, wide ? 8 : 7, textColour);
  splash->SetPrepared(true);
}

void tpg::ShowSplashAtStart() {
  if (splashShown_ || !splashAtStart_) return;
  tvirtualstorage* s = GetStorage();
  if (!s || !s->GetBoolean(kSettingSplash)) return;
  tsplash* splash = GetSplash();
  if (!splash) return;
  splashShown_ = true;
  splash->ShowSplash();
}

void tpg::CompleteStart(int32_t width, int32_t height) {
  try {
    UpdateCaption();
    if (tvirtualform* form = MainWindow()) {
      TRect area;
      GetWorkArea(area);
      // Each side is capped at the work area, but the cap is never below 200. Asking for 580 wide
      // on a 500-wide work area gives 500. A work area only 150 wide still allows 200, so the
      // request of 580 becomes 200.
      width = std::min(width, std::max(area.Width(), kMinimumStartSize));
      height = std::min(height, std::max(area.Height(), kMinimumStartSize));
      const platform::Rect at = form->Bounds();
      form->SetBounds(at.left, at.top, width, height);
      tgeneral::CentreControl(form, width, false, height);
      // Recorded after centring, for StartSize.
      startSize_ = {form->Bounds().Width(), form->Bounds().Height()};
    }
    if (tvirtualstorage* s = GetStorage()) s->ApplyChanges();
    // kNoShortcutStep (1) skips InstallCopy.
    if (!(startFlags_ & kNoShortcutStep)) InstallCopy();
    ShowAtStart();
  } catch (...) {
    if (tgeneral* general = GetGeneral()) general->FailOutOfMemory();
    FatalStop();
  }
  // This runs outside the try, after ShowAtStart. A start minimised has cleared showMainForm_ by
  // now, so the window is not shown again here. The first page is made active before showing.
  if (tvirtualform* form = MainWindow(); form && showMainForm_) {
    if (auto* pages = dynamic_cast<tvirtualpages*>(form->MainTabs())) pages->SetActivePage(0);
    form->Show(true);
    if (tsplash* splash = SplashSlot.Get()) splash->StayInFront();
  }
  FoundationHooksSlots().ApplyScheme();
  // Until this point MainWindowMinimised ignores restores and TrayClick ignores clicks.
  starting_ = false;
}

void tpg::ShowAtStart() {
  platform::Pump();
  if (platform::Window* w = MainPlatformWindow(); w && w->Minimised()) w->Minimise(false);
  platform::Pump();
  if (splashShown_) {
    if (tsplash* splash = SplashSlot.Get()) splash->HideAfterStart();
  }
  if (startMinimised_) {
    showMainForm_ = false;
    MinimiseRestore(true);
  }
}

// ---- Minimise, restore, taskbar and tray ------------------------------------------------------

bool tpg::IsMinimised() const {
  platform::Window* w = MainPlatformWindow();
  return w && w->Minimised();
}

void tpg::MinimiseRestore(bool minimise) {
  tvirtualform* form = MainWindow();
  platform::Window* w = form ? form->Window() : nullptr;
  // The window reports its own change back through MainWindowMinimised.
  if (!w || minimiseNesting_ > 0) return;
  // The nesting count makes the call that MainWindowMinimised makes while this one runs return at
  // once, so a minimise does not loop back into itself.
  ++minimiseNesting_;
  platform::NoThrow([&] {
    if (minimise) {
      w->Minimise(true);
      // A window not shown yet goes on the screen as an icon, so the desktop can give it back.
      if (!w->Visible()) form->Show(true);
      SyncTaskbarButton();
    } else {
      w->Minimise(false);
      // Restoring marks the main form as wanted again, which TrayClick and CompleteStart read.
      showMainForm_ = true;
      form->Show(true);
      SyncTaskbarButton();
      BringToFront();
    }
  });
  --minimiseNesting_;
}

void tpg::MainWindowMinimised(bool minimised) {
  // A minimise is always followed through; a restore only once start-up is over.
  if (minimised) MinimiseRestore(true);
  else if (!starting_) MinimiseRestore(false);
}

void tpg::BringToFront() {
  if (platform::Window* w = MainPlatformWindow()) w->Activate();
}

// Changes of tray state, stay-on-top, minimising and the foreground tick all come here. The window
// is told only when the result differs from skipTaskbar_, the value last set.
void tpg::SyncTaskbarButton() {
  platform::Window* w = MainPlatformWindow();
  if (!w) return;
  platform::Display* d = platform::CurrentDisplay();
  // Out of the taskbar only while the tray really holds the icon.
  const bool skip = trayShown_ && trayAdded_ && d && d->TrayIconDocked();
  if (skip == skipTaskbar_) return;
  skipTaskbar_ = skip;
  w->SetSkipTaskbar(skip);
}

void tpg::SetTrayIconVisible(bool shown) {
  if (!MainWindow() || shown == trayShown_) return;
  trayShown_ = shown;
  if (!shown) {
    // Hiding also clears trayAdded_, so the sync below brings the taskbar entry back.
    if (platform::Display* d = platform::CurrentDisplay(); d && trayAdded_) d->HideTrayIcon();
    trayAdded_ = false;
  } else {
    UpdateTrayIcon();
  }
  SyncTaskbarButton();
}

platform::Bitmap24 tpg::TrayPicture() const { return ApplicationIconPicture(kTrayIconSize); }

void tpg::ApplicationIconChanged() {
  UpdateTrayIcon();
  if (chainedIconChange_) chainedIconChange_();
}

void tpg::UpdateTrayIcon() {
  if (!trayShown_) return;
  platform::Display* d = platform::CurrentDisplay();
  if (!d) return;
  const std::string tip = TrayTip();
  const platform::TargetId target = messageHandle_;
  // The click callback captures the handle rather than this. It posts kTrayMessage with the button
  // release code as lparam, so the click is handled later through the message window. trayAdded_
  // and trayAvailable_ both take ShowTrayIcon's result.
  trayAdded_ = d->ShowTrayIcon(TrayPicture(), tip, [target](platform::MouseButton button) {
    // Left gives 514, right 517, and any other button 520, which TrayClick ignores.
    const intptr_t up = button == platform::MouseButton::Left    ? kLeftButtonUp
                        : button == platform::MouseButton::Right ? kRightButtonUp
                                                                 : kMiddleButtonUp;
    platform::Post(target, kTrayMessage, 0, up);
  });
  trayAvailable_ = trayAdded_;
}

std::string tpg::TrayTip() const {
  std::string tip = ProgramTitle.empty() ? std::string(ProductNameConst) : ProgramTitle;
  // A longer title is cut to 63 characters; an empty ProgramTitle falls back to the product name.
  if (tip.size() > kTrayTipLength) tip.resize(kTrayTipLength);
  return tip;
}

void tpg::TrayHover(bool inside, platform::Rect icon) {
  ttooltip* tip = GetTooltip();
  if (!tip) return;
  // Outside the icon, or with the tray icon not wanted, the hint is cleared with an empty area and
  // text.
  if (inside && trayShown_) tip->SetAreaHint(icon, TrayTip(), kTrayTipPauseMs);
  else tip->SetAreaHint({}, "", 0);
}

void tpg::TrayChanged(bool docked) {
  // A docked report changes nothing but the taskbar sync; an undocked one takes the icon as gone,
  // so the entry returns.
  if (!docked) trayAdded_ = false;
  SyncTaskbarButton();
}

void tpg::SetStayOnTop(bool on) {
  platform::Window* w = MainPlatformWindow();
  if (!w || on == onTop_) return;
  onTop_ = on;
  w->SetStayOnTop(on);
  SyncTaskbarButton();
}

// The global ::CreateShortcut is named with its scope so this does not call itself.
void tpg::CreateShortcut(bool create) { ::CreateShortcut(create); }

void tpg::ApplyOptions(bool autoStart, bool trayIcon, bool onTop, bool startMinimised, bool splash) {
  // startMinimised and splash are only stored here, for the start phases that read them.
  startMinimised_ = startMinimised;
  splashAtStart_ = splash;
  CreateShortcut(autoStart);
  SetTrayIconVisible(trayIcon);
  SetStayOnTop(onTop);
}

void tpg::ApplySettings() {
  if (tvirtualstorage* s = StorageSlot.Get(); s && icon_) icon_->SetAnimate(s->GetBoolean(kSettingAnimateIcon));
  if (tvirtualhelp* line = HelpLine()) line->SetVisible(Appearance().realtimeHelp);
}

bool tpg::CarriesIconAnimation() const { return icon_ && icon_->FrameCount() >= 1; }

// ---- Messages and the foreground --------------------------------------------------------------

intptr_t tpg::MessageWindowProc(platform::TargetId window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // Messages are dropped once AppState reaches 2, and for any handle but the message window's. The
  // result is 0 whatever happened.
  platform::NoThrow([&] {
    if (AppState >= 2 || window == 0 || window != messageHandle_) return;
    if (message == kSocketMessage) AppHooksSlots().SocketMessage(message, wparam, lparam);
    else if (message == kTrayMessage) TrayClick(lparam);
  });
  return 0;
}

void tpg::TrayClick(intptr_t button) {
  // Clicks are ignored while starting, under a modal level, or while a click is being handled.
  // Only left and right releases act.
  if (starting_ || modalCount_ > 0 || trayClicks_ > 0) return;
  if (button != kLeftButtonUp && button != kRightButtonUp) return;
  tvirtualform* form = MainWindow();
  platform::Display* d = platform::CurrentDisplay();
  if (!form || !form->Window()) return;
  ++trayClicks_;
  platform::NoThrow([&] {
    const uint64_t own = d ? d->HandleOf(*form->Window()) : 0;
    // A click minimises when the main form is not wanted, when the main window was the foreground
    // one at the last check, or when some form is active. Otherwise it restores, brings the window
    // forward and records it as the foreground window at this time, so a click within the next 500
    // ms minimises it again.
    if (IsMinimised()) {
      MinimiseRestore(false);
    } else if (!showMainForm_ || (own != 0 && lastForeground_ == own) || tvirtualform::ActiveForm()) {
      MinimiseRestore(true);
    } else {
      MinimiseRestore(false);
      BringToFront();
      lastForegroundCheck_ = TickTime();
      lastForeground_ = own;
    }
  });
  --trayClicks_;
}

void tpg::ForegroundTick() {
  platform::NoThrow([&] {
    if (AppState >= 2) return;
    const Fixed4 now = TickTime();
    // lastForegroundCheck_ is also set by TrayClick, which delays the next check by 500 ms after a
    // restore.
    if (now - lastForegroundCheck_ < Fixed4::Ms(500)) return;
    lastForegroundCheck_ = now;
    if (platform::Display* d = platform::CurrentDisplay()) {
      // Zero, meaning no foreground window, never overwrites the last window seen.
      if (const uint64_t front = d->ForegroundWindow(); front != 0 && front != lastForeground_) lastForeground_ = front;
    }
    SyncTaskbarButton();
  });
}

// ---- Caption, help line, modal levels ---------------------------------------------------------

void tpg::UpdateCaption() {
  tvirtualform* form = MainWindow();
  if (!form) return;
  // With the star and a suffix "Settings", the caption reads "*", then the product name, then " -
  // Settings". Without a suffix the dash is left out, and an empty ProductName falls back to
  // ProductNameConst.
  std::string caption = captionStar_ ? "*" : "";
  caption += ProductName.empty() ? std::string(ProductNameConst) : ProductName;
  if (!captionSuffix_.empty()) caption += " - " + captionSuffix_;
  form->SetCaption(caption);
}

void tpg::SetCaptionSuffix(const std::string& suffix) {
  captionSuffix_ = suffix;
  UpdateCaption();
}

void tpg::SetCaptionStar(bool star) {
  captionStar_ = star;
  UpdateCaption();
}

tvirtualhelp* tpg::HelpLine() const {
  // Null once the main window is no longer the one holding the line, or is closing, so callers
  // never reach a line being torn down.
  return helpLine_ && helpForm_ && helpForm_ == MainWindow() && !helpForm_->Closing() ? helpLine_ : nullptr;
}

void tpg::SetHelpText(const std::string& text) {
  if (tvirtualhelp* line = HelpLine()) line->SetText(text);
}

// No pump here: the dialog that enters the level is not on the screen yet, and what a pump ran
// now (queued input among it) would act on the windows under it instead.
void tpg::SetModal(bool entering) {
  if (entering) {
    // Levels nest. The count blocks tray clicks while above zero, and each enter must be matched
    // by a leave so NormaliseTopMosts and RestoreTopMosts pair up.
    ++modalCount_;
    platform::NormaliseTopMosts(nullptr);
  } else {
    --modalCount_;
    platform::RestoreTopMosts();
  }
}

// ---- Hooks ------------------------------------------------------------------------------------

void InstallProgramObjectHooks() {
  AppHooks& a = AppHooksSlots();
  // Start, CompleteStart and ApplyOptions go through GetPg. The other hooks use PgSlot.Get and,
  // when that gives null, do nothing or answer empty or false.
  a.StartProgramObject.Set([] {
    if (tpg* pg = GetPg()) pg->Start(platform::kWhite, 0xFF6E00, 0, 10, 10);
  });
  a.CompleteProgramStart.Set([](int32_t width, int32_t height) {
    if (tpg* pg = GetPg()) pg->CompleteStart(width, height);
  });
  a.LockFileName.Set([] {
    tpg* pg = PgSlot.Get();
    return pg ? pg->LockFileName() : std::string();
  });
  FoundationHooks& f = FoundationHooksSlots();
  f.HideTrayIcon.Set([] {
    if (tpg* pg = PgSlot.Get()) pg->SetTrayIconVisible(false);
  });
  f.ApplyProgramSettings.Set([] {
    if (tpg* pg = PgSlot.Get()) pg->ApplySettings();
  });
  ToolkitHooks& t = ToolkitHooksSlots();
  t.ApplyProgramOptions.Set([](bool autoStart, bool tray, bool onTop, bool startMinimised, bool splash) {
    // Options are ignored once AppState reaches 2.
    if (AppState >= 2) return;
    if (tpg* pg = GetPg()) pg->ApplyOptions(autoStart, tray, onTop, startMinimised, splash);
  });
  t.SetHelpBarText.Set([](const std::string& text) {
    if (tpg* pg = PgSlot.Get()) pg->SetHelpText(text);
  });
  t.ModalLevel.Set([](int delta) {
    // A positive delta enters one level; zero or a negative delta leaves one.
    if (tpg* pg = PgSlot.Get()) pg->SetModal(delta > 0);
  });
  // A clone runs as a variant of the product, whose name its title carries in brackets.
  t.RunsUnderCloneName.Set([] { return !ProductVariant.empty(); });
  t.CarriesIconAnimation.Set([] {
    tpg* pg = PgSlot.Get();
    return pg && pg->CarriesIconAnimation();
  });
  t.TrayUnavailable.Set([] {
    // Without a display the tray counts as unavailable.
    platform::Display* d = platform::CurrentDisplay();
    return !d || !d->TrayAvailable();
  });
}
