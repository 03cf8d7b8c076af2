// The process-wide services between the tests of one process. Emptying the registry alone
// forgets the services a test made without freeing them: their slots keep the objects, and
// the next test's getters hand them out, with the timers they hold on a scheduler that ticks
// on no clock of that test, the settings of an earlier test's home, and the state that test
// left in them. A test that makes services, or may meet those of the test before it, starts
// and ends with FreeServices.
#pragma once

#include <gtest/gtest.h>

#include "foundation/program.h"
#include "foundation/rootobject.h"

namespace testenv {

// Frees every live service through the shutdown's walk (their slots empty as they go), then
// empties the registry and its counters.
inline void FreeServices() {
  FreeRegisteredServices();
  ResetRegistry();
}

// For tests that use the services without any other set-up: each starts with none and with
// the program state of a new process, and frees what it made.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeServices();
    ResetProgramState();
  }
  void TearDown() override {
    FreeServices();
    ResetProgramState();
  }
};

}  // namespace testenv
