// Free utility routines: ASCII case, path and extension splitting, int32/int64 minimum,
// maximum and clamping, little-endian byte packing, colour contrast and blending, the shell's
// open, and the screen and mouse-capture routines.
//
// The screen routines need a display, which lives above this layer: the display owner fills
// the screen slots of FoundationHooks at start-up; until then the screen is 0 x 0, the work
// area empty and capture only remembered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

std::string UpperCaseAscii(std::string_view text);
std::string LowerCaseAscii(std::string_view text);

// Path splitting. "\" and ":" delimit as the stored names use them, and "/" as well, being the
// path separator here.
std::string ExtractFolder(std::string_view path);        // up to and including the last delimiter
std::string ExtractFileNamePart(std::string_view path);  // after the last delimiter
// The text after the last "." of the last path component, without a "?" query; "" without.
std::string ExtractExt(std::string_view name, bool upper);
// Scanning from the end for c, giving up at a stop or stop2 character: true with the two
// sides when c was found; otherwise false with both sides empty.
bool SplitAtLast(std::string_view text, char c, char stop, std::string& after, std::string& before, char stop2);
// 1-based position of the last character of text that is one of delimiters, 0 when none.
int32_t LastDelimiter(std::string_view delimiters, std::string_view text);
// The first c in a zero-terminated text, the terminator included; nullptr when absent.
const char* StrScanChar(const char* text, char c);
inline int ByteKindOf(std::string_view, int32_t) { return 0; }  // single-byte text only
// Removes every leading "mailto:" or "http://" (any case); with cutQuery, the text from the
// first "?" on.
std::string StripMailtoHttp(std::string_view text, bool cutQuery);

inline int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t IntMax2(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }
inline int64_t IntMax64(int64_t a, int64_t b) { return a > b ? a : b; }
// low wins when low > high.
inline int32_t IntClamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}
// high wins when low > high.
inline int64_t Clamp64(int64_t value, int64_t low, int64_t high) {
  int64_t v = value > low ? value : low;
  return v < high ? v : high;
}
inline void SwapInt(int32_t& a, int32_t& b) {
  int32_t t = a;
  a = b;
  b = t;
}
inline void SwapInt64(int64_t& a, int64_t& b) {
  int64_t t = a;
  a = b;
  b = t;
}

// Little-endian packing. Bin2ToWord mode 0 reads unsigned, 1 signed; a short text or another
// mode gives 0.
int32_t Bin2ToWord(std::string_view text, int mode);
std::string WordToBin2(uint16_t value);
int32_t Bin4ToInt(std::string_view text);
std::string IntToBin4(int32_t value);
inline std::string BoolTo01(bool b) { return b ? "1" : "0"; }
inline bool StrIsOne(std::string_view text) { return text == "1"; }

// Colours are 0x00BBGGRR.
uint8_t MaxChannelOf(uint32_t colour);
// Mode 0 inverts red, green and blue (the top byte stays); mode 1 gives white for a colour of
// middling brightness (largest channel 100..156) and inverts the others; other modes change
// nothing.
uint32_t ContrastColor(uint32_t colour, int mode);
// p 0..100 mixes p % of a with the rest of b; 101..200 fades a towards white.
uint32_t BlendColoursPercent(int32_t p, uint32_t a, uint32_t b);

// The framework's rectangle is the platform's: left, top, right, bottom.
using TRect = platform::Rect;
inline void RectSet(int32_t left, int32_t top, int32_t right, int32_t bottom, TRect& r) {
  r = TRect{left, top, right, bottom};
}

// Calls a notify event (the same type as TNotifyEvent) with sender when one is set; whatever
// it raises is swallowed.
void CallNotify(void* sender, const std::function<void(void* sender)>& method);

// Opens file in the desktop (no parameters), or starts it as a program with the parameters
// split like a command line (double quotes group). Never through a shell. False when nothing
// could be started.
bool RunFile(std::string_view file, std::string_view parameters);
// RunFile for what the user asked to open: when nothing could be started (no desktop opener
// installed, say) the translated "Task failed" and the file are shown through
// FoundationHooks::ShowError. The result is RunFile's.
bool RunFileOrSay(std::string_view file, std::string_view parameters);
// The parameter text as an argument list: blanks separate, double quotes group.
std::vector<std::string> SplitCommandLine(std::string_view parameters);

// The screen routines ask the display through FoundationHooks (ScreenSize, WorkArea, Capture).

int32_t ScreenWidth();
int32_t ScreenHeight();
// All zero when the display gives nothing.
void GetWorkArea(TRect& area);
// Releases the capture, then captures for window unless it is nullptr, and remembers it.
void SetMouseCapture(void* window);
void* MouseCaptureWindow();
// The colour dialog's hook: 0 for every message, so the dialog does its default processing.
inline uintptr_t ColorDialogHook(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
