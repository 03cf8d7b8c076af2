// The maker's web pages and the sibling programs.
#include "app/siblings.h"

#include <filesystem>
#include <vector>

#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "foundation/scramble.h"
#include "foundation/shell.h"
#include "platform/text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

// The six addresses as the string scrambler leaves them: the maker's home page, downloads,
// support, news, contact, and the base of the product pages.
const char* const kScrambledAddresses[6] = {
    " \xD1""\x0F""5\xEF""\xA6""\xF8""(\xEF""''\xC4""\xFC"" \x16""\xF1""\xF6""\x18""\xF9""\xC9""\xAF""\xBA""\xCC""\xB8""\x98""rx\xA2""\xEC""\xC0""\xBA""v\xCD""\xD4""\xAB""\xB5""\xD3""\xBE""\xB4""t\xBD""\xC0""\x86""\xA5""\xB9""\xDF""\xDA""x",
    ")\xED""\x12""+\x18""\xCC""/\x13""\xE9""%\xEA""\x1B""A\x1C""\xBA""\xF3""\x1A""\x19""\xB3""\xDE""\xF1""\xE2""\xDD""/\x1A""\x10""\xF8""\x1A""\xCB""\xBD""\xC2""\xD3""\xBE""\x9B""c\x9C""\xEA""\xE6""\xCB""\x97""\xD3""\x9D""\xA8""\xB7""\xE5""\xA8""\x91""S\xA9""\xDB""\xC3""\xB1""\xC2""\xDF""\xB5""\x92""\xAD""\xBD""\xDA""\xB9""\xCD""\xA3""\xCE""\xD7""\xE2""\x83""",
    "\x19""\x11""\xF4""\x1F""\xEF""\xCF""\x17""1\xDD""\xC7""\xB3""\xDC""\xE1""\xAD""\xB6""\xB8""\xC1""\x83""\x81""\x90""\x9A""\xAF""\x9A""\xA7""\xA4""\xA7""\xBB""\xC2""\xBB""\xC7""\xCE""Q\x9D""\x9B""\xDA""\xA6""\xB2""\xB4""\xB3""x\xC5""\xD6""\x93""\xA8""\x92""\xEB""\xAD""q",
    "(\xAD""<F\xD8""\xE4""/\x12""\xE5""\xE5""\xF2""!\x1D""!\xEB""\x1A""#\xEA""\xDA""/\x1F""\xF6""\xE4""<\xFE""\x18""\xD9""\x8B""\xE7""\xDD""\xA1""\xD6""\x9B""b\x98""\xB8""\xEE""\xD1""s\xD8""\xCE""\xC1""\xC0""\xC4""\xCF""\xD4""s\xBD""\xE2""\xD0""\xA3""\xCA""\xC0""\x88""\xA2""\xD7""\x96""\xDA""\xD4""b",
    "3\xDE""\xF4""\xFF""\xDA""\xCF""\xF4""1\xE5""\xC7""\xE2""\x11""$\xE7""\xF7""\x18""P\xBC""\xF1"" \x13""\xF2""\xBB""\xF2"":\xD5""\xEE""\x16""\xFC""\xE3""\xB3""0\x0E"".\xC6"">%\xDF""\xBC""\xAD""\xA4""\xA3""\xC1""n\x81""\x98""\x9A""\xDE""\xC1""z\xAC""\xDA""\xBF""\xED""\x96""\xE6""\xC5""g\xB9""\xB9""\x94""\xD1""\x95""\xD5""\xB1""d\xAD""\x93""\xCF""\xBF""\xD6""\xAA""\xE7""\x94""",
    "\x1E""\xBA""\xED""C\xDE""\xB6""(P\xF3""\xD7""\xAF""\x0F""\xFB""\xD8""\xB2""E)\x98""\xA6""\xDA""\xA7""\xA8""\x94""\xA0""\xA6""\xAA""\xAB""\xBF""_\x9D""\x95""\xEC""\xC6""\xA2""\xA7""\xD3""e\x9A""\xD2""\xD2""\xE4""\xA3""\xA0""\xAD""`\xA2""\xA2""\xE8""\xB9""\xA2""\x93""\xD3""\xAA""d",
};

// Each row pairs a program's lower-case key with the category folder searched for it, both under
// the data folder and under the installed start-menu folder.
struct Sibling {
  const char* name;
  const char* category;
};

// The family's programs by their lower-case names, each with its category folder.
constexpr Sibling kSiblings[] = {
    {"vorantis", "system"},      {"lumenpad", "accessories"}, {"tallyclock", "accessories"},
    {"pixtern", "image tools"},  {"framewick", "image tools"}, {"mailwick", "communications"},
    {"chatterel", "communications"}, {"diskory", "tools"},    {"filemond", "tools"},
    {"sysvane", "system"},
};

// Numbers outside 1..6 restore an empty address, so nothing is opened for them.
void OpenWeb(int number) {
  const std::string address = WebAddress(number);
  if (!address.empty()) RunFileOrSay(address, "");
}

// A program file as this system runs it: a regular file with an execute bit.
bool IsProgramFile(const std::string& path) {
  // The existence check runs first, so a missing path fails before its status is read; a status
  // error also counts as not a program.
  if (!platform::FileExists(path)) return false;
  std::error_code ec;
  const auto perms = std::filesystem::status(platform::NativePath(path), ec).permissions();
  using std::filesystem::perms;
  // Any one of the three execute bits is enough: a file with mode 0744 passes on owner_exec alone.
  return !ec && (perms & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

// The plain key is tried before key + "~", so when both files exist the plain one wins. path is
// written only on success, with the resolved spelling.
bool FindIn(const std::string& folder, const std::string& key, std::string& path) {
  // An empty folder name, such as an unset standalone root, fails here before any candidate path
  // is built.
  if (folder.empty() || !IsDirectory(folder)) return false;
  const std::string base = AddTrailingBackslash(folder);
  for (const std::string& candidate : {base + key, base + key + "~"}) {
    if (IsProgramFile(candidate)) {
      path = platform::ResolvePath(candidate);
      return true;
    }
  }
  return false;
}

// Always returns false, so callers can write "return Fail(...)" or "RunFile(...) || Fail(...)".
// Without a ShowError hook the failure shows nothing. The name is title-cased and the error text
// is translated.
bool Fail(const std::string& name, const std::string& error) {
  if (FoundationHooksSlots().ShowError)
    FoundationHooksSlots().ShowError(tgeneral::TitleCase(name) + " " + TranslateText(error));
  return false;
}

}  // namespace

std::string WebAddress(int number) {
  // Numbers 1..6 map to array indices 0..5; number 6 is the base of the product pages.
  if (number < 1 || number > 6) return {};
  std::string plain;
  ScrambleText(kScrambledAddresses[number - 1], 0, plain);
  return plain;
}

void OpenWebLink1() { OpenWeb(1); }
void OpenWebLink2() { OpenWeb(2); }
void OpenWebLink3() { OpenWeb(3); }
void OpenWebLink4() { OpenWeb(4); }
void OpenWebLink5() { OpenWeb(5); }

// The page name is appended to the restored base; an empty base opens nothing.
void OpenProductWebPage() {
  const std::string base = WebAddress(6);
  if (!base.empty()) RunFileOrSay(base + "vor.html", "");
}

bool FindSiblingProgram(const std::string& name, std::string& path, bool alsoInstalled) {
  // Cleared first, so every failed search leaves path empty.
  path.clear();
  // For example "Tools/Diskory.bin" gives the file part "Diskory.bin", then "Diskory", then the
  // key "diskory".
  const std::string key = platform::AsciiLowerCase(tgeneral::StripExtension(platform::FileNamePart(name)));
  const char* category = nullptr;
  // There is no break, but the table's ten keys are distinct, so at most one row matches.
  for (const Sibling& s : kSiblings)
    if (key == s.name) category = s.category;
  if (!category || key.empty()) return false;
  // Standalone mode means StandaloneRoot is non-empty. The root is searched before the data
  // folder's category folder.
  const bool standalone = !StandaloneRoot.empty();
  if (standalone && FindIn(StandaloneRoot, key, path)) return true;
  if (FindIn(GetDataFolderEx(category, false), key, path)) return true;
  // The installed folder is searched only when both alsoInstalled and standalone mode hold.
  // Outside standalone mode the data folder is the last place tried.
  return alsoInstalled && standalone && FindIn(GetStartMenuMakerFolderEx(category, false), key, path);
}

bool LaunchSiblingProgram(const std::string& name, const std::string& fileArgument, bool alsoInstalled) {
  // This name, matched in any case, bypasses the table and opens the folder part of the normalized
  // argument. A file argument therefore opens its containing folder.
  if (platform::AsciiLowerCase(name) == "my computer") {
    const std::string folder = platform::FolderPart(platform::NormalizePath(fileArgument));
    if (folder.empty() || !IsDirectory(folder)) return Fail(name, "Path not found");
    // A failed RunFile is reported as "Unexpected error".
    return RunFile(folder, "") || Fail(name, "Unexpected error");
  }
  std::string path;
  if (!FindSiblingProgram(name, path, alsoInstalled)) return Fail(name, "Not found");
  // The argument goes to the program as one item of its argument list, whatever it holds.
  std::vector<std::string> args;
  // An argument that names no existing path is dropped, and the program then starts with no
  // arguments.
  if (!fileArgument.empty() && platform::PathExists(fileArgument)) args.push_back(fileArgument);
  // A failed spawn is reported as "Not found", the same as a failed search.
  if (!platform::SpawnDetached(platform::NativePath(path), args)) return Fail(name, "Not found");
  return true;
}
