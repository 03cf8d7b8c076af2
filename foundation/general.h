// tgeneral, the general helpers service (GetGeneral()): text cleaning, searching and
// replacing, lines and words, title case, mask lists, string hashes, number formatting, colour
// arithmetic, file copying and listing, window placement and the shared progress pacing
// stamp; and the status texts and result messages.
//
// Texts are byte strings with 1-based positions; "in place" routines change the caller's
// variable. The routines keep no state except the pacing stamp (and the message index of the
// status part); they catch their own failures and return a neutral result.
#pragma once

#include <cstdint>
#include <string>
#include <functional>
#include <string_view>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/parseurl.h"
#include "foundation/rootobject.h"
#include "foundation/scramble.h"
#include "foundation/screen.h"

// The window-placement, beep and colour routines ask the display and the toolkit through
// FoundationHooks (WindowUsable, GetWindowBounds, SetWindowBounds, ActiveForm, Beep, ResolveColour).
// A colour value as RGB, through the installed resolver.
uint32_t ResolveColour(uint32_t colour);

class tgeneral : public trootobject {
 public:
  tgeneral();
  ~tgeneral() override;
  void Create() override;

  // ---- Text cleaning and small text routines ----------------------------------------------
  // Each of '"' * / : < > ? \ _ | ~ becomes "-".
  static std::string SafeFileName(std::string_view text);
  // A name: '"' * / : < > ? \ | become "-" (blank, "_" and "~" stay). A path: '"' * < > ? |
  // become "-" and the separators are made "/" (after a leading "\\", which is kept).
  static std::string SafeFileOrPath(std::string_view text, bool isPath);
  // The text before its last "." (whatever follows it); unchanged without ".".
  static std::string StripExtension(std::string_view text);
  static int32_t CountSlashes(std::string_view text);
  static std::string DefaultIfEmpty(std::string_view text, std::string_view fallback);
  static void RemoveChars(std::string& text, std::string_view set);
  static void RemoveChar(std::string& text, char c);
  static std::string RemoveCharCopy(std::string_view text, char c);
  // Every run of two or more c becomes one c.
  static void CollapseRepeats(std::string& text, char c);
  static void ReplaceChar(std::string& text, char c, char d);
  static std::string ReplaceCharCopy(std::string_view text, char c, char d);
  // Every exact occurrence, left to right; a replacement is never scanned again. True when
  // anything was replaced.
  static bool ReplaceAll(std::string& text, std::string_view find, std::string_view replacement);
  static std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement);
  // position 1..length: deletes count characters there (count > 0), inserts insert there and
  // adds the length change to change; false for a position outside the text.
  static bool ReplaceRangeCore(std::string_view insert, std::string& text, int32_t& change, int32_t count,
                               int32_t position);
  static bool ReplaceRange(std::string insert, std::string& text, int32_t& change, int32_t count, int32_t position);
  // target with text written over it from position (growing past its end); unchanged for a
  // position outside target.
  static std::string OverwriteAt(std::string_view text, std::string_view target, int32_t position);
  static std::string RepeatChar(int32_t n, char c);
  // Leading "0"s up to width, at most 40 of them (ZeroPadInt: at most 10).
  static std::string ZeroPadText(std::string_view text, int32_t width);
  static std::string ZeroPadInt(int64_t number, int32_t width);
  // A character other than blank and the no-break space (160).
  static bool HasVisibleText(std::string_view text);
  static int32_t LastCharPos(std::string_view text, char c);
  static std::string TextBefore(std::string_view text, char c);
  static std::string TextBeforeCharOrAll(std::string_view text, char c);
  // c 0 means "|". Without c: left = text, right empty.
  static void SplitAt(std::string_view text, std::string& left, char c, std::string& right);
  // ASCII case-insensitive search from position (1-based); on success position is the
  // match's.
  static bool FindTextFrom(int32_t& position, std::string_view text, std::string_view needle);
  static std::string TrimDashes(std::string_view word);
  // Lower case, then the first letter upper case (the second when the first is "&").
  static std::string CapitaliseWord(std::string_view word);
  static char BoolToDigit(bool b) { return b ? '1' : '0'; }

  // ---- Choice routines ----------------------------------------------------------------------
  static int32_t IntIf(int32_t n, bool flag) { return flag ? n : 0; }
  static std::string StrIf(std::string_view text, bool flag) { return flag ? std::string(text) : std::string(); }
  static int32_t ChooseInt(int32_t a, int32_t b, bool flag) { return flag ? b : a; }
  static std::string ChooseStr(std::string_view a, std::string_view b, bool flag) {
    return std::string(flag ? b : a);
  }
  // a div b when flag is set; a zero b then throws std::domain_error to the caller.
  static int32_t DivIf(int32_t a, int32_t b, bool flag);

  // ---- Lines: a line ends at LF, a CR just before it is not part of it ----------------------
  // The line starting at position (1-based); position moves past its LF. False when position
  // is below 1 or past the end.
  static bool NextLineBounds(int32_t& position, int32_t& start, int32_t& length, std::string_view text);
  static bool NextLineCore(int32_t& position, int32_t& start, int32_t& length, bool& endedInCrLf,
                           std::string_view text);
  static bool NextLine(int32_t& position, std::string_view text, std::string& line);
  // The first non-empty line.
  static std::string FirstLine(std::string_view text);
  // Line n (n of 1 or less: the first); empty when there are fewer lines.
  static std::string NthLineOf(int32_t n, std::string_view text);
  static std::string NthLine(int32_t n, std::string text) { return NthLineOf(n, text); }

  // ---- Words and masks ----------------------------------------------------------------------
  // "-", digits, "@", ASCII letters and the bytes 192..255.
  static bool IsWordChar(char c);
  // Every run of word characters, "-" trimmed from both ends, each followed by ","; at most n
  // words when n > 0.
  static void KeywordList(std::string_view text, int32_t n, std::string& list);
  static std::string TitleCase(std::string_view text);
  // Replaces word (any case) in text: with before or after set, a match becomes before +
  // the occurrence + replacement + after, and wholeWords asks for non-word characters around
  // it; skipTags leaves <...> alone. True when anything changed.
  static bool ReplaceWords(std::string& text, std::string_view word, bool skipTags, bool wholeWords,
                           std::string_view after, std::string_view before, std::string_view replacement);
  // ";"-separated masks with "*" as the only wildcard, ASCII case-insensitive. A chunk after
  // "*" is taken at its first occurrence: "*A" does not match "aba". For file lists and the
  // like, not for access checks.
  static bool MatchesMaskList(std::string_view text, std::string_view maskList);
  // separator "*" stands for ";".
  static bool MatchesMaskListCore(std::string_view text, std::string_view maskList, char separator);
  static bool MatchMaskSegment(std::string_view text, std::string_view segment);
  // The same masks for access checks (request filters): a "*" may stand for any run, so a
  // text matches when some reading of the mask covers it ("*.mp3" matches "/a.mp3.d/b.mp3").
  static bool MatchesAccessMaskList(std::string_view text, std::string_view maskList);
  static bool MatchesAccessMaskListCore(std::string_view text, std::string_view maskList, char separator);
  static bool MatchAccessMaskSegment(std::string_view text, std::string_view segment);

  // ---- Hashes: the sum of byte(k) x k^4 over the first 256 bytes, as a Fixed4 -------------
  static Fixed4 StringHash(std::string_view text);
  static Fixed4 StringHashNoCase(std::string_view text);

  // ---- Numbers ------------------------------------------------------------------------------
  static bool SetByteIfChanged(uint8_t value, uint8_t& variable);
  static bool SetIntIfChanged(int32_t value, int32_t& variable);
  static bool SetStrIfChanged(std::string_view value, std::string& variable);
  // Add or subtract 1; true unless the result is 0; false (variable unchanged) on overflow.
  static bool IncNonZero(int32_t& variable);
  static bool DecNonZero(int32_t& variable);
  static bool IsNonZero(int32_t n) { return n != 0; }
  // Wrapping adds.
  static void IncInt(int32_t& variable);
  static void AddInt(int32_t& variable, int32_t n);
  // On overflow the variable becomes 0 (AddSafeOr: the fallback).
  static void AddSafe(int32_t& variable, int32_t n);
  static void AddSafeOr(int32_t& variable, int32_t n, int32_t fallback);
  static void Add64(Fixed4& variable, Fixed4 amount) { variable += amount; }
  // The most negative int32 gives 0.
  static int32_t IntAbs(int32_t n);
  static bool WithinRange(int32_t value, int32_t centre, int32_t tolerance);
  // A date-time (days) as whole minutes, halves to even; 0 or less gives 1, out of range 0.
  static int32_t DateTimeToMinutes(long double dateTime);
  // "-1,234,567".
  static std::string IntToStrGrouped(int64_t n);
  static std::string Fixed4ToStrGrouped(Fixed4 value);
  static std::string Fixed4ToStrGroupedSep(Fixed4 value, char separator);
  // The number text cut or zero-padded to places decimals (0..10, no rounding); grouped
  // re-formats the whole part with "," separators.
  static std::string FormatDecimals(std::string_view numberText, int32_t places, bool grouped);
  // Clamped to 0..100, rounded to hundredths (halves to even), two decimals, "%" on request.
  static std::string PercentText(long double value, bool withSign);
  static std::string PercentTextCore(long double value, bool withSign, int32_t decimals);

  // ---- Colours (0x00BBGGRR; system colours resolved first) ----------------------------------
  static uint8_t MaxChannel(uint32_t colour);
  // Brightens by amount (darkens for a negative one), or goes the other way when the colour
  // is too close to the end it is moved towards.
  static uint32_t ShiftColour(uint32_t colour, int32_t amount);
  // "#RRGGBB"; missing digits count as F, non-hex digits as 0.
  static uint32_t ParseHexColour(std::string_view text);
  static int HexDigitValue(char c);
  static char HexDigitChar(int v);
  static std::string ColourToHtml(uint32_t colour, bool withHash);
  static std::string ColourToHexCore(uint32_t colour, bool withHash, bool upper);
  // Per channel (percent x a + (100 - percent) x b) div 100.
  static uint32_t BlendColours(int32_t percent, uint32_t a, uint32_t b);

  // ---- Files --------------------------------------------------------------------------------
  // Copies over an existing target, making the target's folder first. The target is
  // replaced only once the copy is complete, so a failed copy keeps the old one.
  static bool CopyFileReplace(std::string_view source, std::string_view target);
  // error: "File not found", "Path not found", "File in use" or "Out of disk space".
  static bool CopyFileReport(std::string_view source, std::string_view target, std::string& error);
  // -1 for an empty name or a file that is missing or cannot be read.
  static int64_t FileSizeIfExists(std::string_view name);
  // Plain files matching the mask (no folders, no hidden files), one per line ending in CR LF;
  // full paths when asked (ListFilesSorted mode 1).
  static void ListFiles(std::string_view mask, bool fullPaths, std::string& list);
  static void ListFilesSorted(std::string_view mask, int32_t mode, std::string& list, bool sorted);

  // ---- Windows and timing -------------------------------------------------------------------
  static bool FormUsable(void* object);
  // Four times up and down by 5 pixels, 50 ms apart; blocks without processing messages.
  static void ShakeControl(void* control);
  // Centres a control of the given size in the work area (or the whole screen).
  static void CentreControl(void* control, int32_t width, bool wholeScreen, int32_t height);
  // The same in a rectangle counted as at least 200 x 200.
  static void CentreControlIn(void* control, int32_t width, const TRect& area, int32_t height);
  // Centres a form over the active form, or in the area, kept inside the area.
  static void PlaceForm(void* form, int32_t width, bool wholeScreen, int32_t height);
  // Processes messages until ms have passed on the clock.
  static void Wait(int32_t ms);
  static void BeepTimes(int32_t bursts, int32_t pauseMs, int32_t beepsPerBurst);

  // True (and the stamp renewed) when at least 100 ms passed since the stamp. The stamp is
  // shared by every caller: one caller renewing it delays the others' reports.
  bool ThrottleDue();
  // Codec failure texts go here and are not shown.
  static void EmptyHook(const std::string& /*errorText*/) {}

  // ---- Routines kept with their themes (scramble.h, parseurl.h) -----------------------------
  // An empty key takes the built-in default key.
  static void KeyStreamCipher(std::string_view data, std::string_view key, int mode, std::string& result) {
    ::KeyStreamCipher(data, key.empty() ? scramblekeys::kDefaultCipherKey : key, mode, result);
  }
  static bool ParseUrl(std::string_view address, std::string_view base, uint8_t flags, tparseurl& result) {
    return ::ParseUrl(address, base, flags, result);
  }
  static bool ParseUrlPort(std::string_view address, std::string_view base, uint16_t defaultPort,
                           uint8_t flags, tparseurl& result) {
    return ::ParseUrlPort(address, base, defaultPort, flags, result);
  }
  static bool ParseUrlCore(std::string_view address, std::string_view base, uint16_t portOverride,
                           uint16_t defaultPort, uint8_t flags, tparseurl& result) {
    return ::ParseUrlCore(address, base, portOverride, defaultPort, flags, result);
  }
  static bool NextWord(std::string_view text, int& start, int& length) { return ::NextWord(text, start, length); }
  static std::string NormalizeUrlPath(std::string_view path) { return ::NormalizeUrlPath(path); }

  // ==== Status codes and result messages ======================================================
  // The status texts, result messages, ShowResult and FailOutOfMemory live here, with the
  // message index they need (freed by the destructor).
  // The program's own transfer codes, after the HTTP codes: 900 to 920.
  enum : int32_t {
    kStatusNoData = 900, kStatusAddressNotFound, kStatusConnectionFailed, kStatusTimedOut,
    kStatusCancelled, kStatusBadFileName, kStatusFileInUse, kStatusOutOfDiskSpace,
    kStatusOutOfMemory, kStatusIpBanned, kStatusTaskFailed, kStatusBotBanned,
    kStatusInvalidUrl, kStatusHeaderExceedsLimit, kStatusFileExists, kStatusSkipped,
    kStatusCapacityReached, kStatusTransferBroken, kStatusUnstable,
    kStatusDownloadExceedsLimit, kStatusRedirectLimit
  };
  // The reason text of a status code; false and an empty text for a code without one.
  bool StatusTextCore(int32_t code, std::string& text);
  bool StatusText(int32_t code, std::string& text);
  // Status codes run from 0 to StatusCodeRange() - 1.
  int32_t StatusCodeRange();
  // Every status code with its text, under a server and a client heading; an empty separator
  // is a tab and an empty line end CR LF. The report does not end with a line end.
  void StatusTable(std::string_view separator, std::string_view lineEnd, std::string& report);
  // The result message of a code 0..MessageCount() - 1 (25 and 27 have none), in English.
  bool MessageText(int32_t code, std::string& text);
  int32_t MessageCount();
  // The code of a message text, compared without case; -1 and false for any other text.
  bool MessageCodeOf(std::string_view text, int32_t& code);
  // An error dialog with the translated text, unless the text is empty or exactly "OK".
  void ShowResult(const std::string& text);
  // The translated "Out Of Memory" in an error dialog, then the fatal stop.
  [[noreturn]] void FailOutOfMemory();

 private:
  std::vector<std::string> messageIndex_;  // folded message texts, built on first use

 public:
  // ==== end of status codes and result messages ===============================================

 private:
  Fixed4 pacingStamp_;
};

inline ServiceSlot<tgeneral> GeneralSlot;
inline tgeneral* GetGeneral() { return GetSingleton(GeneralSlot); }
