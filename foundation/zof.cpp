// tzof on the program's one zlib wrapper.
#include "foundation/zof.h"

#include <new>

#include "foundation/zlibstream.h"

tzof::tzof(size_t outputLimit) : limit_(outputLimit) {}

tzof::~tzof() = default;

bool tzof::Convert(std::string& data, std::string& error, bool compress) {
  bool ok = false;
  std::string out;
  // Data longer than 0xFFFFFFFF bytes is not attempted. A corrupt stream, an output over limit_,
  // or an allocation failure all reach the single failure branch below.
  try {
    if (data.size() <= 0xFFFFFFFFu) ok = compress ? ZlibDeflate(data, out) : ZlibInflate(data, out, limit_);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok) {
    // The swap hands the result to data without copying it.
    data.swap(out);
    error.clear();
    return true;
  }
  data.clear();
  error = "Out of memory";
  return false;
}
