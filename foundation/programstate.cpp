// The program-wide state, the shutdown hold, the stops and the translate entry.
#include "foundation/programstate.h"

#include <cstdlib>

#include "foundation/hooks.h"
#include "platform/loop.h"
#include "platform/text.h"

std::atomic<uint8_t> AppState{AppRunning};

std::string ProductDescription = ProductDescriptionSource;
std::string ProductVariant;
std::string ProductName;
std::string ProgramTitle;
std::string StandaloneRoot;
std::string ShortcutTarget;
std::string StartupShortcutPath;
std::string InstalledExePath;
std::string StartMarker = "#";
bool DeleteOnExit = false;
std::unique_ptr<platform::TStringList> OwnFileList;

namespace {
// A plain counter is enough because only main-thread holds change it; each hold remembers in held_
// whether it counted, so its destructor undoes exactly what its constructor did.
int32_t shutdownHolds = 0;  // the main thread's holds
}  // namespace

ShutdownHold::ShutdownHold() : held_(platform::IsMainThread()) {
  if (held_) ++shutdownHolds;
}

ShutdownHold::~ShutdownHold() {
  if (held_) --shutdownHolds;
}

bool ShutdownHeld() { return shutdownHolds > 0; }

ProgramStops& ProgramStopRoutines() {
  // This is a function-local static, built on first call, so a static initialiser in another file
  // can hand its routines in whatever order the files are initialised.
  static ProgramStops stops;
  return stops;
}

void ShutdownProgram() {
  if (ProgramStopRoutines().shutdown) ProgramStopRoutines().shutdown();
}

void StopProgramFatally() {
  if (ProgramStopRoutines().fatalStop) ProgramStopRoutines().fatalStop();
  std::exit(0);
}

std::string TranslateText(const std::string& text) {
  return FoundationHooksSlots().Translate ? FoundationHooksSlots().Translate(text) : text;
}

std::string TranslateTitleText(const std::string& text) {
  return FoundationHooksSlots().TranslateTitle ? FoundationHooksSlots().TranslateTitle(text) : text;
}

std::string TranslatePhraseText(const std::string& phrase, const std::string& joined) {
  // The final flag selects sentence (false) or title (true) translation. Without the hook the
  // joined words come back and the phrase is ignored.
  return FoundationHooksSlots().TranslatePhrase ? FoundationHooksSlots().TranslatePhrase(phrase, joined, false) : joined;
}

std::string TranslateTitlePhraseText(const std::string& phrase, const std::string& joined) {
  return FoundationHooksSlots().TranslatePhrase ? FoundationHooksSlots().TranslatePhrase(phrase, joined, true) : joined;
}

std::string TranslateSentenceText(const std::string& text) {
  std::string sentence = TranslateText(text);
  // Only the first byte is raised, as a CP1252 character; an empty translation stays empty.
  if (!sentence.empty()) sentence[0] = platform::Cp1252Upper(sentence[0]);
  return sentence;
}

std::string PunctuationMark(char mark) {
  constexpr char kNoBreakSpace = '\xA0';
  const std::string single(1, mark);
  // Only these four marks may take a space before them; any other comes back alone.
  if (single.find_first_of(":?!;") == std::string::npos) return single;
  // Looked up as every text is, so that a custom translation can say it too and translators
  // find the sample among the texts met.
  const std::string sample = TranslateText(kPunctuationSample);
  const size_t at = sample.find(mark);
  // Only the mark's first occurrence in the translated sample counts, and at > 0 guards a mark
  // standing first. If the sample translates to "Ponctuation : deux-points", the blank before ':'
  // makes the result "\xA0:".
  const bool spaced = at != std::string::npos && at > 0 && (sample[at - 1] == ' ' || sample[at - 1] == kNoBreakSpace);
  return spaced ? kNoBreakSpace + single : single;
}

std::string AskingAbout(const std::string& words) {
  // With no spacing this gives "Replace Scheme:*?", which PutOnItsOwnLine turns into "Replace
  // Scheme:\r\nname?".
  return words + PunctuationMark(':') + "*" + PunctuationMark('?');
}

std::string PutOnItsOwnLine(std::string question, const std::string& line) {
  const size_t star = question.find('*');
  if (star == std::string::npos) return question;
  size_t from = star;
  while (from > 0 && question[from - 1] == ' ') --from;
  question.replace(from, star + 1 - from, "\r\n" + line);
  return question;
}
