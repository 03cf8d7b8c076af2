// This process's resident memory as the kernel reports it, for the benchmarks that weigh a
// reader's or a page's memory.
#pragma once

#include <fstream>
#include <string>

namespace benchmemory {

// VmRSS or VmHWM of this process, in MB.
inline double StatusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
  return 0;
}

// Starts the peak afresh (writing 5 to clear_refs resets VmHWM to the present size).
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace benchmemory
