// A fresh process state for the translation tests: an empty service registry, a temporary
// home (so the data folder is empty), and a scheduler without its heartbeat thread.
#pragma once

#include <gtest/gtest.h>

#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "tests/support/services.h"
#include "tests/support/testenv.h"

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    // A scheduler created while the program is not running starts no heartbeat thread; the
    // tables' statistics timers are driven by hand here.
    AppState = AppCloseRequested;
  }
  void TearDown() override {
    FreeRegisteredServices();
    ResetRegistry();
    ResetProgramState();
  }
  testenv::ScopedHome home;
};
