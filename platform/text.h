// Text in the program is bytes in Windows-1252. This converts it to and from UTF-8 for the
// places that talk to the outside (file names, window titles, the clipboard), and folds the
// ASCII letters for the program's case-insensitive comparisons.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte has a character: the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same number, so any byte string survives
// the round trip through UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

// A character Windows-1252 cannot hold becomes "?"; so does each byte that is not part of a
// well-formed UTF-8 sequence (overlong forms and surrogates included).
std::string Utf8ToCp1252(std::string_view text);

// The Unicode code point of a Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// ASCII case folding: only "a".."z" and "A".."Z" change. Inline, as the hashed name lookups
// fold every character of every text they look up.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string AsciiLowerCase(std::string_view text);
std::string AsciiUpperCase(std::string_view text);

// The letters of Windows-1252: ASCII, the accented letters 0xC0-0xDE and 0xE0-0xFE (not the
// multiplication and division signs), and the pairs S/s, OE/oe and Z/z with caron, Y with
// diaeresis. Sharp s has no capital and stays.
char Cp1252Lower(char c);
char Cp1252Upper(char c);
// Every case change of interface text goes through these (translated names, the edit
// commands, label folds); protocol texts keep the ASCII forms above.
std::string Cp1252LowerCase(std::string_view text);
std::string Cp1252UpperCase(std::string_view text);

// Compares with "a".."z" folded to upper case, other bytes by their unsigned value; the result
// is the difference of the first unequal folded bytes; when one text is a prefix of the other,
// the shorter sorts first (-1, 0 or 1).
int AsciiCompareText(std::string_view a, std::string_view b);
bool AsciiSameText(std::string_view a, std::string_view b);
// The 0-based position of needle in hay at or after from, ASCII letters folded; npos when
// absent. An empty needle is found at from while from is inside hay or at its end.
size_t AsciiFind(std::string_view hay, std::string_view needle, size_t from);

}  // namespace platform
