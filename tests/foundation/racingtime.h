// A racing clock (every reading 200 ms after the last) for the length of a scope, for the tests
// of the paced progress reports.
#pragma once

#include "codec_fixtures.h"
#include "foundation/fixed4.h"
#include "platform/clock.h"
#include "support/services.h"

namespace codecfix {

// The pacing compares the tick time with that of the last report, which the shared general
// service keeps: both start afresh, or a service made on a clock an earlier test left further
// on holds every report of the scope back.
class RacingTime {
 public:
  RacingTime() { Restart(); }
  ~RacingTime() { Restart(); }
  RacingTime(const RacingTime&) = delete;
  RacingTime& operator=(const RacingTime&) = delete;

 private:
  static void Restart() {
    testenv::FreeServices();
    ResetTickTime();
  }
  RacingClock clock_;
  platform::ScopedClock scoped_{clock_};
};

}  // namespace codecfix
