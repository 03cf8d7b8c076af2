// tpg (GetPg()): the program object, which ties the program to the desktop: the instance lock,
// the two start-up phases, the hidden message window that takes socket events and tray clicks,
// minimising and restoring, the taskbar entry or the tray icon, staying on top, the realtime-help
// line and the pending alerts.
//
//   GetPg()->Start(kWhite, 0xFF6E00, 0, 10, 10);   // lock (a second copy ends here), splash
//   ...                                              // the main window's pages
//   GetPg()->CompleteStart(580, 450);                // size, settings, installed copy, show
//
// The program has either a taskbar entry or an icon in the tray, never both and never
// neither: the entry goes only once the tray really holds the icon, and comes back when the
// tray goes away. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "platform/bitmap24.h"
#include "platform/geometry.h"
#include "platform/instancelock.h"
#include "platform/loop.h"

class talerts;
class tliteform;
class tvirtualhelp;
class tvirtualiconanimated;
class tvirtualform;

class tpg : public trootobject {
 public:
  enum StartFlag : uint8_t { kNoShortcutStep = 1, kNoSplash = 2 };
  static constexpr uint32_t kSocketMessage = platform::WM_USER + 1;
  static constexpr uint32_t kTrayMessage = platform::WM_USER + 2;
  // The button releases a tray click reports, as the other system numbers them.
  static constexpr intptr_t kLeftButtonUp = 514;
  static constexpr intptr_t kRightButtonUp = 517;
  static constexpr intptr_t kMiddleButtonUp = 520;
  static constexpr size_t kTrayTipLength = 63;
  static constexpr int32_t kMinimumStartSize = 200;

  tpg();
  ~tpg() override;
  void Create() override;

  void Start(platform::Colour textColour, platform::Colour themeColour, uint8_t startFlags, int32_t marginY,
             int32_t marginX);
  void CompleteStart(int32_t width, int32_t height);

  // True when the lock could not be taken: another copy runs.
  bool AcquireLock(const std::string& name);
  void ReleaseLock();
  // The lock file while it is held; empty otherwise.
  std::string LockFileName() const;

  void SetHelpText(const std::string& text);
  void SetModal(bool entering);
  void SetTrayIconVisible(bool shown);
  void SetStayOnTop(bool on);
  void CreateShortcut(bool create);
  // The scheme's program options: automatic start, tray icon, on top, start minimised, splash.
  void ApplyOptions(bool autoStart, bool trayIcon, bool onTop, bool startMinimised, bool splash);
  void ApplySettings();

  void MinimiseRestore(bool minimise);
  bool IsMinimised() const;
  void SyncTaskbarButton();
  void UpdateCaption();
  void UpdateTrayIcon();
  // Always 0.
  intptr_t MessageWindowProc(platform::TargetId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
  void ForegroundTick();

  void SetCaptionSuffix(const std::string& suffix);
  void SetCaptionStar(bool star);
  platform::TargetId MessageWindow() const { return messageHandle_; }
  int32_t ModalCount() const { return modalCount_; }
  bool Starting() const { return starting_; }
  // Whether the tray icon is asked for (setting 96), and whether the desktop had a tray to
  // take it when last asked.
  bool TrayIconShown() const { return trayShown_; }
  bool TrayAvailable() const { return trayAvailable_; }
  // Whether the taskbar entry is there (the main window is not kept out of the taskbar).
  bool TaskbarEntryShown() const { return !skipTaskbar_; }
  bool ShowMainForm() const { return showMainForm_; }
  bool StaysOnTop() const { return onTop_; }
  bool SplashShown() const { return splashShown_; }
  bool CarriesIconAnimation() const;
  talerts* Alerts() const { return alerts_.get(); }
  // The realtime-help line, while the main window that holds it lives.
  tvirtualhelp* HelpLine() const;
  // The main window's size as the start-up left it.
  platform::Size StartSize() const { return startSize_; }

 private:
  void ShowSplashAtStart();
  void ShowAtStart();
  void PrepareSplash(platform::Colour textColour, platform::Colour themeColour, int32_t marginY, int32_t marginX);
  void AddHelpLine(tvirtualform& form);
  void HookMainWindow(tvirtualform& form);
  void MainWindowMinimised(bool minimised);
  void TrayClick(intptr_t button);
  void BringToFront();
  void TrayChanged(bool docked);
  void TrayHover(bool inside, platform::Rect icon);
  std::string TrayTip() const;
  platform::Bitmap24 TrayPicture() const;
  void ApplicationIconChanged();

  std::unique_ptr<tvirtualiconanimated> icon_;
  std::function<void()> chainedIconChange_;  // the icon's change handler before ours
  bool iconHooked_ = false;
  std::unique_ptr<talerts> alerts_;
  std::unique_ptr<tliteform> messageWindow_;
  platform::TargetId messageHandle_ = 0;
  platform::InstanceLock lock_;
  std::string lockName_;
  tvirtualhelp* helpLine_ = nullptr;
  tvirtualform* helpForm_ = nullptr;   // the window the help line belongs to
  tvirtualform* hookedForm_ = nullptr;
  Fixed4 lastForegroundCheck_;
  Fixed4 createdAt_;
  int32_t modalCount_ = 0;
  int32_t trayClicks_ = 0;
  int32_t minimiseNesting_ = 0;
  TimerHandle timer_ = 0;
  uint64_t lastForeground_ = 0;
  std::string captionSuffix_;
  bool captionStar_ = false;
  uint8_t startFlags_ = 0;
  bool onTop_ = false;
  bool splashShown_ = false;
  bool starting_ = false;
  bool trayShown_ = false;
  bool trayAdded_ = false;
  bool trayAvailable_ = true;
  bool skipTaskbar_ = false;
  bool showMainForm_ = true;
  bool splashAtStart_ = true;
  bool startMinimised_ = false;
  platform::Size startSize_{};
};

inline ServiceSlot<tpg> PgSlot;
inline tpg* GetPg() { return GetSingleton(PgSlot); }

// The dialog that copies the support folders between a standalone copy and the installed data
// folders; does nothing unless the program runs standalone.
void SynchroniseSupportFolders();
// What the dialog reports once the folders were copied: the files copied, the folders in which
// any were, the failures and the first failure's text. Numbers carry "," thousands separators.
std::string SynchronisationSummary(int64_t files, int32_t folders, int32_t failures, const std::string& firstError);

// Fills the application's and the toolkit's slots the program object serves.
void InstallProgramObjectHooks();
