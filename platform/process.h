// The running executable and the shell: where the program lives, opening a file or an
// address in the user's desktop, and starting another program detached. Nothing here runs a
// shell; arguments go to the new process as a list.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The running executable's full path as the system spells it (from /proc/self/exe).
std::string ExecutablePath();

// Starts program (searched on PATH when it has no "/") with the given arguments, detached:
// the caller does not wait and the child is reaped. False when it could not be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args);

// Opens a file, folder or address with the desktop's handler (xdg-open). False when the
// opener cannot be started (it is not installed). A started opener may still find no program
// for the target: when it ends with a failure within a few seconds, failed runs from the
// loop. An opener that waits for the program it started is not watched beyond that.
bool OpenInShell(const std::string& target, std::function<void()> failed = nullptr);

// A desktop entry (the Linux stand-in for a shell link): starting it runs program with args
// in workingFolder. Texts are program text (Windows-1252); the file is written in UTF-8.
struct DesktopEntry {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  std::string workingFolder;
};

// Writes the entry as an application launcher at path (atomically). Every argument of the
// command line is quoted and escaped, so no text in it can change what runs.
bool WriteDesktopEntry(const std::string& path, const DesktopEntry& entry);
// The Exec line's value for program and args, as WriteDesktopEntry writes it (UTF-8).
std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& args);

// Keeps blocks below 32 MB in the heap and up to 64 MB of freed heap top before returning
// memory to the system; larger blocks are mapped for themselves and go back to the system as
// soon as they are freed. A 16 MB picture unpacked again and again then reuses its memory,
// and a 50 MB one leaves nothing behind once it is gone.
void TuneAllocator();

// Asks the system to back a freshly mapped block (32 MB and more) with huge pages where it
// can, before the block is first written: its first touch then costs one fault per 2 MB rather
// than one per 4 KB page, which on a virtual machine is most of the price of a fresh 100 MB
// result. Smaller blocks are left alone. Nothing changes in what the block holds.
void AdviseLargeBlock(void* data, size_t size);

// Empties text and gives it room for size bytes in a block of its own, advised as above
// before anything is written, so that a large text built piece by piece touches fresh memory
// cheaply, and only as far as it is filled.
void ReserveFresh(std::string& text, size_t size);

// Tests replace the spawner to record what would have been started; nullptr restores it.
using Spawner = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
void SetSpawner(Spawner spawner);

}  // namespace platform
