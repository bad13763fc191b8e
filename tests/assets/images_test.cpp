// PCX and Targa loaders and writers on files made in the test.
#include <numeric>

#include "assets/images.h"
#include "zip_fixture.h"

namespace {

using namespace assets;
using fixture::ReadFile;
using fixture::WriteFile;
using Bytes = std::vector<std::uint8_t>;

class ImagesTest : public fixture::TempDirTest {};

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A PCX file: zero header, data, marker 12, palette entries i, i+1, i+2.
std::string Pcx(const Bytes& data) {
  // The header is all zeros, so these tests never rely on sizes read from it; the picture size
  // comes only from the span passed to LoadPcx.
  std::string file(PcxHeaderBytes, '\0');
  file += Str(data);
  // 0x0C is the palette marker; it sits exactly 769 bytes before the end of the file, the position
  // the writer test checks too.
  file += '\x0C';
  // Palette byte k holds k & 0xFF, so byte 5 holds 5 and byte 767 holds 255;
  // PcxPaletteIsShiftedToSixBits relies on these values.
  for (int i = 0; i < 768; ++i) file += static_cast<char>(i & 0xFF);
  return file;
}

// Byte 0 is the image ID length and byte 2 the image type, 10 being run-length true colour in
// Targa. Width and height go low byte first at 12 to 15, e.g. a width of 300 gives 0x2C then 0x01,
// and the depth goes at 16. The default 0 x 0 size is enough for unflipped 16-bit loads, which
// fill the given span whatever the header says.
std::string Tga(const Bytes& data, std::uint16_t width = 0, std::uint16_t height = 0,
                std::uint8_t depth = 16, const std::string& id = "") {
  std::string file(TgaHeaderBytes, '\0');
  file[0] = static_cast<char>(id.size());
  file[2] = 10;
  file[12] = static_cast<char>(width);
  file[13] = static_cast<char>(width >> 8);
  file[14] = static_cast<char>(height);
  file[15] = static_cast<char>(height >> 8);
  file[16] = static_cast<char>(depth);
  // The ID bytes sit between header and pixel data, so a loader must skip byte 0's count of them
  // before the first packet.
  return file + id + Str(data);
}

// Placed one past the span handed to a loader; finding it unchanged shows nothing was written
// beyond the span.
constexpr std::uint8_t Guard = 0xEE;

// Bytes below 192 are copied as they are; a byte of 192 or more is a run code whose low six bits
// count copies of the byte after it, e.g. 0xC1 is one copy and 255 is 63, so 192 consumes a value
// and writes nothing.
TEST_F(ImagesTest, PcxRunCodesAndLiterals) {
  const struct {
    const char* what;
    Bytes data;
    Bytes picture;
  } cases[] = {
      {"literals below 192", {0, 1, 191}, {0, 1, 191}},
      {"run code 192 writes nothing and eats its value", {192, 77, 5}, {5}},
      {"run code 255 writes 63 copies", {255, 9}, Bytes(63, 9)},
      {"a literal of 192 or more sent as a run of one", {0xC1, 0xC5, 0xC1, 0xFF}, {0xC5, 0xFF}},
      {"a run code before the marker takes the marker", {5, 0xC3}, {5, 12, 12, 12}},
      {"no data at all", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("p.pcx", Pcx(c.data));
    // The loader gets only the first c.picture.size() bytes, which it must fill exactly to
    // succeed; the extra Guard byte catches any write past them.
    Bytes picture(c.picture.size() + 1, Guard);
    LoadPcx(std::span(picture).first(c.picture.size()), "p.pcx");
    // AssetError() reports the outcome of the latest call, 0 meaning success.
    EXPECT_EQ(AssetError(), 0);
    Bytes expected = c.picture;
    expected.push_back(Guard);  // the marker never reaches the picture
    EXPECT_EQ(picture, expected);
  }
}

// Data that end before the picture is full leave the rest of it as it was:
// refused, not shown as a picture with a black or stale tail.
TEST_F(ImagesTest, TargaDataEndingBeforeThePictureIsFullAreRefused) {
  std::vector<Rgb565> pixels(4, 0xEEEE);
  // Run packet 0x82 is three copies of 0x0201, one pixel short of the four asked for; 0x83 below
  // gives four and succeeds.
  WriteFile("t.vrk", Tga({0x82, 1, 2}));
  LoadTga16(pixels, "t.vrk", false);
  EXPECT_EQ(AssetError(), FileTooShort);
  WriteFile("t.vrk", Tga({0x83, 1, 2}));
  LoadTga16(pixels, "t.vrk", false);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(pixels, std::vector<Rgb565>(4, 0x0201));
}

TEST_F(ImagesTest, PcxPaletteIsShiftedToSixBits) {
  std::string file = Pcx({1});
  // The first palette entries become 255, 3 and 4, which shifted right by two give 63, 0 and 1.
  file[file.size() - 768] = static_cast<char>(255);
  file[file.size() - 767] = 3;
  file[file.size() - 766] = 4;
  // 252 >> 2 is 63; with Palette preset to 99 this shows the last of the 768 entries is written.
  file[file.size() - 1] = static_cast<char>(0xFC);
  WriteFile("p.pcx", file);
  Palette.fill(99);
  Bytes picture(1);
  LoadPcx(picture, "p.pcx");
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(Palette[0], 63);
  EXPECT_EQ(Palette[1], 0);
  EXPECT_EQ(Palette[2], 1);
  EXPECT_EQ(Palette[5], 5 >> 2);
  EXPECT_EQ(Palette[767], 63);
}

TEST_F(ImagesTest, PcxThatWouldOverrunStopsAtTheDestinationsEnd) {
  // 0xCA asks for ten copies, five literals exceed four bytes, and 1000 literals far more so; each
  // load must stop at the span's end and report BufferTooSmall.
  for (const Bytes& data : {Bytes{0xCA, 7}, Bytes{1, 2, 3, 4, 5}, Bytes(1000, 1)}) {
    WriteFile("p.pcx", Pcx(data));
    Bytes buffer(6, Guard);
    LoadPcx(std::span(buffer).first(4), "p.pcx");
    EXPECT_EQ(AssetError(), BufferTooSmall);
    EXPECT_EQ(buffer[4], Guard);
    EXPECT_EQ(buffer[5], Guard);
  }
}

TEST_F(ImagesTest, ShortOrMissingPicturesAreRefused) {
  // Pcx({1, 2}) is a 128-byte header, two data bytes, the marker and the palette, 899 bytes in
  // all; the cuts below are measured against that.
  const std::string pcx = Pcx({1, 2});
  // One raw packet of one pixel after a two-byte image ID: cutting at 17 ends inside the 18-byte
  // header, at 19 inside the ID.
  const std::string tga = Tga({0x00, 1, 2}, 1, 1, 16, "ID");
  const struct {
    const char* what;
    std::string bytes;
    bool isPcx;
    std::int32_t error;
  } cases[] = {
      {"pcx shorter than header and palette", pcx.substr(0, 895), true, FileTooShort},
      {"pcx of header, marker and palette only", pcx.substr(0, 128) + pcx.substr(pcx.size() - 769), true,
       FileTooShort},
      {"pcx without its palette marker", pcx.substr(0, 130) + pcx.substr(pcx.size() - 768), true, FileTooShort},
      {"pcx without its palette trailer", pcx.substr(0, 130), true, FileTooShort},
      {"pcx whose data end before the picture is full", Pcx({0xC7, 1}), true, FileTooShort},
      {"empty pcx", "", true, FileTooShort},
      {"tga shorter than its header", tga.substr(0, 17), false, FileTooShort},
      {"tga shorter than its image ID", tga.substr(0, 19), false, FileTooShort},
      {"tga raw packet cut short", tga.substr(0, tga.size() - 1), false, FileTooShort},
      {"tga run packet cut short", Tga({0x85, 1}), false, FileTooShort},
      {"pcx of exactly its picture", Pcx({0xC8, 1}), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("f", c.bytes);
    Palette.fill(7);
    // Eight bytes to fill: the run 0xC8, 1 fills them exactly and succeeds, while 0xC7, 1 leaves
    // one short and is refused.
    Bytes picture(8, Guard);
    if (c.isPcx) {
      LoadPcx(picture, "f");
      // Only the successful case pins a value here, the 1 repeated by the run.
      EXPECT_EQ(picture[0], c.error == 0 ? 1 : picture[0]);
    } else {
      std::vector<Rgb565> pixels(4, 0xEEEE);
      LoadTga16(pixels, "f", false);
      // None of these files supplies a second complete pixel, so pixels[1] must keep its fill.
      EXPECT_EQ(pixels[1], 0xEEEE);
    }
    EXPECT_EQ(AssetError(), c.error);
    if (c.error != 0) {
      // A refused load must leave the shared Palette as it was preset.
      EXPECT_EQ(Palette[0], 7);
    }
  }
  // Files that do not exist give AssetNotFound from both loaders.
  std::vector<Rgb565> pixels(4);
  LoadTga16(pixels, "absent.vrk", false);
  EXPECT_EQ(AssetError(), AssetNotFound);
  Bytes picture(4);
  LoadPcx(picture, "absent.pcx");
  EXPECT_EQ(AssetError(), AssetNotFound);
}

TEST_F(ImagesTest, PicturesLoadFromArchiveMembers) {
  WriteFile("pics.zip", fixture::MakeZip({{"pics/a.pcx", Pcx({0xC3, 4, 9})}, {"pics/b.vrk", Tga({0x81, 0x34, 0x12})}}));
  // Once the archive is open, the names below still find the stored members although they differ
  // in case and use backslashes.
  ASSERT_NE(OpenArchive("pics.zip", 0), nullptr);
  Bytes picture(4, Guard);
  LoadPcx(picture, "PICS\\A.PCX");
  EXPECT_EQ(AssetError(), 0);
  // 0xC3 gives three copies of 4, then the literal 9.
  EXPECT_EQ(picture, (Bytes{4, 4, 4, 9}));
  std::vector<Rgb565> pixels(2);
  LoadTga16(pixels, "pics\\b.vrk", false);
  EXPECT_EQ(AssetError(), 0);
  // Run packet 0x81 is two copies of the pixel stored as 0x34, 0x12, low byte first.
  EXPECT_EQ(pixels, (std::vector<Rgb565>{0x1234, 0x1234}));
}

TEST_F(ImagesTest, TgaPacketsIdAndFlip) {
  Bytes raw128{127};
  // Header 127 is a raw packet of 128 pixels; pixel i is stored as bytes i, 0x80, i.e. 0x8000 + i,
  // which matches the iota ramp.
  for (int i = 0; i < 128; ++i) raw128.insert(raw128.end(), {static_cast<std::uint8_t>(i), 0x80});
  std::vector<Rgb565> ramp(128);
  std::iota(ramp.begin(), ramp.end(), Rgb565{0x8000});
  // Rows of a 2 x 3 picture: (1,2) (3,4) (5,6).
  const Bytes rows{0x01, 1, 0, 2, 0, 0x81, 3, 0, 0x01, 5, 0, 6, 0};
  const struct {
    const char* what;
    std::string file;
    bool flip;
    std::vector<Rgb565> pixels;
  } cases[] = {
      {"raw packet 127 copies 128 pixels", Tga(raw128), false, ramp},
      {"run packet 255 writes 128 copies", Tga({0xFF, 0xCD, 0xAB}), false, std::vector<Rgb565>(128, 0xABCD)},
      {"image ID skipped", Tga({0xFF, 0xCD, 0xAB}, 0, 0, 16, "12345"), false, std::vector<Rgb565>(128, 0xABCD)},
      {"rows as stored", Tga(rows, 2, 3), false, {1, 2, 3, 3, 5, 6}},
      {"flipped rows", Tga(rows, 2, 3), true, {5, 6, 3, 3, 1, 2}},
      {"flipped rows with an image ID", Tga(rows, 2, 3, 16, "xyz"), true, {5, 6, 3, 3, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("t.vrk", c.file);
    std::vector<Rgb565> pixels(c.pixels.size() + 1, 0xEEEE);
    // Flipping reverses the row order using the header's width and height; unflipped loads keep
    // the stored order.
    LoadTga16(std::span(pixels).first(c.pixels.size()), "t.vrk", c.flip);
    EXPECT_EQ(AssetError(), 0);
    EXPECT_EQ(pixels.back(), 0xEEEE);
    pixels.pop_back();
    EXPECT_EQ(pixels, c.pixels);
  }
}

// Each span holds four pixels: a run of 5, a raw packet of 5, packets totalling 5 and the
// one-pixel raw packets from 100 zero bytes all exceed it, and a flipped 2 x 3 header needs six
// even though its run of 4 would fit.
TEST_F(ImagesTest, TgaThatWouldOverrunStopsAtTheDestinationsEnd) {
  const struct {
    const char* what;
    std::string file;
    bool flip;
  } cases[] = {
      {"run beyond the end", Tga({0x84, 1, 0}), false},
      {"raw beyond the end", Tga({0x04, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}), false},
      {"more packets than room", Tga({0x81, 1, 0, 0x81, 2, 0, 0x00, 3, 0}), false},
      {"far more data than the picture could take", Tga(Bytes(100, 0)), false},
      {"header larger than the buffer when flipping", Tga({0x83, 1, 0}, 2, 3), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("t.vrk", c.file);
    std::vector<Rgb565> pixels(6, 0xEEEE);
    LoadTga16(std::span(pixels).first(4), "t.vrk", c.flip);
    EXPECT_EQ(AssetError(), BufferTooSmall);
    EXPECT_EQ(pixels[4], 0xEEEE);
    EXPECT_EQ(pixels[5], 0xEEEE);
  }
}

TEST_F(ImagesTest, Tga32TakesThreeOrFourBytesPerPixel) {
  // Rows (A, B) (C, C) of 24-bit pixels; the fourth byte stays as it was.
  WriteFile("t24.tga", Tga({0x01, 1, 2, 3, 4, 5, 6, 0x81, 7, 8, 9}, 2, 2, 24));
  // 24-bit pixels set only the low three bytes, so the preset 0xFF top byte must survive.
  std::vector<std::uint32_t> pixels(4, 0xFF000000);
  // For LoadTga32, true gives rows in file order and false puts the last row first, the opposite
  // sense of the flag from LoadTga16 in TgaPacketsIdAndFlip.
  LoadTga32(pixels, "t24.tga", true);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFF030201, 0xFF060504, 0xFF090807, 0xFF090807}));
  LoadTga32(pixels, "t24.tga", false);
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFF090807, 0xFF090807, 0xFF030201, 0xFF060504}));

  // Run 0x80 is one pixel of bytes 1 to 4 and raw 0x00 one pixel of bytes 5 to 8, each read low
  // byte first.
  WriteFile("t32.tga", Tga({0x80, 1, 2, 3, 4, 0x00, 5, 6, 7, 8}, 2, 1, 32));
  std::vector<std::uint32_t> wide(2);
  LoadTga32(wide, "t32.tga", true);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(wide, (std::vector<std::uint32_t>{0x04030201, 0x08070605}));
}

TEST_F(ImagesTest, Tga16RleWriterPacketsAndRoundTrip) {
  const Rgb565 p = 0x1111, q = 0x2222, r = 0x3333;
  // Expected packets: 0x82 runs three of p, 0x00 is a raw packet of q alone, and 0x81 runs two of
  // r.
  SaveTga16Rle(std::vector<Rgb565>{p, p, p, q, r, r}, "s.vrk", 3, 2);
  ASSERT_EQ(AssetError(), 0);
  const std::string file = ReadFile("s.vrk");
  ASSERT_EQ(file.size(), 18u + 3 + 3 + 3);
  // Type 10, width 3, height 2, depth 16 and descriptor 0x20, the Targa bit for rows stored top
  // first.
  EXPECT_EQ(file.substr(0, 18), std::string("\0\0\x0A\0\0\0\0\0\0\0\0\0\x03\0\x02\0\x10\x20", 18));
  EXPECT_EQ(file.substr(18), std::string("\x82\x11\x11\x00\x22\x22\x81\x33\x33", 9));

  auto seq = [](std::size_t n, auto f) {
    std::vector<Rgb565> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<Rgb565>(f(i));
    return v;
  };
  // A packet holds at most 128 pixels, so 129 ones go out as a run of 128 followed by one packet
  // holding the last 1 and the 2; a packets value of 0 means only the round trip is checked.
  const struct {
    const char* what;
    std::vector<Rgb565> pixels;
    std::size_t packets;
  } cases[] = {
      {"one pixel", {7}, 1},
      {"two equal pixels go out raw", {7, 7}, 1},
      {"300 equal: runs of 128, 128, 44", std::vector<Rgb565>(300, 9), 3},
      {"300 distinct: raw 128, 128, 44", seq(300, [](std::size_t i) { return i; }), 3},
      {"distinct then equal", seq(10, [](std::size_t i) { return i < 5 ? i : 99; }), 2},
      {"pairs", seq(64, [](std::size_t i) { return i / 2; }), 32},
      {"a run of 129 then one", seq(130, [](std::size_t i) { return i < 129 ? 1 : 2; }), 2},
      {"noise with short runs", seq(5000, [](std::size_t i) { return (i * 2654435761u >> 7) % 5; }), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A single row, so row order cannot change the result.
    SaveTga16Rle(c.pixels, "s.vrk", static_cast<std::uint16_t>(c.pixels.size()), 1);
    ASSERT_EQ(AssetError(), 0);
    std::vector<Rgb565> back(c.pixels.size());
    LoadTga16(back, "s.vrk", false);
    EXPECT_EQ(AssetError(), 0);
    EXPECT_EQ(back, c.pixels);
    if (c.packets == 0) continue;
    // Count the packets by walking them.
    const std::string data = ReadFile("s.vrk").substr(18);
    std::size_t packets = 0;
    for (std::size_t at = 0; at < data.size(); ++packets) {
      const auto h = static_cast<std::uint8_t>(data[at]);
      // A run packet is its header plus one 2-byte pixel; a raw one is the header plus count + 1
      // pixels, e.g. 0x04 spans 1 + 2 * 5 = 11 bytes.
      at += h & 0x80 ? 3 : 1 + 2 * ((h & 0x7F) + 1u);
    }
    EXPECT_EQ(packets, c.packets);
  }
}

TEST_F(ImagesTest, UncompressedTgaWritersAndRefusals) {
  // Type 2 is uncompressed true colour; the header otherwise matches the run-length writer's, and
  // pixels follow low byte first.
  SaveTga16(std::vector<Rgb565>{0x1234, 0xABCD}, "a.tga", 1, 2);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(ReadFile("a.tga"),
            std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x01\0\x02\0\x10\x20\x34\x12\xCD\xAB", 22));
  SaveTga32(std::vector<std::uint32_t>{0x11223344}, "b.tga", 1, 1);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(ReadFile("b.tga"), std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x01\0\x01\0\x20\x20\x44\x33\x22\x11", 22));

  std::vector<Rgb565> three(3);
  // Each of these asks for more pixels than given, 4, 4 and 2 against 3, 3 and 1, and must be
  // refused before any file is created.
  SaveTga16Rle(three, "c.tga", 2, 2);
  EXPECT_EQ(AssetError(), BufferTooSmall);
  SaveTga16(three, "c.tga", 4, 1);
  EXPECT_EQ(AssetError(), BufferTooSmall);
  SaveTga32(std::vector<std::uint32_t>(1), "c.tga", 1, 2);
  EXPECT_EQ(AssetError(), BufferTooSmall);
  EXPECT_FALSE(std::filesystem::exists("c.tga"));
  SaveTga16(three, "no/such/dir/x.tga", 1, 1);
  // When the file cannot be opened, the error is the errno value, here ENOENT for a missing
  // directory.
  EXPECT_EQ(AssetError(), ENOENT);
}

TEST_F(ImagesTest, PcxWriterHeaderAndRoundTrip) {
  // 5 x 3: odd width, so each line gets one padding byte.
  const Bytes indices{1, 1, 1, 200, 200, 0, 255, 7, 7, 7, 9, 9, 9, 9, 9};
  std::array<std::uint8_t, 768> palette;
  // Entries 255 - i % 256 use the full 8-bit range, so the load's shift to six bits shows in every
  // entry.
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(255 - i % 256);
  SavePcx(indices, "w.pcx", 5, 3, palette);
  ASSERT_EQ(AssetError(), 0);
  const std::string file = ReadFile("w.pcx");
  // Manufacturer 10, version 5, run-length encoding 1 and 8 bits per pixel, as in the PCX header.
  EXPECT_EQ(file[0], 10);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 8);
  EXPECT_EQ(file.substr(8, 4), std::string("\x04\0\x02\0", 4));  // xmax, ymax
  // One colour plane.
  EXPECT_EQ(file[65], 1);
  EXPECT_EQ(file.substr(66, 2), std::string("\x06\0", 2));  // bytes per line
  EXPECT_EQ(file[file.size() - 769], 12);

  // Three lines of six bytes; the padding byte ending each line reads back as 0.
  Bytes picture(18 + 1, Guard);
  LoadPcx(std::span(picture).first(18), "w.pcx");
  ASSERT_EQ(AssetError(), 0);
  EXPECT_EQ(picture, (Bytes{1, 1, 1, 200, 200, 0, 0, 255, 7, 7, 7, 0, 9, 9, 9, 9, 9, 0, Guard}));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(Palette[i], palette[i] >> 2) << i;

  // Lines longer than a run can count, and every value a run code could be.
  Bytes wide(2 * 300);
  // The first row holds 0xC0 to 0xC4 in stretches of 70, longer than the 63 one run code can
  // count; the second holds 300 to 599 cut to a byte, so every value from 0 to 255 appears,
  // including those that must be sent as runs.
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = i < 300 ? 0xC0 + (i / 70) % 64 : static_cast<std::uint8_t>(i);
  // Width 300 is even, so there is no padding and the file reads back into exactly 600 bytes.
  SavePcx(wide, "wide.pcx", 300, 2, palette);
  Bytes back(600);
  LoadPcx(back, "wide.pcx");
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(back, wide);
  // Three lines of 300 need 900 bytes but only 600 are given.
  SavePcx(wide, "small.pcx", 300, 3, palette);
  EXPECT_EQ(AssetError(), BufferTooSmall);
}

}  // namespace
