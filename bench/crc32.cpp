// The member checksum: CRC-32 throughput over a picture-sized buffer, to set
// against the start-up time (every member of qvane.dat is checked once while
// the sections load: about 2.2 MB today).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "assets/crc32.h"

namespace {

void BM_Crc32(benchmark::State& state) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)));
  std::uint32_t seed = 1;
  for (auto& b : data) seed = seed * 1664525u + 1013904223u, b = static_cast<std::uint8_t>(seed >> 24);
  std::uint32_t crc = 0;
  for (auto _ : state) {
    crc = assets::Crc32(crc, data.data(), data.size());
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32)->Arg(2199367);

}  // namespace

BENCHMARK_MAIN();
