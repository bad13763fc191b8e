#include "effects/texture_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "assets/asset_file.h"
#include "assets/images.h"
#include "effects/colour_tables.h"

namespace {

namespace fs = std::filesystem;

// A PCX file as the show's pictures are stored: 128-byte header, run-length
// data, marker 12, palette of 8-bit channels.
void WritePcx(const fs::path& path, const std::vector<std::uint8_t>& data,
              const std::vector<std::uint8_t>& palette) {
  std::string file(128, '\0');
  file.append(data.begin(), data.end());
  file += '\x0C';
  file.append(palette.begin(), palette.end());
  std::ofstream(path, std::ios::binary) << file;
}

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv_texture_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    assets::AssetError();  // start from a clear layer error
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(TextureTest, LoadTextureBuildsAllFourTablesFromThePicture) {
  // 4 x 4 indices: a run of five 2s (code 0xC5), then literals.
  const std::vector<std::uint8_t> data = {0xC5, 2, 0, 1, 3, 1, 0, 2, 3, 3, 1, 0, 0};
  const std::vector<std::uint8_t> indices = {2, 2, 2, 2, 2, 0, 1, 3, 1, 0, 2, 3, 3, 1, 0, 0};
  std::vector<std::uint8_t> palette(768, 0);
  const std::uint8_t colours[4][3] = {{0, 0, 0}, {255, 255, 255}, {40, 80, 120}, {7, 4, 255}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = colours[i][c];
  WritePcx(dir_ / "pic.pcx", data, palette);

  engine::Texture texture;
  effects::LoadTexture(texture, (dir_ / "pic.pcx").string(), 4);
  ASSERT_EQ(assets::AssetError(), 0);
  EXPECT_EQ(texture.TexelCount, 16);
  EXPECT_EQ(std::vector<std::uint8_t>(texture.Indexed, texture.Indexed + 16), indices);
  // The palette is left behind in six bits per channel.
  EXPECT_EQ(assets::Palette[3], 63);
  EXPECT_EQ(assets::Palette[6], 10);
  EXPECT_EQ(assets::Palette[11], 63);

  // Colour 2 is (10, 20, 30) and colour 3 is (1, 1, 63) after the shift.
  const Rgb565 rgb[4] = {0x0000, 0xFFFF, (5 << 11) | (20 << 5) | 15, (0 << 11) | (1 << 5) | 31};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(texture.Pixels[k], rgb[indices[k]]) << k;

  EXPECT_EQ(texture.ShadeTable[166 * 256 + 1], 0xFFDF);
  EXPECT_EQ(texture.ShadeTable[167 * 256 + 1], 0xFFFF);
  EXPECT_EQ(texture.ShadeTable[100 * 256 + 2], 0x0062);
  EXPECT_EQ(texture.Ramp[0], 0x0020);
  EXPECT_EQ(texture.Ramp[255], 0xFFFF);
}

// A missing picture leaves its error in the asset layer for the start-up check
// and a usable texture of index 0 behind.
TEST_F(TextureTest, MissingPictureReportsThroughTheAssetLayer) {
  engine::Texture texture;
  effects::LoadTexture(texture, (dir_ / "missing.pcx").string(), 8);
  EXPECT_NE(assets::AssetError(), 0);
  ASSERT_EQ(texture.TexelCount, 64);
  for (int k = 0; k < 64; ++k) ASSERT_EQ(texture.Indexed[k], 0) << k;
  ASSERT_NE(texture.ShadeTable, nullptr);
  ASSERT_NE(texture.Ramp, nullptr);
}

}  // namespace
