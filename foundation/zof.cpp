// zlib through deflate/inflate with Z_FINISH, output grown as needed.
#include "foundation/zof.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

struct tzof::Stream {
  z_stream z;
};

namespace {

size_t RoundUp256(size_t n) { return (n + 255) / 256 * 256; }

}  // namespace

tzof::tzof(size_t outputLimit) : stream_(std::make_unique<Stream>()), limit_(outputLimit) { std::memset(&stream_->z, 0, sizeof stream_->z); }

tzof::~tzof() { End(); }

void tzof::End() {
  if (!active_) return;
  if (compressing_) deflateEnd(&stream_->z);
  else inflateEnd(&stream_->z);
  active_ = false;
}

bool tzof::Deflate(std::string& data) {
  z_stream& z = stream_->z;
  std::memset(&z, 0, sizeof z);
  if (deflateInit(&z, 1) != Z_OK) return false;
  active_ = true;
  compressing_ = true;
  std::string out;
  out.resize(std::max<size_t>(RoundUp256(data.size() + data.size() / 10 + 12), 256));
  z.next_in = reinterpret_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  for (;;) {
    if (z.avail_out == 0) {
      size_t done = z.total_out;
      if (done >= out.size()) out.resize(out.size() + std::max<size_t>(out.size() / 2, 256));
      z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
      z.avail_out = static_cast<uInt>(out.size() - done);
    }
    int rc = deflate(&z, Z_FINISH);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_out == 0)) return false;
  }
  out.resize(z.total_out);
  End();
  data.swap(out);
  return true;
}

bool tzof::Inflate(std::string& data) {
  z_stream& z = stream_->z;
  std::memset(&z, 0, sizeof z);
  if (inflateInit(&z) != Z_OK) return false;
  active_ = true;
  compressing_ = false;
  std::string out;
  out.resize(std::max<size_t>(RoundUp256(data.size()), 256));
  z.next_in = reinterpret_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  for (;;) {
    if (z.avail_out == 0) {
      size_t done = z.total_out;
      if (done >= out.size()) {
        if (out.size() >= limit_) return false;
        // Doubling instead of a fixed step keeps a large expansion linear.
        out.resize(std::min(out.size() * 2, limit_));
      }
      z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
      z.avail_out = static_cast<uInt>(out.size() - done);
    }
    int rc = inflate(&z, Z_FINISH);
    if (rc == Z_STREAM_END) break;
    // A full output window is the only acceptable reason to stop short; anything else is
    // corrupt or truncated input.
    if (!((rc == Z_OK || rc == Z_BUF_ERROR) && z.avail_out == 0)) return false;
  }
  out.resize(z.total_out);
  End();
  data.swap(out);
  return true;
}

bool tzof::Convert(std::string& data, std::string& error, bool compress) {
  bool ok = false;
  try {
    End();
    if (data.size() <= 0xFFFFFFFFu) ok = compress ? Deflate(data) : Inflate(data);
  } catch (...) {
    ok = false;
  }
  End();
  if (ok) {
    error.clear();
    return true;
  }
  data.clear();
  error = "Out of memory";
  return false;
}
