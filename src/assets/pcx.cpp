// 8-bit PCX pictures: run-length scan lines after a 128-byte header, then the
// marker byte 12 and a 256-colour palette of 8-bit components.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "assets/asset_io.h"
#include "assets/images.h"

namespace assets {

std::array<std::uint8_t, PaletteBytes> Palette{};

namespace {

constexpr std::uint32_t PaletteMarker = 12;
constexpr std::uint8_t RunCode = 0xC0;  // two top bits set: the low six are a count
constexpr std::uint32_t MaxRun = 63;

// Format notes: a byte of 192 or more is a run code whose low six bits count
// copies of the byte that follows, so literal bytes of 192 and above must be
// sent as a run of one; a count of 0 writes nothing but still takes its value
// byte. The loader decodes every data byte before the last (the marker),
// and a run code just before the marker takes the marker as its value.
// Returns BufferTooSmall when the data would overrun the destination
// (decoding then stops at the destination's end) and FileTooShort when it
// ends before the destination is full.
std::int32_t DecodePcx(const std::uint8_t* data, std::size_t consume, std::span<std::uint8_t> destination) {
  std::uint8_t* out = destination.data();
  std::size_t room = destination.size();
  std::size_t at = 0;
  while (at < consume) {
    const std::uint8_t code = data[at];
    if (code >= RunCode) {
      const std::size_t count = code & MaxRun;
      const std::uint8_t value = data[at + 1];
      at += 2;
      if (count > room) {
        std::memset(out, value, room);
        return BufferTooSmall;
      }
      std::memset(out, value, count);
      out += count;
      room -= count;
    } else {
      if (room == 0) return BufferTooSmall;
      *out++ = code;
      --room;
      ++at;
    }
  }
  return room == 0 ? 0 : FileTooShort;
}

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

void LoadPcx(std::span<std::uint8_t> destination, const std::string& name) {
  AssetReader reader;
  if (!BeginRead(reader, name)) return EndRead(reader);
  const std::uint32_t size = ReadSize(reader);
  // The palette trailer is the marker byte and the palette.
  if (size < PcxHeaderBytes + 1 + PaletteBytes) FailRead(reader, FileTooShort);
  // n bytes of scan lines and the marker. Apart from runs of count 0, which
  // no writer makes, every two data bytes give at least one picture byte, so
  // more than twice the destination (plus a run code's value and the marker)
  // cannot fit it.
  const std::uint32_t n = size - PcxHeaderBytes - PaletteBytes;
  if (reader.Failure == 0 && n > 2 * std::uint64_t{destination.size()} + 2) FailRead(reader, BufferTooSmall);
  // The whole file in one piece: a shrunk archive member can only be decoded whole.
  std::unique_ptr<std::uint8_t[]> file(reader.Failure == 0 ? new (std::nothrow) std::uint8_t[size + 1] : nullptr);
  if (reader.Failure == 0 && file == nullptr) FailRead(reader, NoWindowMemory);
  if (ReadExact(reader, file.get(), size)) {
    const std::uint8_t* data = file.get() + PcxHeaderBytes;
    const std::uint8_t* palette = data + n;
    // Without its marker the palette is not where the file ends: the trailer
    // is missing. A run code in the last decoded place reads the marker byte
    // as its value.
    if (data[n - 1] != PaletteMarker) FailRead(reader, FileTooShort);
    if (reader.Failure == 0) FailRead(reader, DecodePcx(data, n - 1, destination));
    // The shared palette changes only with a picture that loaded whole.
    if (reader.Failure == 0)
      for (std::size_t i = 0; i < PaletteBytes; ++i) Palette[i] = palette[i] >> 2;
  }
  EndRead(reader);
}

void SavePcx(std::span<const std::uint8_t> indices, const std::string& name, std::uint16_t width,
             std::uint16_t height, std::span<const std::uint8_t, PaletteBytes> palette) {
  if (std::size_t{width} * height > indices.size()) return SetAssetError(BufferTooSmall);
  const std::uint32_t bytesPerLine = width + (width & 1u);
  std::string out(PcxHeaderBytes, '\0');
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version: with a 256-colour palette
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel and plane
  std::string fields;
  Put16(fields, 0);
  Put16(fields, 0);
  Put16(fields, width - 1u);
  Put16(fields, height - 1u);
  Put16(fields, 72);
  Put16(fields, 72);
  out.replace(4, fields.size(), fields);
  out[65] = 1;  // planes
  out[66] = static_cast<char>(bytesPerLine & 0xFF);
  out[67] = static_cast<char>(bytesPerLine >> 8);
  out[68] = 1;  // palette: colour
  // Runs stay within a scan line, as readers that decode line by line expect.
  std::string line(bytesPerLine, '\0');
  for (std::uint32_t y = 0; y < height; ++y) {
    std::memcpy(line.data(), indices.data() + std::size_t{y} * width, width);
    for (std::uint32_t x = 0; x < bytesPerLine;) {
      const char value = line[x];
      std::uint32_t run = 1;
      while (x + run < bytesPerLine && run < MaxRun && line[x + run] == value) ++run;
      if (run > 1 || static_cast<std::uint8_t>(value) >= RunCode) out += static_cast<char>(RunCode | run);
      out += value;
      x += run;
    }
  }
  out += static_cast<char>(PaletteMarker);
  out.append(reinterpret_cast<const char*>(palette.data()), PaletteBytes);
  WriteWholeFile(name, out);
}

}  // namespace assets
