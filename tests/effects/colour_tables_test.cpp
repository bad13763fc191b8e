/*
 * Checks the colour tables built for the effects against worked RGB565 values: palette-indexed
 * pixels to RGB565, the shade table and ramp derived from the global palette, the grey ramp, and
 * two grey drawers that look their results up in it. The fixture builds the grey ramp and then
 * zeroes the palette before each test, so a test sets only the colours it reads and any unset
 * index is black.
 */
#include "effects/colour_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/images.h"

namespace {

using effects::GreyRamp;

// Each palette entry is three consecutive bytes, red, green and blue, and every value these tests
// write stays within 0..63.
void SetColour(std::int32_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  assets::Palette[3 * index] = r;
  assets::Palette[3 * index + 1] = g;
  assets::Palette[3 * index + 2] = b;
}

class ColourTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    effects::BuildGreyRamp();
    assets::Palette.fill(0);
  }
};

TEST_F(ColourTablesTest, IndexedToRgb565DropsTheLowBitOfRedAndBlue) {
  SetColour(0, 63, 63, 63);
  SetColour(1, 1, 1, 1);
  SetColour(7, 10, 20, 30);
  SetColour(255, 62, 0, 33);
  const std::vector<std::uint8_t> indexed = {0, 1, 7, 255, 3, 0};
  // Seven slots prefilled with 0xAAAA, so the two slots past the five converted pixels show
  // whether anything was written beyond them.
  std::vector<Rgb565> out(7, 0xAAAA);
  effects::IndexedToRgb565(indexed.data(), out.data(), 10);  // five pixels
  // Index 7 (10, 20, 30) gives red 10 >> 1 = 5, green 20 and blue 30 >> 1 = 15; index 1 (1, 1, 1)
  // keeps only its green 1, which is 0x0020.
  const std::vector<Rgb565> expected = {0xFFFF, 0x0020, (5 << 11) | (20 << 5) | 15, (31 << 11) | 16, 0x0000,
                                        0xAAAA, 0xAAAA};
  EXPECT_EQ(out, expected);
}

// Rows of the shade table for a few palette colours: R runs 1 (levels 0..14),
// 2 (15), 12 (100), 63 (166), 65 (167), 147 (200), 570 (255).
TEST_F(ColourTablesTest, ShadeTableScalesThePaletteGeometrically) {
  SetColour(0, 63, 63, 63);
  SetColour(1, 10, 20, 30);
  SetColour(2, 1, 1, 1);
  SetColour(3, 32, 0, 0);
  std::vector<Rgb565> table(effects::ShadeTableEntries);
  effects::BuildShadeTable(table.data());
  struct Case {
    std::int32_t level, index;
    Rgb565 expected;
  };
  const Case cases[] = {
      {166, 0, 0xFFDF},  // red 63*63 >> 7 = 31, green 63*63 >> 6 = 62, blue 31
      {167, 0, 0xFFFF},
      {100, 1, 0x0062},  // red 120 >> 7 = 0, green 240 >> 6 = 3, blue 360 >> 7 = 2
      {15, 0, 0x0020},   // R = 2: green 1 at most
      {14, 0, 0x0000},
      {200, 1, (11 << 11) | (45 << 5) | 31},
      {255, 2, (4 << 11) | (8 << 5) | 4},
      {255, 0, 0xFFFF},
      {166, 3, 15 << 11},  // 32 * 63 >> 7: just below the picture's own red 16
      {167, 3, 16 << 11},  // 32 * 65 >> 7
  };
  // The table is laid out level by level with 256 palette entries per level, so level 166 of
  // colour 3 is entry 166 * 256 + 3.
  for (const Case& c : cases)
    EXPECT_EQ(table[c.level * 256 + c.index], c.expected) << "level " << c.level << " index " << c.index;
  for (std::int32_t i = 0; i < 15 * 256; ++i) ASSERT_EQ(table[i], 0) << "levels 0..14 are black, entry " << i;
}

TEST_F(ColourTablesTest, RampGrowsFromAlmostBlackToWhite) {
  std::vector<Rgb565> ramp(effects::RampEntries);
  effects::BuildRamp(ramp.data());
  struct Range {
    std::int32_t first, last;
    Rgb565 expected;
  };
  const Range ranges[] = {{0, 15, 0x0020}, {16, 36, 0x0841}, {100, 100, 0x3186}, {166, 166, 0xFFDF},
                          {167, 255, 0xFFFF}};
  for (const Range& r : ranges)
    for (std::int32_t i = r.first; i <= r.last; ++i) EXPECT_EQ(ramp[i], r.expected) << "entry " << i;
}

TEST_F(ColourTablesTest, GreyRampKeepsEachChannelsPrecision) {
  EXPECT_EQ(GreyRamp[0], 0x0000);
  EXPECT_EQ(GreyRamp[4], 0x0020);  // green already 1, red and blue still 0
  EXPECT_EQ(GreyRamp[8], 0x0841);
  EXPECT_EQ(GreyRamp[127], (15 << 11) | (31 << 5) | 15);
  EXPECT_EQ(GreyRamp[255], 0xFFFF);
}

TEST_F(ColourTablesTest, BoxAverageToGreyAveragesASlidingWindow) {
  struct Case {
    std::vector<std::uint8_t> data;
    std::int32_t w, count;
    std::vector<std::int32_t> greys;  // expected GreyRamp indices; -1: not written
  };
  // A window of w bytes slides one byte per output: {0, 3, 6, 9} with w 3 gives (0 + 3 + 6) / 3 =
  // 3 and then (3 + 6 + 9) / 3 = 6, while a w of 0 or below writes nothing.
  const Case cases[] = {
      {{0, 3, 6, 9}, 1, 4, {0, 3, 6, 9}},
      {{0, 3, 6, 9}, 3, 2, {3, 6}},
      {{255, 255, 255, 255, 255}, 5, 1, {255}},  // sums beyond a byte
      {{1, 2, 2}, 2, 2, {1, 2}},                 // 3 div 2 truncates
      {{9, 9}, 0, 2, {-1, -1}},
      {{9, 9}, -3, 2, {-1, -1}},
  };
  for (const Case& c : cases) {
    // One slot beyond the expected outputs holds 0xBEEF, so a write past count shows up in
    // out.back().
    std::vector<Rgb565> out(c.greys.size() + 1, 0xBEEF);
    effects::BoxAverageToGrey(out.data(), c.data.data(), c.w, c.count);
    for (std::size_t k = 0; k < c.greys.size(); ++k)
      EXPECT_EQ(out[k], c.greys[k] < 0 ? 0xBEEF : GreyRamp[c.greys[k]]) << "w " << c.w << " k " << k;
    EXPECT_EQ(out.back(), 0xBEEF) << "w " << c.w;
  }
}

TEST_F(ColourTablesTest, CrossfadeGreyBlendsWithAFlooringShift) {
  struct Case {
    std::uint8_t a, b;
    std::int32_t t, grey;
  };
  const Case cases[] = {
      {0, 255, 128, 127},   {255, 0, 128, 127},  // (-255 * 128) >> 8 = -128
      {10, 200, 0, 10},     {10, 200, 256, 200}, {200, 10, 1, 199},  // -190 >> 8 floors to -1
      {10, 200, 1, 10},     {7, 7, 100, 7},
  };
  for (const Case& c : cases) {
    std::uint8_t av = c.a, bv = c.b;
    // out[1] stays 0xBEEF because a count of 1 writes a single pixel.
    Rgb565 out[2] = {0, 0xBEEF};
    effects::CrossfadeGrey(out, &av, &bv, c.t, 1);
    EXPECT_EQ(out[0], GreyRamp[c.grey]) << +c.a << " -> " << +c.b << " at " << c.t;
    EXPECT_EQ(out[1], 0xBEEF);
  }
}

}  // namespace
