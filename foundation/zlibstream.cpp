// zlib through inflate/deflate with Z_FINISH over whole buffers.
#include "foundation/zlibstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// Inflated output is offered to zlib in steps of this size, after a first look of the other.
constexpr size_t kInflateStep = 256 << 10;
constexpr size_t kFirstLook = 32 << 10;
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

// Makes text `size` long, keeping what it holds, and lets fill write from its end on; fill
// gives the length the text ends up with. Where the library allows it the new part is not
// zero-filled first: zlib is the only writer of the output.
template <class Fill>
void GrowUnfilled(std::string& text, size_t size, Fill& fill) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  // Some libraries hand the operation the grown capacity rather than the size asked for.
  text.resize_and_overwrite(size, [&](char* data, size_t n) { return fill(data, std::min(n, size)); });
#else
  text.resize(size);
  text.resize(fill(text.data(), size));
#endif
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
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(len);
  std::string out;
  size_t produced = 0;
  int rc = Z_OK;
  bool stopped = false;
  bool running = true;
  std::exception_ptr failure;
  // Runs inflate into the room given, one step at a time (the steps pace the callback), and
  // gives the length written. Ends the run unless the room filled up.
  const auto fill = [&](char* data, size_t size) -> size_t {
    try {
      while (produced < size) {
        z.next_out = reinterpret_cast<Bytef*>(data + produced);
        z.avail_out = static_cast<uInt>(std::min(size - produced, kInflateStep));
        const uInt offered = z.avail_out;
        rc = inflate(&z, Z_FINISH);
        produced += offered - z.avail_out;
        const bool full = z.avail_out == 0;
        // The end, errors, input that ended before the stream did, and a stream that asks for
        // a preset dictionary (Z_NEED_DICT): no further call could make progress.
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || !full) {
          running = false;
          break;
        }
        stopped = !Continue(step, z, produced);
        if (stopped) {
          running = false;
          break;
        }
      }
    } catch (...) {
      // The string's overwrite must not be left by an exception; it is raised after it.
      failure = std::current_exception();
      running = false;
    }
    return produced;
  };
  // A first look into a small window on the stack shows the stream's density before any
  // output is allocated, so the output is allocated once at its full size. (A small block
  // taken first and grown later would split the free block a previous result of that size
  // left, and the large one would come from fresh pages every time.)
  char first[kFirstLook];
  fill(first, std::min(sizeof first, cap));
  if (failure) std::rethrow_exception(failure);
  if (!running || produced == cap) {
    out.assign(first, produced);
  } else {
    const auto keepFirst = [&, seen = produced](char* data, size_t size) {
      std::memcpy(data, first, seen);
      return fill(data, size);
    };
    for (bool firstGrowth = true; running; firstGrowth = false) {
      const size_t room = InflateCapacity(Promised(produced, z.total_in, len), produced, len, cap);
      if (firstGrowth) GrowUnfilled(out, room, keepFirst);
      else GrowUnfilled(out, room, fill);
      if (failure) std::rethrow_exception(failure);
      if (produced == cap) break;
    }
  }
  if (done) *done = ZlibProgress{z.total_in, produced};
  const int end = inflateEnd(guard.release());
  if (rc != Z_STREAM_END || end < 0 || stopped || produced >= cap) return false;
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
