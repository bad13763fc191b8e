/*
 * Tests show::Crossfade, which blends two Rgb565 rows channel by channel with a weight t from 0 to
 * 255 and takes the row length in bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/colour_tables.h"
#include "show/intro.h"
#include "show_state_test.h"

namespace {

struct CrossfadeCase {
  Rgb565 A, B;
  std::int32_t T;
  Rgb565 Expected;
};

class Crossfade : public show_test::ShowStateTest {};

TEST_F(Crossfade, EndsCopyAndMiddleRoundsDown) {
  // At or below 0 t copies a, and at or above 255 it copies b. Between, each channel floors: 0 to
  // 0xFFFF at 128 gives red 31 * 128 / 256 = 15.5, floored to 15, and green 63 * 128 / 256 = 31.5,
  // floored to 31.
  const CrossfadeCase cases[] = {
      {0x1234, 0xFFFF, 0, 0x1234},
      {0x1234, 0xFFFF, -5, 0x1234},
      {0x1234, 0xABCD, 255, 0xABCD},
      {0x1234, 0xABCD, 300, 0xABCD},
      {31 << 11, 0, 1, 30 << 11},       // a falling channel rounds towards minus infinity
      {0, 0xFFFF, 1, 0},                // 31 * 1 / 256 and 63 / 256 both floor to 0
      {0, 0xFFFF, 254, (30 << 11) | (62 << 5) | 30},  // 254 never quite reaches b
      {0, 0xFFFF, 128, (15 << 11) | (31 << 5) | 15},
  };
  for (const CrossfadeCase& c : cases) {
    Rgb565 out[2] = {};
    const Rgb565 a[2] = {c.A, c.A}, b[2] = {c.B, c.B};
    // 4 bytes is both Rgb565 pixels.
    show::Crossfade(out, a, b, c.T, 4);
    EXPECT_EQ(out[0], c.Expected) << "t " << c.T;
    EXPECT_EQ(out[1], c.Expected) << "t " << c.T;
  }
}

TEST_F(Crossfade, WritesExactlyTheByteCount) {
  std::vector<Rgb565> out(6, 0x5555);
  const std::vector<Rgb565> a(6, 0), b(6, 0xFFFF);
  for (const std::int32_t t : {0, 100, 255}) {
    // 8 bytes is four pixels, so out[4] and out[5] must keep 0x5555 for every t.
    show::Crossfade(out.data(), a.data(), b.data(), t, 8);
    EXPECT_EQ(out[4], 0x5555);
    EXPECT_EQ(out[5], 0x5555);
  }
}

}  // namespace
