// Files opened and programs started through the desktop, and notify events called safely.
#include "foundation/shell.h"

#include <algorithm>
#include <new>

#include "foundation/hooks.h"
#include "platform/files.h"
#include "platform/nothrow.h"
#include "platform/process.h"

namespace {

std::string TranslatedText(const char* text) {
  const FoundationHooks& h = FoundationHooksSlots();
  return h.Translate ? h.Translate(text) : std::string(text);
}

void SayError(const std::string& text) {
  const FoundationHooks& h = FoundationHooksSlots();
  if (h.ShowError) h.ShowError(text);
}

// No program on this system opens the target: the desktop's opener is not installed, or it
// found nothing for this kind of target. The target is named whole on a line of its own.
void SayNothingOpens(const std::string& target) {
  const char* what = "No program on this computer opens files of this type";
  if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0)
    what = "No program on this computer opens web addresses";
  else if (platform::FolderExists(target))
    what = "No program on this computer opens folders";
  SayError(TranslatedText(what) + "\r\n" + target);
}

// RunFile, where an opener that finds no program for the target says so through nothingOpens.
bool Start(std::string_view file, std::string_view parameters, std::function<void()> nothingOpens) {
  try {
    if (file.empty()) return false;
    std::string target(file);
    std::replace(target.begin(), target.end(), '\\', '/');
    if (parameters.empty()) return platform::OpenInShell(target, std::move(nothingOpens));
    return platform::SpawnDetached(target, SplitCommandLine(parameters));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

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

bool RunFile(std::string_view file, std::string_view parameters) { return Start(file, parameters, nullptr); }

bool RunFileOrSay(std::string_view file, std::string_view parameters) {
  if (!parameters.empty() || file.empty()) {
    if (RunFile(file, parameters)) return true;
    platform::NoThrow([&] { SayError(TranslatedText("Task failed") + "\r\n" + std::string(file)); });
    return false;
  }
  return platform::NoThrow(
      [&] {
        // The target as the user knows it, also when the opener only says so later.
        const std::string shown(file);
        if (Start(file, {}, [shown] { platform::NoThrow([&] { SayNothingOpens(shown); }); })) return true;
        SayNothingOpens(shown);
        return false;
      },
      false);
}

void CallNotify(void* sender, const std::function<void(void* sender)>& method) {
  if (!method) return;
  platform::NoThrow([&] { method(sender); });
}
