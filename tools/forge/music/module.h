#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The ProTracker "M.K." module: 4 channels, 31 samples, 64-row patterns.
namespace forge::music {

constexpr int ChannelCount = 4;
constexpr int RowsPerPattern = 64;
constexpr int SampleSlots = 31;
constexpr int OrderSlots = 128;
// "M.K." files hold at most 64 patterns; more need another signature that
// not every player reads.
constexpr int MaxPatterns = 64;
// The sample length field counts 16-bit words.
constexpr std::size_t MaxSampleBytes = 65535 * 2;

// Notes are numbered 1 (C-1) to 36 (B-3), the three octaves every player
// knows; 0 means "no note" in a cell.
constexpr int NoteCount = 36;
constexpr int NoteC1 = 1;
constexpr int NoteC2 = 13;
constexpr int NoteC3 = 25;

// Amiga period of a note at finetune 0.
int NotePeriod(int note);

// The rate in Hz at which a PAL Amiga plays a sample at this note.
double NoteRate(int note);

enum Effect : std::uint8_t {
  Arpeggio = 0x0,
  PortaUp = 0x1,
  PortaDown = 0x2,
  TonePorta = 0x3,
  Vibrato = 0x4,
  VolumeSlide = 0xA,
  PositionJump = 0xB,
  SetVolume = 0xC,
  PatternBreak = 0xD,
  Extended = 0xE,
  SetSpeed = 0xF,  // parameter below 0x20: ticks per row, else beats per minute
};

struct Sample {
  std::string Name;             // at most 22 characters
  std::vector<std::int8_t> Data;  // even length; one-shots start with a silent word
  int Volume = 64;              // 0..64
  std::size_t LoopStart = 0;    // bytes, even
  std::size_t LoopLength = 0;   // bytes, even; 0 = plays once
};

struct Cell {
  int Note = 0;    // 0 or 1..36
  int Sample = 0;  // 0 (keep the channel's sample) or 1..31
  int Effect = 0;
  int Param = 0;

  bool HasEffect() const { return Effect != 0 || Param != 0; }
};

using Row = std::array<Cell, ChannelCount>;

struct Pattern {
  std::array<Row, RowsPerPattern> Rows{};
};

struct Module {
  std::string Title;  // at most 20 characters
  std::vector<Sample> Samples;    // slot 1 is Samples[0]
  std::vector<Pattern> Patterns;
  std::vector<int> Order;         // pattern numbers, 1..128 entries
};

// Serialises the module. Throws std::invalid_argument when a field does not
// fit the format, so a composition error stops the forge instead of writing a
// file that players read differently.
std::vector<std::uint8_t> WriteModule(const Module& module);

}  // namespace forge::music
