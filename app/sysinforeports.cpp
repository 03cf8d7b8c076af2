// The program and system reports of the information page.
#include "app/sysinforeports.h"

#include "app/programfiles.h"
#include "foundation/datafolders.h"
#include "foundation/dates.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/labels.h"
#include "foundation/misc.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "foundation/task.h"
#include "foundation/pathtext.h"
#include "imaging/stripanimation.h"
#include "imaging/virtualimage.h"
#include "platform/process.h"
#include "platform/text.h"
#include "toolkit/control.h"
#include "toolkit/form.h"

namespace {

// Every report line ends in CR LF, including section headings and the blank line that closes a
// section.
constexpr char kCrLf[] = "\r\n";
constexpr char kPublisher[] = "Kestrum";

std::string Label(const char* word) { return SharedLabel(word); }
// The two-word form joins two shared labels with a space, so Label("boot", "time") gives the
// "boot" label, a space, then the "time" label.
std::string Label(const char* first, const char* second) { return SharedLabel(first) + " " + SharedLabel(second); }
std::string Grouped(int64_t n) { return tgeneral::IntToStrGrouped(n); }
std::string Grouped(Fixed4 n) { return tgeneral::Fixed4ToStrGrouped(n); }

// The hook's executable path wins whenever that slot is set; otherwise the platform's own path is
// used.
std::string RunningExecutable() {
  return FoundationHooksSlots().ExecutablePath ? FoundationHooksSlots().ExecutablePath() : platform::ExecutablePath();
}

// Writes one section of three counts in the order active, created, destroyed. SystemReport uses it
// for both the virtual controls and the service counts.
void ControlCounts(treporttext& report, const std::string& heading, int32_t live, int32_t created, int32_t destroyed) {
  report.Section(heading);
  report.Line(Label("active"), Grouped(live));
  report.Line(Label("created"), Grouped(created));
  report.Line(Label("destroyed"), Grouped(destroyed));
  report.EndSection();
}

}  // namespace

// A heading line is "-- heading --" followed by a tab and CR LF, so it has the same tab-split
// shape as a Line with an empty value.
void treporttext::Section(const std::string& heading) { text_ += "-- " + heading + " --\t" + kCrLf; }

void treporttext::Line(const std::string& label, const std::string& value) {
  text_ += label + "\t" + value + kCrLf;
}

// Empty text adds nothing at all. CR LF is appended only when the text does not already end in it:
// "a\r\n" stays as it is, while "a" and the one-character "x" both gain CR LF.
void treporttext::Raw(const std::string& text) {
  if (text.empty()) return;
  text_ += text;
  if (text.size() < 2 || text.compare(text.size() - 2, 2, kCrLf) != 0) text_ += kCrLf;
}

// The extra CR LF leaves a blank line between sections.
void treporttext::EndSection() { text_ += kCrLf; }

tsysinfoprogram CurrentProgramFacts(int64_t exeSize, const std::string& languageName, bool hasHelp) {
  tsysinfoprogram facts;
  facts.Name = ProductNameConst;
  facts.Version = std::string("v") + kProgramVersion;
  facts.Description = ProductDescription;
  facts.Category = Label("system");
  facts.Language = languageName;
  facts.Publisher = kPublisher;
  facts.HasHelp = hasHelp;
  facts.ExeSize = exeSize;
  facts.ExeName = ExtractFileNamePart(RunningExecutable());
  // The instance counts as portable whenever StandaloneRoot is non-empty.
  facts.Portable = !StandaloneRoot.empty();
  facts.SystemFolder = GetDataFolderEx("", false);
  facts.Credits = CreditsText;
  return facts;
}

// Takes a snapshot of the system facts at the moment of the call. Uptime is the current 64-bit
// tick minus StartTick, so a tick of 90000 and a StartTick of 30000 give 60000. The thread count
// reports one more than LiveTaskCount.
tsysinfosystem CurrentSystemFacts() {
  tsysinfosystem facts;
  facts.BootTime = StartDateTime;
  facts.Tick64 = TickTime();
  facts.Tick32 = TickTimeRaw();
  facts.UpTime = facts.Tick64 - StartTick;
  facts.Threads = LiveTaskCount + 1;
  facts.Images = VirtualImageCount;
  facts.Animations = RunningAnimationCount;
  facts.Clicks = MousePressCount();
  facts.KeyStrokes = KeyReleaseCount();
  facts.FileRemaps = DriveFixCount;
  facts.TimersEnabled = EnabledSlotCount;
  facts.TimersActive = ActiveSlotCount;
  facts.ControlsLive = tvirtualcontrol::LiveControls();
  facts.ControlsDestroyed = tvirtualcontrol::DestroyedControls();
  // Created is derived rather than read: 40 live and 10 destroyed controls give 50 created.
  facts.ControlsCreated = facts.ControlsLive + facts.ControlsDestroyed;
  facts.ServicesLive = LiveCount;
  facts.ServicesRegistered = RegisteredCount;
  facts.ServicesUnregistered = UnregisteredCount;
  // The window size is filled only when a main form exists. Otherwise HasMainWindow keeps its
  // default, and SystemReport leaves out its miscellaneous section in that case.
  if (tvirtualform* form = MainVirtualForm()) {
    facts.HasMainWindow = true;
    facts.WindowWidth = form->Bounds().Width();
    facts.WindowHeight = form->Bounds().Height();
  }
  return facts;
}

std::string ProgramReport(const tsysinfoprogram& facts) {
  treporttext report;
  report.Section(Label("program"));
  report.Line(Label("name"), facts.Name);
  report.Line(Label("version"), facts.Version);
  // An empty description skips its line; every other program line is written even when its value
  // is empty.
  if (!facts.Description.empty()) report.Line(Label("description"), facts.Description);
  report.Line(Label("category"), facts.Category);
  report.Line(Label("current language"), facts.Language);
  report.Line(Label("built-in help"), tmisc::YesNoTextTranslated(facts.HasHelp));
  // The size reads as the grouped byte count followed by the lowercased "bytes" label.
  report.Line(Label("size"), Grouped(facts.ExeSize) + " " + platform::AsciiLowerCase(Label("bytes")));
  report.Line(Label("publisher"), facts.Publisher);
  report.EndSection();
  report.Section(Label("instance"));
  report.Line(Label("name"), facts.ExeName);
  report.Line(Label("portable"), tmisc::YesNoTextTranslated(facts.Portable));
  report.Line(Label("system folder"), facts.SystemFolder);
  report.EndSection();
  report.Section(Label("infrastructure"));
  report.Raw(facts.Credits);
  report.EndSection();
  return report.Text();
}

std::string SystemReport(const tsysinfosystem& facts) {
  treporttext report;
  report.Section(Label("system"));
  std::string boot, up;
  // Without a dates object, boot and up time stay empty, but both lines are still written.
  if (tdates* dates = GetDates()) {
    dates->FormatDateTime(true, true, facts.BootTime, boot);
    dates->FormatDuration(true, " ", facts.UpTime, up);
  }
  report.Line(Label("boot", "time"), boot);
  report.Line(Label("up", "time"), up);
  report.Line(Label("threads"), Grouped(facts.Threads));
  report.Line(Label("virtual", "images"), Grouped(facts.Images));
  report.Line(Label("virtual", "animations"), Grouped(facts.Animations));
  report.Line(Label("virtual", "clicks"), Grouped(facts.Clicks));
  report.Line(Label("virtual", "key strokes"), Grouped(facts.KeyStrokes));
  report.Line(Label("file remaps"), Grouped(facts.FileRemaps));
  report.EndSection();
  report.Section(Label("timer"));
  // The bit width is spliced between two labels, giving for example "tick count 64-bit".
  report.Line(Label("tick count") + " 64-" + Label("bit"), Grouped(facts.Tick64));
  report.Line(Label("tick count") + " 32-" + Label("bit"), Grouped(facts.Tick32));
  // Under "active" the report shows the enabled slot count, and under "load" it shows the active
  // slot count.
  report.Line(Label("active"), Grouped(facts.TimersEnabled));
  report.Line(Label("load"), Grouped(facts.TimersActive));
  report.EndSection();
  ControlCounts(report, Label("virtual", "controls"), facts.ControlsLive, facts.ControlsCreated, facts.ControlsDestroyed);
  // Service counts reuse the control layout: live, registered and unregistered fill the active,
  // created and destroyed lines.
  ControlCounts(report, Label("system", "controls"), facts.ServicesLive, facts.ServicesRegistered,
                facts.ServicesUnregistered);
  if (facts.HasMainWindow) {
    report.Section(Label("miscellaneous"));
    report.Line(Label("dimensions"), std::to_string(facts.WindowWidth) + "x" + std::to_string(facts.WindowHeight));
    report.EndSection();
  }
  return report.Text();
}
