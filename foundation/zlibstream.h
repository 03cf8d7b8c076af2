// The program's one zlib wrapper: a whole buffer deflated (level 1, zlib's own stream format)
// or inflated into a string, with an output limit and a step callback for progress and
// cancelling. The codec object and the picture codecs' tzof both run on it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct ZlibProgress {
  size_t consumed = 0;  // input bytes read
  size_t produced = 0;  // output bytes written
};

// Called after each filled output window; false stops the run, which then fails.
using ZlibStep = std::function<bool(const ZlibProgress&)>;

// Inflates the stream at the front of input into output (replaced). The stream carries no
// size, so the output grows; more than limit bytes fail like a corrupt stream, as do a
// truncated stream and one that asks for a preset dictionary. False leaves output empty.
// done, when given, receives the counts reached, on failure too.
bool ZlibInflate(std::string_view input, std::string& output, size_t limit,
                 const ZlibStep& step = {}, ZlibProgress* done = nullptr);

// Deflates input into output (replaced) after `front` bytes left for the caller's header.
bool ZlibDeflate(std::string_view input, std::string& output, size_t front = 0,
                 const ZlibStep& step = {}, ZlibProgress* done = nullptr);
