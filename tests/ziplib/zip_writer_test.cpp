// Properties of the archive writer that need no outside reader: refused
// arguments and repeatable output. Info-ZIP judges the archives themselves
// (oracle/unzip_oracle_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "sample_data.h"
#include "ziplib/zip_writer.h"

namespace {

using ziplib::Method;

TEST(ZipWriter, RefusesWhatTheFormatCannotHoldAndLeavesTheArchiveAlone) {
  // Each case starts from an archive holding one valid member. The refused call must return false,
  // set error and leave that single member in place.
  struct Case {
    const char* Label;
    std::string Name;
    Method CompressionMethod;
    std::uint16_t Flags;
  };
  // 65536 is one past what the 16-bit name length field holds. Flag 8 and flag 1 are bits the
  // writer must refuse for these methods.
  const Case cases[] = {
      {"empty name", "", Method::Stored, 0},
      {"name of 65536 bytes", std::string(65536, 'n'), Method::Stored, 0},
      {"method 9", "a", static_cast<Method>(9), 0},
      {"implode flags on deflate", "a", Method::Deflated, ziplib::ImplodeLiteralTree},
      {"implode flags on shrink", "a", Method::Shrunk, ziplib::ImplodeLargeDictionary},
      {"data descriptor bit on implode", "a", Method::Imploded, 8},
      {"encryption bit on stored", "a", Method::Stored, 1},
  };
  const ziplib_test::Bytes data = ziplib_test::Text(100);
  for (const Case& c : cases) {
    ziplib::ZipArchive archive;
    // error is declared inside the loop, so a message from an earlier case cannot satisfy the
    // error.empty() check.
    std::string error;
    ASSERT_TRUE(ziplib::AddMember(archive, "first", data, Method::Stored, 0, error));
    EXPECT_FALSE(ziplib::AddMember(archive, c.Name, data, c.CompressionMethod, c.Flags, error))
        << c.Label;
    EXPECT_FALSE(error.empty()) << c.Label;
    EXPECT_EQ(archive.Members.size(), 1u) << c.Label;
  }
}

TEST(ZipWriter, NameOfTheFormatsMaximumLengthIsKept) {
  ziplib::ZipArchive archive;
  std::string error;
  // 65535 is the largest name length the 16-bit field holds. The name must come back whole, not
  // shortened.
  const std::string name(65535, 'x');
  ASSERT_TRUE(ziplib::AddMember(archive, name, {}, Method::Stored, 0, error)) << error;
  EXPECT_EQ(archive.Members[0].Name, name);
}

TEST(ZipWriter, SameMembersGiveSameBytes) {
  // Two separate builds must give identical bytes. Each sample is added under all four methods,
  // with the method number appended to keep the 32 names distinct.
  const auto build = [] {
    ziplib::ZipArchive archive;
    std::string error;
    for (const auto& sample : ziplib_test::StandardSamples()) {
      for (Method m : {Method::Stored, Method::Shrunk, Method::Imploded, Method::Deflated}) {
        const std::uint16_t flags =
            m == Method::Imploded ? ziplib::ImplodeLargeDictionary | ziplib::ImplodeLiteralTree : 0;
        EXPECT_TRUE(ziplib::AddMember(archive, sample.Name + std::to_string(int(m)), sample.Data,
                                      m, flags, error));
      }
    }
    return ziplib::WriteArchive(archive);
  };
  EXPECT_EQ(build(), build());
}

TEST(ZipWriter, FileOutputEqualsByteOutputAndUnwritablePathIsReported) {
  ziplib::ZipArchive archive;
  std::string error;
  ASSERT_TRUE(ziplib::AddMember(archive, "a.txt", ziplib_test::Text(3000), Method::Deflated, 0,
                                error));
  const std::string path = testing::TempDir() + "ziplib_writer_test.zip";
  ASSERT_TRUE(ziplib::WriteArchiveFile(archive, path, error)) << error;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // A 64 KB buffer is more than enough for one 3000-byte text member and its headers. fread's
  // count trims the vector to the real file size.
  ziplib_test::Bytes written(1 << 16);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  std::remove(path.c_str());
  EXPECT_EQ(written, ziplib::WriteArchive(archive));

  error.clear();
  // The directory does not exist, so the write must fail, and the error must name the path.
  EXPECT_FALSE(ziplib::WriteArchiveFile(archive, "/nonexistent-dir/x.zip", error));
  EXPECT_NE(error.find("/nonexistent-dir/x.zip"), std::string::npos);
}

}  // namespace
