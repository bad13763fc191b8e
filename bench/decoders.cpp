// Whole-member decoding throughput: our inflater against zlib's inflate on
// the same deflated members in the same run, plus our Implode and Shrink
// decoders on the archive writer's streams. Members: a 640 x 480 16-bit
// picture, a 256 x 256 8-bit texture and 1 MB of text. Throughput counts
// decoded bytes; the ratio lines at the end divide our rate by zlib's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assets/decompress.h"
#include "platform/files.h"
#include "ziplib/zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Advances the linear congruential state s in place and returns its top eight bits, 0 to 255; from
// s = 1 the first call makes s = 1015568748 and returns 60.
std::uint32_t Noise(std::uint32_t& s) { return s = s * 1664525u + 1013904223u, s >> 24; }

// Smooth shading with shapes and a little grain, as a rendered picture has.
Bytes Picture() {
  Bytes out;
  std::uint32_t s = 1;
  // Two bytes per pixel, 614400 in all; r stays in 0..30, g in 0..62 and b in 0..30, so each fits
  // its 5, 6 or 5 bits.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      int r = (x * 31) / 640, g = (y * 63) / 480, b = ((x + y) * 31) / 1120;
      const int dx = x - 320, dy = y - 240;
      // Inside a circle of radius 150 about the centre red is mirrored and blue shifted by 10
      // modulo 32; every fifth diagonal of 80 x 60 blocks mirrors green, and about 40 in 256
      // pixels get blue's lowest bit flipped.
      if (dx * dx + dy * dy < 150 * 150) r = 31 - r, b = (b + 10) & 31;
      if ((x / 80 + y / 60) % 5 == 0) g = 63 - g;
      if (Noise(s) < 40) b ^= 1;
      const auto p = static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
      out.push_back(static_cast<std::uint8_t>(p));
      out.push_back(static_cast<std::uint8_t>(p >> 8));
    }
  }
  return out;
}

// Palette indices of a plasma with some grain.
Bytes Texture() {
  Bytes out;
  std::uint32_t s = 2;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double v = std::sin(x / 16.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0);
      // The sine sum lies within -3..3, so (v + 3) * 40 is at most 240 and the grain's extra 1
      // still fits a byte.
      out.push_back(static_cast<std::uint8_t>(static_cast<int>((v + 3) * 40) + (Noise(s) < 30 ? 1 : 0)));
    }
  return out;
}

Bytes Text() {
  static const char* const words[] = {"the ", "show ", "renders ", "every ", "pixel ", "in ", "software ",
                                      "while ", "a ", "tracker ", "module ", "plays, ", "and ", "then\n",
                                      "water ", "ripples ", "over ", "greetings. "};
  Bytes out;
  std::uint32_t s = 3;
  // Whole words are appended until the text reaches 1 MiB, then the resize cuts the last word's
  // overhang, so the size is exactly 1048576; Noise % 18 picks among all 18 words.
  while (out.size() < (1u << 20))
    for (const char* c = words[Noise(s) % 18]; *c != '\0'; ++c) out.push_back(static_cast<std::uint8_t>(*c));
  out.resize(1u << 20);
  return out;
}

struct Member {
  Bytes Original;
  Bytes Packed;
  std::string Path;  // the packed data as a file, read like an archive
};

Member MakeMember(const Bytes& original, Bytes packed) {
  Member m{original, std::move(packed), ""};
  // mkstemp fills in the X's with a unique name and creates the file; the descriptor is closed and
  // the packed bytes are written through a stream instead, and main removes the file after the
  // runs.
  char pattern[] = "/tmp/qv-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  close(fd);
  m.Path = pattern;
  std::ofstream(m.Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(m.Packed.data()), static_cast<std::streamsize>(m.Packed.size()));
  return m;
}

struct DataSet {
  const char* Name;
  Bytes Data;
};

const std::vector<DataSet>& DataSets() {
  // Built once on first call; both of main's calls see the same three buffers.
  static const std::vector<DataSet> sets = {{"picture", Picture()}, {"texture", Texture()}, {"text", Text()}};
  return sets;
}

void Ours(benchmark::State& state, const Member& m, std::int32_t method, std::uint16_t flags) {
  platform::File file;
  if (platform::FileOpenRead(file, m.Path, 1) != 0) {
    state.SkipWithError("cannot open the member file");
    return;
  }
  Bytes out(m.Original.size());
  for (auto _ : state) {
    // A fresh range each pass, starting at out's first byte with room for the whole member.
    assets::OutputRange range;
    range.Want = static_cast<std::uint32_t>(out.size());
    range.Destination = out.data();
    // Decodes the member from offset 0 of the file; the comparison with the original that follows
    // is inside the timed loop, so its cost counts in every pass.
    const std::int32_t result =
        assets::DecompressMember(file, 0, static_cast<std::uint32_t>(m.Packed.size()),
                                 static_cast<std::uint32_t>(m.Original.size()), method, flags, range);
    if (result != 0 || out != m.Original) state.SkipWithError("decoded bytes differ");
    benchmark::DoNotOptimize(out.data());
  }
  platform::FileClose(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.Original.size()));
}

void Zlib(benchmark::State& state, const Member& m) {
  Bytes out(m.Original.size());
  z_stream z{};
  // Window bits of -15 select raw deflate with no zlib header or check value; the state is
  // allocated once and only reset per pass, which keeps allocation out of the timing.
  inflateInit2(&z, -15);
  for (auto _ : state) {
    inflateReset(&z);
    z.next_in = const_cast<Bytef*>(m.Packed.data());
    z.avail_in = static_cast<uInt>(m.Packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // With all input and the whole output buffer given, Z_FINISH decodes in one call; any result
    // but Z_STREAM_END is an error.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("zlib failed");
    benchmark::DoNotOptimize(out.data());
  }
  inflateEnd(&z);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.Original.size()));
}

// Keeps each run's decoded bytes per second for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Console output stays as is; the bytes_per_second counter that SetBytesProcessed sets is stored
  // under the benchmark's full name, such as Inflate/ours/picture, a later run of a name replacing
  // the earlier.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto bytes = run.counters.find("bytes_per_second");
      if (bytes != run.counters.end()) Rates[run.benchmark_name()] = bytes->second.value;
    }
  }
  std::map<std::string, double> Rates;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<Member> members;
  // Registered benchmarks hold references to elements, so the vector must not reallocate: each set
  // adds four members, within the six reserved per set.
  members.reserve(DataSets().size() * 6);
  std::vector<std::string> sets;
  for (const DataSet& set : DataSets()) {
    sets.push_back(set.Name);
    const Member& deflated = members.emplace_back(MakeMember(set.Data, ziplib::Deflate(set.Data)));
    std::printf("%-8s %8zu bytes: deflate %zu, ", set.Name, set.Data.size(), deflated.Packed.size());
    benchmark::RegisterBenchmark((std::string("Inflate/ours/") + set.Name).c_str(), Ours, std::cref(deflated),
                                 assets::MethodDeflate, std::uint16_t{0});
    benchmark::RegisterBenchmark((std::string("Inflate/zlib/") + set.Name).c_str(), Zlib, std::cref(deflated));
    // Two implode streams per set, with flags 0 and 6; the decoder gets the flags the writer used.
    for (std::uint16_t flags : {0, 6}) {
      const Member& imploded = members.emplace_back(MakeMember(set.Data, ziplib::Implode(set.Data, flags)));
      std::printf("implode %u: %zu, ", flags, imploded.Packed.size());
      benchmark::RegisterBenchmark((std::string("Explode/flags") + std::to_string(flags) + "/" + set.Name).c_str(),
                                   Ours, std::cref(imploded), assets::MethodImplode, flags);
    }
    const Member& shrunk = members.emplace_back(MakeMember(set.Data, ziplib::Shrink(set.Data)));
    std::printf("shrink %zu\n", shrunk.Packed.size());
    benchmark::RegisterBenchmark((std::string("Unshrink/") + set.Name).c_str(), Ours, std::cref(shrunk),
                                 assets::MethodShrink, std::uint16_t{0});
  }

  // Registration comes before Initialize, which reads the command line such as a filter; a
  // filtered-out benchmark leaves no rate.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const std::string& set : sets) {
    const auto ours = reporter.Rates.find("Inflate/ours/" + set);
    const auto zlib = reporter.Rates.find("Inflate/zlib/" + set);
    // Printed only when both rates exist; for example 300 MB/s ours against 250 MB/s zlib gives
    // ratio 1.20.
    if (ours != reporter.Rates.end() && zlib != reporter.Rates.end())
      std::printf("inflate %-8s ours %7.1f MB/s  zlib %7.1f MB/s  ratio %.2f\n", set.c_str(), ours->second / 1e6,
                  zlib->second / 1e6, ours->second / zlib->second);
  }
  for (const Member& m : members) std::remove(m.Path.c_str());
  benchmark::Shutdown();
  return 0;
}
