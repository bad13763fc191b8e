#pragma once
// The frame memcpy yardstick that full-view benchmarks report against: the
// time of one memcpy of a 640 x 360 view (460800 bytes), measured in the same
// run. The machine is shared, so ratios compare the best single run of each
// rather than averages that include time spent preempted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace yardstick {

constexpr std::size_t ViewBytes = 640 * 360 * 2;

// Seconds of the fastest of many single runs of body.
template <typename Body>
double BestSeconds(int runs, Body body) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

inline double MemcpySeconds() {
  std::vector<std::uint8_t> from(ViewBytes, 1), to(ViewBytes);
  return BestSeconds(500, [&] { std::memcpy(to.data(), from.data(), ViewBytes); });
}

// Times body as usual, then reports the best single run of body over the
// best single memcpy as the counter "x_memcpy".
template <typename Body>
void Measure(benchmark::State& state, std::int64_t itemsPerIteration, Body body, int runs = 200) {
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * itemsPerIteration);
  const double bodySeconds = BestSeconds(runs, body);
  state.counters["x_memcpy"] = bodySeconds / MemcpySeconds();
}

}  // namespace yardstick
