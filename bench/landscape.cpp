// The landscape flight's real frames on the forged world, at a spread of ticks
// over the whole section (the low flight with its logos, the flashes, the
// sparks around the light, the final approach), against the frame memcpy.
// Run from the build folder (it reads data/qvane.dat) or with QV_DATA set to
// the folder that holds the forged archive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/sprites.h"
#include "engine/poly_list.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"
#include "show/landscape.h"
#include "show/meshes.h"
#include "show/sections.h"
#include "show/sequencer.h"
#include "show/state.h"
#include "yardstick.h"

namespace {

constexpr std::int32_t SpreadTicks[] = {1,    300,  700,  1100, 1500, 1900, 2300, 2700, 3100, 3500,
                                        3600, 3650, 3700, 3750, 3800, 3900, 4100, 4300, 4500, 4700,
                                        4900, 5050, 5144};

bool LoadWorld() {
  static const bool loaded = [] {
    if (access("qvane.dat", R_OK) != 0) {
      const char* dir = std::getenv("QV_DATA");
      if (chdir(dir != nullptr ? dir : "data") != 0) return false;
    }
    frame::InitFrameBuffer();
    engine::InitEngine();
    effects::BuildAddTable();
    assets::Archive* archive = assets::OpenArchive("qvane.dat", 0);
    show::LoadIntroAssets();
    show::LoadLandscapeAssets();
    if (archive != nullptr) assets::CloseArchive(archive);
    if (assets::FirstAssetFailure().Code != 0) {
      std::fprintf(stderr, "%s\n", assets::AssetFailureMessage(assets::FirstAssetFailure()).c_str());
      return false;
    }
    show::PrerenderLandscape();
    return true;
  }();
  return loaded;
}

// Ticks run as the clock runs them, with the camera's steps of their frames,
// so the camera, the knot's turn, the meshes' types and the sparks' count are
// those of tick t. A tick behind the current one (a benchmark after one that
// went further) runs the section again from its start.
void AdvanceTo(std::int32_t t) {
  if (show::LandscapeTicks > t) show::LandscapeTicks = 0;
  while (show::LandscapeTicks < t) {
    show::LandscapeTick();
    show::FlyLandscapeCamera(show::LandscapeTicks);
    const show::FlashStep flash = show::FlashAt(show::LandscapeTicks);
    if (flash.MovesCamera) engine::CameraPos = flash.Camera;
  }
}

void BM_LandscapeFrame(benchmark::State& state) {
  if (!LoadWorld()) return state.SkipWithError("no forged data: run from the build folder or set QV_DATA");
  AdvanceTo(static_cast<std::int32_t>(state.range(0)));
  yardstick::Measure(state, 640 * 360, [] { show::LandscapeFrame(); }, 40);
  state.counters["polygons"] = engine::PolyCount;
}
BENCHMARK(BM_LandscapeFrame)->Apply([](benchmark::internal::Benchmark* b) {
  for (const std::int32_t t : SpreadTicks) b->Arg(t);
})->Unit(benchmark::kMillisecond);

// Collection and the transform see the view as a frame does: letterboxed to
// 360 lines (between frames the view is the whole 480).
struct Letterboxed {
  Letterboxed() { frame::ViewHeight = frame::ViewLines; }
  ~Letterboxed() { frame::ViewHeight = frame::FrameHeight; }
};

// Collection and depth sort alone, on the transformed meshes of tick t's frame.
void BM_LandscapeCollect(benchmark::State& state) {
  if (!LoadWorld()) return state.SkipWithError("no forged data: run from the build folder or set QV_DATA");
  AdvanceTo(static_cast<std::int32_t>(state.range(0)));
  show::LandscapeFrame();
  const Letterboxed view;
  for (auto _ : state) {
    engine::CollectPolygons(show::LandscapeMeshes, show::LandscapeMeshCount);
    benchmark::ClobberMemory();
  }
  state.counters["polygons"] = engine::PolyCount;
}
BENCHMARK(BM_LandscapeCollect)->Arg(300)->Arg(3800)->Arg(4900)->Unit(benchmark::kMicrosecond);

// The transform of the scene's 83 meshes alone, with tick t's camera and light.
void BM_LandscapeTransform(benchmark::State& state) {
  if (!LoadWorld()) return state.SkipWithError("no forged data: run from the build folder or set QV_DATA");
  AdvanceTo(static_cast<std::int32_t>(state.range(0)));
  show::LandscapeFrame();
  const Letterboxed view;
  for (auto _ : state) {
    show::TransformLandscapeScene();
    benchmark::ClobberMemory();
  }
  std::int32_t vertices = 0, meshes = 0;
  for (std::int32_t m = 0; m < show::LandscapeMeshCount - 1; ++m)
    if (show::LandscapeMeshes[m].Visible) {
      vertices += show::LandscapeMeshes[m].VertexCount;
      ++meshes;
    }
  state.counters["vertices"] = vertices;
  state.counters["meshes"] = meshes;
}
BENCHMARK(BM_LandscapeTransform)->Arg(300)->Arg(3800)->Arg(4900)->Unit(benchmark::kMicrosecond);

// The whole spread in one: the mean and the largest ratio to the memcpy.
void BM_LandscapeSpread(benchmark::State& state) {
  if (!LoadWorld()) return state.SkipWithError("no forged data: run from the build folder or set QV_DATA");
  for (auto _ : state) {
  }
  show::LandscapeTicks = 0;
  double sum = 0, most = 0;
  std::int32_t slowest = 0, polygons = 0;
  const double memcpySeconds = yardstick::MemcpySeconds();
  for (const std::int32_t t : SpreadTicks) {
    AdvanceTo(t);
    const double ratio = yardstick::BestSeconds(20, [] { show::LandscapeFrame(); }) / memcpySeconds;
    sum += ratio;
    if (ratio > most) {
      most = ratio;
      slowest = t;
    }
    polygons = std::max(polygons, engine::PolyCount);
  }
  state.counters["mean_x_memcpy"] = sum / std::size(SpreadTicks);
  state.counters["max_x_memcpy"] = most;
  state.counters["slowest_tick"] = slowest;
  state.counters["most_polygons"] = polygons;
}
BENCHMARK(BM_LandscapeSpread)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
