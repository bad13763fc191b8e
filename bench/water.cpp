// Water frames (ripple, panels, the mirror and the main 3D pass) on the forged
// data against the frame memcpy. The section is played tick by tick, and at a
// spread of ticks one frame is timed: the best of many runs, each from the same
// surface, over the best memcpy. Reports the mean and the worst of the ratios,
// and the ripple step alone, which every frame pays.
// The data: $QV_DATA/qvane.dat, else ./qvane.dat, else build/data/qvane.dat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/colour_tables.h"
#include "effects/sprites.h"
#include "effects/water_ripple.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/sections.h"
#include "show/state.h"
#include "show/water.h"
#include "yardstick.h"

namespace {

constexpr std::int32_t Cells = effects::RippleWidth * effects::RippleHeight;
constexpr std::int32_t SectionTicks = 3600;
constexpr std::int32_t SampleEvery = 150;

void NoSink(const Rgb565*, std::int32_t) {}

std::string ArchivePath() {
  if (const char* data = std::getenv("QV_DATA")) return std::string(data) + "/qvane.dat";
  if (std::filesystem::exists("qvane.dat")) return "qvane.dat";
  return "build/data/qvane.dat";
}

bool Load() {
  static const bool loaded = [] {
    frame::InitFrameBuffer();
    frame::SetBlitSink(NoSink);
    frame::LetterboxMode = true;
    engine::InitEngine();
    effects::BuildAddTable();
    effects::BuildGreyRamp();
    assets::Archive* archive = assets::OpenArchive(ArchivePath(), 0);
    if (archive == nullptr) return false;
    show::LoadWaterAssets();
    assets::CloseArchive(archive);
    engine::CameraMode = false;
    engine::LightEnabled = false;
    return assets::FirstAssetFailure().Code == 0;
  }();
  return loaded;
}

// One frame from a saved surface, so every timed run draws the same frame.
struct Surface {
  std::vector<std::int32_t> Next = std::vector<std::int32_t>(Cells), Last = std::vector<std::int32_t>(Cells);
  void Save() {
    std::memcpy(Next.data(), effects::RippleNext, Cells * sizeof(std::int32_t));
    std::memcpy(Last.data(), effects::RippleLast, Cells * sizeof(std::int32_t));
  }
  void Restore() const {
    std::memcpy(effects::RippleNext, Next.data(), Cells * sizeof(std::int32_t));
    std::memcpy(effects::RippleLast, Last.data(), Cells * sizeof(std::int32_t));
  }
};

void BM_WaterFrame(benchmark::State& state) {
  if (!Load()) {
    state.SkipWithError(("cannot load the water section from " + ArchivePath()).c_str());
    return;
  }
  const double memcpy = yardstick::MemcpySeconds();
  std::vector<double> ratios;
  Surface surface;
  for (std::int32_t tick = 1; tick <= SectionTicks; ++tick) {
    show::WaterTicks = tick;
    show::AdvanceWater();
    if (tick % SampleEvery == 0) {
      surface.Save();
      // The surface copy is outside the timed call: it is restored between runs.
      double best = 1e9;
      for (int run = 0; run < 40; ++run) {
        surface.Restore();
        best = std::min(best, yardstick::BestSeconds(1, [] { show::WaterFrame(); }));
      }
      surface.Restore();
      ratios.push_back(best / memcpy);
    }
    show::WaterFrame();
  }
  for (auto _ : state) show::WaterFrame();
  double sum = 0, worst = 0;
  for (const double r : ratios) {
    sum += r;
    worst = std::max(worst, r);
  }
  state.counters["mean_x_memcpy"] = sum / double(ratios.size());
  state.counters["max_x_memcpy"] = worst;
  for (std::size_t i = 0; i < ratios.size(); ++i)
    std::fprintf(stderr, "tick %4d: %.1f x memcpy\n", int((i + 1) * SampleEvery), ratios[i]);
}
BENCHMARK(BM_WaterFrame)->Iterations(50)->Unit(benchmark::kMillisecond);

// The ripple step alone: 148570 points stepped and lit.
void BM_WaterRippleStep(benchmark::State& state) {
  if (!Load()) {
    state.SkipWithError("cannot load the water section");
    return;
  }
  frame::BeginFrame();
  yardstick::Measure(state, 415 * 358, [] { effects::WaterRippleStep(); });
  frame::PresentFrame();
}
BENCHMARK(BM_WaterRippleStep);

}  // namespace
BENCHMARK_MAIN();
