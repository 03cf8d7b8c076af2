// What the foundation asks of the layers above it: one struct of slots, filled at start-up by
// the layer that serves each one (see platform/hook.h for the rule). An empty slot answers
// the neutral value; where the foundation has a fallback of its own, the caller says so.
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
  using Hook = platform::Hook<Signature>;

  // ---- The global start-up, in the order it takes them --------------------------------------
  Hook<void()> InitHashWeights;        // string-hash weight tables
  Hook<void()> RegisterWindowClass;    // window class "TVirtualForm"
  Hook<void()> CreateSettingsStore;    // GetStorage(): defaults, then the settings file
  Hook<void()> RestoreBuiltinText;     // the scrambled built-in text (none here)
  Hook<void()> PrimeSchedulerClock;    // the scheduler's "now" and minute stamp
  Hook<void(const std::string&)> SetApplicationTitle;
  Hook<void()> ResolveLocalIp;         // replaces the local host look-up (tests)
  Hook<void()> LoadArrowCursor;        // the system arrow cursor
  Hook<void()> CreateFontMaps;         // the two font width maps
  Hook<void()> BuildEditMenu;          // fills EditMenuString
  Hook<void()> ReleaseSettingsHold;    // settings changes apply and broadcast from now
  Hook<void(const std::string&)> Startup;  // extension point, called with "start"

  // Routines of other subsystems the start-up and the self-delete use.
  Hook<std::string()> SettingsFileName;                      // tvirtualstorage.GetFileName
  Hook<void(platform::TStringList& list)> AddLanguageFiles;  // the language page's six files

  // Translation. Empty: the text unchanged.
  Hook<std::string(const std::string&)> Translate;
  Hook<std::string(const std::string&)> TranslateTitle;

  // ---- The shutdown, in order ---------------------------------------------------------------
  Hook<void(const std::string&)> ShowError;     // dialogs: "incorrect closure", store errors
  Hook<void(const std::string&)> ShowErrorBox;  // plain message box: self-delete failed
  // Stand in for the running executable's path and for deleting the installed copy (tests).
  // Empty: the real path, the real deletion.
  Hook<std::string()> ExecutablePath;
  Hook<bool(const std::string&)> DeleteInstalledCopy;
  Hook<void()> HideMainForm;           // the main host window off the screen (self-delete)
  Hook<void()> HideTrayIcon;           // the program object's tray icon, if any
  Hook<void()> FreeMainForm;           // the main host window, through FreeObj
  Hook<void()> FreeFontMaps;
  Hook<void()> UnregisterWindowClass;
  Hook<void()> TerminateApplication;   // ends the message loop

  // Close request and scheme refresh.
  Hook<void()> RequestClose;           // tmt.RequestClose, when the scheduler exists
  Hook<void()> RefreshWebErrorTexts;   // when the error-page service exists
  Hook<void()> ApplyProgramSettings;   // tpg.ApplySettings, when the program object exists
  Hook<void()> ProgramObject;          // extension point of the program object

  // The process entry.
  Hook<void()> CreateMainWindow;       // builds and shows the main window
  // Runs the message loop until Shutdown has terminated the application. Empty (no window):
  // the entry goes straight on to end.
  Hook<void()> RunMessageLoop;
  // Ends the process after FatalStop's Shutdown. Empty: std::exit(0).
  Hook<void()> Halt;

  // ---- The settings store -------------------------------------------------------------------
  // Applies the scheme: fonts, colours, cursors and the other appearance globals.
  Hook<void()> ApplyScheme;
  // Sets the hide-glyph flag of the main window's page tabs (compact tabs option).
  Hook<void()> MarkMainTabs;
  // Runs the full refresh of every host window on the screen.
  Hook<void()> RefreshHostWindows;
  // Asks a question (StorageAsk...); answers StorageAnswer.... Empty: Cancel.
  Hook<int(int kind, const std::string& text)> Ask;
  // Where a program of this framework defines settings of its own, after the built-in ones.
  Hook<void(tvirtualstorage&)> DefineProgramSettings;
  // The store's "save if changed"; the store installs it. It decides whether there is anything
  // to save.
  Hook<void()> SaveSettingsIfChanged;

  // ---- The scheduler ------------------------------------------------------------------------
  // Which kind of window is the main form. Empty: none.
  Hook<MainWindowKind()> MainWindowKindOf;

  // ---- Windows, screen and colours ----------------------------------------------------------
  // Windows are passed as opaque pointers (a form or a control of the toolkit). Until the
  // toolkit serves them a window is never usable, has no bounds, nothing beeps and system
  // colours resolve to their low 24 bits.
  // A form, or a control whose parent window control has a window handle.
  Hook<bool(void* object)> WindowUsable;
  Hook<bool(void* object, platform::Rect& bounds)> GetWindowBounds;
  Hook<void(void* object, const platform::Rect& bounds)> SetWindowBounds;
  Hook<void*()> ActiveForm;            // the form that has the focus, or nullptr
  Hook<void()> Beep;
  // A system colour constant to RGB (plain RGB values pass through unchanged).
  Hook<uint32_t(uint32_t colour)> ResolveColour;
  Hook<bool(int32_t& width, int32_t& height)> ScreenSize;
  Hook<bool(platform::Rect& area)> WorkArea;
  // Called with nullptr to release, then with the window to capture.
  Hook<void(void* window)> Capture;
  // The program's main host window. Empty: none.
  Hook<tvirtualform*()> MainForm;
  // Called with every trootobject FreeObj is about to free: the window layer hides a window
  // control and detaches it from its parent.
  Hook<void(trootobject* object)> BeforeFreeObj;

  // ---- Network ------------------------------------------------------------------------------
  // The scheme-to-port lookup (scheme, the port the URL gave or 0, default port): the system's
  // service table. Empty: "http" gives 80, "https" 443 and anything else the default.
  Hook<uint16_t(std::string_view scheme, uint16_t urlPort, uint16_t defaultPort)> SchemePort;
};

FoundationHooks& FoundationHooksSlots();
