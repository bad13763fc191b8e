// ImageMagick as the independent judge of our picture files: it must see the
// pixels we wrote, and our loaders must see the pixels it wrote.
#include <cstdio>
#include <cstdlib>

#include "assets/images.h"
#include "zip_fixture.h"

namespace {

using namespace assets;
using Bytes = std::vector<std::uint8_t>;

class ImagesOracleTest : public fixture::TempDirTest {
 protected:
  void SetUp() override {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    TempDirTest::SetUp();
  }
};

// Runs a shell command and returns what it wrote on stdout.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

// Pictures with flat areas (runs), long runs past any packet length, and noise.
Bytes IndexPicture(int width, int height) {
  Bytes p(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p[y * width + x] = static_cast<std::uint8_t>(y < height / 3 ? 200 : y < 2 * height / 3 ? (x / 9) * 37 : (x * 131 + y * 71) ^ (x >> 2));
  return p;
}

int Expand5(int v) { return (v * 255 + 15) / 31; }

TEST_F(ImagesOracleTest, ImageMagickReadsOurPcx) {
  const int width = 131, height = 20;  // odd width: every line carries a padding byte
  const Bytes indices = IndexPicture(width, height);
  std::array<std::uint8_t, 768> palette;
  for (int i = 0; i < 256; ++i) palette[3 * i] = i, palette[3 * i + 1] = 255 - i, palette[3 * i + 2] = (i * 7) & 255;
  SavePcx(indices, "ours.pcx", width, height, palette);
  ASSERT_EQ(AssetError(), 0);
  EXPECT_EQ(Output("identify -format '%w %h' ours.pcx"), "131 20");
  const std::string rgb = Output("convert ours.pcx -depth 8 rgb:-");
  ASSERT_EQ(rgb.size(), indices.size() * 3);
  for (std::size_t i = 0; i < indices.size(); ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(static_cast<std::uint8_t>(rgb[3 * i + c]), palette[3 * indices[i] + c]) << "pixel " << i;
}

TEST_F(ImagesOracleTest, ImageMagickReadsOurTargaFiles) {
  const int width = 150, height = 9;
  const Bytes shape = IndexPicture(width, height);
  std::vector<Rgb565> pixels(shape.size());
  std::vector<std::uint32_t> wide(shape.size());
  for (std::size_t i = 0; i < shape.size(); ++i) {
    pixels[i] = static_cast<Rgb565>(shape[i] * 0x0101 * 3 + i / 50);
    wide[i] = 0x80000000u | shape[i] * 0x010203u;
  }
  // Sixteen-bit Targa pixels are 5-5-5 to every other reader, so ImageMagick
  // sees the low 15 bits of our Rgb565 words; the test is that the packets,
  // sizes and row order come out right.
  for (const char* name : {"rle16.tga", "raw16.tga"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "rle16.tga")
      SaveTga16Rle(pixels, name, width, height);
    else
      SaveTga16(pixels, name, width, height);
    ASSERT_EQ(AssetError(), 0);
    const std::string rgb = Output(std::string("convert ") + name + " -depth 8 rgb:-");
    ASSERT_EQ(rgb.size(), pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const int expect[3] = {Expand5(pixels[i] >> 10 & 31), Expand5(pixels[i] >> 5 & 31), Expand5(pixels[i] & 31)};
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(static_cast<std::uint8_t>(rgb[3 * i + c]), expect[c], 1) << "pixel " << i;
    }
  }
  SaveTga32(wide, "raw32.tga", width, height);
  ASSERT_EQ(AssetError(), 0);
  const std::string rgba = Output("convert raw32.tga -depth 8 rgba:-");
  ASSERT_EQ(rgba.size(), wide.size() * 4);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const std::uint32_t v = wide[i];
    const std::uint8_t expect[4] = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                    static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)};
    for (int c = 0; c < 4; ++c) ASSERT_EQ(static_cast<std::uint8_t>(rgba[4 * i + c]), expect[c]) << "pixel " << i;
  }
}

// An RGB picture of at most 256 colours as a binary PPM.
std::string Ppm(int width, int height, Bytes& rgb) {
  const Bytes shape = IndexPicture(width, height);
  rgb.resize(shape.size() * 3);
  for (std::size_t i = 0; i < shape.size(); ++i) {
    rgb[3 * i] = shape[i];
    rgb[3 * i + 1] = static_cast<std::uint8_t>(shape[i] * 5);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(255 - shape[i]);
  }
  return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + std::string(rgb.begin(), rgb.end());
}

TEST_F(ImagesOracleTest, WeReadImageMagicksPcx) {
  const int width = 120, height = 30;
  Bytes rgb;
  fixture::WriteFile("in.ppm", Ppm(width, height, rgb));
  Output("convert in.ppm -type Palette theirs.pcx");
  const std::string file = fixture::ReadFile("theirs.pcx");
  ASSERT_GT(file.size(), 896u);
  const int bytesPerLine = static_cast<std::uint8_t>(file[66]) | static_cast<std::uint8_t>(file[67]) << 8;
  ASSERT_GE(bytesPerLine, width);
  Bytes indices(static_cast<std::size_t>(bytesPerLine) * height);
  LoadPcx(indices, "theirs.pcx");
  ASSERT_EQ(AssetError(), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(Palette[3 * indices[y * bytesPerLine + x] + c], rgb[3 * (y * width + x) + c] >> 2)
            << x << "," << y;
}

TEST_F(ImagesOracleTest, WeReadImageMagicksRunLengthTarga) {
  const int width = 200, height = 12;
  Bytes rgb;
  fixture::WriteFile("in.ppm", Ppm(width, height, rgb));
  // ImageMagick stores the top row first either way; the orientation only
  // sets the descriptor bit, so ask for the one that matches the data.
  Output("convert in.ppm -compress RLE -orient TopLeft theirs.tga");
  const std::string file = fixture::ReadFile("theirs.tga");
  ASSERT_GT(file.size(), 18u);
  ASSERT_EQ(file[2], 10);
  ASSERT_EQ(file[16], 24);
  ASSERT_EQ(file[17] & 0x20, 0x20);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xAB000000);
  LoadTga32(pixels, "theirs.tga", true);
  ASSERT_EQ(AssetError(), 0);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t expect = 0xAB000000u | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    ASSERT_EQ(pixels[i], expect) << "pixel " << i;
  }
}

}  // namespace
