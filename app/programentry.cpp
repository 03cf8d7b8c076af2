// The process entry and the program units' initialisation and finalisation.
#include "app/programentry.h"

#include <cstdlib>

#include "foundation/labels.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "platform/loop.h"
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
  if (!h.Halt) {
    h.Halt.Set([] {
      FinaliseProgramUnits();
      std::exit(0);
    });
  }
}

}  // namespace

void InitialiseProgramUnits() {
  if (unitsInitialised) return;
  unitsInitialised = true;
  unitsFinalised = false;
  // The packed-data unit, the first framework unit, the language unit and the second
  // framework unit, each starting with the global start-up (only the first call works).
  GlobalStartup();
  GlobalStartup();
  FillServerColumnCaptions();
  GlobalStartup();
  GlobalStartup();
  FillSharedLabels();
}

void FinaliseProgramUnits() {
  if (unitsFinalised) return;
  unitsFinalised = true;
  // Reverse order; each unit's Shutdown is a no-op once the program has shut down, and the
  // packed-data unit releases the start marker last.
  Shutdown();
  ReleaseLabels();
  Shutdown();
  Shutdown();
  Shutdown();
  StartMarker.clear();
}

void StartProgram() {
  if (entryDone) return;
  entryDone = true;
  try {
    FoundationHooksSlots().CreateMainWindow();
  } catch (...) {
  }
}

int ProgramEntry() {
  InstallApplicationHooks();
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
