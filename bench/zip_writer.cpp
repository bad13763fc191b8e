// Throughput of the archive writer's encoders on the show's kind of data,
// with zlib's deflate (the method most members use) as the yardstick, and
// the time to build a forge-sized archive.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ziplib/zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 640 x 480 16-bit picture with gradients and texture-like noise.
Bytes Picture() {
  Bytes out;
  std::uint32_t s = 1;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      s = s * 1103515245u + 12345u;
      // Packs a 16-bit pixel as 5-6-5 bits: x/21 gives 0..30 for the top field, y/8 gives 0..59
      // for the middle one, and the noise (s>>29, 0..7) plus x&15 (0..15) stays at most 22 in the
      // low field. For example, x=42, y=16 gives 2 and 2 in the upper fields.
      const std::uint16_t pixel =
          static_cast<std::uint16_t>(((x / 21) << 11) | ((y / 8) << 5) | ((s >> 29) + (x & 15)));
      // Low byte first, so the buffer holds the picture in little-endian order: 640 x 480 x 2 =
      // 614400 bytes.
      out.push_back(static_cast<std::uint8_t>(pixel));
      out.push_back(static_cast<std::uint8_t>(pixel >> 8));
    }
  }
  return out;
}

// About 1 MB of text from a vocabulary of words.
Bytes Text() {
  static const char* const words[] = {"the ",   "show ",  "renders ", "every ", "pixel ",
                                      "in ",    "software ", "while ", "a ",   "tracker ",
                                      "module ", "plays.\n", "water ", "tunnel ", "space "};
  Bytes out;
  std::uint32_t s = 7;
  // Stops at the first word that reaches 1 MiB (1048576 bytes), so the text may run over by up to
  // one word.
  while (out.size() < (1u << 20)) {
    s = s * 1103515245u + 12345u;
    // (s>>16)%15 picks one of the 15 words, using the LCG's higher bits.
    for (const char* c = words[(s >> 16) % 15]; *c != '\0'; ++c) out.push_back(*c);
  }
  return out;
}

// Both inputs are built once, on the first call, and shared by every benchmark; 0 picks the
// picture and any other value picks the text.
const Bytes& Input(int which) {
  static const Bytes picture = Picture();
  static const Bytes text = Text();
  return which == 0 ? picture : text;
}

const char* InputLabel(int which) { return which == 0 ? "picture 640x480x16" : "text 1 MB"; }

template <typename Encode>
void RunEncoder(benchmark::State& state, Encode encode) {
  const Bytes& input = Input(static_cast<int>(state.range(0)));
  std::size_t compressed = 0;
  for (auto _ : state) {
    const Bytes out = encode(input);
    // Only the last iteration's size is kept, which is enough because each run encodes the same
    // input.
    compressed = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  // Output size over input size: 0.25 means the encoder kept a quarter of the bytes.
  state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(input.size());
  state.SetLabel(InputLabel(static_cast<int>(state.range(0))));
}

void BM_Shrink(benchmark::State& state) {
  RunEncoder(state, [](const Bytes& in) { return ziplib::Shrink(in); });
}

void BM_Implode(benchmark::State& state) {
  const auto flags = static_cast<std::uint16_t>(state.range(1));
  RunEncoder(state, [flags](const Bytes& in) { return ziplib::Implode(in, flags); });
}

void BM_DeflateZlib(benchmark::State& state) {
  RunEncoder(state, [](const Bytes& in) { return ziplib::Deflate(in); });
}

// What the forge does: about 4.6 MB of members, most deflated, a few shrunk
// and imploded, written into one archive in memory.
void BM_ForgeSizedArchive(benchmark::State& state) {
  std::size_t total = 0;
  for (auto _ : state) {
    ziplib::ZipArchive archive;
    std::string error;
    // Reset on each pass so that total holds one archive's uncompressed input rather than a sum
    // across iterations.
    total = 0;
    const auto add = [&](const std::string& name, const Bytes& data, ziplib::Method method,
                         std::uint16_t flags) {
      ziplib::AddMember(archive, name, data, method, flags, error);
      total += data.size();
    };
    for (int i = 0; i < 4; ++i) {
      add("pic" + std::to_string(i) + ".vrk", Input(0), ziplib::Method::Deflated, 0);
    }
    add("text.txt", Input(1), ziplib::Method::Deflated, 0);
    add("shrunk.vrk", Input(0), ziplib::Method::Shrunk, 0);
    add("imploded.vrk", Input(0), ziplib::Method::Imploded,
        ziplib::ImplodeLargeDictionary | ziplib::ImplodeLiteralTree);
    add("imploded.txt", Input(1), ziplib::Method::Imploded, 0);
    const Bytes file = ziplib::WriteArchive(archive);
    benchmark::DoNotOptimize(file.data());
  }
  // Throughput counts uncompressed member bytes, the same basis as the single-encoder benchmarks.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

BENCHMARK(BM_Shrink)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Two inputs times four flag sets (none, either flag, both) give eight runs.
BENCHMARK(BM_Implode)
    ->ArgsProduct({{0, 1}, {0, ziplib::ImplodeLargeDictionary, ziplib::ImplodeLiteralTree,
                            ziplib::ImplodeLargeDictionary | ziplib::ImplodeLiteralTree}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflateZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForgeSizedArchive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
