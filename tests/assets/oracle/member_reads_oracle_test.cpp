// Info-ZIP unzip as the judge of the asset layer's member reads: whatever the
// method and however a member is cut into reads, the bytes handed out are the
// ones `unzip -p` gives, and a damaged member fails with its code.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <tuple>

#include "zip_fixture.h"
#include "ziplib/zip_writer.h"

namespace {

using namespace assets;

class MemberReadsOracleTest : public fixture::TempDirTest {
 protected:
  void SetUp() override {
    if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
    TempDirTest::SetUp();
  }
};

// Runs a shell command (fixed names only) and returns its stdout and exit code.
std::string Output(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  *status = pclose(pipe);
  return out;
}

// A few kilobytes with text, runs and noise, so every method uses all its
// kinds of codes (the shrinker widens its codes past 9 bits).
std::vector<std::uint8_t> Sample() {
  std::vector<std::uint8_t> s(7000);
  std::uint32_t noise = 777;
  for (std::size_t i = 0; i < s.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    s[i] = static_cast<std::uint8_t>(i < 1500 ? "the quick brown fox "[i % 20] ^ (i / 300)
                                     : i < 4000 ? noise >> 24
                                                : (i / 90) * 7);
  }
  return s;
}

struct Outcome {
  std::string Bytes;
  std::int32_t Error = 0;  // the first read's error that was not 0
};

// Reads the member in the given parts (the last one taken as often as needed
// to reach the end), stopping at the first error.
Outcome ReadInParts(const std::vector<std::uint32_t>& parts, std::uint32_t size) {
  Outcome outcome;
  AssetFile file;
  AssignAsset(file, "m.v3d");
  OpenAsset(file, 1);
  outcome.Error = AssetError();
  for (std::size_t i = 0; outcome.Error == 0 && outcome.Bytes.size() < size; ++i) {
    const std::uint32_t want = parts[std::min(i, parts.size() - 1)];
    std::string buffer(want + 1, '\x5A');
    std::int32_t got = -1;
    ReadAsset(file, buffer.data(), static_cast<std::int32_t>(want), &got);
    outcome.Error = AssetError();
    EXPECT_EQ(buffer.back(), '\x5A');  // nothing written past the part
    if (outcome.Error == 0) {
      EXPECT_EQ(got, static_cast<std::int32_t>(std::min<std::size_t>(want, size - outcome.Bytes.size())));
      outcome.Bytes.append(buffer, 0, static_cast<std::size_t>(std::max(got, 0)));
    }
  }
  CloseAsset(file);
  AssetError();
  return outcome;
}

struct MethodCase {
  const char* Name;
  ziplib::Method Method;
  std::uint16_t Flags;
  // What a damaged member gives: one bit flipped in the middle of its data
  // (the codes stay valid and decode to other bytes), and its first byte
  // inverted (the stream's first codes or its trees break).
  std::int32_t MiddleFlipError, FirstByteError;
};
constexpr MethodCase Methods[] = {
    {"stored", ziplib::Method::Stored, 0, ChecksumMismatch, ChecksumMismatch},
    {"shrunk", ziplib::Method::Shrunk, 0, ChecksumMismatch, ChecksumMismatch},
    {"imploded 4K 2 trees", ziplib::Method::Imploded, 0, ChecksumMismatch, InvalidData},
    {"imploded 8K 3 trees", ziplib::Method::Imploded, ziplib::ImplodeLargeDictionary | ziplib::ImplodeLiteralTree,
     ChecksumMismatch, InvalidData},
    {"deflated", ziplib::Method::Deflated, 0, ChecksumMismatch, InvalidData},
};

// Whole, in parts of 1, 7 and 4096 bytes, and in a random split.
std::vector<std::pair<std::string, std::vector<std::uint32_t>>> Splits(std::uint32_t size) {
  std::mt19937 random(20261213);
  std::vector<std::uint32_t> randomParts;
  for (std::uint32_t total = 0; total < size;) {
    randomParts.push_back(std::uniform_int_distribution<std::uint32_t>(1, 1500)(random));
    total += randomParts.back();
  }
  return {{"whole", {size}}, {"parts of 1", {1}}, {"parts of 7", {7}}, {"parts of 4096", {4096}},
          {"random split", randomParts}};
}

TEST_F(MemberReadsOracleTest, EveryMethodAndSplitGivesUnzipsBytes) {
  const std::vector<std::uint8_t> data = Sample();
  const auto size = static_cast<std::uint32_t>(data.size());
  for (const MethodCase& m : Methods) {
    SCOPED_TRACE(m.Name);
    ziplib::ZipArchive zip;
    std::string error;
    ASSERT_TRUE(ziplib::AddMember(zip, "m.v3d", data, m.Method, m.Flags, error)) << error;
    ASSERT_TRUE(ziplib::WriteArchiveFile(zip, "m.zip", error)) << error;
    int status = -1;
    const std::string expected = Output("unzip -p m.zip m.v3d", &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(expected, std::string(data.begin(), data.end()));
    ASSERT_NE(OpenArchive("m.zip", 0), nullptr);
    for (const auto& [name, parts] : Splits(size)) {
      SCOPED_TRACE(name);
      const Outcome outcome = ReadInParts(parts, size);
      EXPECT_EQ(outcome.Error, 0);
      EXPECT_TRUE(outcome.Bytes == expected);
    }
    CloseAllArchives();
  }
}

TEST_F(MemberReadsOracleTest, ADamagedMemberFailsWithItsCodeHoweverItIsRead) {
  const std::vector<std::uint8_t> data = Sample();
  const auto size = static_cast<std::uint32_t>(data.size());
  for (const MethodCase& m : Methods) {
    SCOPED_TRACE(m.Name);
    ziplib::ZipArchive zip;
    std::string error;
    ASSERT_TRUE(ziplib::AddMember(zip, "m.v3d", data, m.Method, m.Flags, error)) << error;
    // The member's data follows its 30-byte local header and its name (no
    // extra field).
    const std::size_t dataOffset = 30 + 5;
    const std::size_t middle = dataOffset + zip.Members[0].Compressed.size() / 2;
    for (const auto& [where, at, mask, code] : {std::tuple{"middle", middle, 0x08, m.MiddleFlipError},
                                                std::tuple{"first byte", dataOffset, 0xFF, m.FirstByteError}}) {
      SCOPED_TRACE(where);
      std::vector<std::uint8_t> bytes = ziplib::WriteArchive(zip);
      bytes[at] ^= static_cast<std::uint8_t>(mask);
      fixture::WriteFile("m.zip", std::string(bytes.begin(), bytes.end()));
      int status = 0;
      Output("unzip -tq m.zip >/dev/null 2>&1", &status);
      EXPECT_NE(status, 0);  // unzip sees the damage too
      Archive* archive = OpenArchive("m.zip", 0);
      ASSERT_NE(archive, nullptr);
      ASSERT_EQ(archive->Members[0].DataOffset, dataOffset);
      for (const auto& [name, parts] : Splits(size)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadInParts(parts, size).Error, code);
      }
      CloseAllArchives();
    }
  }
}

}  // namespace
