// Opening a file in the desktop or starting a program, never through a shell; and calling a
// notify event without letting what it raises escape.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Opens file in the desktop (no parameters), or starts it as a program with the parameters
// split like a command line (double quotes group). False when nothing could be started.
bool RunFile(std::string_view file, std::string_view parameters);
// RunFile for what the user asked to open: when no program opens it (the desktop's opener is
// not installed, or it ends with a failure soon after), the user is told so through
// FoundationHooks::ShowError, with the file, folder or address whole on its own line; a
// program that cannot be started gives the translated "Task failed" and its name. The result
// is whether something was started.
bool RunFileOrSay(std::string_view file, std::string_view parameters);
// The parameter text as an argument list: blanks separate, double quotes group.
std::vector<std::string> SplitCommandLine(std::string_view parameters);

// Calls a notify event (the same type as TNotifyEvent) with sender when one is set; whatever
// it raises is swallowed.
void CallNotify(void* sender, const std::function<void(void* sender)>& method);
