// Frames of the space finale against the frame memcpy, at ticks spread over
// the section: the earth close up, the moon, the asteroid passing, the
// strike, the flight through the damaged moon, the frozen end. Reads the
// forged data: run it from the folder that holds qvane.dat
// (cd build/data && ../bench/bench_space).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/colour_tables.h"
#include "effects/sprites.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/sections.h"
#include "show/sequencer.h"
#include "show/state.h"
#include "yardstick.h"

namespace {

// Loads the section once and lets it run, tick and frame, up to the tick a
// benchmark asks for; ticks come in rising order.
void RunUpTo(std::int32_t tick) {
  static const bool loaded = [] {
    frame::InitFrameBuffer();
    frame::SetBlitSink([](const Rgb565*, std::int32_t) {});
    engine::InitEngine();
    effects::BuildAddTable();
    effects::BuildGreyRamp();
    assets::Archive* archive = assets::OpenArchive("qvane.dat", 0);
    show::LoadSpaceAssets();
    if (archive != nullptr) assets::CloseArchive(archive);
    if (assets::FirstAssetFailure().Code != 0) {
      std::fprintf(stderr, "%s (run from the folder that holds qvane.dat)\n",
                   assets::AssetFailureMessage(assets::FirstAssetFailure()).c_str());
      std::exit(1);
    }
    engine::LightRange = 850;
    engine::LightPos = {1300, 0, 0};
    engine::CameraMode = true;
    engine::LightEnabled = true;
    frame::LetterboxMode = true;
    show::SpaceFrame();
    return true;
  }();
  (void)loaded;
  while (show::SpaceTicks.load() < tick) {
    show::SpaceTick();
    show::SpaceFrame();
  }
}

void BM_SpaceFrame(benchmark::State& state) {
  RunUpTo(static_cast<std::int32_t>(state.range(0)));
  yardstick::Measure(state, 640 * 360, [] { show::SpaceFrame(); });
}
BENCHMARK(BM_SpaceFrame)
    ->ArgName("tick")
    ->Arg(0)->Arg(300)->Arg(500)->Arg(800)->Arg(1300)->Arg(1600)->Arg(1900)->Arg(2200)->Arg(2400)
    ->Arg(2560)->Arg(2600)->Arg(2700)->Arg(2850)->Arg(2870)->Arg(2890)->Arg(2950)->Arg(3070);

}  // namespace

BENCHMARK_MAIN();
