// The process entry and the program units' initialisation and finalisation.
#include "app/programentry.h"

#include <iterator>

#include "app/packedblocks.h"
#include "foundation/labels.h"
#include "foundation/program.h"
#include "platform/loop.h"
#include "platform/nothrow.h"

namespace {

bool entryDone = false;
bool unitsInitialised = false;
bool unitsFinalised = false;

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
