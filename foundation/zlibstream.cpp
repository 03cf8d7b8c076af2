// zlib through inflate/deflate with Z_FINISH over whole buffers.
#include "foundation/zlibstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Inflated output is offered to zlib in steps of this size.
constexpr size_t kInflateStep = 256 << 10;
// Deflated output windows only pace the step callback.
constexpr size_t kDeflateWindow = 1 << 20;

// What the whole input promises to inflate to, going by the density of what was read so far.
double Promised(size_t produced, size_t consumed, size_t len) {
  return double(produced) / double(std::max<size_t>(consumed, 1)) * double(len);
}

// The output capacity for a promise: an eighth to spare, so a stream of even density moves its
// output at most once. At least half as much again as was produced, so growth stays
// geometric; at most eight times as much (or eight times the input, beyond what deflate gives
// ordinary text), so an odd start cannot reserve the limit for a small result.
size_t InflateCapacity(double promised, size_t produced, size_t len, size_t cap) {
  const double low = double(produced) * 1.5 + 256;
  const double high = std::max(double(produced) * 8, double(len) * 8) + 256;
  const double next = std::clamp(promised * 1.125 + 1024, low, high);
  return next >= double(cap) ? cap : static_cast<size_t>(next);
}

// Reports a filled window; false when the callback stops the run.
bool Continue(const ZlibStep& step, const z_stream& z, size_t produced) {
  return !step || step(ZlibProgress{z.total_in, produced});
}

}  // namespace

bool ZlibInflate(std::string_view input, std::string& output, size_t limit, const ZlibStep& step,
                 ZlibProgress* done) {
  output.clear();
  if (done) *done = ZlibProgress{};
  const size_t len = input.size();
  if (len > UINT32_MAX) return false;
  // One byte of room beyond the limit tells a stream that ends at the limit from a longer one.
  const size_t cap = limit == SIZE_MAX ? limit : limit + 1;

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
  // The first step (at most the input's size) is offered alone: what it shows of the stream's
  // density sizes the one large block, so the output is allocated once at its full size and
  // the allocator can hand back the block a previous result of that size left.
  std::string out;
  out.reserve(std::min({std::max<size_t>((len + 255) / 256 * 256, 256), kInflateStep, cap}));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(len);
  size_t produced = 0;
  int rc = Z_OK;
  bool stopped = false;
  for (;;) {
    if (produced == out.size()) {
      if (produced == cap) break;
      // The first step shows how dense the stream is: a guess that is already too small is
      // mended while there is little to move.
      const double promised = Promised(produced, z.total_in, len);
      const bool firstLook = produced > 0 && produced <= kInflateStep;
      if (produced == out.capacity() || (firstLook && promised > double(out.capacity()))) {
        out.reserve(InflateCapacity(promised, produced, len, cap));
      }
      // Only one step is zero-filled at a time, so the fill is still in the cache when zlib
      // writes over it.
      out.resize(std::min({out.capacity(), produced + kInflateStep, cap}));
    }
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(out.size() - produced);
    const uInt offered = z.avail_out;
    rc = inflate(&z, Z_FINISH);
    produced += offered - z.avail_out;
    if (rc == Z_STREAM_END) break;
    const bool full = z.avail_out == 0;
    if (rc == Z_BUF_ERROR && !full) break;  // input ended before the stream did
    // Errors, and a stream that asks for a preset dictionary (Z_NEED_DICT): no further call
    // could ever make progress.
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    if (!full) continue;
    stopped = !Continue(step, z, produced);
    if (stopped) break;
  }
  if (done) *done = ZlibProgress{z.total_in, produced};
  const int end = inflateEnd(guard.release());
  if (rc != Z_STREAM_END || end < 0 || stopped || produced >= cap) return false;
  out.resize(produced);
  // A guess far off the mark (a stream whose density changed late) should not pin twice the
  // memory for as long as the caller keeps the result.
  if (out.capacity() / 2 > produced) out.shrink_to_fit();
  output.swap(out);
  return true;
}

bool ZlibDeflate(std::string_view input, std::string& output, size_t front, const ZlibStep& step,
                 ZlibProgress* done) {
  output.clear();
  if (done) *done = ZlibProgress{};
  const size_t len = input.size();
  if (len > UINT32_MAX) return false;
  z_stream z{};
  if (deflateInit(&z, 1) != Z_OK) return false;
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, deflateEnd);
  // Room for the whole stream at once; the windows only pace the step callback.
  const size_t bound = deflateBound(&z, static_cast<uLong>(len));
  std::string out;
  out.resize(front + bound);
  size_t produced = 0;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(len);
  int rc = Z_OK;
  bool stopped = false;
  for (;;) {
    const size_t room = out.size() - front - produced;
    if (room == 0) {
      out.resize(out.size() + kDeflateWindow);
      continue;
    }
    z.next_out = reinterpret_cast<Bytef*>(out.data() + front + produced);
    z.avail_out = static_cast<uInt>(std::min(room, kDeflateWindow));
    const uInt offered = z.avail_out;
    rc = deflate(&z, Z_FINISH);
    produced += offered - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc < 0 && !(rc == Z_BUF_ERROR && z.avail_out == 0)) break;
    stopped = !Continue(step, z, produced);
    if (stopped) break;
  }
  if (done) *done = ZlibProgress{z.total_in, produced};
  const int end = deflateEnd(guard.release());
  if (rc != Z_STREAM_END || end < 0 || stopped) return false;
  out.resize(front + produced);
  output.swap(out);
  return true;
}
