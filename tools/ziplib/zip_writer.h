#pragma once
// Writes ZIP archives: local headers, member data, central directory and end
// record, with CRC-32 from zlib and fixed timestamps, so the same members
// always give the same bytes. Members are stored, shrunk (our LZW encoder),
// imploded (our Shannon-Fano encoder, all four variants) or deflated (zlib).
//
// Usage: add members in the order they should appear, then write the archive
// to a byte vector or a file.
//   ziplib::ZipArchive archive;
//   std::string error;
//   ziplib::AddMember(archive, "pics/a.pcx", bytes, ziplib::Method::Imploded,
//                     ziplib::ImplodeLargeDictionary, error);
//   ziplib::WriteArchiveFile(archive, "qvane.dat", error);
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ziplib {

// Compression methods, numbered as in the ZIP format.
enum class Method : std::uint16_t { Stored = 0, Shrunk = 1, Imploded = 6, Deflated = 8 };

// General-purpose flag bits that select the implode variant.
// Set: 8 KB dictionary and 7 low distance bits; clear: 4 KB and 6 bits.
constexpr std::uint16_t ImplodeLargeDictionary = 2;
// Set: literals coded by a third tree, shortest match 3; clear: literals
// sent as plain bytes, shortest match 2.
constexpr std::uint16_t ImplodeLiteralTree = 4;

// Fixed modification stamp of every member: 1 January 1996, 00:00:00, in
// MS-DOS form, so that archives do not depend on when they were made.
constexpr std::uint16_t FixedDosDate = ((1996 - 1980) << 9) | (1 << 5) | 1;
constexpr std::uint16_t FixedDosTime = 0;

struct ZipMember {
  std::string Name;  // "/" separates directories
  Method CompressionMethod = Method::Stored;
  std::uint16_t Flags = 0;
  std::uint32_t Crc = 0;
  std::uint32_t Size = 0;  // uncompressed
  std::vector<std::uint8_t> Compressed;
};

struct ZipArchive {
  std::vector<ZipMember> Members;
};

// Compresses data with method and appends it as the archive's last member.
// A "\" in name becomes "/". implodeFlags (ImplodeLargeDictionary,
// ImplodeLiteralTree) are allowed only with Method::Imploded. Returns false
// with a reason in error, leaving the archive unchanged, when the name is
// empty or longer than 65535 bytes, the flags or method are invalid, or the
// archive would outgrow the 32-bit sizes and offsets or 65535 members of the
// format.
bool AddMember(ZipArchive& archive, std::string_view name, std::span<const std::uint8_t> data,
               Method method, std::uint16_t implodeFlags, std::string& error);

// The complete archive file.
std::vector<std::uint8_t> WriteArchive(const ZipArchive& archive);

// Writes the archive to path (created or replaced). Returns false with a
// reason in error when the file cannot be written.
bool WriteArchiveFile(const ZipArchive& archive, const std::string& path, std::string& error);

// The encoders on their own, for tests and benchmarks of the decoders.

// Raw deflate stream (no zlib header) at zlib's best compression.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> data);

// What the shrink encoder did, for tests that must know the table filled.
struct ShrinkStats {
  int PartialClears = 0;  // 256,2 sequences sent
  int CodeWidth = 9;      // width of the last code sent
};

// Shrink (LZW, 9 to 13 bits, partial clearing) stream.
std::vector<std::uint8_t> Shrink(std::span<const std::uint8_t> data, ShrinkStats* stats = nullptr);

// Implode stream for the variant in flags (ImplodeLargeDictionary,
// ImplodeLiteralTree; other bits are ignored).
std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> data, std::uint16_t flags);

}  // namespace ziplib
