// Free utility routines.
#include "foundation/utils.h"

#include <algorithm>
#include <new>

#include "platform/byteorder.h"
#include "foundation/hooks.h"
#include "platform/nothrow.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

// The three path delimiters: backslash, colon and slash. ExtractFolder and ExtractFileNamePart cut
// at the last of them.
constexpr std::string_view kPathDelimiters = "\\:/";


// Each call goes back to FoundationHooksSlots(), so the routines below use whatever the slots hold
// at the moment of the call.
FoundationHooks& Hooks() { return FoundationHooksSlots(); }
// The window last passed to SetMouseCapture. It is kept even when no Capture hook is set, and
// MouseCaptureWindow returns it.
void* captureWindow = nullptr;

}  // namespace

std::string UpperCaseAscii(std::string_view text) { return platform::AsciiUpperCase(text); }

std::string LowerCaseAscii(std::string_view text) { return platform::AsciiLowerCase(text); }

// The result is 1-based, so 0 can mean "none" and also serves as the cut point for substr. For
// example, "dir/a.txt" gives a raw index of 3 and a result of 4.
int32_t LastDelimiter(std::string_view delimiters, std::string_view text) {
  size_t p = text.find_last_of(delimiters);
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

std::string ExtractFolder(std::string_view path) {
  // "dir/a.txt" keeps the first 4 characters, giving "dir/". A path with no delimiter gives "".
  return std::string(path.substr(0, static_cast<size_t>(LastDelimiter(kPathDelimiters, path))));
}

std::string ExtractFileNamePart(std::string_view path) {
  // "dir/a.txt" gives "a.txt". A path with no delimiter comes back whole.
  return std::string(path.substr(static_cast<size_t>(LastDelimiter(kPathDelimiters, path))));
}

std::string ExtractExt(std::string_view name, bool upper) {
  // The query is cut first, so a dot inside it does not count: "page.php?v=1.2" gives "php".
  size_t q = name.rfind('?');
  if (q != std::string_view::npos) name = name.substr(0, q);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view ext = name.substr(dot + 1);
  // A slash after the dot means the dot was in a folder name, so "v1.2/readme" gives "". Only
  // backslash and slash are checked here, not colon.
  if (ext.find_first_of("\\/") != std::string_view::npos) return {};
  return upper ? UpperCaseAscii(ext) : std::string(ext);
}

bool SplitAtLast(std::string_view text, char c, char stop, std::string& after, std::string& before, char stop2) {
  after.clear();
  before.clear();
  // The loop counts i from size-1 down to 0 without unsigned wrap-around. An empty text runs no
  // iterations and returns false.
  for (size_t i = text.size(); i-- > 0;) {
    char ch = text[i];
    // c is tested before the stops, so a c equal to stop is still found. With c '.' and stop '/',
    // "a.b/c.d" gives before "a.b/c" and after "d", while "a.b/cd" hits '/' first and returns
    // false.
    if (ch == c) {
      before.assign(text.substr(0, i));
      after.assign(text.substr(i + 1));
      return true;
    }
    if (ch == stop || ch == stop2) return false;
  }
  return false;
}

// The match test comes before the terminator test, so asking for '\0' returns a pointer to the
// terminator.
const char* StrScanChar(const char* text, char c) {
  if (!text) return nullptr;
  for (const char* p = text;; ++p) {
    if (*p == c) return p;
    if (*p == '\0') return nullptr;
  }
}

std::string StripMailtoHttp(std::string_view text, bool cutQuery) {
  for (;;) {
    std::string head = LowerCaseAscii(text.substr(0, 7));
    if (head != "mailto:" && head != "http://") break;
    text.remove_prefix(7);
  }
  if (cutQuery) {
    size_t q = text.find('?');
    if (q != std::string_view::npos) text = text.substr(0, q);
  }
  return std::string(text);
}

int32_t Bin2ToWord(std::string_view text, int mode) {
  // Only the first two bytes are read. The bytes FF FF give 65535 in mode 0 and -1 in mode 1.
  if (text.size() < 2 || (mode != 0 && mode != 1)) return 0;
  const uint16_t v = platform::LoadLe16(text.data());
  return mode == 1 ? static_cast<int32_t>(static_cast<int16_t>(v)) : static_cast<int32_t>(v);
}

std::string WordToBin2(uint16_t value) {
  std::string s;
  platform::AppendLe16(s, value);
  return s;
}

int32_t Bin4ToInt(std::string_view text) {
  // A text shorter than 4 bytes gives 0, the same result as a stored zero.
  if (text.size() < 4) return 0;
  return static_cast<int32_t>(platform::LoadLe32(text.data()));
}

std::string IntToBin4(int32_t value) {
  std::string s;
  platform::AppendLe32(s, static_cast<uint32_t>(value));
  return s;
}

uint8_t MaxChannelOf(uint32_t colour) { return platform::MaxChannelOf(colour); }

uint32_t ContrastColor(uint32_t colour, int mode) {
  // The top byte is kept and the colour channels are inverted: 0x00102030 becomes 0x00EFDFCF.
  auto invert = [&] { return (colour & 0xFF000000u) | (~colour & 0x00FFFFFFu); };
  if (mode == 0) return invert();
  if (mode == 1) {
    uint8_t m = MaxChannelOf(colour);
    // Inverting a mid grey such as 0x808080 gives 0x7F7F7F, which barely differs from it, so this
    // band gives white instead.
    return (m >= 100 && m <= 156) ? 0x00FFFFFFu : invert();
  }
  return colour;
}

uint32_t BlendColoursPercent(int32_t p, uint32_t a, uint32_t b) {
  // Above 100, the excess is the share of white mixed with a. For example, 150 gives 50% white and
  // 50% a, and anything from 200 up gives pure white.
  if (p > 100) return BlendColoursPercent(std::clamp(p - 100, 0, 100), 0x00FFFFFFu, a);
  return platform::MixColours(p, a, std::clamp(100 - p, 0, 100), b);
}

std::vector<std::string> SplitCommandLine(std::string_view parameters) {
  std::vector<std::string> args;
  std::string cur;
  // have marks that an argument has started. "" then yields an empty argument, while a run of
  // blanks yields none: a "b c" "" gives a, b c and "".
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
  // An unclosed quote makes the rest of the text one argument.
  if (have) args.push_back(std::move(cur));
  return args;
}

void CallNotify(void* sender, const std::function<void(void* sender)>& method) {
  if (!method) return;
  // A throw from the handler is absorbed by NoThrow.
  platform::NoThrow([&] { method(sender); });
}

bool RunFile(std::string_view file, std::string_view parameters) {
  // Only allocation failures are caught here and turned into false. Other exceptions propagate.
  try {
    if (file.empty()) return false;
    std::string target(file);
    // Backslashes become slashes, so "C:\x\y" is passed on as "C:/x/y".
    std::replace(target.begin(), target.end(), '\\', '/');
    if (parameters.empty()) return platform::OpenInShell(target);
    return platform::SpawnDetached(target, SplitCommandLine(parameters));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool RunFileOrSay(std::string_view file, std::string_view parameters) {
  if (RunFile(file, parameters)) return true;
  const FoundationHooks& h = Hooks();
  // Without a ShowError hook the failure is silent. Translate is optional, and the untranslated
  // text is used when it is missing.
  if (h.ShowError) {
    const std::string failed = h.Translate ? h.Translate("Task failed") : std::string("Task failed");
    h.ShowError(failed + "\r\n" + std::string(file));
  }
  return false;
}

int32_t ScreenWidth() {
  int32_t w = 0, h = 0;
  // w is returned only when the hook reports success. A throw counts as false through NoThrow's
  // fallback, so the result is 0.
  return platform::NoThrow([&] { return Hooks().ScreenSize(w, h); }, false) ? w : 0;
}

int32_t ScreenHeight() {
  int32_t w = 0, h = 0;
  // The height is asked for separately from the width, so the two values come from two hook calls.
  return platform::NoThrow([&] { return Hooks().ScreenSize(w, h); }, false) ? h : 0;
}

void GetWorkArea(TRect& area) {
  platform::Rect a;
  const bool given = platform::NoThrow([&] { return Hooks().WorkArea(a); }, false);
  area = given ? TRect{a.left, a.top, a.right, a.bottom} : TRect{};
}

void SetMouseCapture(void* window) {
  platform::NoThrow([&] {
    if (Hooks().Capture) {
      // Capture is released first, so a nullptr window only releases it.
      Hooks().Capture(nullptr);
      if (window) Hooks().Capture(window);
    }
  });
  // The window is stored outside NoThrow, so it is remembered even when there is no hook or the
  // hook throws.
  captureWindow = window;
}

void* MouseCaptureWindow() { return captureWindow; }
