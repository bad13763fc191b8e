#pragma once
// Picture files: 8-bit PCX pictures with a 256-colour palette at the end, and
// run-length Targa pictures (16-bit Rgb565 for the show, 24/32-bit for the
// forge). Loaders read through the asset layer, so a picture may sit in the
// archive or on disk; writers create plain files. Each call leaves its
// outcome in the layer error (AssetError): 0, a layer or platform code, or
// FileTooShort / BufferTooSmall. Decoding never reads outside the file's data
// and never writes outside the destination: data that would overrun the
// destination stops at its end and reports BufferTooSmall; data that end before
// the destination is full, or a PCX file without its palette trailer (marker
// byte 12 and 768 bytes), report FileTooShort.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frame/rgb565.h"

namespace assets {

constexpr std::size_t PaletteBytes = 768;
constexpr std::uint32_t PcxHeaderBytes = 128;
constexpr std::uint32_t TgaHeaderBytes = 18;

// 256 entries of red, green, blue, 6 bits each; replaced by every PCX loaded.
extern std::array<std::uint8_t, PaletteBytes> Palette;

// Palette indices, the file's scan lines back to back (bytes per line x height).
void LoadPcx(std::span<std::uint8_t> destination, const std::string& name);
// Rows reversed when flip is true (width and height from the file's header).
void LoadTga16(std::span<Rgb565> destination, const std::string& name, bool flip);
// 24-bit files fill the first three bytes of each 4-byte pixel and leave the
// fourth; rows reversed unless keepOrientation.
void LoadTga32(std::span<std::uint32_t> destination, const std::string& name, bool keepOrientation);

// Writers: width x height pixels, top row first; pixels must hold that many.
void SaveTga16Rle(std::span<const Rgb565> pixels, const std::string& name, std::uint16_t width,
                  std::uint16_t height);
void SaveTga16(std::span<const Rgb565> pixels, const std::string& name, std::uint16_t width,
               std::uint16_t height);
void SaveTga32(std::span<const std::uint32_t> pixels, const std::string& name, std::uint16_t width,
               std::uint16_t height);
// An 8-bit run-length PCX file (version 5, one plane, even bytes per line)
// with the 256-colour palette (8-bit red, green, blue) after marker byte 12.
void SavePcx(std::span<const std::uint8_t> indices, const std::string& name, std::uint16_t width,
             std::uint16_t height, std::span<const std::uint8_t, PaletteBytes> palette);

}  // namespace assets
