// Numbers and flags as the short texts the stored formats hold them in: little-endian bytes,
// and "0" or "1".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Bin2ToWord mode 0 reads unsigned, 1 signed; a short text or another mode gives 0.
int32_t Bin2ToWord(std::string_view text, int mode);
std::string WordToBin2(uint16_t value);
int32_t Bin4ToInt(std::string_view text);
std::string IntToBin4(int32_t value);
inline std::string BoolTo01(bool b) { return b ? "1" : "0"; }
inline bool StrIsOne(std::string_view text) { return text == "1"; }
