// LocalIpNumber and LocalIpText (foundation/program.h), looked up off the start path: the
// resolver can stall for seconds on a badly configured network, and the window does not wait
// for it. The look-up runs in a thread of its own; the scheduler's tick in the main thread
// takes its answer, so the two values are only ever written in the main thread.
#pragma once

// Starts the look-up; until its answer arrives both values stay as they are (0 and empty at
// start-up). Main thread only.
void StartLocalIpLookup();
