// Whole frames of the 2D sections against the frame memcpy: the crossfade of
// two views while it blends, a twirl frame and a grid-warp frame with its tree.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "effects/colour_tables.h"
#include "effects/sprites.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/state.h"
#include "show/tree.h"
#include "show/twirl.h"
#include "show/warp.h"
#include "yardstick.h"

namespace {

// Pictures with detail everywhere, so no frame hits only a few cache lines.
struct Scene {
  std::vector<Rgb565> a = std::vector<Rgb565>(640 * 480), b = std::vector<Rgb565>(640 * 480);
  std::vector<std::uint8_t> indexed = std::vector<std::uint8_t>(640 * 480);
  std::vector<Rgb565> shades = std::vector<Rgb565>(65536);
  std::vector<Rgb565> glow = std::vector<Rgb565>(128 * 128);

  Scene() {
    frame::InitFrameBuffer();
    frame::LetterboxMode = true;
    engine::InitEngine();
    effects::BuildAddTable();
    for (std::size_t i = 0; i < a.size(); ++i) {
      a[i] = static_cast<Rgb565>(i * 2654435761u >> 16);
      b[i] = static_cast<Rgb565>(i * 40503u);
      indexed[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
    }
    for (int i = 0; i < 65536; ++i) shades[i] = static_cast<Rgb565>(i * 3);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const double d = std::hypot(x - 63.5, y - 63.5) / 64.0;
        glow[y * 128 + x] = d < 1 ? static_cast<Rgb565>(31 * (1 - d)) * 0x0841 : 0;
      }
    show::TwirlImage = a.data();
    show::WobbleImage = indexed.data();
    show::WobbleShades = shades.data();
    show::GlowSprite = {128, 128, glow.data()};
    show::PrepareTreeGlows();
  }
};

void BM_Crossfade(benchmark::State& state) {
  static Scene scene;
  std::vector<Rgb565> out(640 * 360);
  yardstick::Measure(state, 640 * 360, [&] { show::Crossfade(out.data(), scene.a.data(), scene.b.data(), 100, 460800); });
}
BENCHMARK(BM_Crossfade);

void BM_TwirlFrame(benchmark::State& state) {
  static Scene scene;
  show::TwirlTicks = 300;
  yardstick::Measure(state, 640 * 360, [] { show::TwirlFrame(); });
}
BENCHMARK(BM_TwirlFrame);

// Tick 1000 of the grid warp: a branching preset with all 511 lines and glows.
void BM_WarpFrame(benchmark::State& state) {
  static Scene scene;
  show::WarpTicks = 1000;
  for (int p = 0; p < 4; ++p) show::WarpPhases[p] = 777 * (p + 1) & 4095;
  yardstick::Measure(state, 640 * 360, [] { show::WarpFrame(); });
}
BENCHMARK(BM_WarpFrame);

// The tree of that frame alone (511 lines and glows), to tell its share.
void BM_WarpTree(benchmark::State& state) {
  static Scene scene;
  frame::BeginFrame();
  yardstick::Measure(state, 640 * 360, [] {
    show::ApplyMorphTimeline(1000);
    show::DrawTree(show::CurrentTree);
  });
  frame::PresentFrame();
}
BENCHMARK(BM_WarpTree);

}  // namespace

BENCHMARK_MAIN();
