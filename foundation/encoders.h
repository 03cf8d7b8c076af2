// Small conversions used throughout: IPv4 addresses as text and numbers, fixed byte buffers,
// hexadecimal digits, URL and HTML escaping, the lenient integer and decimal readers and the
// one-line item lists of the control factory. None of them raises; a failure gives an empty
// or zero result. Number text is locale-free ("." is the decimal point).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/fixed4.h"

// An IPv4 address: its four bytes in memory order are the dotted parts in reading order, so
// 1.2.3.4 is the bytes 01 02 03 04.
std::string IpToStr(uint32_t address);
// Reads up to four "."-separated parts, each read loosely and clamped to 0..255; true when four
// parts were there (text after the fourth is ignored). Missing parts leave zero bytes.
bool ParseIp(std::string_view text, uint32_t& address);
uint32_t StrToIp(std::string_view text);

// The local host's name and its first address as dotted text; both empty on failure.
void GetLocalHostInfo(std::string& hostName, std::string& addressText);
uint32_t GetLocalIp();

std::string BufferToStr(const void* bytes, int32_t length);
// Zero-fills the buffer, then copies as much of the text as fits.
void StrToBuffer(std::string_view text, void* buffer, int32_t size);
int32_t CopyStrToBuffer(std::string_view text, void* buffer, int32_t size);

// 0..9 and A..F; values above 15 give "F".
char HexDigit(uint32_t value);
std::string HexByte(uint8_t value);

// The two escapes below take program text (Windows-1252) and write each character that is
// not ASCII as the %XX of its UTF-8 bytes, the code every web address carries: "m\xE9t\xE9o"
// becomes m%C3%A9t%C3%A9o.
// Bytes of 32 or less, 127 or more, "#" and "+" become %XX.
void UrlEscapeUnsafe(std::string& text);
// Form encoding: blank -> "+", letters, digits and "*-.@_" kept (and "/" when asked),
// everything else %XX.
void UrlEncodeInPlace(std::string& text, bool keepSlash);
std::string UrlEncode(std::string_view text);

// Tab and apostrophe become numeric references, the markup characters their entities, and a
// blank that follows a blank (or starts the text) a no-break space, so runs of blanks survive.
void HtmlEscapeInPlace(std::string& text);
std::string HtmlEscape(std::string_view text);

// Reads digits from the start; a "-" anywhere before the first other character makes the
// number negative, any other character ends it ("12ab" 12, "1-2" -12, "3.9" 3). On 32-bit
// overflow the digits read so far are kept, with their sign; -2147483648 reads exactly.
int32_t StrToIntLoose(std::string_view text);

// The same walk in Fixed4: the whole number read, as a Fixed4 ("7.5" gives 7). It never reads
// a fraction; on overflow it keeps the digits read so far, with their sign.
Fixed4 StrToFixed(std::string_view text);
// A decimal text as a number ("2.25" 2.25): the whole part as StrToFixed reads it plus the
// digits after the first "." scaled by the length of that text. A minus sign in the whole
// part makes the fraction negative too ("-2.25" is -2.25, "-0.5" is -0.5).
long double DecimalToFixed(std::string_view text);
// The whole part, toward zero.
Fixed4 FixedTrunc(Fixed4 value);

// The platform's float reader, locale-free: optional blanks, sign, digits, ".", exponent.
// 0 for an empty or unreadable text.
long double StrToFloatSafe(std::string_view text);

// A text of 0 or 1 characters gives "". A first character of code 0 returns the rest as it
// is; any other first character is the item separator, turned into line feeds.
std::string UnpackLineBreaks(std::string_view text);
