// Fill rate of the triangle fillers, and the full view against a frame copy.
//
//   bench_rasterizers --benchmark_min_time=0.2
//
// items_per_second is pixels per second. The two full-view benchmarks draw
// two triangles that cover the 640 x 360 view and report vs_memcpy: their time
// per frame divided by that of a memcpy of the view's 460800 bytes, measured
// in the same run by FrameMemcpy (which runs first); both in processor time
// of the thread.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/rasterizers.h"
#include "frame/frame_buffer.h"

namespace {

using engine::Texture;

constexpr std::int32_t ViewWidth = 640;
constexpr std::int32_t ViewLines = 360;
constexpr std::size_t ViewBytes = ViewWidth * ViewLines * sizeof(Rgb565);

struct Scene {
  std::vector<Rgb565> View = std::vector<Rgb565>(ViewWidth * ViewLines);
  std::vector<Rgb565> Copy = std::vector<Rgb565>(ViewWidth * ViewLines);
  std::vector<std::uint8_t> Indexed = std::vector<std::uint8_t>(65536);
  std::vector<Rgb565> Pixels = std::vector<Rgb565>(65536);
  std::vector<Rgb565> ShadeTable = std::vector<Rgb565>(65536);
  std::vector<Rgb565> Ramp = std::vector<Rgb565>(256);
  Texture Record;

  Scene() {
    std::uint32_t seed = 1;
    for (std::int32_t n = 0; n < 65536; ++n) {
      seed = seed * 1664525u + 1013904223u;
      Indexed[n] = static_cast<std::uint8_t>(seed >> 24);
      Pixels[n] = static_cast<Rgb565>(seed >> 8) | 1;
      ShadeTable[n] = static_cast<Rgb565>(n * 37);
    }
    for (std::int32_t i = 0; i < 256; ++i) Ramp[i] = static_cast<Rgb565>(i * 0x0841);
    Record = {Indexed.data(), Pixels.data(), ShadeTable.data(), Ramp.data(), 65536};
    frame::ScreenWidth = ViewWidth;
    frame::ViewHeight = ViewLines;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

struct Corner {
  std::int32_t X, Y, U, V, I;
};

// Draws one triangle with the filler named by index; all fillers get the same
// corners, texture coordinates across the texture and intensities across the
// ramp.
void Draw(int filler, Rgb565* view, const Texture& t, const Corner& a, const Corner& b,
          const Corner& c) {
  switch (filler) {
    case 0: engine::FillFlat(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, 200); break;
    case 1: engine::FillBlend(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, 200); break;
    case 2: engine::FillGouraud(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, a.I, b.I, c.I); break;
    case 3:
      engine::FillTexture(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, a.U, a.V, b.U, b.V, c.U, c.V);
      break;
    case 4:
      engine::FillTextureKeyed(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, a.U, a.V, b.U, b.V, c.U,
                               c.V);
      break;
    case 5:
      engine::FillTextureWide(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, a.U, a.V / 2, b.U, b.V / 2,
                              c.U, c.V / 2);
      break;
    case 6:
      engine::FillTextureFlat(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, a.U, a.V, b.U, b.V, c.U, c.V,
                              200);
      break;
    case 7:
      engine::FillTextureGouraud(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, a.U, a.V, b.U, b.V, c.U,
                                 c.V, a.I, b.I, c.I);
      break;
    case 8:
      engine::FillTextureGouraudWide(view, t, a.X, a.Y, b.X, b.Y, c.X, c.Y, a.U, a.V / 2, b.U,
                                     b.V / 2, c.U, c.V / 2, a.I, b.I, c.I);
      break;
  }
}

const char* const FillerNames[] = {"FillFlat",           "FillBlend",
                                   "FillGouraud",        "FillTexture",
                                   "FillTextureKeyed",   "FillTextureWide",
                                   "FillTextureFlat",    "FillTextureGouraud",
                                   "FillTextureGouraudWide"};

// Pixels a triangle covers, counted on a cleared view.
std::int64_t Covered(const Corner& a, const Corner& b, const Corner& c) {
  Scene& scene = TheScene();
  std::vector<Rgb565> view(ViewWidth * ViewLines, 0);
  engine::FillFlat(view.data(), scene.Record, a.X, a.Y, b.X, b.Y, c.X, c.Y, 255);
  std::int64_t count = 0;
  for (Rgb565 pixel : view) count += pixel != 0;
  return count;
}

// A triangle of about side pixels a side, corners mapped across the texture.
void FillRate(benchmark::State& state) {
  const int filler = static_cast<int>(state.range(0));
  const std::int32_t side = static_cast<std::int32_t>(state.range(1));
  Scene& scene = TheScene();
  const Corner a{100, 20, 0, 0, 30};
  const Corner b{100 + side, 20 + side / 4, 255, 40, 250};
  const Corner c{100 + side / 3, 20 + side * 7 / 8, 60, 255, 120};
  const std::int64_t pixels = Covered(a, b, c);
  for (auto _ : state) {
    Draw(filler, scene.View.data(), scene.Record, a, b, c);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetLabel(FillerNames[filler]);
}

double MemcpyNanoseconds = 0;

// The thread's processor time, so that other load on the machine does not
// count against either side of a ratio.
double ThreadNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

void FrameMemcpy(benchmark::State& state) {
  Scene& scene = TheScene();
  const double start = ThreadNanoseconds();
  for (auto _ : state) {
    std::memcpy(scene.Copy.data(), scene.View.data(), ViewBytes);
    benchmark::ClobberMemory();
  }
  MemcpyNanoseconds = (ThreadNanoseconds() - start) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ViewBytes));
}

// The two triangles (0,0)-(640,0)-(0,360) and (640,0)-(640,360)-(0,360)
// share their diagonal and cover every pixel of the view once.
void FullView(benchmark::State& state) {
  const int filler = static_cast<int>(state.range(0));
  Scene& scene = TheScene();
  const Corner topLeft{0, 0, 0, 0, 40};
  const Corner topRight{640, 0, 255, 0, 250};
  const Corner bottomLeft{0, 360, 0, 255, 90};
  const Corner bottomRight{640, 360, 255, 255, 200};
  const double start = ThreadNanoseconds();
  for (auto _ : state) {
    Draw(filler, scene.View.data(), scene.Record, topLeft, topRight, bottomLeft);
    Draw(filler, scene.View.data(), scene.Record, topRight, bottomRight, bottomLeft);
    benchmark::ClobberMemory();
  }
  const double perFrame = (ThreadNanoseconds() - start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * ViewWidth * ViewLines);
  if (MemcpyNanoseconds > 0) state.counters["vs_memcpy"] = perFrame / MemcpyNanoseconds;
  state.SetLabel(FillerNames[filler]);
}

}  // namespace

BENCHMARK(FrameMemcpy);
BENCHMARK(FullView)->Arg(0)->Arg(7);
BENCHMARK(FillRate)->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {16, 64, 256}});

BENCHMARK_MAIN();
