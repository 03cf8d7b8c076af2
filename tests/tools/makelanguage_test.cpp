// The language maker run as a developer runs it, and the streams it writes read back by our own
// reader and by Free Pascal's.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/general.h"
#include "foundation/misc.h"
#include "foundation/scramble.h"
#include "platform/files.h"
#include "tests/support/testenv.h"
#include "translation/language.h"
#include "translation/languagekeys.h"

// Runs the language maker as a child process on work texts written into a per-test temporary
// folder, and checks its language file in two ways: loaded by TLanguage, and, where fpc is on
// PATH, printed as text objects by a Free Pascal converter compiled for each test, then parsed by
// ParseTextObjects and DecodeLiteral. RunProgram starts programs without a shell and sends
// standard output and error into one file, which is read back for failure messages.
// FreePascalReader extends MakeLanguage, so it shares Make, Load and the folder. Header keys are
// unscrambled under the master keys with kCipherAdd, and item texts under those keys with
// kCipherSubtract.
extern char** environ;

namespace {

// Runs a program with its arguments (no shell); its standard output and error go to output.
int RunProgram(const std::vector<std::string>& argv, const std::string& output) {
  // posix_spawnp wants a null-terminated array of char pointers; these point into argv's strings,
  // which stay alive through the call, and the const_cast only fits the declared type.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in order, so this dup2 comes after the open: descriptor 2 then joins the
  // output file, and error messages land in the same log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  // The p variant searches PATH when args[0] has no slash, so callers can pass a bare program
  // name; environ hands the test's own environment to the child.
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // A failed wait or a child ended by a signal gives -1, as a failed spawn does, and -1 never
  // equals the 0, 1 or 2 the tests expect.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string ReadFile(const std::string& path) {
  std::string data;
  platform::ReadWholeFile(path, data);
  return data;
}

void WriteFile(const std::string& path, const std::string& data) {
  // An ASSERT in a void helper ends only this helper: the fatal failure is recorded, but the
  // calling test goes on unless it checks HasFatalFailure.
  ASSERT_EQ(platform::ReplaceFile(path, data), platform::FileStatus::Ok) << path;
}

std::string Unscramble(std::string_view data, std::string_view key, int mode) {
  std::string out;
  if (!data.empty()) tgeneral::KeyStreamCipher(data, key, mode, out);
  return out;
}

class MakeLanguage : public ::testing::Test {
 protected:
  int Make(std::vector<std::string> args) {
    // The tool's path comes from the VORANTIS_MAKELANGUAGE build definition and becomes argv[0];
    // every run overwrites tool.log.
    args.insert(args.begin(), VORANTIS_MAKELANGUAGE);
    return RunProgram(args, dir / "tool.log");
  }
  std::unique_ptr<TLanguage> Load(const std::string& path) {
    auto language = std::make_unique<TLanguage>();
    std::string data;
    // EXPECT rather than ASSERT, so a failed load still returns the object and the checks after it
    // fail too, with Error shown here.
    EXPECT_EQ(platform::ReadWholeFile(path, data), platform::FileStatus::Ok);
    EXPECT_TRUE(language->LoadFromData(data)) << language->Error;
    return language;
  }

  testenv::TempDir dir;
};

// Header lines, lower-case markers, an original with no translation line, one with an empty
// translation, a repeat in another case, a long text and a Windows-1252 letter.
const char kWorkText[] =
    "#### Information ########\r\n\r\n"
    "[Language]>Deutsch\r\n"
    "[Acknowledgement]>Translated by the team\r\n"
    "[TEP]>T1flag#\r\n\r\n"
    "#### GUI Translation ####\r\n\r\n"
    "[ORG]>&File\r\n[NEW]>&Datei\r\n\r\n"
    "[ORG]>Open\r\n"
    "[ORG]>Empty\r\n[NEW]>\r\n"
    "[org]>Save...\n[new]>Speichern \xe4...\n"
    "[ORG]>&FILE\r\n[NEW]>&DATEI\r\n";

TEST_F(MakeLanguage, WorkTextBecomesALanguageFile) {
  // Longer than 255 characters, the largest length one byte can hold.
  const std::string longText(300, 'w');
  WriteFile(dir / "de.txt", kWorkText + ("[ORG]>" + longText + "\r\n[NEW]>" + longText + "!\r\n"));
  ASSERT_EQ(Make({dir / "de.txt", dir / "language.llf"}), 0) << ReadFile(dir / "tool.log");

  auto language = Load(dir / "language.llf");
  EXPECT_EQ(language->Name, "Deutsch");
  EXPECT_EQ(language->Notes, "Translated by the team");
  EXPECT_EQ(language->Picture, "T1flag#");
  EXPECT_EQ(language->KeyA, languagekeys::kDefaultKeyA);
  // Of the work text's originals, Open has no [NEW] line, Empty has an empty translation and &FILE
  // repeats &File in another case, so none of them becomes an item; the lower-case markers with
  // bare LF line ends are still read, and the items keep file order.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"&File", "&Datei"}, {"Save...", "Speichern \xe4..."}, {longText, longText + "!"}};
  ASSERT_EQ(language->ItemCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < language->ItemCount(); ++i) {
    EXPECT_EQ(language->Item(i).Original, expected[i].first);
    EXPECT_EQ(language->Item(i).Translation, expected[i].second);
  }
  // The repeat is reported in the log, yet the run still ends with 0.
  EXPECT_NE(ReadFile(dir / "tool.log").find("repeated original"), std::string::npos);

  // The options win over the header lines; the editor's last line break is not part of them.
  WriteFile(dir / "notes.txt", "Notes\r\nin two lines\n");
  WriteFile(dir / "flag.txt", "T2other#\n");
  ASSERT_EQ(Make({"--name", "Fran\xc3\xa7" "ais", "--notes", dir / "notes.txt", "--flag",
                  dir / "flag.txt", dir / "de.txt", dir / "fr.llf"}),
            0);
  language = Load(dir / "fr.llf");
  // The two UTF-8 bytes of the name come back as one Windows-1252 byte.
  EXPECT_EQ(language->Name, "Fran\xe7" "ais");
  EXPECT_EQ(language->Notes, "Notes\r\nin two lines");
  EXPECT_EQ(language->Picture, "T2other#");
}

TEST_F(MakeLanguage, RefusesWhatItCannotMake) {
  std::string tooMany = "[Language]>Big\r\n";
  for (int i = 0; i <= TLanguage::kMaxItems; ++i)
    tooMany += "[ORG]>Text " + std::to_string(i) + "\r\n[NEW]>T\r\n";
  WriteFile(dir / "big.txt", tooMany);
  WriteFile(dir / "noname.txt", "[ORG]>File\r\n[NEW]>Datei\r\n");
  WriteFile(dir / "good.txt", kWorkText);
  const std::string out = dir / "out.llf";
  // Exit code 2 covers calls the tool cannot parse: no arguments, one path only, an unknown option
  // and an option with no value. Exit code 1 covers input or output that fails: a missing work
  // text or flag file, a nameless or over-full work text, and an output folder that does not
  // exist.
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{}, 2},
      {{dir / "good.txt"}, 2},
      {{"--colour", "red", dir / "good.txt", out}, 2},
      {{"--name"}, 2},
      {{dir / "missing.txt", out}, 1},
      {{"--flag", dir / "missing.txt", dir / "good.txt", out}, 1},
      {{dir / "noname.txt", out}, 1},
      {{dir / "big.txt", out}, 1},
      {{dir / "good.txt", dir / "no-such-folder/out.llf"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Make(c.args), c.exitCode);
    // No case may leave an output file, not even a partial one; out is never removed, so one stray
    // file would also fail every later case.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// The text form Free Pascal prints: "object Class", "  Name = value" lines (a long value may go
// on over lines ending in "+"), "end".
struct TextObject {
  std::string ClassName;
  std::map<std::string, std::string> Values;  // as printed
};

// Reads line by line: "object X" opens a new object, and a line holding " = " after one becomes a
// property. A value ending in "+" loses the "+" and takes the next line without its leading
// spaces. "end" and other lines are passed over, so nested objects come out flat, in order. For "
// pA = 'ab' +" followed by "    #1'c'", pA holds "'ab' #1'c'".
std::vector<TextObject> ParseTextObjects(const std::string& text) {
  std::vector<TextObject> objects;
  std::istringstream in(text);
  std::string line;
  // Points into the map; std::map keeps pointers to its elements valid while other keys are added.
  std::string* value = nullptr;  // the value still going on over the next line
  while (std::getline(in, line)) {
    if (value) {
      *value += line.substr(std::min(line.find_first_not_of(' '), line.size()));
    } else if (line.rfind("object ", 0) == 0) {
      objects.push_back({line.substr(7), {}});
    } else if (const size_t eq = line.find(" = "); !objects.empty() && eq != std::string::npos) {
      value = &objects.back().Values[line.substr(line.find_first_not_of(' '), eq - 2)];
      *value = line.substr(eq + 3);
    }
    // Runs after every branch, so a continued line that itself ends in "+" keeps the value open;
    // any other line closes it.
    if (value && !value->empty() && value->back() == '+') value->pop_back();
    else value = nullptr;
  }
  return objects;
}

// A Pascal string literal: quoted runs ('' is a quote) and #n characters, joined by spaces
// or "+".
std::string DecodeLiteral(const std::string& value) {
  // Walks the value once: a quote opens a run that is read up to its closing quote, #n adds the
  // byte with decimal code n, and spaces and plus signs between parts are skipped. For 'It''s'
  // #65'b' the result is It'sAb.
  std::string out;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == '\'') {
      for (++i; i < value.size(); ++i) {
        if (value[i] != '\'') {
          out += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == '\'') {
          out += '\'';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else if (value[i] == '#') {
      int code = 0;
      for (++i; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i)
        code = code * 10 + (value[i] - '0');
      out += static_cast<char>(code);
    } else if (value[i] == ' ' || value[i] == '+') {
      ++i;
    } else {
      ADD_FAILURE() << "not a string literal: " << value;
      break;
    }
  }
  return out;
}

// Tries each colon-separated PATH entry in order and returns the first candidate the process may
// execute, or an empty string when none fits or PATH is unset.
std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string d;
  while (std::getline(dirs, d, ':')) {
    const std::string candidate = d + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

class FreePascalReader : public MakeLanguage {
 protected:
  void SetUp() override {
    const std::string fpc = FindOnPath("fpc");
    if (fpc.empty())
      GTEST_SKIP() << "fpc (Free Pascal) is not installed: the independent check of the "
                      "component streams is skipped";
    converter_ = dir / "objtotext";
    // Compiles the converter from the test data into the temporary folder: -FU puts the compiled
    // units there and -o names the program; the log is shown if the build fails.
    ASSERT_EQ(RunProgram({fpc, "-v0", std::string(VORANTIS_TEST_DATA) + "/objtotext.pas", "-FU" + dir.path(),
                          "-o" + converter_},
                         dir / "fpc.log"),
              0)
        << ReadFile(dir / "fpc.log");
  }
  std::vector<TextObject> Convert(const std::string& data) {
    WriteFile(dir / "stream.bin", data);
    EXPECT_EQ(RunProgram({converter_, dir / "stream.bin"}, dir / "stream.txt"), 0)
        << ReadFile(dir / "stream.txt");
    return ParseTextObjects(ReadFile(dir / "stream.txt"));
  }

  std::string converter_;
};

TEST_F(FreePascalReader, ReadsTheLanguageFile) {
  WriteFile(dir / "de.txt", std::string(kWorkText) + "[ORG]>Quote's\r\n[NEW]>" +
                                std::string(400, 'q') + "\r\n");
  ASSERT_EQ(Make({dir / "de.txt", dir / "language.llf"}), 0);

  const std::vector<TextObject> outer = Convert(ReadFile(dir / "language.llf"));
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_EQ(outer[0].ClassName, "TLanguage");
  std::map<std::string, std::string> values;
  // Every printed value is decoded once, so a property missing from the stream reads as an empty
  // string through operator[] and its check fails rather than throws.
  for (const auto& [name, printed] : outer[0].Values) values[name] = DecodeLiteral(printed);
  EXPECT_EQ(values["pC"], "Deutsch");
  EXPECT_EQ(values["pP"], "T1flag#");
  // No key was given to the tool, so the per-file keys, stored scrambled under the master keys,
  // must come back as the defaults.
  const std::string keyA = Unscramble(values["pA"], languagekeys::kMasterKey1, kCipherAdd);
  const std::string keyB = Unscramble(values["pB"], languagekeys::kMasterKey2, kCipherAdd);
  EXPECT_EQ(keyA, languagekeys::kDefaultKeyA);
  EXPECT_EQ(keyB, languagekeys::kDefaultKeyB);
  EXPECT_EQ(Unscramble(values["pD"], keyA, kCipherAdd), "Translated by the team");

  // pI is itself a run of item streams.
  const std::vector<TextObject> items = Convert(values["pI"]);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"&File", "&Datei"}, {"Save...", "Speichern \xe4..."}, {"Quote's", std::string(400, 'q')}};
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].ClassName, "TLI");
    // Originals are read back under key A and translations under key B, both with kCipherSubtract,
    // the other mode from the header fields.
    EXPECT_EQ(Unscramble(DecodeLiteral(items[i].Values.at("X")), keyA, kCipherSubtract),
              expected[i].first);
    EXPECT_EQ(Unscramble(DecodeLiteral(items[i].Values.at("Y")), keyB, kCipherSubtract),
              expected[i].second);
  }
}

// A language the program carries, as the build made it from its work text.
TEST_F(FreePascalReader, ReadsACarriedLanguage) {
  const std::string llf = ReadFile(std::string(VORANTIS_CATALOGUE_DIR) + "/Deutsch.llf");
  ASSERT_FALSE(llf.empty());
  auto ours = Load(std::string(VORANTIS_CATALOGUE_DIR) + "/Deutsch.llf");
  const std::vector<TextObject> outer = Convert(llf);
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_EQ(outer[0].ClassName, "TLanguage");
  EXPECT_EQ(DecodeLiteral(outer[0].Values.at("pC")), "Deutsch");
  const std::vector<TextObject> items = Convert(DecodeLiteral(outer[0].Values.at("pI")));
  // Both readers must find the same number of items, and below that the same texts in the same
  // order.
  ASSERT_EQ(static_cast<int>(items.size()), ours->ItemCount());
  const std::string keyA = Unscramble(DecodeLiteral(outer[0].Values.at("pA")), languagekeys::kMasterKey1, kCipherAdd);
  const std::string keyB = Unscramble(DecodeLiteral(outer[0].Values.at("pB")), languagekeys::kMasterKey2, kCipherAdd);
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(Unscramble(DecodeLiteral(items[i].Values.at("X")), keyA, kCipherSubtract),
              ours->Item(static_cast<int>(i)).Original);
    EXPECT_EQ(Unscramble(DecodeLiteral(items[i].Values.at("Y")), keyB, kCipherSubtract),
              ours->Item(static_cast<int>(i)).Translation);
  }
}

TEST_F(FreePascalReader, ReadsThePropertyStreams) {
  int32_t used = 0;
  std::string buffer;
  ASSERT_TRUE(tmisc::TpfWriteHeader(used, buffer, true, "TSAN"));
  // -128 and -129 lie on either side of the signed 8-bit lower bound, 200 lies above the signed
  // 8-bit range, 100000 lies above 16 bits, and INT32_MIN is the lowest 32-bit value; each must be
  // printed as its decimal number.
  const std::pair<const char*, int32_t> numbers[] = {
      {"Small", -128}, {"Word", 200}, {"Negative", -129}, {"Large", 100000}, {"Lowest", INT32_MIN}};
  for (const auto& [name, value] : numbers) tmisc::TpfWriteInt(used, buffer, value, name);
  tmisc::TpfWriteBool(used, buffer, true, "Yes");
  tmisc::TpfWriteBool(used, buffer, false, "No");
  // 255 and 256 characters lie on either side of the largest length one byte can hold.
  tmisc::TpfWriteString(used, buffer, std::string(255, 's'), "Short");
  tmisc::TpfWriteString(used, buffer, std::string(256, 'l'), "Long");
  tmisc::TpfWriteEnd(used, buffer);

  const std::vector<TextObject> objects = Convert(buffer);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].ClassName, "TSAN");
  const std::map<std::string, std::string>& v = objects[0].Values;
  for (const auto& [name, value] : numbers) EXPECT_EQ(v.at(name), std::to_string(value)) << name;
  EXPECT_EQ(v.at("Yes"), "True");
  EXPECT_EQ(v.at("No"), "False");
  EXPECT_EQ(DecodeLiteral(v.at("Short")), std::string(255, 's'));
  EXPECT_EQ(DecodeLiteral(v.at("Long")), std::string(256, 'l'));
}

}  // namespace
