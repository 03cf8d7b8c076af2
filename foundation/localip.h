// The local host's address, looked up off the start path: the
// resolver can stall for seconds on a badly configured network, and the window does not wait
// for it. The look-up runs in a thread of its own; the scheduler's tick in the main thread
// takes its answer, so the two values are only ever written in the main thread.
#pragma once

#include <cstdint>
#include <string>

extern uint32_t LocalIpNumber;   // the local host's IPv4 address (first byte = first part)
extern std::string LocalIpText;  // the same as dotted text

// Starts the look-up; until its answer arrives both values stay as they are (0 and empty at
// start-up). Main thread only.
void StartLocalIpLookup();
