// The growing append: a string built piece by piece together with a separate used length.
// Room is reserved in large steps (at least 1,024,000 characters, or the caller's step), never
// zero-filled or copied per piece, and a single finishing call (an empty text) cuts the
// string to its used length. Every long text of the program is built this way.
//
//   int32_t used = 0; std::string out;
//   for (...) StrBufAdd(used, out, piece);
//   StrBufAdd(used, out, "");   // finish
//
// Between the appends the string holds exactly the used characters; the spare room is its
// capacity. Positions are 1-based where the routines take them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t kStrBufStep = 1024000;

// A non-empty text is appended at used + 1 and used grows by its length; an empty text cuts
// the buffer to used. False when the buffer could not grow (memory, or past 2^31 - 1).
bool StrBufAddRefStep(int32_t& used, int32_t step, std::string& buffer, std::string_view text);

namespace strbuf_detail {
// The common case, kept inline: the piece fits the room already reserved.
inline bool FitsInPlace(int32_t used, const std::string& buffer, std::string_view text) {
  return !text.empty() && used >= 0 && buffer.size() == static_cast<size_t>(used) &&
         buffer.capacity() - buffer.size() >= text.size();
}
}  // namespace strbuf_detail

inline bool StrBufAddStep(int32_t& used, int32_t step, std::string& buffer, std::string_view text) {
  if (strbuf_detail::FitsInPlace(used, buffer, text)) {
    buffer.append(text);
    used += static_cast<int32_t>(text.size());
    return true;
  }
  return StrBufAddRefStep(used, step, buffer, text);
}
inline bool StrBufAdd(int32_t& used, std::string& buffer, std::string_view text) {
  return StrBufAddStep(used, kStrBufStep, buffer, text);
}
inline bool StrBufAddRef(int32_t& used, std::string& buffer, std::string_view text) {
  return StrBufAddStep(used, kStrBufStep, buffer, text);
}

// As StrBufAddRefStep, but with a maximum of 0 or more only the part of the text that keeps
// used within it is appended, and the finishing call lowers used to the maximum first. A
// negative maximum means none.
bool StrBufAddMaxCore(int32_t& used, int32_t step, int32_t maximum, std::string_view text, std::string& buffer);
bool StrBufAddMax(int32_t& used, int32_t step, int32_t maximum, std::string_view text, std::string& buffer);

// Copies text over buffer from 1-based position start, never past the buffer's end; nothing
// for a start outside the buffer.
void StrOverwrite(std::string& buffer, std::string_view text, int32_t start);
