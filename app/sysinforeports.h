// The report texts of the information page's program and system tabs. A report is sections
// of lines, each a label, a TAB, a value and CR LF; a section opens with "-- heading --", a
// TAB and CR LF, and closes with an empty line. The figures are gathered into a plain value
// first, so the text can be checked against figures chosen by the caller.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/fixed4.h"

// Builds one report section by section.
class treporttext {
 public:
  void Section(const std::string& heading);
  void Line(const std::string& label, const std::string& value);
  // Text taken as it is (lines of its own), inside the current section.
  void Raw(const std::string& text);
  void EndSection();
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

struct tsysinfoprogram {
  std::string Name, Version, Description, Category, Language, Publisher;
  bool HasHelp = false;
  int64_t ExeSize = 0;
  std::string ExeName;  // the executable's file name without folder
  bool Portable = false;
  std::string SystemFolder;
  std::string Credits;  // lines of "name TAB description TAB version"
};

struct tsysinfosystem {
  double BootTime = 0;  // local date-time, days since 1899-12-30
  Fixed4 UpTime;
  int32_t Threads = 1;
  Fixed4 Images, Animations, Clicks, KeyStrokes, FileRemaps;
  Fixed4 Tick64, Tick32;
  int32_t TimersEnabled = 0, TimersActive = 0;
  int32_t ControlsLive = 0, ControlsCreated = 0, ControlsDestroyed = 0;
  int32_t ServicesLive = 0, ServicesRegistered = 0, ServicesUnregistered = 0;
  bool HasMainWindow = false;
  int32_t WindowWidth = 0, WindowHeight = 0;
};

// The live figures: the program's texts, the executable, the data root.
tsysinfoprogram CurrentProgramFacts(int64_t exeSize, const std::string& languageName, bool hasHelp);
// The live counters of every subsystem and the clock.
tsysinfosystem CurrentSystemFacts();

std::string ProgramReport(const tsysinfoprogram& facts);
std::string SystemReport(const tsysinfosystem& facts);
