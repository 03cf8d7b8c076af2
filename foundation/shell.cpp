// Files opened and programs started through the desktop, and notify events called safely.
#include "foundation/shell.h"

#include <algorithm>
#include <new>

#include "foundation/hooks.h"
#include "platform/nothrow.h"
#include "platform/process.h"

std::vector<std::string> SplitCommandLine(std::string_view parameters) {
  std::vector<std::string> args;
  std::string cur;
  bool inQuotes = false, have = false;
  for (char c : parameters) {
    if (c == '"') {
      inQuotes = !inQuotes;
      have = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (have) args.push_back(std::move(cur));
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) args.push_back(std::move(cur));
  return args;
}

bool RunFile(std::string_view file, std::string_view parameters) {
  try {
    if (file.empty()) return false;
    std::string target(file);
    std::replace(target.begin(), target.end(), '\\', '/');
    if (parameters.empty()) return platform::OpenInShell(target);
    return platform::SpawnDetached(target, SplitCommandLine(parameters));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool RunFileOrSay(std::string_view file, std::string_view parameters) {
  if (RunFile(file, parameters)) return true;
  const FoundationHooks& h = FoundationHooksSlots();
  if (h.ShowError) {
    const std::string failed = h.Translate ? h.Translate("Task failed") : std::string("Task failed");
    h.ShowError(failed + "\r\n" + std::string(file));
  }
  return false;
}

void CallNotify(void* sender, const std::function<void(void* sender)>& method) {
  if (!method) return;
  platform::NoThrow([&] { method(sender); });
}
