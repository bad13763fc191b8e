// Reading shrunk, imploded and deflated members through the layer: whole and
// piecewise reads, positions, and how decoder failures reach the layer error.
#include "ziplib/zip_writer.h"
#include "zip_fixture.h"

#include "assets/images.h"

namespace {

using namespace assets;
using fixture::MakeZip;
using fixture::WriteFile;
using fixture::ZipEntry;

class CompressedMemberTest : public fixture::TempDirTest {};

// Text-like runs, a stretch of noise and long repeats: every kind of code.
std::string Sample(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    noise = noise * 1103515245u + 12345u;
    // Each 20000-byte block holds 3000 bytes of noise from the generator's top byte, then 6000
    // letters that change every 7 bytes, then runs of 500 equal bytes; byte 9000, for example, is
    // 9000 / 500 = 18.
    s[i] = static_cast<char>(i % 20000 < 3000 ? noise >> 24 : i % 20000 < 9000 ? 'a' + (i / 7) % 26 : (i / 500) & 0xFF);
  }
  return s;
}

// Methods 1, 6 and 8 go through the matching writer, with the implode flags passed on; any other
// method gives an empty string.
std::string Encoded(const std::string& data, std::uint16_t method, std::uint16_t flags) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  std::vector<std::uint8_t> out;
  if (method == 1) out = ziplib::Shrink(bytes);
  if (method == 6) out = ziplib::Implode(bytes, flags);
  if (method == 8) out = ziplib::Deflate(bytes);
  return std::string(out.begin(), out.end());
}

struct Variant {
  const char* name;
  std::uint16_t method, flags;
};
// Implode flags 0, 2, 4 and 6 cover each pairing that the labels name; shrink and deflate take no
// flags.
constexpr Variant Variants[] = {{"shrunk", 1, 0},   {"imploded 4K 2 trees", 6, 0}, {"imploded 8K 2 trees", 6, 2},
                                {"imploded 4K 3 trees", 6, 4}, {"imploded 8K 3 trees", 6, 6}, {"deflated", 8, 0}};

std::string ReadAt(AssetFile& file, std::int32_t from, std::int32_t count, std::int32_t* error, std::int32_t* got) {
  SeekAsset(file, from);
  EXPECT_EQ(AssetError(), 0);
  // One guard byte past the request must still hold 0x77 after the read.
  std::string buffer(static_cast<std::size_t>(count) + 1, '\x77');
  ReadAsset(file, buffer.data(), count, got);
  *error = AssetError();
  EXPECT_EQ(buffer.back(), '\x77');  // nothing beyond the requested bytes
  // The string keeps only the bytes reported as delivered, with a negative count taken as none.
  buffer.resize(static_cast<std::size_t>(std::max(*got, 0)));
  return buffer;
}

TEST_F(CompressedMemberTest, WholeAndPiecewiseReadsOfEveryMethod) {
  const std::string data = Sample(100000);
  for (const Variant& v : Variants) {
    SCOPED_TRACE(v.name);
    WriteFile("c.zip", MakeZip({{"lead", "x"}, {"m", Encoded(data, v.method, v.flags), v.method, v.flags,
                                 static_cast<std::uint32_t>(data.size()), fixture::Crc(data)}, {"tail", "y"}}));
    Archive* archive = OpenArchive("c.zip", 0);
    ASSERT_NE(archive, nullptr);
    AssetFile file;
    AssignAsset(file, "m");
    OpenAsset(file, 1);
    ASSERT_EQ(AssetError(), 0);
    std::int32_t error = -1, got = -1;
    // The whole member in one read ends at its size, so the position is 100000 and AssetEof holds.
    EXPECT_EQ(ReadAt(file, 0, 100000, &error, &got), data);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(AssetPos(file), 100000);
    EXPECT_TRUE(AssetEof(file));
    // Pieces inside, at and across the 32768-byte window boundaries, and a
    // piece that runs to the member's end.
    for (const auto& [from, count] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {100, 100}, {32700, 68}, {32768, 10}, {32760, 40000}, {65535, 2}, {99990, 10}}) {
      // Each piece starts before the previous one ended, so earlier bytes are served again; 32760
      // + 40000 = 72760, which crosses both 32768 and 65536.
      SCOPED_TRACE(from);
      EXPECT_EQ(ReadAt(file, from, count, &error, &got), data.substr(from, count));
      EXPECT_EQ(error, 0);
      EXPECT_EQ(AssetPos(file), from + count);
    }
    // Asking for more than is left delivers the rest.
    EXPECT_EQ(ReadAt(file, 99000, 5000, &error, &got), data.substr(99000));
    EXPECT_EQ(error, 0);
    CloseAsset(file);
    CloseArchive(archive);
  }
}

TEST_F(CompressedMemberTest, DecoderFailuresBecomeLayerCodes) {
  const std::string data = Sample(50000);
  const std::string deflated = Encoded(data, 8, 0);
  const std::string imploded = Encoded(data, 6, 6);
  const struct {
    const char* what;
    std::string archive;
    std::int32_t error;
  } cases[] = {
      // Block type 3 in the first block header.
      {"invalid deflate data", MakeZip({{"m", "\x07\x00\x00\x00", 8, 0, 1000}}), InvalidData},
      {"deflated member cut by the archive's end",
       MakeZip({{"m", deflated.substr(0, deflated.size() / 2), 8, 0, 50000}}, false), DataRanOut},
      {"imploded member cut by the archive's end",
       MakeZip({{"m", imploded.substr(0, imploded.size() / 2), 6, 6, 50000}}, false), DataRanOut},
      {"method 9", MakeZip({{"m", deflated, 9, 0, 50000}}), MethodNotSupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("bad.zip", c.archive);
    Archive* archive = OpenArchive("bad.zip", 0);
    ASSERT_NE(archive, nullptr);
    // Reads away the error left by opening, such as BadSignature when no central directory
    // follows, so the check below sees only the read's code.
    AssetError();
    AssetFile file;
    AssignAsset(file, "m");
    OpenAsset(file, 1);
    std::string buffer(50000, '\0');
    std::int32_t got = -1;
    ReadAsset(file, buffer.data(), 50000, &got);
    EXPECT_EQ(AssetError(), c.error);
    EXPECT_EQ(AssetPos(file), 0);  // a failed read leaves the position
    CloseAsset(file);
    CloseArchive(archive);
  }
}

}  // namespace

namespace {

using namespace assets;
using fixture::MakeZip;
using fixture::WriteFile;

// Both picture formats, from every method, give the pixels and the palette
// that the writers stored.
TEST_F(CompressedMemberTest, PicturesLoadFromEveryMethod) {
  std::vector<Rgb565> pixels(64 * 40);
  std::vector<std::uint8_t> indices(64 * 40);
  std::array<std::uint8_t, PaletteBytes> palette{};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Pixel i is i*37/5, so pixel 10 is 74; indices step by 13 every 9 pixels, wrapping at 256.
    pixels[i] = static_cast<Rgb565>(i * 37 / 5);
    indices[i] = static_cast<std::uint8_t>((i / 9) * 13);
  }
  // Palette byte i is 255 - i mod 256, so bytes 0 and 767 are 255 and 0.
  for (std::size_t i = 0; i < PaletteBytes; ++i) palette[i] = static_cast<std::uint8_t>(255 - i % 256);
  // The writers put the pictures on disk; their bytes are then encoded as archive members.
  SaveTga16Rle(pixels, "p.vrk", 64, 40);
  SavePcx(indices, "p.pcx", 64, 40, palette);
  ASSERT_EQ(AssetError(), 0);
  const std::string targa = fixture::ReadFile("p.vrk"), pcx = fixture::ReadFile("p.pcx");
  for (const Variant& v : Variants) {
    SCOPED_TRACE(v.name);
    WriteFile("pics.zip", MakeZip({{"pics/p.vrk", Encoded(targa, v.method, v.flags), v.method, v.flags,
                                    static_cast<std::uint32_t>(targa.size()), fixture::Crc(targa)},
                                   {"pics/p.pcx", Encoded(pcx, v.method, v.flags), v.method, v.flags,
                                    static_cast<std::uint32_t>(pcx.size()), fixture::Crc(pcx)}}));
    Archive* archive = OpenArchive("pics.zip", 0);
    ASSERT_NE(archive, nullptr);
    std::vector<Rgb565> gotPixels(pixels.size());
    // The loaders name members with backslashes, which match the stored pics/ names.
    LoadTga16(gotPixels, "pics\\p.vrk", false);
    EXPECT_EQ(AssetError(), 0);
    EXPECT_EQ(gotPixels, pixels);
    std::vector<std::uint8_t> gotIndices(indices.size());
    // Cleared so the check below proves that LoadPcx filled it.
    Palette.fill(0);
    LoadPcx(gotIndices, "pics\\p.pcx");
    EXPECT_EQ(AssetError(), 0);
    EXPECT_EQ(gotIndices, indices);
    // The loaded palette holds each stored byte shifted right by 2: 255 >> 2 = 63 at entry 0, and
    // 0 at entry 767.
    EXPECT_EQ(Palette[0], 255 >> 2);
    EXPECT_EQ(Palette[767], (255 - 767 % 256) >> 2);
    CloseArchive(archive);
  }
}

}  // namespace
