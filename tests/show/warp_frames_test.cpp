// Whole twirl and grid-warp frames against a plain evaluation of the block
// mapping: every source coordinate and level is taken straight from the
// floor-divided bilinear formula, one pixel at a time, so any change to how the
// frame handlers step through their blocks that moves a single pixel shows up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/sprites.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/state.h"
#include "show/tree.h"
#include "show/twirl.h"
#include "show/warp.h"
#include "show/warp_grid.h"
#include "show_state_test.h"

namespace {

constexpr std::int32_t ViewPixels = 640 * 360;

std::int32_t FloorDiv16(std::int32_t v) { return v >= 0 ? v / 16 : -((-v + 15) / 16); }

// a + floor(step * (b - a) / 16): where step 0..15 of 16 lands between a and b.
std::int32_t Between(std::int32_t a, std::int32_t b, std::int32_t step) { return a + FloorDiv16(step * (b - a)); }

// For every view pixel of the 880 blocks: the source offset and brightness
// level the mapping gives it; pixel(offset, level) turns them into a colour.
// Lines 352..359 stay black.
template <typename Pixel>
std::vector<Rgb565> ExpectedView(Pixel pixel) {
  std::vector<Rgb565> view(ViewPixels, 0);
  for (std::int32_t i = 0; i < 40; ++i)
    for (std::int32_t j = 0; j < 22; ++j) {
      const show::GridPoint p00 = show::WarpGrid[i][j], p10 = show::WarpGrid[i + 1][j];
      const show::GridPoint p01 = show::WarpGrid[i][j + 1], p11 = show::WarpGrid[i + 1][j + 1];
      const std::int32_t s00 = show::ShadeGrid[i][j], s10 = show::ShadeGrid[i + 1][j];
      const std::int32_t s01 = show::ShadeGrid[i][j + 1], s11 = show::ShadeGrid[i + 1][j + 1];
      for (std::int32_t r = 0; r < 16; ++r) {
        const std::int32_t xl = Between(p00.X, p01.X, r), yl = Between(p00.Y, p01.Y, r);
        const std::int32_t xr = Between(p10.X, p11.X, r), yr = Between(p10.Y, p11.Y, r);
        const std::int32_t sl = Between(s00, s01, r), sr = Between(s10, s11, r);
        for (std::int32_t k = 0; k < 16; ++k) {
          const std::int32_t u = Between(xl, xr, k), v = Between(yl, yr, k);
          view[(16 * j + r) * 640 + 16 * i + k] = pixel(v * 640 + u, Between(sl, sr, k));
        }
      }
    }
  return view;
}

// The view as the last frame left it: letterboxed, at window lines 60..419.
std::vector<Rgb565> PresentedView() {
  const Rgb565* view = frame::FrameBuffer + 60 * 640;
  return std::vector<Rgb565>(view, view + ViewPixels);
}

// First differing pixel as "x,y", or "" when the views agree.
std::string FirstDifference(const std::vector<Rgb565>& got, const std::vector<Rgb565>& want) {
  for (std::int32_t n = 0; n < ViewPixels; ++n)
    if (got[n] != want[n])
      return std::to_string(n % 640) + "," + std::to_string(n / 640) + ": " + std::to_string(got[n]) +
             " instead of " + std::to_string(want[n]);
  return "";
}

class WarpFrames : public show_test::ShowStateTest {
 protected:
  void SetUp() override {
    ShowStateTest::SetUp();
    frame::InitFrameBuffer();
    frame::LetterboxMode = true;
    engine::InitEngine();
    effects::BuildAddTable();
    // Pictures whose neighbouring pixels all differ, so a sample one pixel or
    // one row off changes the colour; the shade table mixes level and index
    // so that a wrong level shows as well.
    for (std::size_t n = 0; n < twirl.size(); ++n) {
      twirl[n] = static_cast<Rgb565>(n * 2654435761u >> 13);
      wobble[n] = static_cast<std::uint8_t>(n * 7 + n / 640 * 13);
    }
    for (std::int32_t n = 0; n < 65536; ++n) shades[n] = static_cast<Rgb565>((n >> 8) * 251 + (n & 255) * 97);
    for (std::int32_t y = 0; y < 32; ++y)
      for (std::int32_t x = 0; x < 32; ++x) glow[y * 32 + x] = static_cast<Rgb565>((x ^ y) * 0x0841 & 0xFFFF);
    saved = {show::TwirlImage, show::WobbleImage, show::WobbleShades, show::GlowSprite};
    show::TwirlImage = twirl.data();
    show::WobbleImage = wobble.data();
    show::WobbleShades = shades.data();
    show::GlowSprite = {32, 32, glow.data()};
  }
  void TearDown() override {
    show::TwirlImage = saved.twirl;
    show::WobbleImage = saved.wobble;
    show::WobbleShades = saved.shades;
    show::GlowSprite = saved.glow;
    frame::LetterboxMode = false;
  }

  std::vector<Rgb565> twirl = std::vector<Rgb565>(640 * 480);
  std::vector<std::uint8_t> wobble = std::vector<std::uint8_t>(640 * 480);
  std::vector<Rgb565> shades = std::vector<Rgb565>(65536);
  std::vector<Rgb565> glow = std::vector<Rgb565>(32 * 32);
  struct {
    Rgb565* twirl;
    std::uint8_t* wobble;
    Rgb565* shades;
    effects::Sprite glow;
  } saved{};
};

TEST_F(WarpFrames, TwirlFrameMatchesTheMapping) {
  // Tick 0 magnifies the middle, later ticks wind the mesh up, shrink it
  // (blocks spanning dozens of source pixels) and fold it.
  for (const std::int32_t ticks : {0, 1, 300, 777, 1000, 1289}) {
    show::TwirlTicks = ticks;
    std::memset(frame::FrameBuffer, 0xA5, frame::FrameBytes);
    show::TwirlFrame();
    const std::vector<Rgb565> want = ExpectedView([&](std::int32_t offset, std::int32_t) { return twirl[offset]; });
    ASSERT_EQ(FirstDifference(PresentedView(), want), "") << "tick " << ticks;
  }
  show::TwirlTicks = 0;
}

TEST_F(WarpFrames, WarpFrameMatchesTheMappingUnderTheTree) {
  struct Case {
    std::int32_t Ticks, P0, P1, P2, P3;
  };
  const Case cases[] = {{0, 0, 0, 0, 0}, {1000, 777, 1554, 2331, 3108}, {1500, 4000, 100, 2048, 3000},
                        {2649, 1234, 3210, 95, 4095}};
  for (const Case& c : cases) {
    show::WarpTicks = c.Ticks;
    const std::int32_t phases[4] = {c.P0, c.P1, c.P2, c.P3};
    std::memcpy(show::WarpPhases, phases, sizeof phases);
    std::memset(frame::FrameBuffer, 0xA5, frame::FrameBytes);
    show::WarpFrame();
    const std::vector<Rgb565> got = PresentedView();
    // The tree is its own drawing over the blocks: put the expected blocks in
    // the view and draw the same tree over them.
    const std::vector<Rgb565> blocks = ExpectedView(
        [&](std::int32_t offset, std::int32_t level) { return shades[level * 256 + wobble[offset]]; });
    frame::BeginFrame();
    std::memcpy(frame::ViewBase, blocks.data(), ViewPixels * sizeof(Rgb565));
    show::ApplyMorphTimeline(c.Ticks);
    show::DrawTree(show::CurrentTree);
    const std::vector<Rgb565> want = PresentedView();
    frame::PresentFrame();
    ASSERT_EQ(FirstDifference(got, want), "") << "tick " << c.Ticks;
  }
  show::WarpTicks = 0;
}

}  // namespace
