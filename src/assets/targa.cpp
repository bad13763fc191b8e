// Run-length Targa pictures (image type 10) and the three Targa writers.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "assets/asset_io.h"
#include "assets/images.h"

namespace assets {

namespace {

constexpr std::uint8_t RunPacket = 0x80;
constexpr std::uint32_t MaxPacket = 128;
constexpr std::uint8_t TopRowFirst = 32;  // image descriptor bit 5

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

struct TgaData {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint32_t Depth = 0;
};

// Reads the whole file in one piece (a shrunk archive member can only be
// decoded whole), then finds the pixel data after the header and the image
// ID. bytesPerPixelLimit bounds the data by what the destination can take: no
// packet carries fewer than one pixel per that many bytes. Returns the file's
// bytes; the pixel data are the n bytes from dataOffset.
std::unique_ptr<std::uint8_t[]> ReadTga(AssetReader& reader, const std::string& name, TgaData& tga,
                                        std::uint32_t& dataOffset, std::uint32_t& n, std::size_t pixels,
                                        std::uint32_t bytesPerPixelLimit) {
  dataOffset = 0;
  n = 0;
  if (!BeginRead(reader, name)) return nullptr;
  const std::uint32_t size = ReadSize(reader);
  if (size < TgaHeaderBytes) FailRead(reader, FileTooShort);
  // The largest image ID is 255 bytes.
  if (reader.Failure == 0 && size - TgaHeaderBytes > 255 + std::uint64_t{bytesPerPixelLimit} * pixels)
    FailRead(reader, BufferTooSmall);
  if (reader.Failure != 0) return nullptr;
  std::unique_ptr<std::uint8_t[]> file(new (std::nothrow) std::uint8_t[size + 1]);
  if (file == nullptr) FailRead(reader, NoWindowMemory);
  if (!ReadExact(reader, file.get(), size)) return nullptr;
  const std::uint32_t idLength = file[0];
  tga.Width = Le16(file.get() + 12);
  tga.Height = Le16(file.get() + 14);
  tga.Depth = file[16];
  if (size < TgaHeaderBytes + idLength) {
    FailRead(reader, FileTooShort);
    return nullptr;
  }
  dataOffset = TgaHeaderBytes + idLength;
  n = size - dataOffset;
  if (n > std::uint64_t{bytesPerPixelLimit} * pixels) {
    FailRead(reader, BufferTooSmall);
    return nullptr;
  }
  return file;
}

// Format notes: a packet byte p carries k = (p & 127) + 1 pixels; with the
// top bit set one stored pixel follows and is repeated k times, otherwise k
// stored pixels follow. Pixels of stride bytes in the destination receive
// the first `stored` bytes of each stored pixel (3 of 4 for 24-bit files),
// so the rest of a destination pixel keeps its value. A packet cut off by the
// end of the data fails with FileTooShort, and so do data that end before
// the destination is full; a packet that would run past the destination is
// cut at its end and fails with BufferTooSmall.
std::int32_t DecodeTga(const std::uint8_t* data, std::uint32_t n, std::uint8_t* out, std::size_t pixels,
                       std::uint32_t stored, std::uint32_t stride) {
  std::uint32_t at = 0;
  while (at < n) {
    const std::uint8_t packet = data[at++];
    const std::uint32_t k = (packet & 0x7F) + 1u;
    const std::uint32_t take = packet & RunPacket ? stored : stored * k;
    if (n - at < take) return FileTooShort;
    const std::size_t count = std::min<std::size_t>(k, pixels);
    const std::uint8_t* in = data + at;
    if (!(packet & RunPacket) && stored == stride) {
      std::memcpy(out, in, count * stored);
    } else if (stored == 2) {
      Rgb565 value;
      std::memcpy(&value, in, 2);
      std::fill_n(reinterpret_cast<Rgb565*>(out), count, value);
    } else if (stored == 4) {
      std::uint32_t value;
      std::memcpy(&value, in, 4);
      std::fill_n(reinterpret_cast<std::uint32_t*>(out), count, value);
    } else {
      for (std::size_t i = 0; i < count; ++i) std::memcpy(out + i * stride, packet & RunPacket ? in : in + i * stored, stored);
    }
    out += count * stride;
    pixels -= count;
    at += take;
    if (count < k) return BufferTooSmall;
  }
  return pixels == 0 ? 0 : FileTooShort;
}

// Reverses the order of height rows of width pixels of type T.
template <typename T>
void FlipRows(std::span<T> pixels, std::uint32_t width, std::uint32_t height) {
  for (std::uint32_t top = 0, bottom = height; top + 1 < bottom; ++top) {
    --bottom;
    std::swap_ranges(pixels.begin() + std::size_t{top} * width, pixels.begin() + std::size_t{top + 1} * width,
                     pixels.begin() + std::size_t{bottom} * width);
  }
}

template <typename T>
void LoadTga(std::span<T> destination, const std::string& name, bool flip, bool wide) {
  AssetReader reader;
  TgaData tga;
  std::uint32_t dataOffset = 0, n = 0;
  const std::uint32_t maxStored = wide ? 4 : 2;
  std::unique_ptr<std::uint8_t[]> file =
      ReadTga(reader, name, tga, dataOffset, n, destination.size(), 1 + maxStored);
  if (file != nullptr) {
    const std::uint32_t stored = wide ? (tga.Depth == 24 ? 3 : 4) : 2;
    auto* out = reinterpret_cast<std::uint8_t*>(destination.data());
    FailRead(reader, DecodeTga(file.get() + dataOffset, n, out, destination.size(), stored, sizeof(T)));
    if (flip) {
      if (std::size_t{tga.Width} * tga.Height <= destination.size())
        FlipRows(destination, tga.Width, tga.Height);
      else
        FailRead(reader, BufferTooSmall);
    }
  }
  EndRead(reader);
}

std::string TgaHeader(std::uint8_t imageType, std::uint16_t width, std::uint16_t height, std::uint8_t depth) {
  std::string header(TgaHeaderBytes, '\0');
  header[2] = static_cast<char>(imageType);
  header[12] = static_cast<char>(width & 0xFF);
  header[13] = static_cast<char>(width >> 8);
  header[14] = static_cast<char>(height & 0xFF);
  header[15] = static_cast<char>(height >> 8);
  header[16] = static_cast<char>(depth);
  header[17] = static_cast<char>(TopRowFirst);
  return header;
}

void PutPixel(std::string& out, Rgb565 pixel) {
  out += static_cast<char>(pixel & 0xFF);
  out += static_cast<char>(pixel >> 8);
}

void RawPacket(std::string& out, const Rgb565* pixels, std::size_t count) {
  out += static_cast<char>(count - 1);
  for (std::size_t i = 0; i < count; ++i) PutPixel(out, pixels[i]);
}

}  // namespace

void LoadTga16(std::span<Rgb565> destination, const std::string& name, bool flip) {
  LoadTga(destination, name, flip, false);
}

void LoadTga32(std::span<std::uint32_t> destination, const std::string& name, bool keepOrientation) {
  LoadTga(destination, name, !keepOrientation, true);
}

void SaveTga16Rle(std::span<const Rgb565> pixels, const std::string& name, std::uint16_t width,
                  std::uint16_t height) {
  const std::size_t total = std::size_t{width} * height;
  if (total > pixels.size()) return SetAssetError(BufferTooSmall);
  const Rgb565* p = pixels.data();
  std::string out = TgaHeader(10, width, height, 16);
  // Two equal pixels start a run; otherwise a raw packet grows until a pixel
  // repeats its predecessor, which then opens a run with it. Packets hold at
  // most 128 pixels, and the last one or two pixels go out raw.
  std::size_t i = 0;
  while (i < total) {
    if (total - i < 3) {
      RawPacket(out, p + i, total - i);
      break;
    }
    std::size_t runStart = i;
    if (p[i] != p[i + 1]) {
      std::size_t j = i + 2;
      while (j < total && j - i < MaxPacket && p[j] != p[j - 1]) ++j;
      if (j == total || j - i == MaxPacket) {
        RawPacket(out, p + i, j - i);
        i = j;
        continue;
      }
      runStart = j - 1;
      RawPacket(out, p + i, runStart - i);
    }
    std::size_t length = 2;
    while (runStart + length < total && length < MaxPacket && p[runStart + length] == p[runStart]) ++length;
    out += static_cast<char>(RunPacket | (length - 1));
    PutPixel(out, p[runStart]);
    i = runStart + length;
  }
  WriteWholeFile(name, out);
}

void SaveTga16(std::span<const Rgb565> pixels, const std::string& name, std::uint16_t width,
               std::uint16_t height) {
  const std::size_t total = std::size_t{width} * height;
  if (total > pixels.size()) return SetAssetError(BufferTooSmall);
  std::string out = TgaHeader(2, width, height, 16);
  for (std::size_t i = 0; i < total; ++i) PutPixel(out, pixels[i]);
  WriteWholeFile(name, out);
}

void SaveTga32(std::span<const std::uint32_t> pixels, const std::string& name, std::uint16_t width,
               std::uint16_t height) {
  const std::size_t total = std::size_t{width} * height;
  if (total > pixels.size()) return SetAssetError(BufferTooSmall);
  std::string out = TgaHeader(2, width, height, 32);
  out.append(reinterpret_cast<const char*>(pixels.data()), total * 4);
  WriteWholeFile(name, out);
}

}  // namespace assets
