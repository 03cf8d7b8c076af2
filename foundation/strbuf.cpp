// The growing append.
#include "foundation/strbuf.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/nothrow.h"

namespace {

constexpr int64_t kMaxUsed = std::numeric_limits<int32_t>::max();

// Brings the string to exactly used characters. Normally it already is; a caller that hands
// over a longer string (used 0 on an old buffer) gets it overwritten from used + 1, and a
// shorter one is padded so the text lands where used says.
void AlignToUsed(std::string& buffer, int32_t used) {
  if (buffer.size() != static_cast<size_t>(used)) buffer.resize(static_cast<size_t>(used));
}

void Finish(std::string& buffer, int32_t used) {
  AlignToUsed(buffer, used);
  // A small text that once reserved a whole step should not keep it; a large one keeps up to
  // its own size in spare room rather than being copied once more.
  size_t spare = buffer.capacity() - buffer.size();
  if (spare > 65536 && spare > buffer.size()) buffer.shrink_to_fit();
}

bool Append(int32_t& used, int32_t step, std::string& buffer, std::string_view text) {
  if (used < 0) used = 0;
  if (text.empty()) {
    Finish(buffer, used);
    return true;
  }
  const int64_t needed = int64_t{used} + static_cast<int64_t>(text.size());
  if (needed > kMaxUsed) return false;
  AlignToUsed(buffer, used);
  if (buffer.capacity() < static_cast<size_t>(needed)) {
    // Large steps, and at least doubling, so a long build copies its text a few times only.
    int64_t grow = std::max<int64_t>(step > 0 ? step : 1, static_cast<int64_t>(text.size()));
    int64_t target = std::max<int64_t>(int64_t{used} + grow, static_cast<int64_t>(buffer.capacity()) * 2);
    buffer.reserve(static_cast<size_t>(std::min<int64_t>(target, kMaxUsed)));
  }
  buffer.append(text);
  used = static_cast<int32_t>(needed);
  return true;
}

}  // namespace

bool StrBufAddRefStep(int32_t& used, int32_t step, std::string& buffer, std::string_view text) {
  return platform::NoThrow([&] { return Append(used, step, buffer, text); }, false);
}

bool StrBufAddMaxCore(int32_t& used, int32_t step, int32_t maximum, std::string_view text, std::string& buffer) {
  if (maximum >= 0) {
    if (text.empty()) {
      if (used > maximum) used = maximum;
    } else {
      int64_t room = int64_t{maximum} - used;
      if (room <= 0) return true;
      if (static_cast<int64_t>(text.size()) > room) text = text.substr(0, static_cast<size_t>(room));
    }
  }
  return StrBufAddRefStep(used, step, buffer, text);
}

bool StrBufAddMax(int32_t& used, int32_t step, int32_t maximum, std::string_view text, std::string& buffer) {
  return StrBufAddMaxCore(used, step, maximum, text, buffer);
}

void StrOverwrite(std::string& buffer, std::string_view text, int32_t start) {
  if (start < 1 || static_cast<size_t>(start) > buffer.size()) return;
  size_t at = static_cast<size_t>(start - 1);
  size_t n = std::min(text.size(), buffer.size() - at);
  std::memcpy(buffer.data() + at, text.data(), n);
}
