// The process entry and the program units' initialisation and finalisation.
#include "app/programentry.h"

#include <cstdlib>
#include <iterator>

#include "app/alertaudio.h"
#include "app/mainwindow.h"
#include "app/pagekinds.h"
#include "app/picturekinds.h"
#include "app/packedblocks.h"
#include "app/pg.h"
#include "app/programfiles.h"
#include "app/sysinfo.h"
#include "app/vorlanguages.h"
#include "foundation/labels.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "platform/loop.h"
#include "platform/nothrow.h"
#include "toolkit/hooks.h"
#include "toolkit/factory.h"
#include "app/hooks.h"
#include "toolkit/dlg.h"
#include "translation/multilingual.h"

namespace {

bool entryDone = false;
bool unitsInitialised = false;
bool unitsFinalised = false;

// The hooks this layer owns. Every subsystem that lands later installs its own alongside.
void InstallApplicationHooks() {
  FoundationHooks& h = FoundationHooksSlots();
  if (!h.TerminateApplication) h.TerminateApplication.Set([] { platform::MainLoop().Quit(); });
  if (!h.RunMessageLoop) h.RunMessageLoop.Set(RunApplicationLoop);
  InstallSchedulerHooks();
  InstallTranslationHooks();
  InstallStorageHooks();
  InstallMainWindowHooks();
  InstallLanguagePageHooks();
  // The program object serves the start-up phases, the scheme's program options, the help
  // line and the modal levels.
  InstallProgramObjectHooks();
  ToolkitHooks& t = ToolkitHooksSlots();
  // The message, question and prompt dialogs.
  InstallDialogHooks();
  AppHooks& a = AppHooksSlots();
  if (!a.QueryDialog) a.QueryDialog.Set([](const std::string& c, const std::string& t, int32_t s) { return QueryWithCaption(c, t, s); });
  if (!a.InputText) a.InputText.Set([](std::string& t, const std::string& c, const std::string& l, const std::string& ok) { return InputText(t, c, l, ok); });
  if (!a.Inform) a.Inform.Set([](const std::string& t) { return Inform(t); });
  if (!h.Halt) {
    h.Halt.Set([] {
      FinaliseProgramUnits();
      std::exit(0);
    });
  }
  if (!t.CreateControl) InstallFactoryHooks();
  AddSchemePageKinds();
  if (!a.EditText) a.EditText.Set([](const std::string& c, const std::string& l, std::string& t) { return TextEditDialog(c, l, t, true, 0); });
  AddPictureBrowserKinds();
  AddSysInfoKinds();
  // The main window's hooks fill the factory's slot first; the links of titles and tab strips
  // still need the factory's link maker.
  if (!t.MakeLink) InstallFactoryHooks();
  AddAlertAudioKinds();
  InstallSoundHooks();
}

// The program's units in their initialisation order. Every unit begins with the global
// start-up and ends with the shutdown, since any of them may be the first to start or the
// last to end; only the first start-up and the first shutdown do the work. A unit may add a
// step of its own after them. The packed-data unit, ended last, releases the start marker.
struct ProgramUnit {
  void (*initialise)();
  void (*finalise)();
};
constexpr ProgramUnit kProgramUnits[] = {
    {nullptr, [] { StartMarker.clear(); }},  // packed data
    {FillServerColumnCaptions, nullptr},     // first framework unit
    {nullptr, nullptr},                      // language
    {FillSharedLabels, ReleaseLabels},       // second framework unit
};

}  // namespace

void InitialiseProgramUnits() {
  if (unitsInitialised) return;
  unitsInitialised = true;
  unitsFinalised = false;
  for (const ProgramUnit& unit : kProgramUnits) {
    GlobalStartup();
    if (unit.initialise) unit.initialise();
  }
}

void FinaliseProgramUnits() {
  if (unitsFinalised) return;
  unitsFinalised = true;
  for (auto unit = std::rbegin(kProgramUnits); unit != std::rend(kProgramUnits); ++unit) {
    Shutdown();
    if (unit->finalise) unit->finalise();
  }
}

void StartProgram() {
  if (entryDone) return;
  entryDone = true;
  // The start pumps the loop (the splash's wait, the first paints): a close that arrives
  // meanwhile takes effect once the start is through, not under the objects it still uses.
  const ShutdownHold hold;
  platform::NoThrow([] { FoundationHooksSlots().CreateMainWindow(); });
}

int ProgramEntry() {
  InstallApplicationHooks();
  InstallPackedBlocks();
  // Termination signals become the application window's close and session-end messages;
  // this must happen before any thread starts.
  platform::MainLoop().HandleSignals();
  InitialiseProgramUnits();
  StartProgram();
  FoundationHooksSlots().RunMessageLoop();
  Shutdown();
  FinaliseProgramUnits();
  return 0;
}

void ResetProgramEntry() {
  entryDone = false;
  unitsInitialised = false;
  unitsFinalised = false;
}
