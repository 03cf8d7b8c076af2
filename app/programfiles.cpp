// Help files, the support package, the installed copy with its autostart entry, and deleting
// the program.
#include "app/programfiles.h"

#include <filesystem>
#include <random>
#include <vector>

#include "app/hooks.h"
#include "app/html.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/labels.h"
#include "foundation/mt.h"
#include "foundation/packeddata.h"
#include "foundation/program.h"
#include "foundation/programstate.h"
#include "foundation/rootobject.h"
#include "foundation/storage.h"
#include "foundation/shell.h"
#include "platform/text.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/strings.h"

namespace {

constexpr char kDownloadBase[] = "https://www.kestrum.example/downloads/";
constexpr char kClassification[] = "Freeware, language utility for the program family";
// The reinstall question, kept scrambled like the program's other built-in sentences.
constexpr char kScrambledReinstallQuestion[] =
    ">\xCE""\x1F""C\x0F""\xB1""5\x12""\xC7""\xF6""\xBF""\xDD"".\xF4""\xEC""\x0E""\xFE""\xE0""\xB6"" G\xD6""\xBD""7\x1D""\xD4""\xE9""\xE0""\x1F""\xCD""\xF3""#\xFD""\x1E""\xCF""\x1B""\xF9""\xE6""\xBA""(C\xDC""\xB1""<\xE3""\xCD""\xC8""\xE3""\xF6""\x96""\xBB""\xCF""\xC8""\xA3""\xDB""\x94""\xB7""\xBE""d\x98""\xBE""\xB3""\x8A""\xB5""\xAA""\xB8""\xA6""\xC7""\xDF""\xAC""c\xD0""\xB0""\x90""\xC9""\x97""j\\\xD7""\xB7""\xB0""\xCA""\xBD""\xB5""\xBA""dR\xCB""\xD0""\x91""\x98""\xD8""\xE2""OW\x93""\xCB""\xA7""\xCA""\xDB""\xCC""\x95""\xDA""S\xAC""\xC0""\xA8""D\xB9""\xC3""\xDC""\xB5""\xA4""\xBA""\xA9""\x81""\x99""X\xAE""\xCF""\xAC""\x94""\xCD""\x92""\xB1""T\xD8""\xBC""\xAD""\x85""\xB6""\xB9""\xB3""\x9D""\xA5""x\xC9""\x9C""\xA6""\xD8""\xD0""\x87""\xB0""C\xD6""\xAC""\xBB""\xD8""\xBF""\\\x87""\x9C""\xB9""\xC6""\xB3""";

void ShowError(const std::string& text) {
  if (FoundationHooksSlots().ShowError) FoundationHooksSlots().ShowError(text);
}

// Holds the help files this process wrote and removes them when the services are freed, so a
// second copy of the program never removes the files of the first.
class thelpfiles : public trootobject {
 public:
  ~thelpfiles() override {
    for (const std::string& f : written_) platform::DeleteFile(f);
  }
  void Add(const std::string& file) {
    for (const std::string& f : written_)
      if (f == file) return;
    written_.push_back(file);
  }

 private:
  std::vector<std::string> written_;
};
ServiceSlot<thelpfiles> HelpFilesSlot;

std::string NetworkCodes(bool asHtml) {
  tgeneral* g = GetGeneral();
  const std::string title = TranslateTitlePhraseText("network codes", SharedLabel("network") + " " + SharedLabel("codes"));
  std::string list, cells;
  for (int32_t code = 0; g && code < g->StatusCodeRange(); ++code) {
    std::string text;
    if (!g->StatusText(code, text)) continue;
    list += std::to_string(code) + " = " + text + "\r\n";
    if (!cells.empty()) cells += '\0';
    cells += std::to_string(code);
    cells += '\0';
    cells += text;
  }
  if (!asHtml) return title + "\r\n" + list;
  std::string table;
  thtmltemplate::TitledTable(title, "", table, 5, -100, 2, 2, true, false, false, false, '\0', cells);
  return title + "\r\n[html]" + table + "[/html]";
}

bool PackagePresent() {
  return !PackedBlock(3).Empty() || !PackedBlock(4).Empty() || !PackedBlock(5).Empty();
}

std::string RunningExecutable() {
  return FoundationHooksSlots().ExecutablePath ? FoundationHooksSlots().ExecutablePath()
                                               : platform::ExecutablePath();
}

}  // namespace

std::string BuildHelp(const std::string& helpText, bool asHtml) {
  std::string text = helpText;
  const std::pair<const char*, std::string> fills[] = {
      {"<programname>", ProductNameConst},
      {"<programstartbutton>", "Start > Programs > Kestrum > System"},
      {"<programclassification>", kClassification},
      {"<programdownload>", std::string(kDownloadBase) + "VOR.ZIP"},
      {"<programinformationpage>", std::string(kDownloadBase) + "VOR.HTM"},
      {"<programlink>", std::string(kDownloadBase) + "vor.html"},
      {"<programeula>", PackedBlock(6).Data()},
      {"<programnetworkcodes>", NetworkCodes(asHtml)},
  };
  for (const auto& [mark, value] : fills) tgeneral::ReplaceAll(text, mark, value);
  // Two blank lines end a topic and a third would be the next topic's title, which drops that
  // topic from the viewer: a fill that ends in a line end must not cost the topic after it.
  while (tgeneral::ReplaceAll(text, "\r\n\r\n\r\n\r\n", "\r\n\r\n\r\n")) {
  }
  if (asHtml) return TextToHtmlTopics(text);
  // The spacing mark is for the page only: the plain text shows a topic's title without it.
  tgeneral::ReplaceAll(text, " [nospacing]", "");
  tgeneral::ReplaceAll(text, "[nospacing]", "");
  return text;
}

std::string HelpFileName(bool plainText) {
  return GetDataFolder("System/Help/") + ProductName + (plainText ? ".TXT" : ".HTML");
}

void OpenHelpFile(bool plainText) {
  std::string error = "Out of memory";
  try {
    const std::string& help = PackedBlock(7).Data();
    if (help.empty()) {
      error = "Unexpected error";
    } else {
      const std::string content = BuildHelp(help, !plainText);
      const std::string path = HelpFileName(plainText);
      tio* io = GetIo();
      if (io && io->SaveToFile(path, content, error)) {
        if (thelpfiles* files = GetSingleton(HelpFilesSlot)) files->Add(path);
        // A help that cannot be opened says so itself, with the file it was written to.
        RunFileOrSay(path, "");
        error.clear();
      }
    }
  } catch (...) {
  }
  if (!error.empty()) ShowError(TranslateText(error));
}

bool VersionDiffers() {
  if (!PackagePresent()) return false;
  std::string stored;
  if (tio* io = GetIo()) io->LoadSnippet("ver", stored);
  return stored != kProgramVersion;
}

bool InstallPackage(std::string& error) {
  error = "Unexpected error";
  if (!PackagePresent()) return false;
  tio* io = GetIo();
  if (!io) return false;
  bool ok = true;
  for (int block = 3; block <= 5; ++block) {
    if (PackedBlock(block).Empty()) continue;
    int32_t entries = 0, done = 0;
    ok = io->ExtractContainer(PackedBlock(block).Data(), "", error,
                              ExtractTypeFolders | ExtractGoOn | ExtractTitleCase, entries, done);
  }
  // A failed extraction is tried again at the next start.
  if (ok) io->SaveSnippet("ver", kProgramVersion);
  return ok;
}

void ReinstallSupport(bool ask) {
  if (ask) {
    std::string question;
    ScrambleText(kScrambledReinstallQuestion, 0, question);
    const bool standalone = !StandaloneRoot.empty();
    std::string where = standalone ? TranslateTitleText("kestrum") + " > " + TranslateTitleText("files")
                                   : TranslateTitleText("start") + " > " + TranslateTitleText("programs") +
                                         " > " + TranslateTitleText("kestrum") + " > " +
                                         TranslateTitleText("files");
    // One whole question where the language has it: "*" stands for the location, which goes
    // on a line of its own, and the question mark is set as the language sets it. A language
    // without the question puts the location after its sentence.
    const std::string text =
        PutOnItsOwnLine(TranslatePhraseText(question + " *?", TranslateText(question) + "*" + PunctuationMark('?')), where);
    if (!AppHooksSlots().QueryDialog("", text, -60)) return;
  }
  std::string error;
  if (!InstallPackage(error)) ShowError(TranslateText(error));
}

void InstallCopy() {
  if (!StandaloneRoot.empty()) return;
  const std::string target = GetStartMenuMakerFolder("System") + ProductName;
  // Copying onto the running copy itself fails and leaves it as it is. A copy that already
  // holds the running executable's bytes is left as it is: every start would otherwise write
  // and flush the whole program again.
  const std::string running = RunningExecutable();
  if (!platform::SameContent(running, target) && tgeneral::CopyFileReplace(running, target)) {
    std::error_code ec;
    std::filesystem::permissions(platform::NativePath(target), std::filesystem::perms(0755), ec);
  }
  if (ShortcutTarget.empty() && platform::FileExists(target)) {
    ShortcutTarget = target;
    StartupShortcutPath = platform::StartupFolder() + ProductName + ".desktop";
  }
}

void CreateShortcut(bool create) {
  if (StartupShortcutPath.empty()) return;
  DeleteFileForced(StartupShortcutPath);
  if (!create) return;
  ForceFolders(platform::FolderPart(StartupShortcutPath));
  platform::DesktopEntry entry;
  entry.name = ProductName;
  entry.program = ShortcutTarget;
  entry.workingFolder = GetDataFolder("");
  platform::WriteDesktopEntry(StartupShortcutPath, entry);
}

// The running executable can be removed on this system, so no helper program is needed for it.
bool CanDeleteProgram() { return static_cast<bool>(MtSlot) && AppState == AppRunning && !DeleteOnExit; }

void DeleteProgram() {
  if (!CanDeleteProgram()) return;
  AppHooks& h = AppHooksSlots();
  std::string warning = TranslateText(
      "You have chosen to permanently delete this program (*) and all it's directly associated files "
      "(scheme, settings and core files).");
  tgeneral::ReplaceAll(warning, "*", ProductName);
  const std::string proceed = "Are you sure you wish to proceed with deletion";
  const std::string text = platform::Cp1252UpperCase(TranslateText("warning")) + PunctuationMark(':') + " " + warning +
                           "\r\n\r\n" + TranslatePhraseText(proceed + "?", TranslateText(proceed) + PunctuationMark('?'));
  if (!h.QueryDialog(TranslateTitleText("delete program"), text, -60)) return;
  std::random_device seed;
  std::mt19937 random(seed());
  std::string code;
  for (int i = 0; i < 4; ++i) code += char('0' + std::uniform_int_distribution<int>(0, 9)(random));
  std::string answer;
  const std::string caption = TranslateTitlePhraseText(
      "confirm delete program", TranslateTitleText("confirm") + " " + TranslateTitleText("delete program"));
  const bool typed = h.InputText(answer, caption,
                                 TranslateText("Type 4-digit code in box below") + " [" + code + "]",
                                 TranslateTitleText("c&onfirm"));
  if (!typed || answer != code) {
    h.Inform(TranslateSentenceText("Task cancelled"));
    return;
  }
  if (AppState != AppRunning || !BeginClose()) return;
  DeleteOnExit = true;
  if (tvirtualstorage* s = GetStorage()) s->DisableSaving();
  OwnFileList = std::make_unique<platform::TStringList>();
  CollectOwnFiles(OwnFileList.get());
  // Files of the program that the list above leaves behind: the help pages, the autostart
  // entry and the instance lock.
  const std::string help = GetDataFolderEx("System/Help/", false) + ProductName;
  OwnFileList->Add(help + ".TXT");
  OwnFileList->Add(help + ".HTML");
  if (!StartupShortcutPath.empty()) OwnFileList->Add(StartupShortcutPath);
  if (h.LockFileName) OwnFileList->Add(h.LockFileName());
  RequestProgramClose();
}
