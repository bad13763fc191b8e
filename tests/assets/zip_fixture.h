#pragma once
// Small ZIP files made in the tests: local headers with exactly the fields a
// test asks for, optionally followed by a central directory and end record so
// that other programs read them too.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_file.h"

namespace fixture {

struct ZipEntry {
  ZipEntry(std::string name, std::string data, std::uint16_t method = 0, std::uint16_t flags = 0,
           std::optional<std::uint32_t> size = std::nullopt, std::optional<std::uint32_t> checksum = std::nullopt)
      : Name(std::move(name)), Data(std::move(data)), Method(method), Flags(flags), Size(size), Checksum(checksum) {}
  std::string Name;
  std::string Data;  // the member's bytes as stored in the archive
  std::uint16_t Method = 0;
  std::uint16_t Flags = 0;
  std::optional<std::uint32_t> Size;  // uncompressed size; Data's length when not given
  std::optional<std::uint32_t> Checksum;  // CRC-32 of the uncompressed bytes; Data's when not given
  std::string Extra;
  std::uint16_t Time = 0x6000;
  std::uint16_t Date = 0x5A21;
};

inline void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline std::uint32_t Crc(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Local headers and data; with centralDirectory the central headers and the
// end record follow (the CRC is Checksum, or that of Data, right for stored
// members).
inline std::string MakeZip(const std::vector<ZipEntry>& entries, bool centralDirectory = true) {
  std::string out, central;
  for (const ZipEntry& e : entries) {
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t size = e.Size.value_or(static_cast<std::uint32_t>(e.Data.size()));
    auto common = [&](std::string& s) {
      Put16(s, 20);
      Put16(s, e.Flags);
      Put16(s, e.Method);
      Put16(s, e.Time);
      Put16(s, e.Date);
      Put32(s, e.Checksum.value_or(Crc(e.Data)));
      Put32(s, static_cast<std::uint32_t>(e.Data.size()));
      Put32(s, size);
      Put16(s, static_cast<std::uint32_t>(e.Name.size()));
      Put16(s, static_cast<std::uint32_t>(e.Extra.size()));
    };
    Put32(out, 0x04034B50);
    common(out);
    out += e.Name + e.Extra + e.Data;
    Put32(central, 0x02014B50);
    Put16(central, 20);
    common(central);
    Put16(central, 0);  // comment length
    Put16(central, 0);  // disk number
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central += e.Name + e.Extra;
  }
  if (!centralDirectory) return out;
  const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);
  return out;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test runs in a fresh directory of its own, so relative asset names
// resolve there, and leaves no archive registered.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/qv-assets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    assets::AssetError();
  }
  void TearDown() override {
    assets::CloseAllArchives();
    assets::AssetError();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path previous_, dir_;
};

}  // namespace fixture
