#pragma once
// The asset file layer: every picture and object is read through an AssetFile
// that names either a plain file on disk or a member of a registered ZIP
// archive. A file on disk wins over a member of the same name, so loose files
// replace archive contents. Nothing stops on an error: each outcome lands in
// one process-wide last-error value that AssetError reads and clears.
//
// The layer is used from one thread at a time and is not reentrant: the
// registry, the layer error and each archive file's read position are shared
// by every handle.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace assets {

// Layer error codes. Any other nonzero value is the platform's I/O code
// (errno), passed through unchanged.
constexpr std::int32_t AssetNotFound = 2;         // neither on disk nor in a registered archive
constexpr std::int32_t NoArchiveGiven = 300;      // CloseArchive without an archive
constexpr std::int32_t NoMemberMemory = 301;      // no memory for a member entry
constexpr std::int32_t NoArchiveMemory = 302;     // no memory for an archive record
constexpr std::int32_t HandleNotOpen = 303;       // Handle 0: never assigned, or its member was closed
constexpr std::int32_t SeekBeyondEnd = 304;       // position beyond the member's end
constexpr std::int32_t BadSignature = 306;        // no local header where one was expected
constexpr std::int32_t NameTooLong = 307;         // member name longer than 255 characters
constexpr std::int32_t ExtraTooLong = 308;        // extra field longer than 255 bytes
constexpr std::int32_t DecodeStopped = 309;       // decoder -1 on a read to the end: the stream decodes past the member's size
constexpr std::int32_t DataRanOut = 310;          // decoder -2: compressed data ran out
constexpr std::int32_t InvalidData = 311;         // decoder -3: invalid compressed data
constexpr std::int32_t MethodNotSupported = 312;  // decoder -5
constexpr std::int32_t ChecksumMismatch = 313;    // a member read to its end whose CRC-32 differs from its header's
constexpr std::int32_t MemberPastEnd = 314;       // a member's data reaches past the end of the archive file
constexpr std::int32_t NoWindowMemory = -4;       // decoder -4, passed on unchanged
// Set by the picture and object loaders and writers, which check their files.
constexpr std::int32_t FileTooShort = 320;        // file ends inside its header, palette or counted data
constexpr std::int32_t BufferTooSmall = 321;      // picture larger than the caller's buffer (decoding stops at its end)
constexpr std::int32_t CountTooLarge = 322;       // vertex or face count beyond MaxVertices / MaxFaces
constexpr std::int32_t TooManyObjects = 323;      // object count beyond the caller's records (or 255 when saving)
constexpr std::int32_t BadFaceIndex = 324;        // a face index not below the object's vertex count
constexpr std::int32_t TexCoordMismatch = 325;    // a record to save whose TexCoordCount is neither 0 nor VertexCount

constexpr std::int32_t MaxNameLength = 255;

// AssetFile.Mode values.
constexpr std::int32_t ClosedMode = 0xD7B0;
constexpr std::int32_t DiskMode = 0xD7B1;
constexpr std::int32_t ArchiveMode = 0xD7B4;
// AssetFile.Handle while a member is open: a marker, not a platform handle.
constexpr std::int32_t MemberHandle = 0xFFFF;

struct ArchiveMember {
  std::string Name;  // as stored (case and "/" kept), or prefixed
  std::uint8_t Method = 0;
  std::uint16_t Flags = 0;
  std::uint32_t DataOffset = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t Size = 0;
  std::uint32_t DateTime = 0;  // DOS date << 16 | DOS time; kept, never used
  // The local header's CRC-32, or the central directory's where the local
  // one is 0.
  std::uint32_t Crc = 0;
  std::uint32_t HeaderOffset = 0;  // where the member's local header starts
};

struct Archive {
  std::int32_t IsOpen = 0;
  std::string Name;  // file name and extension, no directory
  platform::File File;
  std::int32_t PrefixNames = 0;
  std::int32_t MemberCount = 0;
  std::vector<ArchiveMember> Members;  // archive order
  // Where the walk stopped when it stopped on an error: the offset of the
  // header it could not take.
  std::uint32_t WalkStop = 0;
};

struct MemberStream {
  ::assets::Archive* Archive = nullptr;  // must stay registered until the handle is closed
  std::int32_t Method = 0;
  std::uint16_t Flags = 0;
  std::uint32_t DataOffset = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t Size = 0;
  std::uint32_t Position = 0;  // never above Size after a read
  std::uint32_t Crc = 0;       // the member's CRC-32, checked by a read that reaches its end
};

struct AssetFile {
  std::int32_t Handle = 0;  // 0 unassigned, -1 assigned, MemberHandle, or the disk file's descriptor
  std::int32_t Mode = 0;
  std::int32_t RecordSize = 0;
  std::optional<MemberStream> Stream;  // only in ArchiveMode
  std::string Name;
  platform::File Disk;  // the disk file behind a DiskMode handle
};

// Registers an archive: opens it for shared reading and walks its local
// headers up to the central directory, whose entries then supply the CRC of
// members whose local header has 0 there. A member whose data would reach
// past the end of the file ends the walk with MemberPastEnd. Returns nullptr when the file cannot
// be opened (the platform's code) or no record can be had (302). A walk that
// stops on a bad header keeps the members found before it; the layer error
// tells why.
Archive* OpenArchive(const std::string& path, std::int32_t prefixNames);
void CloseArchive(Archive* archive);
void CloseAllArchives();
// The registered archives, in the order they were opened.
const std::vector<Archive*>& RegisteredArchives();

// "/" and "\" are the same, and letters compare without case.
bool NamesMatch(const std::string& a, const std::string& b);
// The first member of that name, searching archives in registration order.
const ArchiveMember* FindMember(const std::string& name, Archive** holder = nullptr);

bool AssetExists(const std::string& name);
void AssignAsset(AssetFile& file, const std::string& name);
void OpenAsset(AssetFile& file, std::int32_t recordSize = 128);
// Reads count records. For members countRead receives bytes delivered, for disk
// files whole records read; a read that stops at the end is no error. A
// member read that reaches the member's end checks the CRC-32 of all its
// bytes: a mismatch (or a decoder that ended early) is ChecksumMismatch.
void ReadAsset(AssetFile& file, void* buffer, std::int32_t count, std::int32_t* countRead = nullptr);
// Members: byte position; disk files: record number.
void SeekAsset(AssetFile& file, std::int32_t position);
std::int32_t AssetPos(AssetFile& file);
std::int32_t AssetSize(AssetFile& file);
bool AssetEof(AssetFile& file);
void CloseAsset(AssetFile& file);

// The platform's pending I/O code if there is one, else the layer error; both
// are cleared.
std::int32_t AssetError();
// Lets the loaders and writers built on the layer leave their outcome where
// AssetError finds it.
void SetAssetError(std::int32_t code);

struct ValueRef {
  void* Address;
  std::size_t Size;
};
// Reads one record into each variable in turn and stops at the first error,
// which stays in the layer error. A record larger than its variable is refused
// with BufferTooSmall instead of being written past it.
void ReadAssetRecords(AssetFile& file, std::initializer_list<ValueRef> values);

// The convenience reads: one record into each of one to five variables, in
// argument order.
template <typename... Values>
void ReadAssetValues(AssetFile& file, Values&... values) {
  static_assert(sizeof...(Values) >= 1 && sizeof...(Values) <= 5);
  ReadAssetRecords(file, {ValueRef{&values, sizeof(values)}...});
}

}  // namespace assets
