#include "music/module.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace forge::music {
namespace {

Module TinyModule() {
  Module m;
  m.Title = "tiny";
  Sample looped;
  looped.Name = "looped";
  looped.Data = {0, 10, 20, 30, 20, 10};
  looped.Volume = 40;
  looped.LoopStart = 2;
  looped.LoopLength = 4;
  Sample once;
  once.Name = "once";
  once.Data = {0, 0, 5, -5};
  m.Samples = {looped, once};
  Pattern p;
  p.Rows[0][1] = Cell{NoteC2, 17, SetVolume, 0x20};
  p.Rows[63][3] = Cell{0, 0, PatternBreak, 0};
  m.Patterns = {p};
  m.Order = {0};
  return m;
}

TEST(ModuleWriter, LaysOutTheProTrackerFormat) {
  const std::vector<std::uint8_t> f = WriteModule(TinyModule());
  ASSERT_EQ(f.size(), 1084u + 1024u + 6u + 4u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 5), std::string("tiny\0", 5));

  // First sample header at 20: length 3 words, finetune 0, volume 40,
  // loop from word 1 for 2 words.
  const std::uint8_t* h = &f[20];
  EXPECT_EQ(std::string(h, h + 6), "looped");
  EXPECT_EQ(h[22], 0);
  EXPECT_EQ(h[23], 3);
  EXPECT_EQ(h[24], 0);
  EXPECT_EQ(h[25], 40);
  EXPECT_EQ((h[26] << 8) | h[27], 1);
  EXPECT_EQ((h[28] << 8) | h[29], 2);
  // The one-shot: loop start 0, loop length 1 word.
  h = &f[50];
  EXPECT_EQ((h[26] << 8) | h[27], 0);
  EXPECT_EQ((h[28] << 8) | h[29], 1);
  // An unused slot is all zero but for the one-word loop length.
  h = &f[20 + 30 * 30];
  EXPECT_EQ(h[22] | h[23] | h[25], 0);
  EXPECT_EQ((h[28] << 8) | h[29], 1);

  EXPECT_EQ(f[950], 1);    // song length
  EXPECT_EQ(f[951], 127);  // restart byte
  EXPECT_EQ(f[952], 0);
  EXPECT_EQ(std::string(f.begin() + 1080, f.begin() + 1084), "M.K.");

  // Channel 1 of row 0: sample 17 (0x11) split over two nibbles, period 428
  // (0x1AC), effect C with 0x20.
  const std::uint8_t* cell = &f[1084 + 4];
  EXPECT_EQ(cell[0], 0x11);
  EXPECT_EQ(cell[1], 0xAC);
  EXPECT_EQ(cell[2], 0x1C);
  EXPECT_EQ(cell[3], 0x20);
  // Channel 3 of row 63: D00.
  cell = &f[1084 + 63 * 16 + 12];
  EXPECT_EQ(cell[2], 0x0D);

  // Sample data follows the patterns in slot order, as signed bytes.
  EXPECT_EQ(f[2108 + 3], 30);
  EXPECT_EQ(f[2108 + 6 + 3], static_cast<std::uint8_t>(-5));
}

TEST(ModuleWriter, RefusesWhatDoesNotFitTheFormat) {
  const std::pair<const char*, std::function<void(Module&)>> cases[] = {
      {"odd sample length", [](Module& m) { m.Samples[1].Data.push_back(0); }},
      {"loop past the end", [](Module& m) { m.Samples[0].LoopLength = 6; }},
      {"odd loop start", [](Module& m) { m.Samples[0].LoopStart = 1; }},
      {"one-shot starting loud", [](Module& m) { m.Samples[1].Data[1] = 3; }},
      {"volume above 64", [](Module& m) { m.Samples[0].Volume = 65; }},
      {"name longer than 22", [](Module& m) { m.Samples[0].Name = std::string(23, 'n'); }},
      {"title longer than 20", [](Module& m) { m.Title = std::string(21, 't'); }},
      {"32 samples", [](Module& m) { m.Samples.resize(32, m.Samples[1]); }},
      {"order names a missing pattern", [](Module& m) { m.Order = {1}; }},
      {"pattern outside the order list", [](Module& m) { m.Patterns.push_back(Pattern{}); }},
      {"empty order list", [](Module& m) { m.Order.clear(); }},
      {"note above B-3", [](Module& m) { m.Patterns[0].Rows[1][0].Note = NoteCount + 1; }},
      {"sample number 32", [](Module& m) { m.Patterns[0].Rows[1][0].Sample = 32; }},
      {"parameter above 255", [](Module& m) { m.Patterns[0].Rows[1][0].Param = 256; }},
  };
  for (const auto& [name, damage] : cases) {
    Module m = TinyModule();
    damage(m);
    EXPECT_THROW(WriteModule(m), std::invalid_argument) << name;
  }
}

}  // namespace
}  // namespace forge::music
