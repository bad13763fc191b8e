#include "engine/rasterizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "frame/frame_buffer.h"

namespace {

using engine::Texture;

struct Vertex {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t U = 0;
  std::int32_t V = 0;
  std::int32_t I = 0;
};
using Triangle = std::array<Vertex, 3>;

// Every triangle filler behind one signature, so that a case can run over all.
struct Filler {
  const char* Name;
  void (*Draw)(Rgb565* target, const Texture& texture, const Triangle& t, std::int32_t level);
};

const Filler Fillers[] = {
    {"FillFlat",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t level) {
       engine::FillFlat(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, level);
     }},
    {"FillBlend",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t level) {
       engine::FillBlend(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, level);
     }},
    {"FillGouraud",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t) {
       engine::FillGouraud(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, t[0].I, t[1].I,
                           t[2].I);
     }},
    {"FillTexture",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t) {
       engine::FillTexture(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, t[0].U, t[0].V,
                           t[1].U, t[1].V, t[2].U, t[2].V);
     }},
    {"FillTextureKeyed",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t) {
       engine::FillTextureKeyed(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, t[0].U,
                                t[0].V, t[1].U, t[1].V, t[2].U, t[2].V);
     }},
    {"FillTextureWide",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t) {
       engine::FillTextureWide(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, t[0].U,
                               t[0].V, t[1].U, t[1].V, t[2].U, t[2].V);
     }},
    {"FillTextureFlat",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t level) {
       engine::FillTextureFlat(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, t[0].U,
                               t[0].V, t[1].U, t[1].V, t[2].U, t[2].V, level);
     }},
    {"FillTextureGouraud",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t) {
       engine::FillTextureGouraud(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, t[0].U,
                                  t[0].V, t[1].U, t[1].V, t[2].U, t[2].V, t[0].I, t[1].I, t[2].I);
     }},
    {"FillTextureGouraudWide",
     [](Rgb565* p, const Texture& tx, const Triangle& t, std::int32_t) {
       engine::FillTextureGouraudWide(p, tx, t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y,
                                      t[0].U, t[0].V, t[1].U, t[1].V, t[2].U, t[2].V, t[0].I,
                                      t[1].I, t[2].I);
     }},
};

const Filler& FillerNamed(const std::string& name) {
  for (const Filler& filler : Fillers)
    if (name == filler.Name) return filler;
  ADD_FAILURE() << "no filler " << name;
  return Fillers[0];
}

// A texture whose tables are exactly as large as a loaded 256 x 256 texture,
// so that AddressSanitizer sees any read past them. Unless a test fills them
// otherwise, every entry shows where it was read: Pixels[a] = a,
// Indexed[a] = a & 255, ShadeTable[k] = k, Ramp[i] = i.
struct TestTexture {
  static constexpr std::int32_t Texels = 65536;
  std::vector<std::uint8_t> Indexed = std::vector<std::uint8_t>(Texels);
  std::vector<Rgb565> Pixels = std::vector<Rgb565>(Texels);
  std::vector<Rgb565> ShadeTable = std::vector<Rgb565>(65536);
  std::vector<Rgb565> Ramp = std::vector<Rgb565>(256);

  TestTexture() {
    for (std::int32_t a = 0; a < Texels; ++a) {
      Indexed[a] = static_cast<std::uint8_t>(a);
      Pixels[a] = static_cast<Rgb565>(a);
      ShadeTable[a] = static_cast<Rgb565>(a);
    }
    for (std::int32_t i = 0; i < 256; ++i) Ramp[i] = static_cast<Rgb565>(i);
  }
  Texture Record() {
    return {Indexed.data(), Pixels.data(), ShadeTable.data(), Ramp.data(), Texels};
  }
};

// A view of its own size, allocated exactly, with the clip limits set to it
// for the test's lifetime.
struct TestView {
  std::int32_t Width;
  std::int32_t Height;
  std::vector<Rgb565> Pixels;
  std::int32_t SavedWidth = frame::ScreenWidth;
  std::int32_t SavedHeight = frame::ViewHeight;

  TestView(std::int32_t width, std::int32_t height, Rgb565 background = 0)
      : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, background) {
    frame::ScreenWidth = width;
    frame::ViewHeight = height;
  }
  ~TestView() {
    frame::ScreenWidth = SavedWidth;
    frame::ViewHeight = SavedHeight;
  }
  Rgb565& At(std::int32_t x, std::int32_t y) { return Pixels[y * Width + x]; }
};

using Coverage = std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>>;  // row -> [from, to)

// Which pixels a filler writes: drawn once over 0x0000 and once over 0xFFFF, a
// written pixel differs from the background in at least one of the two. The
// flat filler must also have written nothing but its one colour.
std::vector<std::uint8_t> Written(const Filler& filler, const Triangle& t) {
  static TestTexture texture = [] {
    TestTexture opaque;
    // No texel is 0, so the keyed filler writes wherever the others do.
    for (Rgb565& texel : opaque.Pixels) texel = 0x5555;
    return opaque;
  }();
  const bool flat = std::string(filler.Name) == "FillFlat";
  std::vector<std::uint8_t> written;
  for (Rgb565 background : {Rgb565{0x0000}, Rgb565{0xFFFF}}) {
    TestView view(640, 360, background);
    filler.Draw(view.Pixels.data(), texture.Record(), t, 100);
    written.resize(view.Pixels.size());
    for (std::size_t n = 0; n < view.Pixels.size(); ++n) {
      if (view.Pixels[n] == background) continue;
      written[n] = 1;
      if (flat) {
        EXPECT_EQ(view.Pixels[n], texture.Ramp[100]) << "pixel " << n;
      }
    }
  }
  return written;
}

TEST(Fillers, WriteExactlyTheSpansOfTheirEdges) {
  struct Case {
    const char* What;
    Triangle Corners;
    Coverage Expected;
  };
  const Case cases[] = {
      {"one row: between the first two corners", {{{2, 3}, {9, 3}, {5, 3}}}, {{3, {2, 9}}}},
      {"one row, first two reversed", {{{9, 3}, {2, 3}, {5, 3}}}, {{3, {2, 9}}}},
      {"one row, third corner outside the span", {{{5, 3}, {9, 3}, {2, 3}}}, {{3, {5, 9}}}},
      {"top row drawn, right ends not drawn, last row empty",
       {{{10, 5}, {14, 5}, {10, 9}}},
       {{5, {10, 14}}, {6, {10, 13}}, {7, {10, 12}}, {8, {10, 11}}}},
      {"flat bottom: row yC drawn, nothing below it, x truncated",
       {{{10, 0}, {10, 4}, {16, 4}}},
       {{1, {10, 11}}, {2, {10, 13}}, {3, {10, 14}}, {4, {10, 16}}}},
      {"corners given in any order", {{{16, 4}, {10, 0}, {10, 4}}},
       {{1, {10, 11}}, {2, {10, 13}}, {3, {10, 14}}, {4, {10, 16}}}},
      {"top clip: edges advanced to row 0",
       {{{0, -4}, {8, 4}, {0, 4}}},
       {{0, {0, 4}}, {1, {0, 5}}, {2, {0, 6}}, {3, {0, 7}}, {4, {0, 8}}}},
      {"bottom clip at the view's last row",
       {{{0, 355}, {0, 365}, {10, 365}}},
       {{356, {0, 1}}, {357, {0, 2}}, {358, {0, 3}}, {359, {0, 4}}}},
      {"long spans from an odd column",
       {{{3, 20}, {300, 20}, {3, 23}}},
       {{20, {3, 300}}, {21, {3, 201}}, {22, {3, 102}}}},
      {"right clip", {{{630, 0}, {650, 0}, {630, 2}}}, {{0, {630, 640}}, {1, {630, 640}}}},
      {"left clip", {{{-10, 0}, {4, 0}, {-10, 14}}},
       {{0, {0, 4}}, {1, {0, 3}}, {2, {0, 2}}, {3, {0, 1}}}},
      {"left equals right on every row", {{{5, 0}, {5, 10}, {5, 5}}}, {}},
      {"entirely below the view", {{{0, 360}, {10, 370}, {0, 370}}}, {}},
      {"entirely above the view", {{{0, -10}, {10, -1}, {0, -1}}}, {}},
      {"entirely left of the view", {{{-20, 0}, {-1, 5}, {-20, 10}}}, {}},
      {"entirely right of the view", {{{640, 0}, {700, 5}, {640, 10}}}, {}},
  };
  for (const Filler& filler : Fillers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(filler.Name) + ": " + c.What);
      const std::vector<std::uint8_t> written = Written(filler, c.Corners);
      std::vector<std::uint8_t> expected(written.size());
      for (const auto& [y, span] : c.Expected)
        for (std::int32_t x = span.first; x < span.second; ++x) expected[y * 640 + x] = 1;
      if (written != expected) {
        std::size_t n = 0;
        while (written[n] == expected[n]) ++n;
        ADD_FAILURE() << "first difference at pixel (" << n % 640 << ", " << n / 640
                      << "): written " << int{written[n]};
      }
    }
  }
}

// Pixel values that show the interpolation: with the identity tables of
// TestTexture, a texture filler writes the texel address it read and a shaded
// filler intensity * 256 + palette index.
TEST(Fillers, InterpolateAttributesFromTheSpansTrueStart) {
  struct Probe {
    std::int32_t X;
    std::int32_t Y;
    Rgb565 Expected;
  };
  struct Case {
    const char* What;
    const char* FillerName;
    Triangle Corners;
    std::int32_t Level;
    std::vector<Probe> Probes;
  };
  // One-row spans from x = -10 (intensity 10) or x = -20 (u 0) to the right;
  // the left clip must advance the accumulators by the skipped pixels.
  const Triangle shadedRow = {{{-10, 2, 0, 0, 10}, {118, 2, 0, 0, 138}, {50, 2, 0, 0, 0}}};
  const Triangle texturedRow = {{{-20, 2, 0, 3, 0}, {100, 2, 240, 3, 0}, {0, 2, 0, 0, 0}}};
  const Triangle shadedTexturedRow = {{{-20, 2, 0, 3, 10}, {100, 2, 240, 3, 130}, {0, 2, 0, 0, 0}}};
  const Case cases[] = {
      {"intensity advanced past the clip", "FillGouraud", shadedRow, 0,
       {{0, 2, 20}, {5, 2, 25}, {117, 2, 137}}},
      {"u advanced past the clip, 256 wide", "FillTexture", texturedRow, 0,
       {{0, 2, 3 * 256 + 40}, {99, 2, 3 * 256 + 238}}},
      {"keyed texels other than 0 drawn", "FillTextureKeyed", texturedRow, 0,
       {{0, 2, 3 * 256 + 40}, {99, 2, 3 * 256 + 238}}},
      {"u advanced past the clip, 512 wide", "FillTextureWide", texturedRow, 0,
       {{0, 2, 3 * 512 + 40}, {99, 2, 3 * 512 + 238}}},
      {"indexed texel through the shade row of the level", "FillTextureFlat", texturedRow, 7,
       {{0, 2, 7 * 256 + 40}, {99, 2, 7 * 256 + 238}}},
      {"intensity and u advanced together", "FillTextureGouraud", shadedTexturedRow, 0,
       {{0, 2, 30 * 256 + 40}, {99, 2, 129 * 256 + 238}}},
      {"wide indexed texel", "FillTextureGouraudWide", shadedTexturedRow, 0,
       {{0, 2, 30 * 256 + ((3 * 512 + 40) & 255)}, {99, 2, 129 * 256 + ((3 * 512 + 238) & 255)}}},
      // Left edge A-B: row 1 has x = -384 / 256 = -1.5, stored toward zero as
      // -1 and intensity 32; right edge A-C: x 10, intensity 0. The step is
      // (0 - 32) * 256 / 11 = -744, and x = 0 is one step in: 8192 - 744.
      {"edge x truncated toward zero before the left clip", "FillGouraud",
       {{{0, 0, 0, 0, 0}, {-3, 2, 0, 0, 64}, {20, 2, 0, 0, 0}}}, 0,
       {{0, 1, (8192 - 744) >> 8}, {1, 1, (8192 - 2 * 744) >> 8}}},
      // v runs down the edges: rows 0..4 of the left edge take v 0, 64, ..
      // so row 2 starts at texel (0, 128).
      {"v walked down the edges", "FillTexture",
       {{{0, 0, 0, 0, 0}, {0, 4, 0, 255, 0}, {8, 4, 8, 255, 0}}}, 0,
       {{0, 2, (255 * 256 / 4 * 2 >> 8) * 256}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.FillerName) + ": " + c.What);
    TestTexture texture;
    TestView view(640, 360, 0xBEEF);
    FillerNamed(c.FillerName).Draw(view.Pixels.data(), texture.Record(), c.Corners, c.Level);
    for (const Probe& probe : c.Probes)
      EXPECT_EQ(view.At(probe.X, probe.Y), probe.Expected) << "pixel (" << probe.X << ", " << probe.Y << ")";
  }
}

TEST(Fillers, KeyedLeavesThePixelWhereTheTexelIsZero) {
  TestTexture texture;  // Pixels[a] = a: only texel (0, 0) is 0
  TestView view(640, 360, 0xBEEF);
  // Row 1 reads texels 0, 1, 2, 3 for x = 0..3.
  engine::FillTextureKeyed(view.Pixels.data(), texture.Record(), 0, 1, 4, 1, 2, 1, 0, 0, 4, 0, 0,
                           0);
  EXPECT_EQ(view.At(0, 1), 0xBEEF);
  EXPECT_EQ(view.At(1, 1), 1);
  EXPECT_EQ(view.At(3, 1), 3);
  EXPECT_EQ(view.At(4, 1), 0xBEEF);
}

TEST(Fillers, BlendHalvesTheOldPixelAndAddsTheColour) {
  struct Case {
    Rgb565 Background;
    Rgb565 Colour;
    int Times;
    Rgb565 Expected;
  };
  const Case cases[] = {
      {0x0000, 0xF81F, 1, 0xF81F},
      {0x0000, 0xF81F, 2, static_cast<Rgb565>(((0xF81F >> 1) & 0x7BEF) + 0xF81F)},
      // Each channel halved without borrowing from its neighbour.
      {0xFFFF, 0x0000, 1, 0x7BEF},
      // The sum is a plain 16-bit sum: it wraps.
      {0xFFFF, 0x9000, 1, static_cast<Rgb565>(0x7BEF + 0x9000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "background " << c.Background << " colour " << c.Colour
                                    << " times " << c.Times);
    TestTexture texture;
    texture.Ramp[42] = c.Colour;
    TestView view(640, 360, c.Background);
    // Row 2 spans columns 0..37: whole blocks of eight pixels and a tail.
    for (int n = 0; n < c.Times; ++n)
      engine::FillBlend(view.Pixels.data(), texture.Record(), 0, 0, 40, 0, 0, 40, 42);
    for (std::int32_t x = 0; x < 40; ++x)
      EXPECT_EQ(view.At(x, 2), x < 38 ? c.Expected : c.Background) << "column " << x;
  }
}

std::int32_t RandomIn(std::mt19937& random, std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

Triangle RandomTriangle(std::mt19937& random, std::int32_t low, std::int32_t high) {
  Triangle t;
  for (Vertex& v : t)
    v = {RandomIn(random, low, high), RandomIn(random, low, high), RandomIn(random, 0, 255),
         RandomIn(random, 0, 255), RandomIn(random, 0, 255)};
  return t;
}

// Every pixel of long textured spans, checked against the texel address it
// must read (TestTexture's Pixels[a] = a shows it): spans of every length
// from one group of eight to several with a remainder, texture coordinates
// rising and falling and wrapping past the texture's edge, both widths.
TEST(Fillers, LongTexturedSpansReadEveryTexelOfTheirAddress) {
  std::mt19937 random(21);
  TestTexture texture;
  for (const bool wide : {false, true}) {
    for (std::int32_t length = 8; length <= 40; ++length) {
      SCOPED_TRACE(testing::Message() << (wide ? "wide" : "256 wide") << " length " << length);
      TestView view(640, 360, 0xBEEF);
      const std::int32_t x0 = RandomIn(random, 0, 600 - length);
      const std::int32_t u0 = RandomIn(random, -300, 800), u1 = RandomIn(random, -300, 800);
      const std::int32_t v0 = RandomIn(random, -300, 800), v1 = RandomIn(random, -300, 800);
      const Triangle row = {{{x0, 5, u0, v0}, {x0 + length, 5, u1, v1}, {x0 + 1, 5, 0, 0}}};
      FillerNamed(wide ? "FillTextureWide" : "FillTexture").Draw(view.Pixels.data(), texture.Record(), row, 0);
      // The span's steps: the 8.8 difference over the length, toward zero.
      const auto step = [length](std::int32_t from, std::int32_t to) {
        return static_cast<std::uint32_t>((to - from) * 256 / length);
      };
      for (std::int32_t n = 0; n < length; ++n) {
        const std::uint32_t u = static_cast<std::uint32_t>(u0 * 256) + n * step(u0, u1);
        const std::uint32_t v = static_cast<std::uint32_t>(v0 * 256) + n * step(v0, v1);
        const std::uint32_t rowStart = (v & 0xFFFFFF00u) << (wide ? 1 : 0);
        ASSERT_EQ(view.At(x0 + n, 5), static_cast<Rgb565>((rowStart + (u >> 8)) & 0xFFFF)) << n;
      }
      EXPECT_EQ(view.At(x0 + length, 5), 0xBEEF);
      if (x0 > 0) {
        EXPECT_EQ(view.At(x0 - 1, 5), 0xBEEF);
      }
    }
  }
}

// Clipping must not change what is drawn where it is visible: a triangle
// partly above the view equals the same triangle moved down into the view,
// and a view narrower than the triangle equals the left part of a wide one.
TEST(Fillers, ClippedTrianglesMatchTheirUnclippedPart) {
  std::mt19937 random(7);
  TestTexture texture;
  for (int round = 0; round < 100; ++round) {
    const Triangle t = RandomTriangle(random, -60, 120);
    Triangle lowered = t;
    for (Vertex& v : lowered) v.Y += 100;
    for (const Filler& filler : Fillers) {
      SCOPED_TRACE(testing::Message() << filler.Name << " round " << round);
      std::vector<Rgb565> clipped;
      {
        TestView view(100, 100, 0xBEEF);
        filler.Draw(view.Pixels.data(), texture.Record(), t, 9);
        clipped = view.Pixels;
      }
      {
        TestView tall(100, 300, 0xBEEF);
        filler.Draw(tall.Pixels.data(), texture.Record(), lowered, 9);
        const std::vector<Rgb565> part(tall.Pixels.begin() + 100 * 100,
                                       tall.Pixels.begin() + 200 * 100);
        ASSERT_EQ(part, clipped) << "top clip";
      }
      {
        TestView wide(300, 100, 0xBEEF);
        filler.Draw(wide.Pixels.data(), texture.Record(), t, 9);
        for (std::int32_t y = 0; y < 100; ++y)
          ASSERT_TRUE(std::equal(clipped.begin() + y * 100, clipped.begin() + (y + 1) * 100,
                                 wide.Pixels.begin() + y * 300))
              << "right clip, row " << y;
      }
    }
  }
}

// Whatever the corners, coordinates and intensities, no filler reads outside
// its tables or writes outside the view. The view and the tables are
// allocated to their exact sizes, so AddressSanitizer reports any stray
// access; UndefinedBehaviorSanitizer reports any signed overflow in the set-up.
TEST(Fillers, StayInsideViewAndTablesForAnyInput) {
  std::mt19937 random(12345);
  TestTexture texture;
  const std::int32_t anywhere = std::numeric_limits<std::int32_t>::max();
  // Corners near the view, far outside it, and anywhere in the 32-bit range.
  const std::pair<std::int32_t, std::int32_t> cornerRanges[] = {
      {-700, 1400}, {-100000, 100000}, {-anywhere - 1, anywhere}};
  struct ViewSize {
    std::int32_t Width;
    std::int32_t Height;
    int Rounds;
  };
  // The show's view, a small one where the rounds are cheap, and one taller
  // than the edge tables.
  const ViewSize views[] = {{640, 360, 150}, {96, 64, 3000}, {8, 1500, 300}};
  for (const ViewSize size : views) {
    TestView view(size.Width, size.Height);
    for (int round = 0; round < size.Rounds; ++round) {
      const auto [low, high] = cornerRanges[round % 3];
      Triangle t = RandomTriangle(random, low, high);
      for (Vertex& v : t) {
        v.U = RandomIn(random, -anywhere - 1, anywhere);
        v.V = RandomIn(random, -anywhere - 1, anywhere);
        v.I = RandomIn(random, -anywhere - 1, anywhere);
      }
      const std::int32_t level = RandomIn(random, -anywhere - 1, anywhere);
      for (const Filler& filler : Fillers) filler.Draw(view.Pixels.data(), texture.Record(), t, level);
      engine::DrawDots(view.Pixels.data(), texture.Record(), t[0].X, t[0].Y, t[1].X, t[1].Y,
                       t[2].X, t[2].Y, level);
      engine::DrawWire(view.Pixels.data(), texture.Record(), t[0].X, t[0].Y, t[1].X, t[1].Y,
                       t[2].X, t[2].Y, level);
    }
  }
}

}  // namespace
