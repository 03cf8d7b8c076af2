// The running executable and the shell: where the program lives, opening a file or an
// address in the user's desktop, and starting another program detached. Nothing here runs a
// shell; arguments go to the new process as a list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The running executable's full path as the system spells it (from /proc/self/exe).
std::string ExecutablePath();

// Starts program (searched on PATH when it has no "/") with the given arguments, detached:
// the caller does not wait and the child is reaped. False when it could not be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args);

// Opens a file, folder or address with the desktop's handler (xdg-open).
bool OpenInShell(const std::string& target);

// Tests replace the spawner to record what would have been started; nullptr restores it.
using Spawner = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
void SetSpawner(Spawner spawner);

}  // namespace platform
