// Translating interface texts against a 4000-entry language: a cache hit, a found text, one
// with a hot letter, an unknown text and a three-line text, beside a std::unordered_map lookup
// with an ASCII case-insensitive hash and the C library's message catalogues (dgettext on a
// .mo file with the same pairs).
#include <benchmark/benchmark.h>

#include <libintl.h>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/text.h"
#include "translation/multilingual.h"

namespace {

constexpr int kEntries = 4000;
constexpr int kRotation = 64;  // texts cycled through, so every call misses the one-text cache

std::string Original(int i) { return "Interface text number " + std::to_string(i); }
std::string Translated(int i) { return "Oberflaechentext Nummer " + std::to_string(i); }
std::string Unknown(int i) { return "Never translated " + std::to_string(i); }

// The program's services in a private home, without the scheduler's heartbeat thread.
class Table {
 public:
  // HOME and XDG_DATA_HOME are changed before the program state and registry are reset and the
  // table is fetched, so any path taken from the environment points into the private folder; the
  // 4000 pairs are set here, outside every timed loop.
  Table() {
    home_ = std::filesystem::temp_directory_path() / ("vorantis-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    ResetProgramState();
    ResetRegistry();
    AppState = AppCloseRequested;
    table_ = GetMultilingual();
    for (int i = 0; i < kEntries; ++i) table_->SetText(Original(i), Translated(i));
  }
  ~Table() {
    FreeRegisteredServices();
    ResetRegistry();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  tmultilingual* operator->() const { return table_; }

 private:
  std::filesystem::path home_;
  tmultilingual* table_ = nullptr;
};

// Built on the first call from any translation benchmark and kept until the program exits, so the
// entries are loaded once for all five.
Table& SharedTable() {
  static Table table;
  return table;
}

std::vector<std::string> Texts(std::string (*make)(int)) {
  std::vector<std::string> texts;
  // With 4000 / 64 = 62 the indices are 7, 69, 131 and so on up to 3913, all below 4000, so every
  // Original text made here is in the table.
  for (int i = 0; i < kRotation; ++i) texts.push_back(make(i * (kEntries / kRotation) + 7));
  return texts;
}

// A found text with a hot letter, as menu items and buttons carry.
std::vector<std::string> MarkedTexts() {
  std::vector<std::string> texts = Texts(Original);
  for (std::string& text : texts) text = "&" + text;
  return texts;
}

std::vector<std::string> ThreeLineTexts() {
  std::vector<std::string> texts;
  // Each part is a table entry (i, i + 1000 and i + 2000 for i from 0 to 63), the second followed
  // by a colon and the third by a period, joined by CR LF.
  for (int i = 0; i < kRotation; ++i)
    texts.push_back(Original(i) + "\r\n" + Original(i + 1000) + ":\r\n" + Original(i + 2000) + ".");
  return texts;
}

void Run(benchmark::State& state, const std::vector<std::string>& texts) {
  Table& table = SharedTable();
  std::string result;
  size_t i = 0;
  for (auto _ : state) {
    table->Translate(texts[i], result, kTranslateInterface);
    benchmark::DoNotOptimize(result.data());
    // Wraps round the list: with a single text every call asks for the same one, with 64 no two
    // consecutive calls repeat a text.
    if (++i == texts.size()) i = 0;
  }
}

void TranslateCacheHit(benchmark::State& state) { Run(state, {Original(1234)}); }
void TranslateFound(benchmark::State& state) { Run(state, Texts(Original)); }
void TranslateMarked(benchmark::State& state) { Run(state, MarkedTexts()); }
void TranslateUnknown(benchmark::State& state) { Run(state, Texts(Unknown)); }
void TranslateThreeLines(benchmark::State& state) { Run(state, ThreeLineTexts()); }
BENCHMARK(TranslateCacheHit);
BENCHMARK(TranslateFound);
BENCHMARK(TranslateMarked);
BENCHMARK(TranslateUnknown);
BENCHMARK(TranslateThreeLines);

struct FoldedHash {
  size_t operator()(const std::string& s) const {
    size_t h = 1469598103934665603ull;
    // Every byte is folded through AsciiUpper before the xor and multiply, so texts differing only
    // in ASCII case hash alike, as they must for FoldedEqual to treat them as one key.
    for (char c : s) h = (h ^ static_cast<unsigned char>(platform::AsciiUpper(c))) * 1099511628211ull;
    return h;
  }
};
struct FoldedEqual {
  bool operator()(const std::string& a, const std::string& b) const {
    return platform::AsciiSameText(a, b);
  }
};

void UnorderedMap(benchmark::State& state, std::string (*make)(int)) {
  // The map is filled before the loop, so only find is timed; unlike Translate it builds no result
  // string.
  std::unordered_map<std::string, std::string, FoldedHash, FoldedEqual> map;
  for (int i = 0; i < kEntries; ++i) map.emplace(Original(i), Translated(i));
  const std::vector<std::string> texts = Texts(make);
  size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(texts[i]);
    benchmark::DoNotOptimize(it);
    if (++i == texts.size()) i = 0;
  }
}
void UnorderedMapFound(benchmark::State& state) { UnorderedMap(state, Original); }
void UnorderedMapUnknown(benchmark::State& state) { UnorderedMap(state, Unknown); }
BENCHMARK(UnorderedMapFound);
BENCHMARK(UnorderedMapUnknown);

// A message catalogue in the .mo layout: the header, the two tables of (length, offset) pairs
// sorted by original, then the NUL-terminated strings.
void WriteCatalogue(const std::string& path) {
  // A std::map yields the pairs in byte order of the originals, the order the catalogue's lookup
  // relies on when there is no hash table; number 10 sorts before number 2, for instance.
  std::map<std::string, std::string> pairs;
  for (int i = 0; i < kEntries; ++i) pairs.emplace(Original(i), Translated(i));
  const uint32_t n = static_cast<uint32_t>(pairs.size());
  // The header is seven 4-byte words, 28 bytes, and each table holds n pairs of 8 bytes, so with n
  // = 4000 the translation table starts at 32028 and the strings at 64028.
  const uint32_t originals = 28, translations = originals + 8 * n;
  uint32_t offset = translations + 8 * n;
  std::vector<uint32_t> words = {0x950412de, 0, n, originals, translations, 0, offset};
  std::string strings;
  std::vector<uint32_t> origTable, transTable;
  for (const auto& [o, t] : pairs) {
    origTable.push_back(static_cast<uint32_t>(o.size()));
    origTable.push_back(offset + static_cast<uint32_t>(strings.size()));
    strings += o + '\0';
  }
  for (const auto& [o, t] : pairs) {
    transTable.push_back(static_cast<uint32_t>(t.size()));
    transTable.push_back(offset + static_cast<uint32_t>(strings.size()));
    strings += t + '\0';
  }
  words.insert(words.end(), origTable.begin(), origTable.end());
  words.insert(words.end(), transTable.begin(), transTable.end());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
  out << strings;
}

void Gettext(benchmark::State& state, std::string (*make)(int)) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("vorantis-bench-mo-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "de" / "LC_MESSAGES");
  WriteCatalogue((root / "de" / "LC_MESSAGES" / "vbench.mo").string());
  // The C library ignores LANGUAGE while the messages locale is plain C, so another locale must be
  // set for LANGUAGE=de to choose the catalogue.
  if (!std::setlocale(LC_ALL, "C.UTF-8")) {
    state.SkipWithError("the C.UTF-8 locale is missing");
    return;
  }
  setenv("LANGUAGE", "de", 1);
  bindtextdomain("vbench", root.c_str());
  // One known pair is checked first: if the catalogue was not taken, dgettext returns its argument
  // and the loop would time only misses.
  if (std::string(dgettext("vbench", Original(7).c_str())) != Translated(7)) {
    state.SkipWithError("the catalogue was not taken");
    return;
  }
  const std::vector<std::string> texts = Texts(make);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dgettext("vbench", texts[i].c_str()));
    if (++i == texts.size()) i = 0;
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
void GettextFound(benchmark::State& state) { Gettext(state, Original); }
void GettextUnknown(benchmark::State& state) { Gettext(state, Unknown); }
BENCHMARK(GettextFound);
BENCHMARK(GettextUnknown);

}  // namespace

BENCHMARK_MAIN();
