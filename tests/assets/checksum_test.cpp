// Member checksums: the CRC-32 itself, and reads that reach a member's end
// refusing bytes whose CRC differs from the archive's.
#include "assets/crc32.h"
#include "ziplib/zip_writer.h"
#include "zip_fixture.h"

namespace {

using namespace assets;
using fixture::Crc;
using fixture::MakeZip;
using fixture::WriteFile;

class ChecksumTest : public fixture::TempDirTest {};

std::string Sample(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t noise = 777;
  for (std::size_t i = 0; i < n; ++i) {
    noise = noise * 1103515245u + 12345u;
    s[i] = static_cast<char>(i % 5000 < 1200 ? noise >> 24 : 'a' + (i / 9) % 26);
  }
  return s;
}

std::string Encoded(const std::string& data, std::uint16_t method) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  std::vector<std::uint8_t> out;
  if (method == 0) return data;
  if (method == 1) out = ziplib::Shrink(bytes);
  if (method == 6) out = ziplib::Implode(bytes, 6);
  if (method == 8) out = ziplib::Deflate(bytes);
  return std::string(out.begin(), out.end());
}

TEST(Crc32Test, MatchesZlibAtEveryLengthAndAlignment) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(0, reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  const std::string data = Sample(300);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  for (std::size_t from = 0; from < 9; ++from) {
    for (std::size_t n = 0; n + from <= 40; ++n) {
      // In two pieces, to check that a CRC continues where it left off.
      const std::uint32_t first = Crc32(0, bytes + from, n / 3);
      EXPECT_EQ(Crc32(first, bytes + from + n / 3, n - n / 3), Crc(data.substr(from, n))) << from << " " << n;
    }
  }
  EXPECT_EQ(Crc32(0, bytes, data.size()), Crc(data));
}

// Reads bytes from..from+count of member m; returns the layer error.
std::int32_t ReadRange(std::uint32_t from, std::uint32_t count, std::string* out = nullptr) {
  AssetFile file;
  AssignAsset(file, "m");
  OpenAsset(file, 1);
  EXPECT_EQ(AssetError(), 0);
  SeekAsset(file, static_cast<std::int32_t>(from));
  std::string buffer(count, '\0');
  std::int32_t got = 0;
  ReadAsset(file, buffer.data(), static_cast<std::int32_t>(count), &got);
  const std::int32_t error = AssetError();
  CloseAsset(file);
  AssetError();
  if (out != nullptr) *out = buffer.substr(0, static_cast<std::size_t>(got));
  return error;
}

TEST_F(ChecksumTest, AReadThatReachesTheEndChecksTheWholeMember) {
  const std::string data = Sample(70000);
  const auto size = static_cast<std::uint32_t>(data.size());
  for (const std::uint16_t method : {0, 1, 6, 8}) {
    SCOPED_TRACE(method);
    const std::string encoded = Encoded(data, method);
    for (const bool damaged : {false, true}) {
      SCOPED_TRACE(damaged ? "wrong checksum" : "right checksum");
      const std::uint32_t crc = damaged ? Crc(data) ^ 0x00010000u : Crc(data);
      const std::uint16_t flags = method == 6 ? 6 : 0;
      WriteFile("a.zip", MakeZip({{"lead", "x"}, {"m", encoded, method, flags, size, crc}}));
      Archive* archive = OpenArchive("a.zip", 0);
      ASSERT_NE(archive, nullptr);
      ASSERT_EQ(AssetError(), 0);
      const std::int32_t expected = damaged ? ChecksumMismatch : 0;
      std::string whole;
      EXPECT_EQ(ReadRange(0, size, &whole), expected);
      if (!damaged) {
        EXPECT_TRUE(whole == data);
      }
      // From the middle to the end: the bytes before the read count too.
      EXPECT_EQ(ReadRange(size / 2, size - size / 2), expected);
      // A read that stops short of the end cannot check anything.
      EXPECT_EQ(ReadRange(0, 100), 0);
      CloseArchive(archive);
    }
  }
}

TEST_F(ChecksumTest, FlippedBytesInsideACompressedMemberAreNeverPassedOn) {
  const std::string data = Sample(20000);
  const std::string encoded = Encoded(data, 8);
  // Each flip either breaks the stream (a decoder code) or decodes to other
  // bytes, which the checksum refuses: no flip reads back as success.
  for (std::size_t at = 0; at < encoded.size(); at += 97) {
    std::string bad = encoded;
    bad[at] = static_cast<char>(bad[at] ^ 0x10);
    WriteFile("a.zip", MakeZip({{"m", bad, 8, 0, static_cast<std::uint32_t>(data.size()), Crc(data)}}));
    Archive* archive = OpenArchive("a.zip", 0);
    ASSERT_NE(archive, nullptr);
    std::string got;
    const std::int32_t error = ReadRange(0, static_cast<std::uint32_t>(data.size()), &got);
    EXPECT_TRUE(error != 0 || got == data) << "flip at " << at;
    CloseArchive(archive);
  }
}

// A stream that ends cleanly before the member's size: damaged data, also in
// a read that stops short of the member's end (a picture's header).
TEST_F(ChecksumTest, AStreamEndingBeforeTheMembersSizeIsDamage) {
  const std::string data = Sample(10);
  WriteFile("a.zip", MakeZip({{"m", Encoded(data, 8), 8, 0, 1000, Crc(data)}}));
  Archive* archive = OpenArchive("a.zip", 0);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(ReadRange(0, 5), 0);
  EXPECT_EQ(ReadRange(0, 100), DataRanOut);
  EXPECT_EQ(ReadRange(0, 1000), ChecksumMismatch);
  CloseArchive(archive);
}

// The local header's CRC is 0: the central directory's entry for the member
// (found by the local header's offset) supplies it.
TEST_F(ChecksumTest, ALocalChecksumOfZeroIsTakenFromTheCentralDirectory) {
  const std::string data = Sample(5000);
  const std::string encoded = Encoded(data, 8);
  const auto size = static_cast<std::uint32_t>(data.size());
  constexpr std::size_t LocalCrcAt = 14;
  const struct {
    const char* what;
    std::uint32_t centralCrc;
    bool centralDirectory;
    std::int32_t error;
  } cases[] = {
      {"central CRC right", Crc(data), true, 0},
      {"central CRC wrong", Crc(data) + 1, true, ChecksumMismatch},
      {"no central directory", 0, false, ChecksumMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string zip = MakeZip({{"lead", "x"}, {"m", encoded, 8, 0, size, c.centralCrc}}, c.centralDirectory);
    const std::size_t second = zip.find("PK\x03\x04", 4);
    ASSERT_NE(second, std::string::npos);
    zip.replace(second + LocalCrcAt, 4, std::string(4, '\0'));
    WriteFile("a.zip", zip);
    Archive* archive = OpenArchive("a.zip", 0);
    ASSERT_NE(archive, nullptr);
    // Without a directory the walk runs into the file's end.
    EXPECT_EQ(AssetError(), c.centralDirectory ? 0 : BadSignature);
    EXPECT_EQ(ReadRange(0, size), c.error);
    CloseArchive(archive);
  }
}

// A compressed size that reaches past the file's end would swallow every
// later member; the walk stops there and says why.
TEST_F(ChecksumTest, AMemberReachingPastTheArchivesEndDamagesTheArchive) {
  std::string zip = MakeZip({{"first", "abc"}, {"second", "defgh"}, {"third", "ij"}});
  const std::size_t second = zip.find("PK\x03\x04", 4);
  constexpr std::size_t CompressedSizeAt = 18;
  zip.replace(second + CompressedSizeAt, 4, std::string("\0\0\0\x70", 4));
  WriteFile("a.zip", zip);
  Archive* archive = OpenArchive("a.zip", 0);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(AssetError(), MemberPastEnd);
  EXPECT_EQ(archive->MemberCount, 1);
  EXPECT_EQ(archive->WalkStop, second);
}

}  // namespace
