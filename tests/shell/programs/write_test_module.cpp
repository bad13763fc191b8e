// Writes a small 4-channel "M.K." module: one looped square-wave sample and a
// few notes in one pattern, enough for a player to produce audible output.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void PutBigEndian16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// One pattern cell: sample number, note period, no effect.
void PutNote(std::vector<std::uint8_t>& out, std::size_t at, int sample, int period) {
  out[at] = static_cast<std::uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F));
  out[at + 1] = static_cast<std::uint8_t>(period & 0xFF);
  out[at + 2] = static_cast<std::uint8_t>((sample & 0x0F) << 4);
  out[at + 3] = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_test_module OUT.mod\n");
    return 2;
  }
  constexpr std::size_t TitleBytes = 20, SampleHeaderBytes = 30, Samples = 31;
  constexpr std::size_t OrderAt = TitleBytes + Samples * SampleHeaderBytes;  // 950
  constexpr std::size_t PatternAt = OrderAt + 2 + 128 + 4;                    // 1084
  constexpr std::size_t PatternBytes = 64 * 4 * 4;
  constexpr std::uint16_t SampleWords = 16;

  std::vector<std::uint8_t> module(PatternAt + PatternBytes + SampleWords * 2, 0);
  const char title[] = "test tones";
  for (std::size_t i = 0; i + 1 < sizeof title; ++i) module[i] = static_cast<std::uint8_t>(title[i]);

  const std::size_t sample = TitleBytes;  // sample 1: length, finetune, volume, loop
  PutBigEndian16(module, sample + 22, SampleWords);
  module[sample + 25] = 64;
  PutBigEndian16(module, sample + 26, 0);
  PutBigEndian16(module, sample + 28, SampleWords);

  module[OrderAt] = 1;      // song length: one position
  module[OrderAt + 1] = 127;
  module[OrderAt + 2] = 0;  // position 0 plays pattern 0
  module[OrderAt + 130] = 'M';
  module[OrderAt + 131] = '.';
  module[OrderAt + 132] = 'K';
  module[OrderAt + 133] = '.';

  const int periods[] = {428, 381, 339, 320};  // C, D, E, F
  for (int row = 0; row < 64; row += 8) {
    const std::size_t cell = PatternAt + static_cast<std::size_t>(row) * 16;
    PutNote(module, cell, 1, periods[(row / 8) % 4]);
    PutNote(module, cell + 4, 1, periods[(row / 8 + 2) % 4]);
  }

  const std::size_t data = PatternAt + PatternBytes;
  for (std::size_t i = 0; i < SampleWords * 2u; ++i) module[data + i] = i < SampleWords ? 100 : 156;  // +100, -100

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(module.data(), 1, module.size(), out) == module.size();
  return (std::fclose(out) == 0 && written) ? 0 : 1;
}
