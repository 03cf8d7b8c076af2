// What the foundation asks of the layers above it: one struct of slots, filled at start-up by
// the program's wiring (see platform/hook.h for the rule and the three kinds of slot). An
// empty slot answers the neutral value; where the foundation has a fallback of its own, the
// caller says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/hook.h"

namespace platform {
class TStringList;
}
class trootobject;
class tvirtualform;
class tvirtualstorage;
enum class MainWindowKind;

struct FoundationHooks {
  template <class Signature>
  using Required = platform::Required<Signature>;
  template <class Signature>
  using TestSeam = platform::TestSeam<Signature>;
  template <class Signature>
  using ExtensionPoint = platform::ExtensionPoint<Signature>;

  // ---- The global start-up, in the order it takes them --------------------------------------
  // The foundation fills the string-hash weight tables itself; the slot shows a test where
  // that step stands.
  TestSeam<void()> InitHashWeights{"FoundationHooks.InitHashWeights"};
  // The window class "TVirtualForm": the display backends keep no class registry (every
  // window they open carries the program's class hint), so there is nothing to register.
  ExtensionPoint<void()> RegisterWindowClass{"FoundationHooks.RegisterWindowClass"};
  // GetStorage(): defaults, then the settings file.
  Required<void()> CreateSettingsStore{"FoundationHooks.CreateSettingsStore"};
  // The scrambled built-in text; this program carries none.
  ExtensionPoint<void()> RestoreBuiltinText{"FoundationHooks.RestoreBuiltinText"};
  // The scheduler's "now" and minute stamp.
  Required<void()> PrimeSchedulerClock{"FoundationHooks.PrimeSchedulerClock"};
  // The platform application's title: there is no application object here; every host
  // window carries its own caption.
  ExtensionPoint<void(const std::string&)> SetApplicationTitle{"FoundationHooks.SetApplicationTitle"};
  // Stands in for the local host look-up (a blocking name look-up).
  TestSeam<void()> ResolveLocalIp{"FoundationHooks.ResolveLocalIp"};
  // The system arrow cursor: the toolkit's cursor table makes it when a control first asks.
  ExtensionPoint<void()> LoadArrowCursor{"FoundationHooks.LoadArrowCursor"};
  // The two font width maps.
  Required<void()> CreateFontMaps{"FoundationHooks.CreateFontMaps"};
  // Fills EditMenuString.
  Required<void()> BuildEditMenu{"FoundationHooks.BuildEditMenu"};
  // Settings changes apply and broadcast from now.
  Required<void()> ReleaseSettingsHold{"FoundationHooks.ReleaseSettingsHold"};
  // Called last with "start", for a program that has start-up work of its own.
  ExtensionPoint<void(const std::string&)> Startup{"FoundationHooks.Startup"};

  // Routines of other subsystems the start-up and the self-delete use.
  // tvirtualstorage.GetFileName: the settings file the self-delete removes.
  Required<std::string()> SettingsFileName{"FoundationHooks.SettingsFileName"};
  // The language page's six files.
  Required<void(platform::TStringList& list)> AddLanguageFiles{"FoundationHooks.AddLanguageFiles"};

  // Translation. Empty: the text unchanged.
  Required<std::string(const std::string&)> Translate{"FoundationHooks.Translate"};
  Required<std::string(const std::string&)> TranslateTitle{"FoundationHooks.TranslateTitle"};
  // A label joined from words, looked up first as its whole phrase (title: title-cased).
  // Empty: the joined words.
  Required<std::string(const std::string& phrase, const std::string& joined, bool title)> TranslatePhrase{
      "FoundationHooks.TranslatePhrase"};

  // ---- The shutdown, in order ---------------------------------------------------------------
  // Dialogs: "incorrect closure", store errors.
  Required<void(const std::string&)> ShowError{"FoundationHooks.ShowError"};
  // Plain message box: self-delete failed.
  Required<void(const std::string&)> ShowErrorBox{"FoundationHooks.ShowErrorBox"};
  // Stand in for the running executable's path and for deleting the installed copy.
  // Empty: the real path, the real deletion.
  TestSeam<std::string()> ExecutablePath{"FoundationHooks.ExecutablePath"};
  TestSeam<bool(const std::string&)> DeleteInstalledCopy{"FoundationHooks.DeleteInstalledCopy"};
  // The main host window off the screen while the self-delete waits for its files.
  Required<void()> HideMainForm{"FoundationHooks.HideMainForm"};
  // The program object's tray icon, if any.
  Required<void()> HideTrayIcon{"FoundationHooks.HideTrayIcon"};
  // The main host window, through FreeObj.
  Required<void()> FreeMainForm{"FoundationHooks.FreeMainForm"};
  Required<void()> FreeFontMaps{"FoundationHooks.FreeFontMaps"};
  // The counterpart of RegisterWindowClass.
  ExtensionPoint<void()> UnregisterWindowClass{"FoundationHooks.UnregisterWindowClass"};
  // Ends the message loop.
  Required<void()> TerminateApplication{"FoundationHooks.TerminateApplication"};

  // Close request and scheme refresh.
  // tmt.RequestClose, when the scheduler exists.
  Required<void()> RequestClose{"FoundationHooks.RequestClose"};
  // twec.Rebuild, when the error-page service exists.
  Required<void()> RefreshWebErrorTexts{"FoundationHooks.RefreshWebErrorTexts"};
  // tpg.ApplySettings, when the program object exists.
  Required<void()> ApplyProgramSettings{"FoundationHooks.ApplyProgramSettings"};
  // Called by the program object, for a program that adds work of its own there.
  ExtensionPoint<void()> ProgramObject{"FoundationHooks.ProgramObject"};

  // The process entry.
  // Builds and shows the main window.
  Required<void()> CreateMainWindow{"FoundationHooks.CreateMainWindow"};
  // Runs the message loop until Shutdown has terminated the application. Empty (no window):
  // the entry goes straight on to end.
  Required<void()> RunMessageLoop{"FoundationHooks.RunMessageLoop"};
  // Ends the process after FatalStop's Shutdown. Empty: std::exit(0).
  Required<void()> Halt{"FoundationHooks.Halt"};

  // ---- The settings store -------------------------------------------------------------------
  // Applies the scheme: fonts, colours, cursors and the other appearance globals.
  Required<void()> ApplyScheme{"FoundationHooks.ApplyScheme"};
  // Sets the hide-glyph flag of the main window's page tabs (compact tabs option).
  Required<void()> MarkMainTabs{"FoundationHooks.MarkMainTabs"};
  // Runs the full refresh of every host window on the screen.
  Required<void()> RefreshHostWindows{"FoundationHooks.RefreshHostWindows"};
  // Asks a question (StorageAsk...); answers StorageAnswer.... Empty: Cancel.
  Required<int(int kind, const std::string& text)> Ask{"FoundationHooks.Ask"};
  // Settings of a program's own, defined after the built-in ones; this program has none.
  ExtensionPoint<void(tvirtualstorage&)> DefineProgramSettings{"FoundationHooks.DefineProgramSettings"};
  // The store's "save if changed": it decides whether there is anything to save.
  Required<void()> SaveSettingsIfChanged{"FoundationHooks.SaveSettingsIfChanged"};

  // ---- The scheduler ------------------------------------------------------------------------
  // Which kind of window is the main form. Empty: none.
  Required<MainWindowKind()> MainWindowKindOf{"FoundationHooks.MainWindowKindOf"};

  // ---- Windows, screen and colours ----------------------------------------------------------
  // Windows are passed as opaque pointers (a form or a control of the toolkit). Until the
  // toolkit serves them a window is never usable, has no bounds, nothing beeps and system
  // colours resolve to their low 24 bits.
  // A form, or a control whose parent window control has a window handle.
  Required<bool(void* object)> WindowUsable{"FoundationHooks.WindowUsable"};
  Required<bool(void* object, platform::Rect& bounds)> GetWindowBounds{"FoundationHooks.GetWindowBounds"};
  Required<void(void* object, const platform::Rect& bounds)> SetWindowBounds{"FoundationHooks.SetWindowBounds"};
  // The form that has the focus, or nullptr.
  Required<void*()> ActiveForm{"FoundationHooks.ActiveForm"};
  Required<void()> Beep{"FoundationHooks.Beep"};
  // A system colour constant to RGB (plain RGB values pass through unchanged).
  Required<uint32_t(uint32_t colour)> ResolveColour{"FoundationHooks.ResolveColour"};
  Required<bool(int32_t& width, int32_t& height)> ScreenSize{"FoundationHooks.ScreenSize"};
  Required<bool(platform::Rect& area)> WorkArea{"FoundationHooks.WorkArea"};
  // Called with nullptr to release, then with the window to capture.
  Required<void(void* window)> Capture{"FoundationHooks.Capture"};
  // The program's main host window. Empty: none.
  Required<tvirtualform*()> MainForm{"FoundationHooks.MainForm"};
  // Called with every trootobject FreeObj is about to free, for a window layer whose windows
  // are service objects (to hide and detach a window control first). The toolkit's forms
  // and controls are not, and free themselves.
  ExtensionPoint<void(trootobject* object)> BeforeFreeObj{"FoundationHooks.BeforeFreeObj"};

  // ---- Network ------------------------------------------------------------------------------
  // The scheme-to-port lookup (scheme, the port the URL gave or 0, default port): the
  // network session's, through the system's service table. Empty: "http" gives 80, "https"
  // 443 and anything else the default.
  Required<uint16_t(std::string_view scheme, uint16_t urlPort, uint16_t defaultPort)> SchemePort{
      "FoundationHooks.SchemePort"};
};

FoundationHooks& FoundationHooksSlots();
