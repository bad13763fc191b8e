// Per-frame engine work: transforming a full mesh and building the sorted
// polygon list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/poly_list.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"

namespace {

// A landscape-like tile at full capacity: 81 x 21 vertices with a ripple of
// height, two triangles per grid cell, lying ahead of the camera.
std::unique_ptr<engine::Mesh> MakeTerrain() {
  auto mesh = std::make_unique<engine::Mesh>();
  constexpr std::int32_t Columns = 81, Rows = 21;
  mesh->VertexCount = Columns * Rows;
  // x runs from -2400 to 2400 in steps of 60, z from 0 to 1200, and y stays within -100..-61.
  for (std::int32_t r = 0; r < Rows; ++r)
    for (std::int32_t c = 0; c < Columns; ++c)
      mesh->Vertices[r * Columns + c] = {(c - Columns / 2) * 60, ((c * 7 + r * 13) % 40) - 100,
                                         r * 60};
  // 80 x 20 cells with two triangles each give 3200 faces; vertex indices stay below 1701, within
  // 16 bits.
  for (std::int32_t r = 0; r + 1 < Rows; ++r) {
    for (std::int32_t c = 0; c + 1 < Columns; ++c) {
      const auto v = static_cast<std::uint16_t>(r * Columns + c);
      const auto below = static_cast<std::uint16_t>(v + Columns);
      // Both triangles of a cell list their corners in the same turning order: top-left,
      // top-right, bottom-left, then top-right, bottom-right, bottom-left.
      mesh->Faces[mesh->FaceCount++] = {v, static_cast<std::uint16_t>(v + 1), below};
      mesh->Faces[mesh->FaceCount++] = {static_cast<std::uint16_t>(v + 1),
                                        static_cast<std::uint16_t>(below + 1), below};
    }
  }
  mesh->DrawType = engine::PolyTextureGouraud;
  return mesh;
}

void SetScene(bool camera, bool light) {
  // Each benchmark sets the whole scene again, since these globals are shared by every benchmark
  // in the run.
  engine::InitEngine();
  frame::ScreenWidth = 640;
  frame::ViewHeight = 360;
  engine::CameraMode = camera;
  engine::CameraPos = {100, -300, -200};
  engine::CameraTarget = {0, -100, 600};
  engine::LightEnabled = light;
  engine::LightPos = {0, -200, 400};
  engine::LightRange = 120;
}

void BM_TransformMesh(benchmark::State& state, bool camera, bool light) {
  SetScene(camera, light);
  auto mesh = MakeTerrain();
  for (auto _ : state) {
    engine::TransformMesh(*mesh, 0, 0, 0, 0, 0, 200);
    benchmark::DoNotOptimize(mesh->Projected);
  }
  // Items are vertices, 1701 per pass.
  state.SetItemsProcessed(state.iterations() * mesh->VertexCount);
}
// Camera with and without light, and the direct view with light.
BENCHMARK_CAPTURE(BM_TransformMesh, camera_light, true, true);
BENCHMARK_CAPTURE(BM_TransformMesh, camera_dark, true, false);
BENCHMARK_CAPTURE(BM_TransformMesh, direct_light, false, true);

void BM_CollectPolygons(benchmark::State& state) {
  SetScene(true, true);
  auto mesh = MakeTerrain();
  // Transformed once outside the loop, so only collection is timed.
  engine::TransformMesh(*mesh, 0, 0, 0, 0, 0, 200);
  for (auto _ : state) {
    engine::CollectPolygons(mesh.get(), 1);
    benchmark::DoNotOptimize(engine::PolyCount);
  }
  // The polygon count left by the last pass; items are faces, 3200 per pass.
  state.counters["polygons"] = engine::PolyCount;
  state.SetItemsProcessed(state.iterations() * mesh->FaceCount);
}
BENCHMARK(BM_CollectPolygons);

}  // namespace

BENCHMARK_MAIN();
