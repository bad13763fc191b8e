/*
 * Builds ZIP archives in memory and writes them out. AddMember checks the name, method, flags,
 * member count and size, takes the CRC-32 from zlib, compresses the data, and appends the member
 * only if the grown archive still fits the format's 32-bit offsets and sizes. WriteArchive makes
 * two passes over Members in order: first it writes each local header with its data and records
 * where it starts, then it writes central headers that point back at those offsets, and finally
 * the end record. Measure predicts the same layout from names and compressed sizes alone, so its
 * sums must match the bytes that WriteArchive emits.
 */
#include "ziplib/zip_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace ziplib {
namespace {

// Every multi-byte field, signatures included, is written little-endian by Put16 and Put32.
constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t EndRecordSignature = 0x06054B50;
// Fixed parts: local is 4 signature + 24 common + 2 extra length = 30; central adds made-by,
// comment, disk, attributes and offset fields for 46; the end record is 22.
constexpr std::uint64_t LocalHeaderSize = 30;
constexpr std::uint64_t CentralHeaderSize = 46;
constexpr std::uint64_t EndRecordSize = 22;
// "Made by" version 2.0 on MS-DOS (host 0): plain attributes, no Unix modes.
constexpr std::uint16_t VersionMadeBy = 20;
// The end record stores member counts in 16-bit fields.
constexpr std::uint64_t MaxMembers = 0xFFFF;
constexpr std::uint64_t Max32 = std::numeric_limits<std::uint32_t>::max();

// Oldest reader version that knows the method: 1.0 for stored, shrunk and
// imploded members, 2.0 for deflated ones.
std::uint16_t VersionNeeded(Method method) { return method == Method::Deflated ? 20 : 10; }

// Keeps only the low 16 bits of value, low byte first.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutBytes(std::vector<std::uint8_t>& out, const void* bytes, std::size_t count) {
  const auto* begin = static_cast<const std::uint8_t*>(bytes);
  out.insert(out.end(), begin, begin + count);
}

// The fields that local and central headers share, from "version needed"
// through the name length.
void PutCommonFields(std::vector<std::uint8_t>& out, const ZipMember& member) {
  // Writes 24 bytes, identical in the local and central headers.
  Put16(out, VersionNeeded(member.CompressionMethod));
  Put16(out, member.Flags);
  Put16(out, static_cast<std::uint16_t>(member.CompressionMethod));
  Put16(out, FixedDosTime);
  Put16(out, FixedDosDate);
  Put32(out, member.Crc);
  // AddMember rejects compressed data over Max32, so for members added through it this cast keeps
  // the full size.
  Put32(out, static_cast<std::uint32_t>(member.Compressed.size()));
  Put32(out, member.Size);
  Put16(out, static_cast<std::uint32_t>(member.Name.size()));
}

struct Layout {
  std::uint64_t CentralOffset = 0;  // bytes of all local headers and data
  std::uint64_t CentralSize = 0;
};

// Example: one member "a.txt" with 10 compressed bytes gives CentralOffset 30+5+10=45 and
// CentralSize 46+5=51, so the end record starts at byte 96 and the file is 118 bytes.
Layout Measure(const ZipArchive& archive) {
  Layout layout;
  for (const ZipMember& member : archive.Members) {
    layout.CentralOffset += LocalHeaderSize + member.Name.size() + member.Compressed.size();
    layout.CentralSize += CentralHeaderSize + member.Name.size();
  }
  return layout;
}

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data, Method method,
                                   std::uint16_t implodeFlags) {
  switch (method) {
    case Method::Shrunk:
      return Shrink(data);
    case Method::Imploded:
      return Implode(data, implodeFlags);
    case Method::Deflated:
      return Deflate(data);
    case Method::Stored:
      break;
  }
  // Stored members keep the input bytes unchanged.
  return {data.begin(), data.end()};
}

}  // namespace

bool AddMember(ZipArchive& archive, std::string_view name, std::span<const std::uint8_t> data,
               Method method, std::uint16_t implodeFlags, std::string& error) {
  // The name length goes into a 16-bit header field.
  if (name.empty() || name.size() > 0xFFFF) {
    error = "member name must have 1 to 65535 bytes";
    return false;
  }
  // A cast can put any 16-bit value into Method, so unlisted numbers are rejected here.
  if (method != Method::Stored && method != Method::Shrunk && method != Method::Imploded &&
      method != Method::Deflated) {
    error = "unknown compression method " + std::to_string(static_cast<unsigned>(method));
    return false;
  }
  // Example: Imploded allows 2|4=6, so flags 1 fail; every other method allows 0, so any set bit
  // fails.
  const std::uint16_t allowedFlags =
      method == Method::Imploded ? (ImplodeLargeDictionary | ImplodeLiteralTree) : 0;
  if ((implodeFlags & ~allowedFlags) != 0) {
    error = "flags " + std::to_string(implodeFlags) + " are not valid for method " +
            std::to_string(static_cast<unsigned>(method));
    return false;
  }
  if (archive.Members.size() >= MaxMembers) {
    error = "an archive holds at most 65535 members";
    return false;
  }
  if (data.size() > Max32) {
    error = "member " + std::string(name) + " is larger than 4 GB";
    return false;
  }

  ZipMember member;
  member.Name.assign(name);
  for (char& c : member.Name) {
    if (c == '\\') c = '/';
  }
  member.CompressionMethod = method;
  member.Flags = implodeFlags;
  member.Size = static_cast<std::uint32_t>(data.size());
  // With no data, zlib's initial CRC value is the member's CRC.
  member.Crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
  // zlib's crc32 takes at most UINT_MAX bytes per call; data.size() fits.
  if (!data.empty()) {
    member.Crc = static_cast<std::uint32_t>(
        crc32(member.Crc, data.data(), static_cast<uInt>(data.size())));
  }
  member.Compressed = Compress(data, method, implodeFlags);

  // Offsets and sizes in the headers and end record are 32-bit.
  Layout layout = Measure(archive);
  // Adds the new member's share to the existing layout in 64-bit arithmetic, so the limit test
  // sees the archive as it would be after the push and cannot wrap.
  layout.CentralOffset += LocalHeaderSize + member.Name.size() + member.Compressed.size();
  layout.CentralSize += CentralHeaderSize + member.Name.size();
  if (member.Compressed.size() > Max32 || layout.CentralOffset > Max32 ||
      layout.CentralSize > Max32) {
    error = "archive would exceed the 4 GB limits of the format at member " + member.Name;
    return false;
  }
  // The archive is changed only here, after every check has passed.
  archive.Members.push_back(std::move(member));
  return true;
}

std::vector<std::uint8_t> WriteArchive(const ZipArchive& archive) {
  const Layout layout = Measure(archive);
  std::vector<std::uint8_t> out;
  // Reserves exactly the final file size.
  out.reserve(layout.CentralOffset + layout.CentralSize + EndRecordSize);

  std::vector<std::uint32_t> localOffsets;
  localOffsets.reserve(archive.Members.size());
  for (const ZipMember& member : archive.Members) {
    // Offsets fit 32 bits whenever CentralOffset, which bounds them all, passed the check in
    // AddMember.
    localOffsets.push_back(static_cast<std::uint32_t>(out.size()));
    Put32(out, LocalHeaderSignature);
    PutCommonFields(out, member);
    Put16(out, 0);  // extra field length
    PutBytes(out, member.Name.data(), member.Name.size());
    PutBytes(out, member.Compressed.data(), member.Compressed.size());
  }

  for (std::size_t i = 0; i < archive.Members.size(); ++i) {
    const ZipMember& member = archive.Members[i];
    Put32(out, CentralHeaderSignature);
    Put16(out, VersionMadeBy);
    PutCommonFields(out, member);
    Put16(out, 0);  // extra field length
    Put16(out, 0);  // comment length
    Put16(out, 0);  // disk number start
    Put16(out, 0);  // internal attributes
    Put32(out, 0);  // external attributes
    Put32(out, localOffsets[i]);
    PutBytes(out, member.Name.data(), member.Name.size());
  }

  Put32(out, EndRecordSignature);
  Put16(out, 0);  // this disk
  Put16(out, 0);  // disk with the central directory
  // Entries on this disk and the total are the same count, since the archive is one disk.
  Put16(out, static_cast<std::uint32_t>(archive.Members.size()));
  Put16(out, static_cast<std::uint32_t>(archive.Members.size()));
  Put32(out, static_cast<std::uint32_t>(layout.CentralSize));
  // Equals out.size() where the central directory began, because Measure sums the same parts that
  // the first loop wrote.
  Put32(out, static_cast<std::uint32_t>(layout.CentralOffset));
  Put16(out, 0);  // comment length
  return out;
}

bool WriteArchiveFile(const ZipArchive& archive, const std::string& path, std::string& error) {
  const std::vector<std::uint8_t> bytes = WriteArchive(archive);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose may overwrite errno, so the write error is saved first; if only the close failed, its
  // own errno is reported.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

}  // namespace ziplib
