// The codec object's progress record and the layers it peels one at a time: zlib behind "C!",
// bitmap-packed "BM" data, letter-hex text and blocks. The pass loop that peels them in turn
// stands above, with the containers (io_containers.cpp).
#include "foundation/io.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/general.h"
#include "foundation/masks.h"
#include "foundation/namevalue.h"
#include "foundation/programstate.h"
#include "foundation/zlibstream.h"
#include "platform/loop.h"
#include "platform/nothrow.h"

namespace {

int32_t ClampInt(int64_t v, int64_t lo, int64_t hi) {
  return static_cast<int32_t>(std::clamp(v, lo, hi));
}

int32_t ToInt32(size_t v) { return static_cast<int32_t>(std::min<size_t>(v, 0x7FFFFFFF)); }

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::memcmp(s.data(), prefix.data(), prefix.size()) == 0;
}

// Letters "a".."p" carry a nibble each; everything else is ignored.
inline int LetterValue(unsigned char c) { return (c >= 'a' && c <= 'p') ? c - 'a' : -1; }

// Decodes letter-hex text over the front of the same buffer; returns the bytes written.
size_t LetterHexInPlace(char* s, size_t begin, size_t end, size_t written, int& low) {
  // Pairs of letters form bytes with the first letter as the low nibble and the second as the high
  // one, so "bc" gives 0x21; low carries a half-finished pair across calls, so a pair split
  // between two pieces still joins, and since each byte needs two letters read, the write index
  // stays behind the read index when written starts no further than half of begin.
  for (size_t i = begin; i < end; ++i) {
    const int v = LetterValue(static_cast<unsigned char>(s[i]));
    if (v < 0) continue;
    if (low < 0) {
      low = v;
    } else {
      s[written++] = static_cast<char>(v << 4 | low);
      low = -1;
    }
  }
  return written;
}

// True when position i holds the bracket followed by five dashes, as in "[-----"; the size check
// keeps all six characters inside s.
bool IsMark(std::string_view s, size_t i, char open) {
  return s[i] == open && s.size() - i > 5 && std::memcmp(s.data() + i + 1, "-----", 5) == 0;
}

}  // namespace

tio::tio() { ProgressReset(0, 0, 0, 0); }

tio::~tio() = default;

// The record is replaced before ProgressReset, so Cumulative is back to false and the reset clears
// the running totals too; Progress is pointed at the object's own record again.
void tio::Create() {
  trootobject::Create();
  ProgressRecord = tioprogress();
  ProgressReset(0, 0, 0, 0);
  Progress = &ProgressRecord;
  OnProgress = nullptr;
  NoMessagePump = false;
}

// Only a failed allocation is turned into nullptr; other exceptions pass through to the caller.
std::unique_ptr<tio> CreateIo() {
  try {
    return CreatePlain<tio>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The mask is made once and owned by this object, so every call returns the same pointer.
tdualmask* tio::AllFilesMask() {
  if (!allFilesMask_) allFilesMask_ = CreateDualMask("*", "");
  return allFilesMask_.get();
}

// --------------------------------------------------------------------------------- progress

void tio::ProgressReset(int32_t total, int32_t items, uint8_t kind, int32_t steps) {
  // Cancel is cleared here, so each operation that resets progress starts uncancelled and a Cancel
  // set before the reset has no effect on it.
  Cancel = false;
  tioprogress& p = ProgressRecord;
  p.Sender = this;
  p.Kind = kind;
  p.Position = 0;
  p.Secondary = 0;
  p.Percent = 0;
  p.Total = std::max(total, 0);
  p.Items = std::max(items, 0);
  p.Steps = std::max(steps, 0);
  p.Step = 0;
  // With Cumulative set, the running totals survive the reset, so several operations add into one
  // overall percentage.
  if (!p.Cumulative) {
    p.CumulativeDone = Fixed4();
    p.CumulativeTotal = Fixed4();
    p.CumulativePercent = 0;
  }
}

void tio::ProgressReport(int32_t position, int32_t secondary, int32_t step) {
  // Once cancelled, nothing more is recorded or shown, and the handler and the pump are not
  // called.
  if (Cancel) return;
  tioprogress& p = ProgressRecord;
  // Total is never negative after ProgressReset, so the clamp range is valid; advance counts only
  // forward movement, so a position that goes back adds nothing to the cumulative count.
  const int32_t clamped = std::clamp(position, 0, p.Total);
  const int64_t advance = std::max<int64_t>(int64_t{clamped} - p.Position, 0);
  p.Position = clamped;
  p.Secondary = std::max(secondary, 0);
  p.Step = std::min(std::max(step, 0), p.Steps - 1);
  if (p.Total >= 1) {
    // For example position 250 of Total 1000 gives 25; a Total of 0 leaves Percent at its last
    // value.
    p.Percent = std::clamp(float(p.Position) / float(p.Total) * 100.0f, 0.0f, 100.0f);
    // The first run with a Total sets the cumulative total when none was set before.
    if (p.CumulativeTotal <= Fixed4()) p.CumulativeTotal = Fixed4::Count(p.Total);
  }
  if (p.Cumulative) {
    const Fixed4 done = p.CumulativeDone + Fixed4::Count(advance);
    // The cumulative count is capped at the cumulative total, so the percentage stays at or below
    // 100.
    p.CumulativeDone = std::clamp(done, Fixed4(), std::max(p.CumulativeTotal, Fixed4()));
    if (p.CumulativeTotal >= Fixed4::Count(1)) {
      p.CumulativePercent =
          std::clamp(float(p.CumulativeDone / p.CumulativeTotal * 100), 0.0f, 100.0f);
    }
  }
  // The handler and the pump may dispatch a close message; the shutdown it leads to waits
  // until the operation has returned, since it would free this object (and what the caller
  // works on) under the running operation.
  const ShutdownHold hold;
  // The handler is the caller's code; its failure must not break the operation reporting.
  if (OnProgress) platform::NoThrow([&] { OnProgress(*this); });
  // Worker threads never pump: the loop belongs to the main thread.
  if (!NoMessagePump && platform::IsMainThread()) platform::Pump();
}

// Without a general object only forced reports go out; the result is false once Cancel is set,
// which the handler may do during the report, and callers stop their loops on it.
bool tio::ReportIfDue(int32_t position, int32_t secondary, int32_t step, bool force) {
  tgeneral* general = GetGeneral();
  if (force || (general && general->ThrottleDue())) ProgressReport(position, secondary, step);
  return !Cancel;
}

void tio::CancelText(std::string& error) const {
  // The cancel text replaces whatever error was there, so a cancelled operation always reports as
  // cancelled.
  if (Cancel) error = "Task cancelled";
}

// ------------------------------------------------------------------------------------- zlib

bool tio::UnpackCompressed(std::string& data, std::string& error) {
  return ZlibCodec(data, error, ZlibDecompress | ZlibHeader);
}
bool tio::Compress(std::string& data, std::string& error) {
  return ZlibCodec(data, error, ZlibCompress);
}
bool tio::Decompress(std::string& data, std::string& error) {
  return ZlibCodec(data, error, ZlibDecompress);
}

bool tio::ZlibCodec(std::string& data, std::string& error, int flags) {
  // Inflate and Deflate never write error, so this text stays the message of any failure they
  // return.
  error = "Out of memory";
  return Guarded(data, error, [&] {
    const bool header = flags & ZlibHeader;
    if (flags & ZlibCompress) return Deflate(data, error, header);
    // Flags asking for neither compression nor decompression fail.
    if (!(flags & ZlibDecompress)) return false;
    size_t offset = 0;
    // With a header and fewer than three bytes, no prefix is checked and inflating starts at
    // offset 0; "C!0" marks stored data, which is returned with the prefix removed.
    if (header && data.size() >= 3) {
      if (StartsWith(data, "C!0")) {
        data.erase(0, 3);
        return true;
      }
      if (!StartsWith(data, "C!1")) {
        error = "Unknown format";
        return false;
      }
      offset = 3;
    }
    return Inflate(data, offset, error);
  });
}

// Inflates data from offset on. Output beyond OutputLimit fails like a corrupt stream.
bool tio::Inflate(std::string& data, size_t offset, std::string& /*error*/) {
  // Longer input fails because the progress counters are 32-bit.
  const size_t len = data.size() - offset;
  if (len > 0x7FFFFFFF) return false;
  ProgressReset(ToInt32(len), 0, IoKindDecompress, 0);
  std::string out;
  ZlibProgress done;
  const bool ok = ZlibInflate(
      std::string_view(data).substr(offset), out,
      static_cast<size_t>(std::max<int64_t>(OutputLimit, 0)),
      [this](const ZlibProgress& p) { return ReportIfDue(ToInt32(p.consumed), ToInt32(p.produced), 0); },
      &done);
  // A final unthrottled report shows the end state even when the throttle skipped the last
  // callback.
  ProgressReport(ToInt32(done.consumed), ToInt32(done.produced), 0);
  // On failure Guarded clears data, so the caller never sees a partly inflated result.
  if (!ok || Cancel) return false;
  data.swap(out);
  return true;
}

bool tio::Deflate(std::string& data, std::string& /*error*/, bool header) {
  const size_t len = data.size();
  if (len > 0x7FFFFFFF) return false;
  ProgressReset(ToInt32(len), 0, IoKindCompress, 0);
  std::string out;
  ZlibProgress done;
  // The three leading bytes of out are overwritten with "C!1" below, so ZlibDeflate is asked to
  // leave that room in front of the stream.
  const size_t front = header ? 3 : 0;
  const bool ok = ZlibDeflate(
      data, out, front,
      [this](const ZlibProgress& p) { return ReportIfDue(ToInt32(p.consumed), ToInt32(p.produced), 0); },
      &done);
  ProgressReport(ToInt32(done.consumed), ToInt32(done.produced), 0);
  if (!ok || Cancel) return false;
  // Compression that does not shrink the data keeps the original bytes behind "C!0", so 100 input
  // bytes become 103.
  if (header && done.produced >= len) {
    data.insert(0, "C!0");
    return true;
  }
  if (header) std::memcpy(out.data(), "C!1", 3);
  data.swap(out);
  return true;
}

// ----------------------------------------------------------------------------- bitmap layer

bool tio::UnpackBitmapLayer(std::string& data, std::string& error) {
  error = "Out of memory";
  try {
    auto bitmap = std::make_unique<tiobitmap>();
    // Allocation errors keep "Out of memory"; a file that is not a bitmap gives "Unknown format".
    error = "Unknown format";
    if (!LoadBitmapFile(data, *bitmap)) {
      CancelText(error);
      return false;
    }
    data.clear();
    return UnpackBitmapPayload(bitmap.get(), data, error);
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    CancelText(error);
    return false;
  }
}

bool tio::UnpackBitmapPayload(const tiobitmap* bitmap, std::string& payload,
                              std::string& error) {
  error = "Unexpected error";
  payload.clear();
  return Guarded(payload, error, [&] {
    if (!bitmap) return false;
    error = "Unknown format";
    const int32_t s = bitmap->Width;
    // Only square 24-bit pictures whose pixel buffer matches the header size carry a payload.
    const bool square = bitmap->BitsPerPixel == 24 && s > 0 && s == bitmap->Height &&
                        bitmap->Pixels.Width() == s && bitmap->Pixels.Height() == s;
    if (!square) return false;
    error = "Out of memory";
    // Progress first runs with a total of 0 while the end mark is searched.
    ProgressReset(0, s, IoKindBitmap, s);
    // The end mark: the last pixel in reading order whose red value is below 3.
    int64_t k = -1, r = 0;
    // The search runs backwards from the bottom-right pixel and the outer loop stops at the first
    // row holding a mark.
    for (int64_t y = s - 1; y >= 0 && k < 0; --y) {
      const uint8_t* row = bitmap->Row(static_cast<int32_t>(y));
      for (int64_t x = s - 1; x >= 0; --x) {
        if (row[x * 3 + 2] < 3) {
          k = y * s + x;
          r = row[x * 3 + 2];
          break;
        }
      }
    }
    // Every pixel before the mark holds three bytes and the mark's red value trims the last of
    // them: a mark at index 10 with red 1 gives 30 - 1 = 29 bytes, so pixel 9 adds only two; the
    // mark pixel itself holds none.
    const int64_t n = 3 * k - r;
    // No mark, or a mark at index 0 with a red value above 0, fails as an unknown format.
    if (k < 0 || n < 0 || n > OutputLimit || n > 0x7FFFFFFF) return false;
    ProgressReset(static_cast<int32_t>(n), s, IoKindBitmap, s);
    payload.resize(static_cast<size_t>(n));
    char* out = payload.data();
    int64_t done = 0;
    for (int32_t y = 0; y < s && done < n; ++y) {
      const uint8_t* row = bitmap->Row(y);
      for (int32_t x = 0; x < s && done < n; ++x) {
        // Payload bytes run red, green, blue, the reverse of the stored order.
        const uint8_t rgb[3] = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
        const int64_t take = std::min<int64_t>(3, n - done);
        std::memcpy(out + done, rgb, static_cast<size_t>(take));
        done += take;
      }
      // The secondary count is the bytes of pixels seen so far, capped at the 32-bit maximum.
      const int32_t secondary = ClampInt((int64_t{y} + 1) * s * 3, 0, 0x7FFFFFFF);
      // The row that completes the payload forces a report, so the final position is always shown.
      if (!ReportIfDue(static_cast<int32_t>(done), secondary, y, done >= n)) return false;
    }
    return !Cancel;
  });
}

// ------------------------------------------------------------------------------ letter-hex

bool tio::LetterHexDecode(std::string& data, std::string& error) {
  error = "Out of memory";
  // Fewer than two characters cannot make a byte, so this counts as success with empty data.
  if (data.size() < 2) {
    data.clear();
    CancelText(error);
    return true;
  }
  const size_t len = data.size();
  ProgressReset(ToInt32(len), 0, IoKindLetterHex, 0);
  char* s = data.data();
  size_t written = 0;
  int low = -1;
  bool ok = true;
  // The text is decoded in pieces of 32768 characters with a progress check after each; the last
  // piece forces its report.
  for (size_t i = 0; i < len;) {
    const size_t stop = std::min(len, i + 32768);
    written = LetterHexInPlace(s, i, stop, written, low);
    i = stop;
    if (!ReportIfDue(ToInt32(i), ToInt32(written), 0, i == len)) {
      ok = false;
      break;
    }
  }
  if (Cancel) ok = false;
  // A trailing unpaired letter is dropped, since only finished bytes are kept.
  if (ok) data.resize(written);
  else data.clear();
  CancelText(error);
  return ok;
}

bool tio::HasBlock(std::string_view data) {
  bool open = false;
  for (size_t i = 0; i < data.size(); ++i) {
    // Only a closing mark after an opening one counts; a lone closing mark is ignored.
    if (!open && IsMark(data, i, '[')) open = true;
    else if (open && IsMark(data, i, ']')) return true;
  }
  return false;
}

bool tio::ParseBlocks(tnamevalue* store, std::string_view data, std::string& error) {
  if (!store) {
    // A null store fails before any progress is reset.
    error = "Index out of range";
    return false;
  }
  error = "Out of memory";
  int found = 0;
  try {
    const size_t len = data.size();
    ProgressReset(ToInt32(len), 0, IoKindBlocks, 0);
    size_t opening = std::string::npos;
    for (size_t i = 0; i < len; ++i) {
      // A later opening mark replaces an earlier unclosed one, so the block starts at the last
      // opening mark before the closing one.
      if (IsMark(data, i, '[')) {
        opening = i;
      } else if (opening != std::string::npos && IsMark(data, i, ']')) {
        std::string block(data.substr(opening, i - opening + 1));
        int low = -1;
        // The marks' brackets and dashes are not letters a to p, so decoding drops them along with
        // the rest of the non-letter text.
        block.resize(LetterHexInPlace(block.data(), 0, block.size(), 0, low));
        std::string ignored;
        // A decoded block that does not start with "!" keeps its opening mark, so the next closing
        // mark makes a longer block from the same start.
        if (StartsWith(block, "!")) {
          tnv reader;
          reader.Data = &block;
          if (reader.BeginRead("!", ignored)) {
            // At most two records are read from each block.
            for (int records = 0; records < 2 && reader.HasMore(); ++records) {
              std::string name, value;
              if (!reader.ReadRecord(name, value, ignored)) break;
              // found counts every record read, including one with an empty name that is given
              // index -1.
              ++found;
              const int32_t at = name.empty() ? -1 : store->AddName(name);
              if (std::string* cell = store->ValueAt(at)) *cell = std::move(value);
            }
          }
          opening = std::string::npos;
        }
      }
      // Every 32768 characters progress is checked, and a cancel ends the scan.
      if ((i + 1) % 32768 == 0 && !ReportIfDue(ToInt32(i + 1), 0, 0)) break;
    }
    if (!Cancel) ProgressReport(ToInt32(len), 0, 0);
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    return false;
  }
  // A scan that read no record fails with "Unknown format", unless cancelled, which replaces the
  // text.
  if (found == 0) error = "Unknown format";
  CancelText(error);
  return found > 0 && !Cancel;
}
