// Our encoders' streams read back by our own member decoder. Info-ZIP is the
// judge of the encoders (oracle/unzip_oracle_test.cpp); this closes the loop
// through the decoder the show uses, also under the sanitizers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assets/decompress.h"
#include "platform/files.h"
#include "sample_data.h"
#include "ziplib/zip_writer.h"

namespace {

using ziplib::Method;
using ziplib_test::Bytes;

struct Variant {
  const char* Label;
  Method CompressionMethod;
  std::uint16_t Flags;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.Label; }

class DecoderRoundTrip : public testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    const Variant& variant = GetParam();
    samples_ = ziplib_test::StandardSamples();
    std::string error;
    for (const auto& sample : samples_) {
      ASSERT_TRUE(ziplib::AddMember(archive_, sample.Name, sample.Data, variant.CompressionMethod,
                                    variant.Flags, error))
          << error;
    }
    path_ = testing::TempDir() + "ziplib_round_trip_" + variant.Label + ".zip";
    ASSERT_TRUE(ziplib::WriteArchiveFile(archive_, path_, error)) << error;
    ASSERT_EQ(platform::FileOpenRead(file_, path_, 1), 0);
  }

  void TearDown() override {
    platform::FileClose(file_);
    std::remove(path_.c_str());
  }

  // Where member i's data starts: behind its 30-byte local header and name
  // (the writer adds no extra field).
  std::uint32_t DataOffset(std::size_t index) const {
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < index; ++i) {
      const auto& m = archive_.Members[i];
      offset += static_cast<std::uint32_t>(30 + m.Name.size() + m.Compressed.size());
    }
    return offset + static_cast<std::uint32_t>(30 + archive_.Members[index].Name.size());
  }

  std::int32_t Decode(std::size_t index, std::uint32_t skip, Bytes& out) {
    const ziplib::ZipMember& m = archive_.Members[index];
    assets::OutputRange range;
    range.Skip = skip;
    range.Want = static_cast<std::uint32_t>(out.size());
    range.Destination = out.data();
    const std::int32_t result = assets::DecompressMember(
        file_, DataOffset(index), static_cast<std::uint32_t>(m.Compressed.size()), m.Size,
        static_cast<std::int32_t>(m.CompressionMethod), m.Flags, range);
    out.resize(range.Copied);
    return result;
  }

  std::vector<ziplib_test::NamedSample> samples_;
  ziplib::ZipArchive archive_;
  std::string path_;
  platform::File file_;
};

TEST_P(DecoderRoundTrip, WholeMembersComeBackExactly) {
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    Bytes out(samples_[i].Data.size());
    EXPECT_EQ(Decode(i, 0, out), assets::DecompressOk) << samples_[i].Name;
    EXPECT_TRUE(out == samples_[i].Data) << samples_[i].Name;
  }
}

// A range that starts inside the first 32768-byte window and ends in the
// second, from members longer than 64 KB.
TEST_P(DecoderRoundTrip, RangeAcrossTheFirstWindowBoundaryComesBackExactly) {
  constexpr std::uint32_t Skip = 32768 - 50;
  constexpr std::size_t Want = 100;
  // A shrunk member reports that it stopped before its end.
  const std::int32_t expected = GetParam().CompressionMethod == Method::Shrunk
                                    ? assets::DecompressStopped
                                    : assets::DecompressOk;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const Bytes& data = samples_[i].Data;
    if (data.size() < 65536) continue;
    Bytes out(Want);
    EXPECT_EQ(Decode(i, Skip, out), expected) << samples_[i].Name;
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin() + Skip) && out.size() == Want)
        << samples_[i].Name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, DecoderRoundTrip,
    testing::Values(Variant{"Shrunk", Method::Shrunk, 0},
                    Variant{"Deflated", Method::Deflated, 0},
                    Variant{"Imploded4KTwoTrees", Method::Imploded, 0},
                    Variant{"Imploded8KTwoTrees", Method::Imploded, ziplib::ImplodeLargeDictionary},
                    Variant{"Imploded4KThreeTrees", Method::Imploded, ziplib::ImplodeLiteralTree},
                    Variant{"Imploded8KThreeTrees", Method::Imploded,
                            ziplib::ImplodeLargeDictionary | ziplib::ImplodeLiteralTree}),
    [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.Label); });

}  // namespace
