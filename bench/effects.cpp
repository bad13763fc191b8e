// Throughput of the sprite drawers and the water ripple, each also as a
// multiple of a memcpy of one 640 x 360 view (460800 bytes) measured in the
// same run ("x_memcpy", see yardstick.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/sprites.h"
#include "effects/water_ripple.h"
#include "frame/frame_buffer.h"
#include "yardstick.h"

namespace {

using yardstick::Measure;
using yardstick::ViewBytes;

struct View {
  std::vector<Rgb565> frame = std::vector<Rgb565>(640 * 480, 0x2104);
  // The drawers read these globals: a 640-wide screen whose 360-line view starts 60 lines down, so
  // ViewBase points into this object's frame and holds only while it lives.
  View() {
    frame::ScreenWidth = 640;
    frame::ViewHeight = 360;
    frame::ViewBase = frame.data() + 60 * 640;
  }
};

// A round grey glow, black in the corners, like the show's glow blob.
std::vector<Rgb565> Glow() {
  std::vector<Rgb565> pixels(128 * 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // Distance from the centre in units of 64 pixels; level falls from 255 in the middle to 0 at
      // radius 64 and stays 0 in the corners, where d reaches about 1.4.
      const double d = std::hypot(x - 63.5, y - 63.5) / 64.0;
      const int level = std::max(0, static_cast<int>(255 * (1 - d)));
      // Level 255 packs to 31, 63 and 31, which is 0xFFFF.
      pixels[y * 128 + x] = static_cast<Rgb565>(((level >> 3) << 11) | ((level >> 2) << 5) | (level >> 3));
    }
  }
  return pixels;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(ViewBytes, 1), to(ViewBytes);
  // The item count is the view's pixels, 230400.
  Measure(state, ViewBytes / 2, [&] { std::memcpy(to.data(), from.data(), ViewBytes); });
}
BENCHMARK(BM_Memcpy);

void BM_DrawSpriteAdd(benchmark::State& state) {
  effects::BuildAddTable();
  View view;
  std::vector<Rgb565> pixels = Glow();
  const effects::Sprite glow{128, 128, pixels.data()};
  const std::int32_t scale = static_cast<std::int32_t>(state.range(0));
  // Items are the drawn square's pixels with its rows capped at the view's 360 lines: scale 17
  // gives 21 x 21, 100 gives 128 x 128, and 400 gives sides of 512 but counts 512 x 360.
  const std::int64_t side = 128 * scale / 100;
  Measure(state, side * std::min<std::int64_t>(side, 360),
          [&] { effects::DrawSpriteAdd(frame::ViewBase, 320, 180, scale, scale, glow); });
}
BENCHMARK(BM_DrawSpriteAdd)->Arg(17)->Arg(100)->Arg(400);

void BM_DrawSprite(benchmark::State& state) {
  effects::BuildAddTable();
  View view;
  std::vector<Rgb565> pixels(200 * 99);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (i % 7 == 0) ? 0 : static_cast<Rgb565>(i * 2654435761u >> 7);
  const effects::Sprite sprite{200, 99, pixels.data()};
  const auto mode = static_cast<effects::SpriteMode>(state.range(0));
  Measure(state, 200 * 99, [&] { effects::DrawSprite(frame::ViewBase, 321, 180, 0, 0, sprite, mode); });
}
BENCHMARK(BM_DrawSprite)->Arg(1)->Arg(2)->Arg(5);

void BM_WaterRippleStep(benchmark::State& state) {
  View view;
  std::vector<std::int32_t> last(640 * 360), next(640 * 360);
  std::vector<std::uint8_t> image(640 * 360);
  std::vector<Rgb565> shades(65536);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 31 + i / 640);
  for (std::size_t i = 0; i < shades.size(); ++i) shades[i] = static_cast<Rgb565>(i * 40503u);
  // A few splashes so that the surface is busy everywhere.
  for (int i = 0; i < 40; ++i) next[(20 + i * 8) * 640 + 240 + i * 9] = -1000;
  // The ripple step works through these globals; the buffers they point to live until this
  // function returns.
  effects::RippleLast = last.data();
  effects::RippleNext = next.data();
  effects::WaterImage = image.data();
  effects::WaterShades = shades.data();
  // Fifty steps before timing let the splashes spread, so the timed steps work on a moving
  // surface.
  for (int i = 0; i < 50; ++i) effects::WaterRippleStep();
  Measure(state, 415 * 358, [] { effects::WaterRippleStep(); });
}
BENCHMARK(BM_WaterRippleStep);

}  // namespace

BENCHMARK_MAIN();
