// vorantis-maketunes OUTPUT.cpp: writes the alert sounds' built-in tunes as a C++ table of
// base64 texts, each a short standard MIDI file: format 1, two tracks, 120 ticks a quarter,
// 600,000 microseconds a quarter in 4/4; the first track holds the tempo and metre, the
// second sets an instrument and plays the melody.
//
// Every tune comes from its number alone, so the table is the same on every build. A tune is
// a phrase on a pleasant scale: it walks mostly by steps, leaps now and then, and comes home
// to the key note on a long last note.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/io.h"

namespace {

constexpr int kTunes = 106;
constexpr int kTicksPerQuarter = 120;

// Melodic, short-decaying General MIDI instruments: they suit an alert.
constexpr std::array<uint8_t, 16> kInstruments = {0, 8, 9, 10, 11, 12, 13, 14, 24, 46, 73, 75, 79, 108, 112, 114};
// Scales as semitone steps above the key note.
const std::vector<std::vector<int>> kScales = {
    {0, 2, 4, 7, 9},         // major pentatonic
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 3, 5, 7, 10},        // minor pentatonic
    {0, 2, 3, 5, 7, 8, 10},  // natural minor
    {0, 2, 4, 7, 9, 12},     // major pentatonic with the octave
    {0, 2, 5, 7, 9},         // suspended
};
// Note lengths in ticks for one bar's rhythm figure; each pattern fills 4 quarters.
const std::vector<std::vector<int>> kRhythms = {
    {60, 60, 60, 60, 120, 120}, {120, 60, 60, 120, 120}, {60, 60, 120, 60, 60, 120},
    {90, 30, 90, 30, 120, 120}, {120, 120, 60, 60, 120}, {40, 40, 40, 120, 120, 120},
    {60, 60, 60, 60, 60, 60, 120},
};

// A small deterministic generator (xorshift), seeded by the tune's number.
struct Dice {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

void VarLen(std::string& out, uint32_t value) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n-- > 0) out += static_cast<char>(bytes[n] | (n ? 0x80 : 0));
}

void Be(std::string& out, uint32_t value, int bytes) {
  while (bytes-- > 0) out += static_cast<char>((value >> (8 * bytes)) & 0xFF);
}

std::string Chunk(const char* id, const std::string& body) {
  std::string out(id);
  Be(out, static_cast<uint32_t>(body.size()), 4);
  return out + body;
}

std::string TempoTrack() {
  std::string t;
  VarLen(t, 0);
  t += "\xFF\x51\x03";
  Be(t, 600000, 3);
  VarLen(t, 0);
  t += std::string("\xFF\x58\x04\x04\x02\x18\x08", 7);
  VarLen(t, 0);
  t += std::string("\xFF\x2F\x00", 3);
  return t;
}

struct Note {
  int pitch;
  int ticks;
};

std::vector<Note> Melody(Dice& dice, const std::vector<int>& scale, int key) {
  const auto& rhythm = kRhythms[dice.Below(static_cast<int>(kRhythms.size()))];
  const int bars = 1 + dice.Below(2);
  const int degrees = static_cast<int>(scale.size());
  int degree = dice.Below(degrees);
  std::vector<Note> notes;
  for (int bar = 0; bar < bars; ++bar) {
    for (int ticks : rhythm) {
      const int move = dice.Below(10) < 7 ? dice.Below(3) - 1 : dice.Below(5) - 2;
      degree = std::clamp(degree + (move == 0 ? 1 : move), 0, 2 * degrees - 1);
      const int pitch = key + 12 * (degree / degrees) + scale[degree % degrees];
      notes.push_back({pitch, ticks});
    }
  }
  notes.back() = {key + (dice.Below(2) ? 12 : 0), 240};
  return notes;
}

std::string MelodyTrack(int number) {
  Dice dice{0x9E3779B9u ^ static_cast<uint32_t>(number * 2654435761u)};
  for (int i = 0; i < 4; ++i) dice.Next();
  const uint8_t instrument = kInstruments[number % kInstruments.size()];
  const auto& scale = kScales[(number / kInstruments.size() + number) % kScales.size()];
  const int key = 60 + dice.Below(12) - 5;
  std::string t;
  VarLen(t, 0);
  t += static_cast<char>(0xC0);
  t += static_cast<char>(instrument);
  uint32_t pending = 0;  // the delta time before the next event
  for (const Note& note : Melody(dice, scale, key)) {
    const int velocity = 80 + dice.Below(25);
    const int gap = note.ticks / 8;  // a little air between notes
    VarLen(t, pending);
    t += static_cast<char>(0x90);
    t += static_cast<char>(note.pitch);
    t += static_cast<char>(velocity);
    VarLen(t, static_cast<uint32_t>(note.ticks - gap));
    t += static_cast<char>(0x80);
    t += static_cast<char>(note.pitch);
    t += static_cast<char>(0x40);
    pending = static_cast<uint32_t>(gap);
  }
  VarLen(t, pending);
  t += std::string("\xFF\x2F\x00", 3);
  return t;
}

std::string Tune(int number) {
  std::string header;
  Be(header, 1, 2);  // format 1
  Be(header, 2, 2);  // two tracks
  Be(header, kTicksPerQuarter, 2);
  return Chunk("MThd", header) + Chunk("MTrk", TempoTrack()) + Chunk("MTrk", MelodyTrack(number));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorantis-maketunes OUTPUT.cpp\n");
    return 2;
  }
  tio codec;
  std::string out =
      "// Generated by vorantis-maketunes: the alert sounds' built-in tunes (standard MIDI files, base64).\n"
      "#include \"app/alerttunes.h\"\n\nconst char* const kAlertTunes[kAlertTuneCount] = {\n";
  for (int i = 1; i <= kTunes; ++i) {
    std::string text;
    codec.Base64Encode(Tune(i), 0, text);
    out += "    \"" + text + "\",\n";
  }
  out += "};\n";
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) return 1;
  const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && ok ? 0 : 1;
}
