// Reads an installed language pair the way the family does: language.llf through the language
// file reader and language.ll2 through the translation table. Exit 0 when both read and hold
// the same language pair for pair; the language's name is printed.
//   langcheck <language.llf> <language.ll2>
#include <cstdio>
#include <string>

#include "foundation/rootobject.h"
#include "platform/files.h"
#include "translation/language.h"
#include "translation/multilingual.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: langcheck <language.llf> <language.ll2>\n");
    return 2;
  }
  std::string llfData, ll2Data, error;
  if (platform::ReadWholeFile(argv[1], llfData) != platform::FileStatus::Ok ||
      platform::ReadWholeFile(argv[2], ll2Data) != platform::FileStatus::Ok) {
    std::fprintf(stderr, "cannot read the files\n");
    return 1;
  }
  TLanguage llf;
  if (!llf.LoadFromData(llfData)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], llf.Error.c_str());
    return 1;
  }
  auto ll2 = CreatePlain<tmultilingual>();
  if (!ll2->LoadFromText(ll2Data, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
    return 1;
  }
  bool same = ll2->Name == llf.Name && ll2->Count() == llf.ItemCount();
  for (int i = 0; same && i < llf.ItemCount(); ++i)
    same = ll2->Original(i) == llf.Item(i).Original && ll2->TranslationOf(i) == llf.Item(i).Translation;
  if (!same) {
    std::fprintf(stderr, "the two files hold different languages\n");
    return 1;
  }
  std::printf("%s\n", llf.Name.c_str());
  return 0;
}
