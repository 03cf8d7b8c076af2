// Small sound files for tests, written byte by byte so that a test of a decoder does not lean
// on an encoder: a sine tone as WAV, AU or AIFF, and a MIDI melody of known length.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace soundfiles {

inline void Le(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void Be(std::string& out, uint32_t v, int bytes) {
  while (bytes-- > 0) out += static_cast<char>((v >> (8 * bytes)) & 0xFF);
}

// 16-bit samples of a 440 Hz tone at half level; bigEndian picks the byte order.
inline std::string Tone(double seconds, int rate, int channels, bool bigEndian) {
  std::string out;
  const int frames = static_cast<int>(seconds * rate);
  for (int i = 0; i < frames; ++i) {
    const auto s = static_cast<int16_t>(16000 * std::sin(6.283185307 * 440.0 * i / rate));
    for (int c = 0; c < channels; ++c) bigEndian ? Be(out, uint16_t(s), 2) : Le(out, uint16_t(s), 2);
  }
  return out;
}

inline std::string Wav(double seconds, int rate = 22050, int channels = 1) {
  const std::string pcm = Tone(seconds, rate, channels, false);
  std::string out = "RIFF";
  Le(out, static_cast<uint32_t>(36 + pcm.size()), 4);
  out += "WAVEfmt ";
  Le(out, 16, 4);
  Le(out, 1, 2);
  Le(out, channels, 2);
  Le(out, rate, 4);
  Le(out, rate * channels * 2, 4);
  Le(out, channels * 2, 2);
  Le(out, 16, 2);
  out += "data";
  Le(out, static_cast<uint32_t>(pcm.size()), 4);
  return out + pcm;
}

inline std::string Au(double seconds, int rate = 8000, int channels = 1) {
  const std::string pcm = Tone(seconds, rate, channels, true);
  std::string out = ".snd";
  Be(out, 24, 4);
  Be(out, static_cast<uint32_t>(pcm.size()), 4);
  Be(out, 3, 4);  // 16-bit linear
  Be(out, rate, 4);
  Be(out, channels, 4);
  return out + pcm;
}

// AIFF keeps its rate as an 80-bit extended number.
inline std::string Extended80(uint32_t rate) {
  int exponent = 0;
  uint64_t mantissa = rate;
  while (!(mantissa & (uint64_t(1) << 63))) {
    mantissa <<= 1;
    ++exponent;
  }
  std::string out;
  Be(out, 16383 + 63 - exponent, 2);
  Be(out, static_cast<uint32_t>(mantissa >> 32), 4);
  Be(out, static_cast<uint32_t>(mantissa), 4);
  return out;
}

inline std::string Aiff(double seconds, int rate = 44100, int channels = 2) {
  const std::string pcm = Tone(seconds, rate, channels, true);
  std::string comm;
  Be(comm, channels, 2);
  Be(comm, static_cast<uint32_t>(pcm.size() / (2 * channels)), 4);
  Be(comm, 16, 2);
  comm += Extended80(rate);
  std::string body = "AIFFCOMM";
  Be(body, static_cast<uint32_t>(comm.size()), 4);
  body += comm + "SSND";
  Be(body, static_cast<uint32_t>(pcm.size() + 8), 4);
  Be(body, 0, 4);
  Be(body, 0, 4);
  body += pcm;
  std::string out = "FORM";
  Be(out, static_cast<uint32_t>(body.size()), 4);
  return out + body;
}

// A format 0 file at 120 ticks a quarter and 500,000 microseconds a quarter: `notes` quarter
// notes of a piano, so the music lasts notes / 2 seconds.
inline std::string Midi(int notes) {
  std::string track;
  track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);
  track += std::string("\x00\xC0\x00", 3);
  for (int i = 0; i < notes; ++i) {
    const char pitch = static_cast<char>(60 + (i * 2) % 12);
    track += std::string("\x00\x90", 2) + pitch + '\x64';
    track += std::string("\x78\x80", 2) + pitch + '\x40';  // 120 ticks later
  }
  track += std::string("\x00\xFF\x2F\x00", 4);
  std::string out = "MThd";
  Be(out, 6, 4);
  Be(out, 0, 2);
  Be(out, 1, 2);
  Be(out, 120, 2);
  out += "MTrk";
  Be(out, static_cast<uint32_t>(track.size()), 4);
  return out + track;
}

// The same MIDI data inside RIFF "RMID".
inline std::string Rmid(const std::string& smf) {
  std::string out = "RIFF";
  Le(out, static_cast<uint32_t>(12 + smf.size()), 4);
  out += "RMIDdata";
  Le(out, static_cast<uint32_t>(smf.size()), 4);
  return out + smf;
}

}  // namespace soundfiles
