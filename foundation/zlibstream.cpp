// zlib through inflate/deflate with Z_FINISH over whole buffers.
#include "foundation/zlibstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/process.h"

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
  size_t produced = 0;
  int rc = Z_OK;
  bool stopped = false;
  // Inflates into data from produced up to size; false once no further call can make progress:
  // the end, errors, input that ended before the stream did, a stream that asks for a preset
  // dictionary (Z_NEED_DICT), or the callback stopping the run after a filled window.
  const auto run = [&](char* data, size_t size) {
    z.next_out = reinterpret_cast<Bytef*>(data + produced);
    z.avail_out = static_cast<uInt>(size - produced);
    const uInt offered = z.avail_out;
    rc = inflate(&z, Z_FINISH);
    produced += offered - z.avail_out;
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out != 0) return false;
    stopped = !Continue(step, z, produced);
    return !stopped;
  };
  // A first look into a small window on the stack shows the stream's density before any
  // output is allocated, so the output is allocated once at its full size. (A small block
  // taken first and grown later would split the free block a previous result of that size
  // left, and the large one would come from fresh pages every time.)
  char first[kFirstLook];
  bool running = run(first, std::min(sizeof first, cap));
  std::string out;
  if (!running || produced == cap) {
    out.assign(first, produced);
  } else {
    size_t room = 0;  // none allocated yet: what was produced is still in first
    while (running && produced < cap) {
      if (room == 0 || produced == room) {
        const bool fromFirst = room == 0;
        room = InflateCapacity(Promised(produced, z.total_in, len), produced, len, cap);
        std::string kept = std::move(out);
        platform::ReserveFresh(out, room);
        if (fromFirst) out.assign(first, produced);
        else out.assign(kept);
      }
      out.resize(std::min(room, produced + kInflateStep));
      running = run(out.data(), out.size());
      out.resize(produced);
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
  // Room for the whole stream at once; the windows only pace the step callback, and each is
  // added to the text just before deflate writes it.
  const size_t bound = deflateBound(&z, static_cast<uLong>(len));
  std::string out;
  platform::ReserveFresh(out, front + bound);
  out.resize(front);
  size_t produced = 0;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(len);
  int rc = Z_OK;
  bool stopped = false;
  for (;;) {
    // Past the bound (which deflate never exceeds) the text simply grows.
    const size_t room = front + bound > out.size() ? front + bound - out.size() : kDeflateWindow;
    out.resize(out.size() + std::min(room, kDeflateWindow));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + front + produced);
    z.avail_out = static_cast<uInt>(out.size() - front - produced);
    const uInt offered = z.avail_out;
    rc = deflate(&z, Z_FINISH);
    produced += offered - z.avail_out;
    out.resize(front + produced);
    if (rc == Z_STREAM_END) break;
    if (rc < 0 && !(rc == Z_BUF_ERROR && z.avail_out == 0)) break;
    stopped = !Continue(step, z, produced);
    if (stopped) break;
  }
  if (done) *done = ZlibProgress{z.total_in, produced};
  const int end = deflateEnd(guard.release());
  if (rc != Z_STREAM_END || end < 0 || stopped) return false;
  output.swap(out);
  return true;
}
