// Stored paths, file names and addresses taken apart as text. "\" and ":" delimit as the
// stored names use them, and "/" as well, being the path separator here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
