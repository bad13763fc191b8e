// Member decoders: whole and partial reads of all three methods checked
// against zlib and Info-ZIP's unzip, and the results for damaged input.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "assets/decompress.h"
#include "platform/files.h"
#include "stream_builders.h"

namespace {

using assets::DecompressMember;
using assets::MethodDeflate;
using assets::MethodImplode;
using assets::MethodShrink;

// Text, noise, short periods and runs, so that every kind of code and match
// occurs.
std::string SampleData(std::size_t size, std::uint32_t seed = 1) {
  static const char* const words[] = {"the ", "water ", "tunnel ", "landscape ", "of ", "and ",
                                      "sprite ", "texture ", "\n", "frame ", "camera ", "light "};
  std::string out;
  std::uint32_t s = seed;
  auto next = [&] { return s = s * 1103515245u + 12345u, s >> 16; };
  while (out.size() < size) {
    const std::uint32_t kind = next() % 10;
    if (kind < 6) {
      out += words[next() % 12];
    } else if (kind < 8) {
      for (int i = next() % 40; i > 0; --i) out += static_cast<char>(next());
    } else if (kind < 9) {
      // Short periods: matches closer than a machine word.
      const std::string period = out.substr(out.size() - std::min<std::size_t>(out.size(), 2 + next() % 6));
      for (int i = next() % 60; i > 0; --i) out += period;
    } else {
      out.append(next() % 300, static_cast<char>(next()));
    }
  }
  out.resize(size);
  return out;
}

std::string RawDeflate(const std::string& data, int level, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// An archive-like file: some bytes before the member, the member's data, and
// what follows it (the next header or the central directory).
class MemberFile {
 public:
  explicit MemberFile(const std::string& member, const std::string& after = std::string(64, 'P'),
                      const std::string& before = "PK\3\4 local header") {
    char pattern[] = "/tmp/qv-decode-XXXXXX";
    const int fd = mkstemp(pattern);
    EXPECT_GE(fd, 0);
    close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << before << member << after;
    offset_ = static_cast<std::uint32_t>(before.size());
    EXPECT_EQ(platform::FileOpenRead(file_, path_, 1), 0);
  }
  ~MemberFile() {
    platform::FileClose(file_);
    std::filesystem::remove(path_);
  }
  platform::File& File() { return file_; }
  std::uint32_t Offset() const { return offset_; }

 private:
  std::string path_;
  platform::File file_;
  std::uint32_t offset_ = 0;
};

struct Decoded {
  std::int32_t Result = 0;
  std::string Bytes;         // Destination[0 .. Copied)
  bool OverrunFree = true;   // nothing written at or beyond Destination[Want]
  std::uint32_t Produced = 0;
};

struct Member {
  std::string Data;
  std::uint32_t Size = 0;
  std::int32_t Method = MethodDeflate;
  std::uint16_t Flags = 0;
};

Decoded Read(MemberFile& file, std::uint32_t compressedSize, std::uint32_t size, std::int32_t method,
             std::uint16_t flags, std::uint32_t skip, std::uint32_t want,
             assets::DecodeWorkspace* workspace = nullptr) {
  constexpr std::size_t Guard = 64;
  std::vector<std::uint8_t> destination(want + Guard, 0xA5);
  assets::OutputRange range;
  range.Skip = skip;
  range.Want = want;
  range.Destination = destination.data();
  Decoded d;
  d.Result = DecompressMember(file.File(), file.Offset(), compressedSize, size, method, flags, range, workspace);
  d.Bytes.assign(destination.begin(), destination.begin() + range.Copied);
  for (std::size_t i = want; i < destination.size(); ++i) d.OverrunFree &= destination[i] == 0xA5;
  d.Produced = range.Produced;
  return d;
}

Decoded Read(const Member& m, std::uint32_t skip, std::uint32_t want) {
  MemberFile file(m.Data);
  return Read(file, static_cast<std::uint32_t>(m.Data.size()), m.Size, m.Method, m.Flags, skip, want);
}

Decoded ReadAll(const Member& m) { return Read(m, 0, m.Size); }

std::string Hex(std::int32_t method, std::uint16_t flags) {
  return "method " + std::to_string(method) + " flags " + std::to_string(flags);
}

// ---------------------------------------------------------------------------
// Whole reads against zlib's deflate output.

TEST(InflateOracle, ReadsZlibStreamsOfEveryLevelAndStrategy) {
  struct Case {
    int Level;
    int Strategy;
  };
  std::vector<Case> cases;
  for (int level = 0; level <= 9; ++level) cases.push_back({level, Z_DEFAULT_STRATEGY});
  for (int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) cases.push_back({6, strategy});
  const std::string big = SampleData(150000);
  for (const Case& c : cases) {
    for (const std::string& data : {std::string(), std::string("x"), big}) {
      SCOPED_TRACE("level " + std::to_string(c.Level) + " strategy " + std::to_string(c.Strategy) +
                   " size " + std::to_string(data.size()));
      const Member m{RawDeflate(data, c.Level, c.Strategy), static_cast<std::uint32_t>(data.size())};
      const Decoded d = ReadAll(m);
      EXPECT_EQ(d.Result, 0);
      EXPECT_TRUE(d.Bytes == data);
      EXPECT_TRUE(d.OverrunFree);
    }
  }
}

// ---------------------------------------------------------------------------
// The test encoders for Shrink and Implode are trusted only because Info-ZIP
// reads their output back exactly.

std::string ZipOf(const std::vector<std::pair<Member, std::string>>& members) {
  auto put16 = [](std::string& s, std::uint32_t v) { s += static_cast<char>(v), s += static_cast<char>(v >> 8); };
  auto put32 = [&](std::string& s, std::uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); };
  std::string out, central;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i].first;
    const std::string& original = members[i].second;
    const std::string name = "m" + std::to_string(i);
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(original.data()), static_cast<uInt>(original.size())));
    auto fields = [&](std::string& s) {
      put16(s, 10);
      put16(s, m.Flags);
      put16(s, static_cast<std::uint32_t>(m.Method));
      put32(s, 0x5A216000);
      put32(s, crc);
      put32(s, static_cast<std::uint32_t>(m.Data.size()));
      put32(s, m.Size);
      put16(s, static_cast<std::uint32_t>(name.size()));
      put16(s, 0);
    };
    put32(out, 0x04034B50);
    fields(out);
    out += name + m.Data;
    put32(central, 0x02014B50);
    put16(central, 10);
    fields(central);
    put16(central, 0), put16(central, 0), put16(central, 0), put32(central, 0), put32(central, offset);
    central += name;
  }
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054B50);
  put32(out, 0);
  put16(out, static_cast<std::uint32_t>(members.size()));
  put16(out, static_cast<std::uint32_t>(members.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

std::string UnzipMember(const std::string& zipPath, const std::string& name) {
  const std::string command = "unzip -p -qq '" + zipPath + "' " + name + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << name;
  return out;
}

struct Sample {
  std::string Original;
  Member Packed;
};

// Shrunk (with partial clears) and imploded in all four variants.
const std::vector<Sample>& PackedSamples() {
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> out;
    const std::string data = SampleData(150000, 7);
    const auto size = static_cast<std::uint32_t>(data.size());
    out.push_back({data, {streams::Shrink(data), size, MethodShrink, 0}});
    for (std::uint16_t flags : {0, 2, 4, 6}) out.push_back({data, {streams::Implode(data, flags), size, MethodImplode, flags}});
    out.push_back({data, {RawDeflate(data, 9), size, MethodDeflate, 0}});
    return out;
  }();
  return samples;
}

TEST(DecoderOracle, UnzipAndOurDecodersAgreeOnShrunkAndImplodedMembers) {
  int clears = 0;
  streams::Shrink(PackedSamples()[0].Original, &clears);
  ASSERT_GT(clears, 0) << "the sample should fill the code table";

  std::vector<std::pair<Member, std::string>> members;
  for (const Sample& s : PackedSamples()) members.push_back({s.Packed, s.Original});
  const bool haveUnzip = std::system("unzip -v >/dev/null 2>&1") == 0;
  const std::string zipPath = std::filesystem::temp_directory_path() / ("qv-oracle-" + std::to_string(getpid()) + ".zip");
  std::ofstream(zipPath, std::ios::binary) << ZipOf(members);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i].first;
    SCOPED_TRACE(Hex(m.Method, m.Flags));
    if (haveUnzip) {
      EXPECT_TRUE(UnzipMember(zipPath, "m" + std::to_string(i)) == members[i].second);
    }
    const Decoded d = ReadAll(m);
    EXPECT_EQ(d.Result, 0);
    EXPECT_TRUE(d.Bytes == members[i].second);
  }
  std::filesystem::remove(zipPath);
  if (!haveUnzip) GTEST_SKIP() << "unzip is not installed; only our own decoders were checked";
}

// ---------------------------------------------------------------------------
// Partial reads: the decoded bytes Skip .. Skip + Want - 1 and nothing else,
// with ranges inside, at and across the 32768-byte chunks the window is
// handed on in (the window wraps after two of them).

TEST(DecompressMember, PartialReadsDeliverExactlyTheRangeForEveryMethod) {
  struct Range {
    std::uint32_t Skip, Want;
  };
  const std::uint32_t size = 150000;
  const Range ranges[] = {{0, 100},       {100, 100},     {32700, 68},     {32768, 100},   {32760, 16},
                          {32767, 1},     {40000, 40000}, {65530, 20},     {65536, 32768}, {98300, 1000},
                          {size - 10, 10}, {0, size},     {size - 1, 1},   {5, 0}};
  for (const Sample& s : PackedSamples()) {
    for (const Range& r : ranges) {
      SCOPED_TRACE(Hex(s.Packed.Method, s.Packed.Flags) + " skip " + std::to_string(r.Skip) + " want " +
                   std::to_string(r.Want));
      const Decoded d = Read(s.Packed, r.Skip, r.Want);
      EXPECT_TRUE(d.Bytes == s.Original.substr(r.Skip, r.Want));
      EXPECT_TRUE(d.OverrunFree);
      // Shrink stops as soon as its range is complete and says so, unless
      // the range reaches the member's end.
      const bool toTheEnd = r.Skip + r.Want == size;
      EXPECT_EQ(d.Result, s.Packed.Method == MethodShrink && !toTheEnd ? assets::DecompressStopped : 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Damaged and unusual Deflate data, built bit by bit.

// Deflate blocks by hand. Huffman codes go first bit first (their most
// significant bit); everything else lowest bit first.
struct DeflateBits : streams::BitWriter {
  void StoredBlock(bool last, const std::string& bytes, std::uint32_t complement) {
    Put(last, 1);
    Put(0, 2);
    AlignToByte();
    Put(static_cast<std::uint32_t>(bytes.size()), 16);
    Put(complement, 16);
    for (char c : bytes) Put(static_cast<std::uint8_t>(c), 8);
  }
  void StoredBlock(bool last, const std::string& bytes) {
    StoredBlock(last, bytes, ~static_cast<std::uint32_t>(bytes.size()) & 0xFFFF);
  }
  void AlignToByte() {
    while (bits_ % 8 != 0) Put(0, 1);
  }
  void Put(std::uint32_t value, std::uint32_t n) {
    BitWriter::Put(value, n);
    bits_ += n;
  }
  void PutCode(std::uint32_t code, std::uint32_t length) {
    for (std::uint32_t i = length; i-- > 0;) Put((code >> i) & 1, 1);
  }
  // A dynamic header whose code length code has 18 at 2 bits (00) and
  // 0, 1, 2, 8, 16, 17 at 3 bits (010, 011, 100, 101, 110, 111).
  void DynamicHeader(bool last, std::uint32_t literals, std::uint32_t distances) {
    Put(last, 1);
    Put(2, 2);
    Put(literals - 257, 5);
    Put(distances - 1, 5);
    Put(18 - 4, 4);
    // In the order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1.
    for (std::uint32_t length : {3, 3, 2, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3}) Put(length, 3);
  }
  // Code length symbols with their extra bits.
  void Length(std::uint32_t symbol, std::uint32_t extra = 0) {
    switch (symbol) {
      case 18: PutCode(0b00, 2), Put(extra, 7); break;
      case 0: PutCode(0b010, 3); break;
      case 1: PutCode(0b011, 3); break;
      case 2: PutCode(0b100, 3); break;
      case 8: PutCode(0b101, 3); break;
      case 16: PutCode(0b110, 3), Put(extra, 2); break;
      case 17: PutCode(0b111, 3), Put(extra, 3); break;
      default: ADD_FAILURE() << "no code for length symbol " << symbol;
    }
  }
  // n zero lengths with 18s (and plain zeros for a rest below 11).
  void Zeros(std::uint32_t n) {
    while (n >= 11) {
      const std::uint32_t run = n < 138 ? n : 138;
      Length(18, run - 11);
      n -= run;
    }
    while (n-- > 0) Length(0);
  }
  std::uint64_t bits_ = 0;
};

Member DeflateMember(DeflateBits& bits, std::uint32_t size) { return Member{bits.Take(), size, MethodDeflate, 0}; }

TEST(Inflate, DamagedAndBorderlineStreams) {
  struct Case {
    const char* Name;
    std::function<void(DeflateBits&)> Build;
    std::int32_t Result;
    std::string Delivered;
  };
  const Case cases[] = {
      {"stored block whose NLEN is not the complement",
       [](DeflateBits& b) { b.StoredBlock(true, "hello", 0x1234); }, assets::DecompressInvalidData, ""},
      {"block type 3", [](DeflateBits& b) { b.StoredBlock(false, "hello"), b.Put(1, 1), b.Put(3, 2); },
       assets::DecompressInvalidData, ""},
      {"repeat 17 past the declared lengths ends with what came before",
       [](DeflateBits& b) {
         b.StoredBlock(false, "hello");
         b.DynamicHeader(true, 257, 1);
         b.Zeros(256), b.Length(8), b.Length(17, 0);
       },
       0, "hello"},
      {"repeat 16 past the declared lengths ends with what came before",
       [](DeflateBits& b) {
         b.StoredBlock(false, "hello");
         b.DynamicHeader(true, 257, 1);
         b.Zeros(256), b.Length(8), b.Length(16, 0);
       },
       0, "hello"},
      {"repeat 18 past the declared lengths is invalid",
       [](DeflateBits& b) {
         b.StoredBlock(false, "hello");
         b.DynamicHeader(true, 257, 1);
         b.Zeros(256), b.Length(18, 0);
       },
       assets::DecompressInvalidData, ""},
      {"repeat 16 with no length before it",
       [](DeflateBits& b) { b.DynamicHeader(true, 257, 1), b.Length(16, 0); }, assets::DecompressInvalidData, ""},
      {"a single one-bit literal/length code counts as complete",
       [](DeflateBits& b) {
         b.StoredBlock(false, "hello");
         b.DynamicHeader(true, 257, 1);
         b.Zeros(256), b.Length(1), b.Length(1);  // end of block, distance 0
         b.PutCode(0, 1);                         // end of block
       },
       0, "hello"},
      {"incomplete literal/length code",
       [](DeflateBits& b) { b.DynamicHeader(true, 257, 1), b.Zeros(256), b.Length(2), b.Length(1); },
       assets::DecompressInvalidData, ""},
      {"over-subscribed literal/length code",
       [](DeflateBits& b) { b.DynamicHeader(true, 257, 1), b.Length(1), b.Length(1), b.Length(1), b.Zeros(254), b.Length(1); },
       assets::DecompressInvalidData, ""},
      {"incomplete distance code is used as far as it goes",
       [](DeflateBits& b) {
         // 'A' = 0, end = 10, length 3 = 11; distance 0 (one) = 00 of 2 bits.
         b.DynamicHeader(true, 258, 1);
         b.Zeros(65), b.Length(1), b.Zeros(190), b.Length(2), b.Length(2), b.Length(2);
         b.PutCode(0, 1), b.PutCode(0b11, 2), b.PutCode(0b00, 2), b.PutCode(0b10, 2);
       },
       0, "AAAA"},
      {"over-subscribed distance code",
       [](DeflateBits& b) { b.DynamicHeader(true, 257, 3), b.Zeros(256), b.Length(1), b.Length(1), b.Length(1), b.Length(1); },
       assets::DecompressInvalidData, ""},
      {"empty distance code is fine while no match needs it",
       [](DeflateBits& b) {
         b.DynamicHeader(true, 257, 1);
         b.Zeros(65), b.Length(1), b.Zeros(190), b.Length(1), b.Length(0);
         b.PutCode(0, 1), b.PutCode(0, 1), b.PutCode(1, 1);
       },
       0, "AA"},
      {"empty literal/length code fails at its first symbol",
       [](DeflateBits& b) { b.DynamicHeader(true, 257, 1), b.Zeros(257), b.Length(1), b.Put(0, 16); },
       assets::DecompressInvalidData, ""},
      {"fixed literal/length code 286 must not occur",
       [](DeflateBits& b) { b.Put(1, 1), b.Put(1, 2), b.PutCode(0b11000110, 8), b.Put(0, 16); },
       assets::DecompressInvalidData, ""},
      {"fixed distance code 30 must not occur",
       [](DeflateBits& b) { b.Put(1, 1), b.Put(1, 2), b.PutCode(0b0000001, 7), b.PutCode(30, 5), b.Put(0, 16); },
       assets::DecompressInvalidData, ""},
      {"a distance before the first byte copies zeros",
       [](DeflateBits& b) {
         b.Put(1, 1), b.Put(1, 2);
         b.PutCode(0b0000001, 7), b.PutCode(4, 5), b.Put(0, 1);  // length 3, distance 5
         b.PutCode(0x30 + 'x', 8), b.PutCode(0, 7);               // 'x', end of block
       },
       0, std::string(3, '\0') + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DeflateBits bits;
    c.Build(bits);
    const Decoded d = ReadAll(DeflateMember(bits, 100));
    EXPECT_EQ(d.Result, c.Result);
    EXPECT_EQ(d.Bytes, c.Delivered);
  }
}

// ---------------------------------------------------------------------------
// Implode particulars with plain trees: all 64 lengths and distances at 6
// bits (the code of symbol s is 63 - s), literals as 8-bit values.

struct PlainImplode : streams::BitWriter {
  PlainImplode() {
    for (int tree = 0; tree < 2; ++tree) {
      Put(3, 8);
      for (int i = 0; i < 4; ++i) Put(0xF5, 8);
    }
  }
  void Literal(std::uint8_t byte) { Put(1, 1), Put(byte, 8); }
  void Match(std::uint32_t distance, std::uint32_t lengthSymbol) {
    Put(0, 1);
    Put((distance - 1) & 63, 6);
    PutCode(63 - ((distance - 1) >> 6), 6);
    PutCode(63 - lengthSymbol, 6);
  }
};

TEST(Explode, MatchesBeforeTheFirstByteAndPastTheSize) {
  struct Case {
    const char* Name;
    std::function<void(PlainImplode&)> Build;
    std::uint32_t Size;
    std::string Expected;
  };
  const Case cases[] = {
      {"a match before the first byte gives zeros",
       [](PlainImplode& b) { b.Match(100, 1), b.Literal('A'), b.Match(1, 0); }, 6, std::string(3, '\0') + "AAA"},
      {"length code 63 takes 8 more bits",
       [](PlainImplode& b) { b.Literal('z'), b.Match(1, 63), b.Put(10, 8); }, 1 + 2 + 63 + 10,
       std::string(1 + 2 + 63 + 10, 'z')},
      {"decoding stops at the member's size, inside a match",
       [](PlainImplode& b) { b.Literal('q'), b.Match(1, 20), b.Literal('r'); }, 5, "qqqqq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlainImplode bits;
    c.Build(bits);
    // Followed by plenty of archive bytes, so the input does not run out.
    const Decoded d = ReadAll(Member{bits.Take(), c.Size, MethodImplode, 0});
    EXPECT_EQ(d.Result, 0);
    EXPECT_EQ(d.Bytes, c.Expected);
  }
}

TEST(Explode, TreesThatCannotBeUsedAreInvalid) {
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Tree;  // the length tree; the distance tree is plain
  };
  const Case cases[] = {
      {"lengths add up to 63", {3, 0xF5, 0xF5, 0xF5, 0xE5}},
      {"lengths add up to 65", {4, 0xF5, 0xF5, 0xF5, 0xF5, 0x05}},
      {"over-subscribed", {3, 0xF0, 0xF0, 0xF0, 0xF0}},
      {"codes that are not prefix-free", {4, 0x01, 0xFF, 0xFF, 0xFF, 0xEF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    streams::BitWriter bits;
    for (std::uint8_t b : c.Tree) bits.Put(b, 8);
    bits.Put(3, 8);
    for (int i = 0; i < 4; ++i) bits.Put(0xF5, 8);
    bits.Put(0xFFFF, 16);
    EXPECT_EQ(ReadAll(Member{bits.Take(), 10, MethodImplode, 0}).Result, assets::DecompressInvalidData);
  }
}

// ---------------------------------------------------------------------------
// Unshrink particulars.

TEST(Unshrink, ControlCodesAndTheFreeList) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Codes;  // value, width
    std::int32_t Result;
    std::string Expected;
  };
  // 'a', a step to 13-bit codes, then 7935 more bytes that define every code
  // from 257 to 8191 (8191 = "ab"), two more bytes that define nothing, and
  // 8191.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fullTable = {{'a', 9}};
  for (std::uint32_t width = 9; width < 13; ++width) fullTable.insert(fullTable.end(), {{256, width}, {1, width}});
  std::string fullText = "a";
  for (int i = 1; i < 7936; ++i) fullTable.push_back({i % 2 == 0 ? 'a' : 'b', 13}), fullText += i % 2 == 0 ? 'a' : 'b';
  fullTable.insert(fullTable.end(), {{'x', 13}, {'y', 13}, {8191, 13}});
  fullText += "xyab";

  const Case cases[] = {
      {"a full table defines no more codes", fullTable, 0, fullText},
      // "ab" then 257 (= "ab"), then 259 which is still free: the string being
      // defined, "ab" + 'a'.
      {"a free code stands for the previous string and its first byte",
       {{'a', 9}, {'b', 9}, {257, 9}, {259, 9}}, 0, "ababab" "a"},
      {"256,1 widens the codes", {{'x', 9}, {256, 9}, {1, 9}, {'y', 10}, {257, 10}}, 0, "xyxy"},
      {"codes cannot grow past 13 bits",
       {{'x', 9}, {256, 9}, {1, 9}, {256, 10}, {1, 10}, {256, 11}, {1, 11}, {256, 12}, {1, 12}, {256, 13}, {1, 13}},
       assets::DecompressInvalidData, ""},
      {"an unknown control code", {{'x', 9}, {256, 9}, {3, 9}}, assets::DecompressInvalidData, ""},
      // "a" "b" "c" define 257 = ab, 258 = bc. The clear frees both (neither
      // is a prefix); 257 is then the next code defined: "c" + 'd' after 'd'.
      {"a partial clear frees the leaves, lowest code first",
       {{'a', 9}, {'b', 9}, {'c', 9}, {256, 9}, {2, 9}, {'d', 9}, {257, 9}}, 0, "abcdcd"},
      // 257 = ab, 258 = b+ab's 'a' = ba, 259 = ab+'a' (aba, child of 257).
      // The clear frees 258 and 259 but keeps 257; the next definition
      // ('a' + 'x') takes 258.
      {"a partial clear keeps codes that are prefixes",
       {{'a', 9}, {'b', 9}, {257, 9}, {'a', 9}, {256, 9}, {2, 9}, {'x', 9}, {258, 9}, {257, 9}},
       0, "ababa" "x" "ax" "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    streams::BitWriter bits;
    std::uint32_t total = 0;
    for (const auto& [value, width] : c.Codes) bits.Put(value, width), total += width;
    std::string data = bits.Take();
    MemberFile file(data, std::string(64, '\xFF'));
    // CompressedSize in whole bytes; the spare bits at the end are fewer than
    // a code, so decoding ends there.
    const Decoded d = Read(file, static_cast<std::uint32_t>(data.size()), 10000, MethodShrink, 0, 0, 10000);
    EXPECT_EQ(d.Result, c.Result);
    if (c.Result == 0) {
      EXPECT_EQ(d.Bytes, c.Expected);
    }
  }
}

// ---------------------------------------------------------------------------
// Input that ends early, and methods that are refused.

TEST(DecompressMember, MemberThatEndsExactlyWithTheFileNeedsNothingBeyondIt) {
  // Input is fetched only as far as the codes reach, so a complete member
  // with nothing after it does not raise the end-of-input flag.
  for (const Sample& s : PackedSamples()) {
    SCOPED_TRACE(Hex(s.Packed.Method, s.Packed.Flags));
    MemberFile last(s.Packed.Data, "");
    const Decoded d = Read(last, static_cast<std::uint32_t>(s.Packed.Data.size()), s.Packed.Size, s.Packed.Method,
                           s.Packed.Flags, 0, s.Packed.Size);
    EXPECT_EQ(d.Result, 0);
    EXPECT_TRUE(d.Bytes == s.Original);
  }
}

TEST(DecompressMember, ArchiveThatEndsInsideTheMember) {
  for (const Sample& s : PackedSamples()) {
    SCOPED_TRACE(Hex(s.Packed.Method, s.Packed.Flags));
    const std::string& data = s.Packed.Data;
    // The archive file itself ends halfway through the member.
    MemberFile cut(data.substr(0, data.size() / 2), "");
    const Decoded d = Read(cut, static_cast<std::uint32_t>(data.size()), s.Packed.Size, s.Packed.Method,
                           s.Packed.Flags, 0, s.Packed.Size);
    EXPECT_TRUE(d.OverrunFree);
    if (s.Packed.Method == MethodShrink) {
      // Shrink reads its CompressedSize x 8 bits whatever the file holds.
      EXPECT_NE(d.Result, assets::DecompressInputEnded);
      continue;
    }
    EXPECT_EQ(d.Result, assets::DecompressInputEnded);
    EXPECT_LT(d.Bytes.size(), s.Packed.Size);
    // What was delivered is the member's beginning, apart from the last item
    // (at most 321 bytes) that Implode decodes from the filler.
    const std::size_t sure = d.Bytes.size() > 400 ? d.Bytes.size() - 400 : 0;
    EXPECT_GT(sure, 0u);
    EXPECT_EQ(d.Bytes.compare(0, sure, s.Original, 0, sure), 0);
  }
}

TEST(DecompressMember, CompressedSizeTooSmallEndsTheInput) {
  for (const Sample& s : PackedSamples()) {
    if (s.Packed.Method == MethodShrink) continue;
    SCOPED_TRACE(Hex(s.Packed.Method, s.Packed.Flags));
    // The archive goes on, but the header claims half the data: reading stops
    // once the blocks read hold more than that.
    MemberFile file(s.Packed.Data);
    const auto half = static_cast<std::uint32_t>(s.Packed.Data.size() / 2);
    const Decoded d = Read(file, half, s.Packed.Size, s.Packed.Method, s.Packed.Flags, 0, s.Packed.Size);
    EXPECT_EQ(d.Result, assets::DecompressInputEnded);
  }
}

TEST(DecompressMember, SharedWorkspaceDecodesAsFreshStorageDoes) {
  // One workspace through every method, whole, partial and cut-off reads in
  // turn: each call must give what a call with storage of its own gives.
  // After each member, two that read what earlier calls leave behind: a
  // match before the first byte reads the window's zeros, and a shrunk
  // member whose file ends after two bytes reads the filler: the input block
  // again from its start, those two bytes and then zeros, never the bytes of
  // an earlier member. Codes of 9 bits over "A\0A\0\0..." are 'A', 128, 16
  // and then literal 0s.
  assets::DecodeWorkspace* const workspace = assets::NewDecodeWorkspace();
  ASSERT_NE(workspace, nullptr);
  PlainImplode early;
  early.Match(100, 1), early.Literal('A'), early.Match(1, 0);
  const std::string zerosFirst = early.Take();
  MemberFile zerosFile(zerosFirst);
  MemberFile twoBytes(std::string("A\0", 2), "");
  constexpr std::uint32_t TwoBytesClaimed = 1000;
  constexpr std::uint32_t TwoBytesCodes = TwoBytesClaimed * 8 / 9;
  for (int round = 0; round < 2; ++round) {
    for (const Sample& s : PackedSamples()) {
      SCOPED_TRACE(Hex(s.Packed.Method, s.Packed.Flags));
      const std::string& data = s.Packed.Data;
      const auto compressed = static_cast<std::uint32_t>(data.size());
      MemberFile whole(data);
      MemberFile cut(data.substr(0, data.size() / 2 + 1000), "");
      MemberFile short_(data.substr(0, 3), "");
      struct Call {
        MemberFile* File;
        std::uint32_t Skip, Want;
      };
      for (const Call& c : {Call{&whole, 0, s.Packed.Size}, Call{&whole, 70000, 5000}, Call{&cut, 0, s.Packed.Size},
                            Call{&short_, 0, s.Packed.Size}}) {
        const Decoded fresh = Read(*c.File, compressed, s.Packed.Size, s.Packed.Method, s.Packed.Flags, c.Skip, c.Want);
        const Decoded shared =
            Read(*c.File, compressed, s.Packed.Size, s.Packed.Method, s.Packed.Flags, c.Skip, c.Want, workspace);
        EXPECT_EQ(shared.Result, fresh.Result);
        EXPECT_EQ(shared.Produced, fresh.Produced);
        EXPECT_TRUE(shared.Bytes == fresh.Bytes);
      }
      const Decoded zeros = Read(zerosFile, static_cast<std::uint32_t>(zerosFirst.size()), 6, MethodImplode, 0, 0, 6,
                                 workspace);
      EXPECT_EQ(zeros.Result, 0);
      EXPECT_EQ(zeros.Bytes, std::string(3, '\0') + "AAA");
      const Decoded filler = Read(twoBytes, TwoBytesClaimed, TwoBytesCodes, MethodShrink, 0, 0, TwoBytesCodes, workspace);
      EXPECT_EQ(filler.Result, 0);
      EXPECT_EQ(filler.Bytes, "A\x80\x10" + std::string(TwoBytesCodes - 3, '\0'));
    }
  }
  assets::FreeDecodeWorkspace(workspace);
}

TEST(DecompressMember, UnknownMethodsAreRefusedBeforeAnyInputIsRead) {
  for (std::int32_t method : {0, 2, 5, 7, 9, 12, -1}) {
    SCOPED_TRACE(method);
    platform::File closed;  // any read or seek would fail
    std::uint8_t destination[4] = {1, 2, 3, 4};
    assets::OutputRange range;
    range.Want = 4;
    range.Destination = destination;
    EXPECT_EQ(DecompressMember(closed, 0, 10, 4, method, 0, range), assets::DecompressBadMethod);
    EXPECT_EQ(range.Copied, 0u);
    EXPECT_EQ(range.Produced, 0u);
  }
}

}  // namespace
