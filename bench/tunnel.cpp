// Tunnel frames against the frame memcpy, with the forged data: one frame at
// ticks across the whole flight, the mean and the worst over every tenth
// tick, and the shares of the transform and sort, the polygons and the
// sparks in the worst frame. Run from the build folder or next to it: the
// archive is build/data/qvane.dat.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/sprites.h"
#include "engine/draw_poly_list.h"
#include "engine/poly_list.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/meshes.h"
#include "show/sections.h"
#include "show/state.h"
#include "show/tunnel.h"
#include "yardstick.h"

namespace {

bool Load() {
  frame::InitFrameBuffer();
  engine::InitEngine();
  effects::BuildAddTable();
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  for (const auto& dir : {exe / "data", exe.parent_path() / "data"})
    if (std::filesystem::exists(dir / "qvane.dat") && chdir(dir.c_str()) == 0) break;
  assets::Archive* archive = assets::OpenArchive("qvane.dat", 0);
  show::LoadIntroAssets();
  show::LoadTunnelAssets();
  if (archive != nullptr) assets::CloseArchive(archive);
  if (assets::FirstAssetFailure().Code != 0) {
    std::fprintf(stderr, "%s\n", assets::AssetFailureMessage(assets::FirstAssetFailure()).c_str());
    return false;
  }
  frame::LetterboxMode = true;
  engine::LightRange = 90;
  engine::CameraMode = true;
  engine::LightEnabled = true;
  return true;
}

bool Loaded() {
  static const bool loaded = Load();
  return loaded;
}

// The state a frame at tick t sees: the counter, the turns of the ball and
// the flyer, and one tick's shrinking of the sparks.
void SetTick(std::int32_t t) {
  show::TunnelTicks = t;
  show::TunnelRotations[show::TunnelBallMesh] = {(3 * t) & 4095, (10 * t) & 4095, t & 4095};
  show::TunnelRotations[show::TunnelFlyByMesh].Y = (12 * std::clamp(t - 160, 0, 2389)) & 4095;
  show::SpriteDecay = 2;
}

void BM_TunnelFrame(benchmark::State& state) {
  if (!Loaded()) {
    state.SkipWithError("no forged data");
    return;
  }
  const auto t = static_cast<std::int32_t>(state.range(0));
  yardstick::Measure(state, 640 * 360, [t] {
    SetTick(t);
    show::TunnelFrame();
  }, 50);
}
BENCHMARK(BM_TunnelFrame)->DenseRange(0, 2600, 200)->Arg(1050)->Arg(2300);

// Every tenth tick of the flight: the mean and the largest ratio to the
// memcpy, and at the worst tick the time spent in each step of the frame.
void BM_TunnelFlight(benchmark::State& state) {
  if (!Loaded()) {
    state.SkipWithError("no forged data");
    return;
  }
  const double memcpy = yardstick::MemcpySeconds();
  double sum = 0, worst = 0;
  std::int32_t worstTick = 0, frames = 0;
  for (auto _ : state) {
    sum = 0, worst = 0, frames = 0;
    for (std::int32_t t = 0; t < show::TunnelLength; t += 10) {
      const double seconds = yardstick::BestSeconds(5, [t] {
        SetTick(t);
        show::TunnelFrame();
      });
      sum += seconds;
      ++frames;
      if (seconds > worst) worst = seconds, worstTick = t;
    }
  }
  state.counters["mean_x_memcpy"] = sum / frames / memcpy;
  state.counters["max_x_memcpy"] = worst / memcpy;
  state.counters["max_tick"] = worstTick;

  // The worst frame taken apart: transform, collect and sort; polygons; sparks.
  SetTick(worstTick);
  show::TunnelFrame();
  const double transform = yardstick::BestSeconds(20, [] {
    for (std::int32_t m = 0; m < show::TunnelMeshCount - 1; ++m) {
      const show::Rotation& r = show::TunnelRotations[m];
      const engine::Vector3& p = show::TunnelPositions[m];
      engine::TransformMesh(show::TunnelMeshes[m], r.X, r.Y, r.Z, p.X, p.Y, p.Z);
    }
    engine::TransformSprites(show::TunnelMeshes[show::TunnelSparkMesh]);
    engine::CollectPolygons(show::TunnelMeshes, show::TunnelMeshCount);
  });
  const double polygons = yardstick::BestSeconds(20, [] {
    frame::BeginFrame();
    engine::DrawPolyList(frame::ViewBase, show::TunnelMeshes, nullptr);
    frame::PresentFrame();
  });
  const double everything = yardstick::BestSeconds(20, [] {
    frame::BeginFrame();
    engine::DrawPolyList(frame::ViewBase, show::TunnelMeshes, [](Rgb565* target, std::int32_t x, std::int32_t y,
                                                                std::int32_t sx, std::int32_t sy) {
      effects::DrawSpriteAdd(target, x, y, sx, sy, show::GlowSprite);
    });
    frame::PresentFrame();
  });
  state.counters["worst_transform_sort_x"] = transform / memcpy;
  state.counters["worst_polygons_x"] = polygons / memcpy;
  state.counters["worst_sparks_x"] = (everything - polygons) / memcpy;
  state.counters["worst_poly_count"] = engine::PolyCount;
}
BENCHMARK(BM_TunnelFlight)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
