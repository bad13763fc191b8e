// Our decoders on the archive writer's shrink, implode and deflate streams
// (whose output Info-ZIP's unzip accepts in the writer's own tests): members
// of every shape the encoders treat differently.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/decompress.h"
#include "platform/files.h"
#include "ziplib/zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Shapes(int shape) {
  Bytes out;
  std::uint32_t s = 99;
  auto next = [&] { return s = s * 1664525u + 1013904223u, s >> 24; };
  switch (shape) {
    case 0: break;                       // empty
    case 1: out.push_back('Q'); break;   // one byte
    case 2:                              // incompressible, over two window chunks
      for (int i = 0; i < 70000; ++i) out.push_back(static_cast<std::uint8_t>(next()));
      break;
    case 3:                              // long runs: matches far longer than one code
      out.assign(70000, 'a');
      out.insert(out.end(), 5000, 'b');
      // Appends the block 0, 1, ..., 6 repeated, so the data has short periods between long runs.
      for (int i = 0; i < 3000; ++i) out.push_back(static_cast<std::uint8_t>(i % 7));
      out.insert(out.end(), 80000, 0);
      break;
    default:                             // words: matches at every distance
      static const char* const words[] = {"grid ", "warp ", "tree ", "morph ", "\n", "water ", "ripple "};
      while (out.size() < 200000)
        for (const char* c = words[next() % 7]; *c != '\0'; ++c) out.push_back(static_cast<std::uint8_t>(*c));
      break;
  }
  return out;
}

struct Encoded {
  const char* Name;
  std::int32_t Method;
  std::uint16_t Flags;
};

int PartialClears = 0;

// Shrink also adds its partial-clear count to PartialClears; Implode gets the variant's Flags; any
// other method is deflated.
Bytes Encode(const Encoded& e, const Bytes& data) {
  if (e.Method == assets::MethodShrink) {
    ziplib::ShrinkStats stats;
    Bytes out = ziplib::Shrink(data, &stats);
    PartialClears += stats.PartialClears;
    return out;
  }
  if (e.Method == assets::MethodImplode) return ziplib::Implode(data, e.Flags);
  return ziplib::Deflate(data);
}

TEST(DecoderRoundTrip, ArchiveWriterStreamsDecodeExactly) {
  const Encoded encoders[] = {{"shrink", assets::MethodShrink, 0},
                              {"implode 4 KB, two trees", assets::MethodImplode, 0},
                              {"implode 8 KB, two trees", assets::MethodImplode, 2},
                              {"implode 4 KB, three trees", assets::MethodImplode, 4},
                              {"implode 8 KB, three trees", assets::MethodImplode, 6},
                              {"deflate", assets::MethodDeflate, 0}};
  // mkstemp rewrites the XXXXXX in place, so pattern then holds the real path. That path is reused
  // for every member; the descriptor is closed because the file is reopened by ofstream and
  // FileOpenRead.
  char pattern[] = "/tmp/qv-roundtrip-XXXXXX";
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  for (int shape = 0; shape < 5; ++shape) {
    const Bytes data = Shapes(shape);
    const auto size = static_cast<std::uint32_t>(data.size());
    for (const Encoded& e : encoders) {
      SCOPED_TRACE(std::string(e.Name) + ", shape " + std::to_string(shape));
      const Bytes packed = Encode(e, data);
      {
        std::ofstream file(pattern, std::ios::binary);
        file.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
        // A decoder that reads ahead past the member finds these bytes instead of the end of the
        // file.
        file << std::string(46, 'K');  // the central directory that follows
      }
      platform::File file;
      ASSERT_EQ(platform::FileOpenRead(file, pattern, 1), 0);
      // The whole member, then a range from inside the second window chunk
      // into the third.
      struct Range {
        std::uint32_t Skip, Want;
      };
      // The second range is 40000..69999 only when the member exceeds 70000 bytes. For shape 3
      // (158000 bytes) that is skip 40000, want 30000. Shape 2 (exactly 70000) gets skip 40000,
      // want 0. Shapes 0 and 1 get skip 0, want 0.
      for (const Range r : {Range{0, size}, Range{size > 40000 ? 40000u : 0u, size > 70000 ? 30000u : 0u}}) {
        Bytes out(r.Want + 1, 0xEE);
        assets::OutputRange range;
        range.Skip = r.Skip;
        range.Want = r.Want;
        range.Destination = out.data();
        const std::int32_t result = assets::DecompressMember(
            file, 0, static_cast<std::uint32_t>(packed.size()), size, e.Method, e.Flags, range);
        // A shrunk member whose range ends before the member's end must report DecompressStopped.
        // For example, shape 2's empty range at 40000 stops at 40000, not 70000. Every other
        // method returns 0.
        const bool toTheEnd = r.Skip + r.Want == size;
        EXPECT_EQ(result, e.Method == assets::MethodShrink && !toTheEnd ? assets::DecompressStopped : 0);
        EXPECT_EQ(range.Copied, r.Want);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + r.Want, data.begin() + r.Skip));
        EXPECT_EQ(out[r.Want], 0xEE);
      }
      platform::FileClose(file);
    }
  }
  std::filesystem::remove(pattern);
  // PartialClears adds up over all five shapes, so one shape that fills the shrink code table is
  // enough.
  EXPECT_GT(PartialClears, 0) << "no shape filled the shrink code table";
}

}  // namespace
