#include "music/module.h"

#include <stdexcept>

namespace forge::music {

namespace {

// Periods of C-1 .. B-3 at finetune 0, the table ProTracker itself uses;
// players map a stored period back to a note by exact match, so only these
// values may appear in a cell.
constexpr std::array<int, NoteCount> Periods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Half the PAL Amiga colour clock: sample rate = PalClock / period.
constexpr double PalClock = 3546895.0;

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::invalid_argument("module: " + what);
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }
}

void PutWord(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

/* Format notes for a sample header (30 bytes):
   - name, 22 bytes, zero padded;
   - length in 16-bit words, big endian;
   - finetune in the low nibble (we always use 0), volume 0..64;
   - loop start and loop length in words. A sample that plays once has loop
     start 0 and loop length 1: after its end the player keeps "looping" the
     first word, which is why one-shot samples must start with silence. */
void PutSampleHeader(std::vector<std::uint8_t>& out, const Sample& s) {
  Require(s.Name.size() <= 22, "sample name longer than 22 bytes: " + s.Name);
  Require(s.Data.size() % 2 == 0, "odd sample length: " + s.Name);
  Require(s.Data.size() <= MaxSampleBytes, "sample too long: " + s.Name);
  Require(s.Volume >= 0 && s.Volume <= 64, "sample volume out of range: " + s.Name);
  PutText(out, s.Name, 22);
  PutWord(out, s.Data.size() / 2);
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(s.Volume));
  if (s.LoopLength == 0) {
    Require(s.Data.size() < 2 || (s.Data[0] == 0 && s.Data[1] == 0),
            "one-shot sample must start with a silent word: " + s.Name);
    PutWord(out, 0);
    PutWord(out, 1);
    return;
  }
  Require(s.LoopStart % 2 == 0 && s.LoopLength % 2 == 0, "odd loop bounds: " + s.Name);
  Require(s.LoopLength >= 4 && s.LoopStart + s.LoopLength <= s.Data.size(),
          "loop outside the sample: " + s.Name);
  PutWord(out, s.LoopStart / 2);
  PutWord(out, s.LoopLength / 2);
}

/* Format notes for a cell (4 bytes):
     byte 0: high nibble of the sample number | high 4 bits of the period
     byte 1: low 8 bits of the period
     byte 2: low nibble of the sample number << 4 | effect
     byte 3: effect parameter
   Period 0 means no note, sample 0 means keep the channel's sample. */
void PutCell(std::vector<std::uint8_t>& out, const Cell& c) {
  Require(c.Note >= 0 && c.Note <= NoteCount, "note out of range");
  Require(c.Sample >= 0 && c.Sample <= SampleSlots, "sample number out of range");
  Require(c.Effect >= 0 && c.Effect <= 0xF && c.Param >= 0 && c.Param <= 0xFF,
          "effect out of range");
  const int period = c.Note != 0 ? NotePeriod(c.Note) : 0;
  out.push_back(static_cast<std::uint8_t>((c.Sample & 0xF0) | (period >> 8)));
  out.push_back(static_cast<std::uint8_t>(period & 0xFF));
  out.push_back(static_cast<std::uint8_t>(((c.Sample & 0x0F) << 4) | c.Effect));
  out.push_back(static_cast<std::uint8_t>(c.Param));
}

}  // namespace

int NotePeriod(int note) {
  Require(note >= 1 && note <= NoteCount, "note out of range");
  return Periods[note - 1];
}

double NoteRate(int note) { return PalClock / NotePeriod(note); }

/* Format notes for the whole file:
     title (20 bytes), 31 sample headers, song length (1 byte), restart
     position (1 byte, 127 by the NoiseTracker convention that ProTracker
     files keep), order list (128 bytes), the signature "M.K.", patterns
     (as many as the highest pattern number in the whole order list + 1,
     64 rows x 4 channels x 4 bytes each), then the sample data in slot order. */
std::vector<std::uint8_t> WriteModule(const Module& module) {
  Require(module.Title.size() <= 20, "title longer than 20 bytes");
  Require(module.Samples.size() <= SampleSlots, "more than 31 samples");
  Require(!module.Order.empty() && module.Order.size() <= OrderSlots, "order list size");
  Require(!module.Patterns.empty() && module.Patterns.size() <= MaxPatterns, "pattern count");
  // Readers count the stored patterns from the highest number in the order
  // list, so every stored pattern must be reachable from it.
  int highest = -1;
  for (int p : module.Order) {
    Require(p >= 0 && p < static_cast<int>(module.Patterns.size()), "order names a missing pattern");
    if (p > highest) highest = p;
  }
  Require(highest + 1 == static_cast<int>(module.Patterns.size()), "pattern not in the order list");

  std::vector<std::uint8_t> out;
  PutText(out, module.Title, 20);
  for (int slot = 0; slot < SampleSlots; ++slot) {
    if (slot < static_cast<int>(module.Samples.size())) {
      PutSampleHeader(out, module.Samples[slot]);
    } else {
      Sample unused;
      unused.Volume = 0;
      PutSampleHeader(out, unused);
    }
  }
  out.push_back(static_cast<std::uint8_t>(module.Order.size()));
  out.push_back(127);
  for (int i = 0; i < OrderSlots; ++i) {
    out.push_back(static_cast<std::uint8_t>(i < static_cast<int>(module.Order.size()) ? module.Order[i] : 0));
  }
  PutText(out, "M.K.", 4);
  for (const Pattern& pattern : module.Patterns) {
    for (const Row& row : pattern.Rows) {
      for (const Cell& cell : row) PutCell(out, cell);
    }
  }
  for (const Sample& s : module.Samples) {
    for (std::int8_t v : s.Data) out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

}  // namespace forge::music
