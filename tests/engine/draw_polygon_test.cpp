/*
 * Checks that DrawPolygon, given a face type and three corner intensities, draws exactly what one
 * direct call to the matching filler draws. Each case renders its expected picture by calling a
 * filler on one copy of a shared background and DrawPolygon on another, then compares the two
 * whole frames. The fixture narrows the frame globals to a 640 x 360 view for each test and
 * restores them afterwards. The cases pin down which intensity becomes the level and when a shaded
 * type falls back to a flat fill at level 0. A second test passes types that must leave the
 * background untouched.
 */
#include "engine/draw_polygon.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/mesh.h"
#include "engine/rasterizers.h"
#include "frame/frame_buffer.h"

namespace engine {
namespace {

constexpr std::int32_t Width = 640;
constexpr std::int32_t Height = 360;

// Tables with no symmetry, so that a wrong filler, a wrong level or swapped
// coordinates change the picture. Every fifth texel is 0 (the keyed colour).
struct Tables {
  std::vector<std::uint8_t> indexed = std::vector<std::uint8_t>(65536);
  std::vector<Rgb565> pixels = std::vector<Rgb565>(65536);
  std::vector<Rgb565> shades = std::vector<Rgb565>(65536);
  std::vector<Rgb565> ramp = std::vector<Rgb565>(256);
  engine::Texture texture;

  Tables() {
    for (std::uint32_t i = 0; i < 65536; ++i) {
      indexed[i] = static_cast<std::uint8_t>((i * 7 + (i >> 8) * 13) & 255);
      pixels[i] = i % 5 == 0 ? 0 : static_cast<Rgb565>((i * 2654435761u) >> 16);
      shades[i] = static_cast<Rgb565>((i * 40503u) ^ (i >> 3));
    }
    for (std::uint32_t l = 0; l < 256; ++l) ramp[l] = static_cast<Rgb565>((l * 0x9E37u) | 1);
    // The record only holds pointers into the vectors above, so Tables must outlive every draw
    // that uses texture; keeping it in the fixture ensures that.
    texture = {indexed.data(), pixels.data(), shades.data(), ramp.data(), 65536};
  }
};

class DrawPolygonTest : public ::testing::Test {
 protected:
  // The drawing code clips to these globals, so each test sets them to the buffer's size and
  // TearDown puts the earlier values back for other tests.
  void SetUp() override {
    savedWidth = frame::ScreenWidth;
    savedHeight = frame::ViewHeight;
    frame::ScreenWidth = Width;
    frame::ViewHeight = Height;
  }
  void TearDown() override {
    frame::ScreenWidth = savedWidth;
    frame::ViewHeight = savedHeight;
  }

  // The background is a varying pattern rather than one colour, so a blend, a keyed texel left
  // unpainted or a stray write shows up as a difference.
  static std::vector<Rgb565> Background() {
    std::vector<Rgb565> frame(Width * Height);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<Rgb565>(i * 31 + 7);
    return frame;
  }

  std::int32_t savedWidth = 0, savedHeight = 0;
  Tables tables;
};

// One triangle, its texture coordinates (v below 128 so the wide types stay
// inside a 256 x 256 texture) and its corners A, B, C.
constexpr std::int32_t XA = 100, YA = 50, XB = 60, YB = 250, XC = 400, YC = 200;
constexpr std::int32_t UA = 10, VA = 20, UB = 200, VB = 30, UC = 120, VC = 100;

TEST_F(DrawPolygonTest, TypesPickFillerAndValues) {
  using Draw = std::function<void(Rgb565*, const engine::Texture&)>;
  // Expected pictures are built from lambdas, so each case can name both the filler and the level
  // or intensities that filler should receive.
  const auto flat = [](std::int32_t level) -> Draw {
    return [level](Rgb565* p, const engine::Texture& t) { FillFlat(p, t, XA, YA, XB, YB, XC, YC, level); };
  };
  const auto gouraud = [](std::int32_t a, std::int32_t b, std::int32_t c) -> Draw {
    return [=](Rgb565* p, const engine::Texture& t) { FillGouraud(p, t, XA, YA, XB, YB, XC, YC, a, b, c); };
  };
  const Draw texture = [](Rgb565* p, const engine::Texture& t) {
    FillTexture(p, t, XA, YA, XB, YB, XC, YC, UA, VA, UB, VB, UC, VC);
  };
  struct Case {
    std::int32_t type, iA, iB, iC;
    Draw expected;
  };
  // The cases fix the dispatch rule. Intensities 10, 20, 31 or 10, 20, 30 give level 20, and 30,
  // 30, 32 gives 30. Gouraud faces with 1, 1, 1 or 0, 3, 0 (sum 3) draw as flat level 0, while 1,
  // 1, 2 (sum 4) is still Gouraud. The textured shaded types with sums 3 or 0 also fall back to
  // flat level 0.
  const Case cases[] = {
      {PolyDots, 10, 20, 31,
       [](Rgb565* p, const engine::Texture& t) { DrawDots(p, t, XA, YA, XB, YB, XC, YC, 20); }},
      {PolyWire, 10, 20, 31,
       [](Rgb565* p, const engine::Texture& t) { DrawWire(p, t, XA, YA, XB, YB, XC, YC, 20); }},
      {PolyFlat, 10, 20, 31, flat(20)},
      {PolyFlat, 0, 0, 2, flat(0)},
      {PolyGouraud, 1, 1, 1, flat(0)},  // dark: sum 3
      {PolyGouraud, 0, 3, 0, flat(0)},
      {PolyGouraud, 1, 1, 2, gouraud(1, 1, 2)},
      {PolyGouraud, 200, 100, 50, gouraud(200, 100, 50)},
      {PolyTexture, 0, 0, 0, texture},  // intensities play no part
      {PolyTexture, 90, 9, 9, texture},
      {PolyTextureFlat, 10, 20, 30,
       [](Rgb565* p, const engine::Texture& t) {
         FillTextureFlat(p, t, XA, YA, XB, YB, XC, YC, UA, VA, UB, VB, UC, VC, 20);
       }},
      {PolyTextureFlat, 1, 1, 1, flat(0)},
      {PolyTextureGouraud, 50, 100, 150,
       [](Rgb565* p, const engine::Texture& t) {
         // Gouraud texturing passes the three intensities through unchanged, so they must reach
         // the filler in the order A, B, C.
         FillTextureGouraud(p, t, XA, YA, XB, YB, XC, YC, UA, VA, UB, VB, UC, VC, 50, 100, 150);
       }},
      {PolyTextureGouraud, 0, 0, 0, flat(0)},
      {PolyBlend, 0, 0, 0,  // blends even at level 0
       [](Rgb565* p, const engine::Texture& t) { FillBlend(p, t, XA, YA, XB, YB, XC, YC, 0); }},
      {PolyBlend, 30, 30, 32,
       [](Rgb565* p, const engine::Texture& t) { FillBlend(p, t, XA, YA, XB, YB, XC, YC, 30); }},
      {PolyTextureKeyed, 0, 0, 0,
       [](Rgb565* p, const engine::Texture& t) {
         // Keyed texturing, like the plain and wide texture cases, ignores the intensities. The
         // zero texels in Tables make its keying visible against the background.
         FillTextureKeyed(p, t, XA, YA, XB, YB, XC, YC, UA, VA, UB, VB, UC, VC);
       }},
      {PolyTextureWide, 7, 7, 7,
       [](Rgb565* p, const engine::Texture& t) {
         // Even with all intensities at 7, the wide type still draws plain wide texturing rather
         // than a flat fallback.
         FillTextureWide(p, t, XA, YA, XB, YB, XC, YC, UA, VA, UB, VB, UC, VC);
       }},
      {PolyTextureGouraudWide, 50, 100, 150,
       [](Rgb565* p, const engine::Texture& t) {
         FillTextureGouraudWide(p, t, XA, YA, XB, YB, XC, YC, UA, VA, UB, VB, UC, VC, 50, 100, 150);
       }},
      {PolyTextureGouraudWide, 1, 1, 1, flat(0)},
  };
  // One background serves all cases; each case copies it twice, so the expected and actual
  // pictures start out equal.
  const std::vector<Rgb565> background = Background();
  for (const Case& c : cases) {
    std::vector<Rgb565> expected = background;
    c.expected(expected.data(), tables.texture);
    // This is an ASSERT rather than an EXPECT because an expected filler that drew nothing would
    // be matched by a DrawPolygon that also drew nothing, and the case would prove nothing.
    ASSERT_NE(expected, background) << c.type;  // the case draws something
    std::vector<Rgb565> actual = background;
    DrawPolygon(actual.data(), tables.texture, XA, YA, XB, YB, XC, YC, UA, VA, UB, VB, UC, VC,
                c.iA, c.iB, c.iC, c.type);
    EXPECT_EQ(actual, expected) << "type " << c.type << " intensities " << c.iA << " " << c.iB
                                << " " << c.iC;
  }
}

TEST_F(DrawPolygonTest, OtherTypesDrawNothing) {
  const std::vector<Rgb565> background = Background();
  // INT32_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in int, so
  // its negation would have a wider type and narrow inside this braced list.
  for (const std::int32_t type : {0, -1, 12, SpriteCloud, -2147483647 - 1}) {
    std::vector<Rgb565> frame = background;
    DrawPolygon(frame.data(), tables.texture, XA, YA, XB, YB, XC, YC, UA, VA, UB, VB, UC, VC, 100,
                100, 100, type);
    EXPECT_EQ(frame, background) << type;
  }
}

}  // namespace
}  // namespace engine
