// vorantis-makelanguage: turns one language, written as a custom-translation work text, into the
// language.llf the language page carries and installs. The work text gives the pairs ("[ORG]>"
// original, "[NEW]>" translation) and, by default, the name ("[Language]>"), the notes
// ("[Acknowledgement]>") and the flag picture ("[TEP]>"); options override each.
//
//   vorantis-makelanguage [--name NAME] [--notes FILE] [--flag FILE] WORKTEXT OUTPUT
//
// Files are read and written as bytes (Windows-1252). Originals without a translation are left
// out; a repeated original (ignoring ASCII case) keeps its first translation.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "translation/language.h"
#include "translation/suptrans.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailed = 1;

int Usage() {
  std::fputs("usage: vorantis-makelanguage [--name NAME] [--notes FILE] [--flag FILE] WORKTEXT OUTPUT\n",
             stderr);
  return kUsageError;
}

bool ReadInput(const std::string& argument, std::string& data) {
  if (platform::ReadWholeFile(platform::Utf8ToCp1252(argument), data) == platform::FileStatus::Ok)
    return true;
  std::fprintf(stderr, "vorantis-makelanguage: cannot read %s\n", argument.c_str());
  return false;
}

// A picture or notes file usually ends with the editor's line break; the text itself does not.
std::string WithoutTrailingLineBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct Options {
  const char* name = nullptr;
  const char* notes = nullptr;
  const char* flag = nullptr;
  std::vector<std::string> files;
};

bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char** target = arg == "--name" ? &options.name
                          : arg == "--notes" ? &options.notes
                          : arg == "--flag"  ? &options.flag
                                             : nullptr;
    if (target) {
      if (i + 1 >= argc) return false;
      *target = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return false;
    } else {
      options.files.emplace_back(arg);
    }
  }
  return options.files.size() == 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) return Usage();

  std::string text;
  if (!ReadInput(options.files[0], text)) return kFailed;
  const tworktext work = ReadWorkText(text, nullptr);

  auto language = std::make_unique<TLanguage>();
  language->Name = options.name ? platform::Utf8ToCp1252(options.name) : work.Language;
  language->Notes = work.Acknowledgement;
  language->Picture = work.Picture;
  if (options.notes && !ReadInput(options.notes, language->Notes)) return kFailed;
  if (options.flag && !ReadInput(options.flag, language->Picture)) return kFailed;
  language->Notes = WithoutTrailingLineBreaks(language->Notes);
  language->Picture = WithoutTrailingLineBreaks(language->Picture);
  if (language->Name.empty()) {
    std::fputs("vorantis-makelanguage: the language has no name (\"[Language]>\" or --name)\n", stderr);
    return kFailed;
  }

  std::unordered_set<std::string> seen;
  for (const tworktext::Entry& entry : work.Entries) {
    if (entry.Original.empty() || entry.NewText.empty()) continue;
    if (!seen.insert(platform::AsciiUpperCase(entry.Original)).second) {
      std::fprintf(stderr, "vorantis-makelanguage: repeated original kept once: %s\n",
                   platform::Cp1252ToUtf8(entry.Original).c_str());
      continue;
    }
    if (!language->AddItem(entry.Original, entry.NewText)) {
      std::fprintf(stderr, "vorantis-makelanguage: more than %d translations\n", TLanguage::kMaxItems);
      return kFailed;
    }
  }

  const std::string output = platform::Utf8ToCp1252(options.files[1]);
  if (platform::ReplaceFile(output, language->SaveToData()) != platform::FileStatus::Ok) {
    std::fprintf(stderr, "vorantis-makelanguage: cannot write %s\n", options.files[1].c_str());
    return kFailed;
  }
  std::printf("%s: %s, %d translations\n", options.files[1].c_str(),
              platform::Cp1252ToUtf8(language->Name).c_str(), language->ItemCount());
  return 0;
}
