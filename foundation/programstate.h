// The program-wide state every layer reads: the application state byte, the texts that
// describe this program, the standalone root and the program's own paths, the self-delete's
// list, the shutdown hold, and the translate entry through which the foundation's own texts
// reach the translation layer. It stands on nothing else of the foundation but its slot
// declarations, so that any file may read it without reaching the start-up and shutdown
// (foundation/program.h), which write it.
//
// AppState
//   0 running, 1 close requested (the scheduler's RequestClose, only from 0), 3 shut down
//   (Shutdown's first act). 2 is never stored; every reader treats 2 or more as closing.
//   Most readers only ask `AppState != 0` ("stop working, we are closing").
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/strings.h"

// ---- Application state -----------------------------------------------------------------------

inline constexpr uint8_t AppRunning = 0;
inline constexpr uint8_t AppCloseRequested = 1;
inline constexpr uint8_t AppShutDown = 3;

// Written by the main thread only; atomic so that worker threads may read it.
extern std::atomic<uint8_t> AppState;

// ---- What this program is ----------------------------------------------------------------------

inline constexpr char ProductNameConst[] = "Vorantis";
inline constexpr char ProductDescriptionSource[] =
    "Language support for multilingual capable programs";

extern std::string ProductDescription;   // translated at start-up
extern std::string ProductVariant;       // build variant name: empty in this program
extern std::string ProductName;          // ProductVariant, else ProductNameConst
extern std::string ProgramTitle;         // "Vorantis", or "Vorantis [variant]"

// Standalone mode: the executable's file name (not its folder) contains "~". Then the data
// root is the executable's own folder.
extern std::string StandaloneRoot;       // that folder with a trailing "/", or empty
extern std::string ShortcutTarget;       // what the autostart entry starts
extern std::string StartupShortcutPath;  // the autostart entry's path
extern std::string InstalledExePath;     // the installed copy (standalone: the executable)

// "#" from start until the last program unit is finalised; Shutdown with AppState 0 and no
// marker means the program is being torn down without having closed.
extern std::string StartMarker;

// Set once by DeleteProgram; Shutdown then removes the program's own files (OwnFileList, in
// list order: a folder entry is removed when empty, a file is deleted) and the installed copy.
extern bool DeleteOnExit;
extern std::unique_ptr<platform::TStringList> OwnFileList;

// ---- The shutdown hold -------------------------------------------------------------------------

// Work that runs the message loop from inside itself (a long operation reporting progress,
// whose handler and pump may dispatch a close message) holds the scheduler's shutdown off
// for as long as it may pump: a tick that would shut down while a hold is taken leaves it to
// the first tick after the hold is released, so nothing the work still uses is freed under
// it. Main thread only; a hold taken in another thread has no effect. Holds nest.
class ShutdownHold {
 public:
  ShutdownHold();
  ~ShutdownHold();
  ShutdownHold(const ShutdownHold&) = delete;
  ShutdownHold& operator=(const ShutdownHold&) = delete;

 private:
  bool held_;
};

// True while the main thread holds the shutdown off.
bool ShutdownHeld();

// ---- The stops, for the files below the start-up ---------------------------------------------

// The scheduler's tick shuts the program down after a close request, and the out-of-memory
// and lost-text paths stop it. They sit below the start-up and shutdown (foundation/program.cpp),
// which hands its two routines in here as the process starts, so they call down, not up.
struct ProgramStops {
  void (*shutdown)() = nullptr;   // Shutdown
  void (*fatalStop)() = nullptr;  // FatalStop
};
ProgramStops& ProgramStopRoutines();

// Shutdown (foundation/program.h).
void ShutdownProgram();
// FatalStop (foundation/program.h); the process ends even where no stop was handed in.
[[noreturn]] void StopProgramFatally();

// ---- The translate entry -----------------------------------------------------------------------

// Through the translation hooks; the text unchanged while there is no translation.
std::string TranslateText(const std::string& text);
std::string TranslateTitleText(const std::string& text);
// A label joined from words in English order: the whole phrase's translation when the
// language has one, else joined (translation/multilingual.h, TranslatePhrase).
std::string TranslatePhraseText(const std::string& phrase, const std::string& joined);
std::string TranslateTitlePhraseText(const std::string& phrase, const std::string& joined);
// A text shown as a sentence (a message, a question, a status line): translated, with a capital
// first and the rest as the language writes it. Title case is for titles, captions and tabs; a
// sentence in it reads as a list of words ("Aufgabe Abgebrochen").
std::string TranslateSentenceText(const std::string& text);
// The "*" of a whole question, with the blanks before it, becomes a line break and the line, so
// that the name or place the question asks about stands on a line of its own, wherever the
// language puts it in its sentence ("Replace the file: *?", "Datei ersetzen: *?").
std::string PutOnItsOwnLine(std::string question, const std::string& line);
// The question a language without the whole one asks, for PutOnItsOwnLine: the words, then
// the name asked about ("*"), the marks set as the language sets them ("Replace Scheme: *?").
std::string AskingAbout(const std::string& words);

// A mark of punctuation the program puts after translated words, as the language those words
// come from sets it. French sets a space before ":", "?", "!" and ";", English and most others
// none; a whole translated sentence carries its own, but where the program joins ("Version" +
// ": " + "2.00") the language says it with one entry of its own, the sample below: where the
// sample's translation has a blank (plain or no-break) right before a mark, the mark follows
// a no-break space, so that a wrapped line never starts with it. Any other mark stands alone.
//   TranslateText("Version") + PunctuationMark(':') + " " + version   // "Version\xA0: 2.00"
inline constexpr char kPunctuationSample[] = "Punctuation: colon, semicolon; question? exclamation!";
std::string PunctuationMark(char mark);
