// Asset handles: opening a name from disk or from a registered archive, and
// reading, positioning and closing it.
#include <algorithm>

#include "assets/asset_file.h"
#include "assets/crc32.h"
#include "assets/decompress.h"

namespace assets {

namespace {

std::int32_t LayerError = 0;

bool IsMember(const AssetFile& file) { return file.Mode == ArchiveMode && file.Stream.has_value(); }

// Maps a decoder result to the layer's code.
std::int32_t DecoderCode(std::int32_t result) {
  switch (result) {
    case DecompressOk: return 0;
    case DecompressStopped: return DecodeStopped;
    case DecompressInputEnded: return DataRanOut;
    case DecompressInvalidData: return InvalidData;
    case DecompressBadMethod: return MethodNotSupported;
    default: return result;  // no memory for the window (-4) has no code of its own
  }
}

// The CRC-32 of a stored member's bytes, read from the archive in pieces.
std::int32_t StoredMemberCrc(const MemberStream& stream, std::uint32_t& crc) {
  constexpr std::uint32_t Piece = 1u << 16;
  std::vector<std::uint8_t> piece(Piece);
  platform::File& archive = stream.Archive->File;
  crc = 0;
  std::int32_t code = platform::FileSeek(archive, stream.DataOffset);
  for (std::uint32_t done = 0; code == 0 && done < stream.Size;) {
    const std::uint32_t want = std::min(Piece, stream.Size - done);
    std::int32_t got = 0;
    code = platform::FileRead(archive, piece.data(), static_cast<std::int32_t>(want), got);
    if (code == 0 && static_cast<std::uint32_t>(got) != want) code = ChecksumMismatch;
    crc = Crc32(crc, piece.data(), static_cast<std::size_t>(got));
    done += want;
  }
  return code;
}

void ReadMember(AssetFile& file, void* buffer, std::int32_t count, std::int32_t* countRead) {
  MemberStream& stream = *file.Stream;
  std::uint64_t n = static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(file.RecordSize);
  if (stream.Position >= stream.Size) {
    if (countRead != nullptr) *countRead = 0;
    return;
  }
  n = std::min<std::uint64_t>(n, stream.Size - stream.Position);
  std::uint32_t delivered = 0;
  if (stream.Method == 0) {
    platform::File& archive = stream.Archive->File;
    std::int32_t code = platform::FileSeek(archive, std::int64_t{stream.DataOffset} + stream.Position);
    // The platform reads at most 2^31 - 1 records per call.
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    while (code == 0 && delivered < n) {
      const auto chunk = static_cast<std::int32_t>(std::min<std::uint64_t>(n - delivered, 1u << 30));
      std::int32_t got = 0;
      code = platform::FileRead(archive, bytes + delivered, chunk, got);
      delivered += static_cast<std::uint32_t>(got);
      if (got < chunk) break;
    }
    stream.Position += delivered;
    // Reaching the end checks the whole member, whatever was read before.
    if (code == 0 && stream.Position == stream.Size) {
      std::uint32_t crc = 0;
      code = StoredMemberCrc(stream, crc);
      if (code == 0 && crc != stream.Crc) code = ChecksumMismatch;
    }
    SetAssetError(code);
  } else {
    // Every compressed read decodes from the member's start and keeps only
    // the requested range.
    OutputRange range;
    range.Skip = stream.Position;
    range.Want = static_cast<std::uint32_t>(n);
    range.Destination = static_cast<std::uint8_t*>(buffer);
    // A read that reaches the member's end decodes all of it: its bytes are
    // checked against the member's CRC on the way.
    range.TrackCrc = stream.Position + n == stream.Size;
    std::int32_t code = DecoderCode(DecompressMember(stream.Archive->File, stream.DataOffset,
                                                     stream.CompressedSize, stream.Size, stream.Method,
                                                     stream.Flags, range));
    // The unshrinker stops (309) as soon as the range is complete. For a
    // range short of the member's end that is the normal outcome: the bytes
    // asked for are all there, and the rest of the member is not this read's
    // business (the read that reaches the end checks it).
    if (code == DecodeStopped && !range.TrackCrc && range.Copied == n) code = 0;
    // A range that reaches the member's end stops only when a damaged stream
    // decodes to more than the member's size; the range was delivered whole
    // all the same, so its bytes can be checked too.
    if ((code == 0 || code == DecodeStopped) && range.TrackCrc &&
        (range.Produced < stream.Size || range.Crc != stream.Crc))
      code = ChecksumMismatch;
    delivered = range.Copied;
    // A decoder that ends without error but short of the requested bytes
    // (which never reach past the member's size) met damaged data.
    if (code == 0 && delivered < n) code = DataRanOut;
    // The position moves by the requested bytes (already cut to the member's
    // end); a failed read leaves it where it was.
    if (code == 0) stream.Position += static_cast<std::uint32_t>(n);
    SetAssetError(code);
  }
  if (countRead != nullptr) *countRead = static_cast<std::int32_t>(delivered);
}

}  // namespace

void SetAssetError(std::int32_t code) { LayerError = code; }

std::int32_t AssetError() {
  std::int32_t code = platform::TakePendingIoCode();
  if (code == 0) code = LayerError;
  LayerError = 0;
  return code;
}

bool AssetExists(const std::string& name) {
  return platform::PathExists(name) || FindMember(name) != nullptr;
}

void AssignAsset(AssetFile& file, const std::string& name) {
  file = AssetFile{};
  file.Handle = -1;
  file.Mode = ClosedMode;
  file.Name = name.substr(0, MaxNameLength);
}

void OpenAsset(AssetFile& file, std::int32_t recordSize) {
  SetAssetError(0);
  // A record size below 1 would divide by zero in AssetSize; take it as 1.
  recordSize = std::max(recordSize, 1);
  const std::string name = file.Name;
  if (platform::FileExists(name)) {
    file.Handle = -1;
    file.RecordSize = recordSize;
    if (const std::int32_t code = platform::FileOpenRead(file.Disk, name, recordSize); code != 0) {
      SetAssetError(code);
      return;
    }
    file.Handle = file.Disk.Descriptor;
    file.Mode = DiskMode;
    file.Stream.reset();
    return;
  }
  Archive* archive = nullptr;
  const ArchiveMember* member = FindMember(name, &archive);
  if (member == nullptr) {
    SetAssetError(AssetNotFound);
    return;
  }
  file = AssetFile{};
  file.Stream = MemberStream{archive,      member->Method,         member->Flags, member->DataOffset,
                             member->CompressedSize, member->Size, 0, member->Crc};
  file.Handle = MemberHandle;
  file.Mode = ArchiveMode;
  file.RecordSize = recordSize;
  file.Name = name;
}

void ReadAsset(AssetFile& file, void* buffer, std::int32_t count, std::int32_t* countRead) {
  SetAssetError(0);
  if (count <= 0) return;
  if (file.Handle == 0) {
    SetAssetError(HandleNotOpen);
    return;
  }
  if (IsMember(file)) {
    ReadMember(file, buffer, count, countRead);
    return;
  }
  std::int32_t records = 0;
  SetAssetError(platform::FileRead(file.Disk, buffer, count, records));
  if (countRead != nullptr) *countRead = records;
}

void ReadAssetRecords(AssetFile& file, std::initializer_list<ValueRef> values) {
  for (const ValueRef& value : values) {
    if (static_cast<std::size_t>(std::max(file.RecordSize, 1)) > value.Size) {
      SetAssetError(BufferTooSmall);
      return;
    }
    ReadAsset(file, value.Address, 1);
    if (LayerError != 0) return;
  }
}

void SeekAsset(AssetFile& file, std::int32_t position) {
  SetAssetError(0);
  if (file.Handle == 0) {
    SetAssetError(HandleNotOpen);
    return;
  }
  if (!IsMember(file)) {
    SetAssetError(platform::FileSeek(file.Disk, position));
    return;
  }
  MemberStream& stream = *file.Stream;
  const auto target = static_cast<std::uint32_t>(position);
  if (target > stream.Size) {
    SetAssetError(SeekBeyondEnd);
    return;
  }
  if (stream.Method == 0)
    SetAssetError(platform::FileSeek(stream.Archive->File, std::int64_t{stream.DataOffset} + target));
  stream.Position = target;
}

std::int32_t AssetPos(AssetFile& file) {
  if (IsMember(file)) return static_cast<std::int32_t>(file.Stream->Position);
  return static_cast<std::int32_t>(platform::FilePosition(file.Disk));
}

std::int32_t AssetSize(AssetFile& file) {
  if (IsMember(file)) return static_cast<std::int32_t>(file.Stream->Size / static_cast<std::uint32_t>(file.RecordSize));
  return static_cast<std::int32_t>(platform::FileSize(file.Disk));
}

bool AssetEof(AssetFile& file) {
  if (file.Handle == 0) {
    SetAssetError(HandleNotOpen);
    return false;
  }
  const bool atEnd = IsMember(file) ? file.Stream->Position >= file.Stream->Size : platform::FileAtEnd(file.Disk);
  SetAssetError(platform::TakePendingIoCode());
  return atEnd;
}

void CloseAsset(AssetFile& file) {
  SetAssetError(0);
  if (file.Handle == 0) {
    SetAssetError(HandleNotOpen);
    return;
  }
  if (IsMember(file)) {
    file = AssetFile{};
    return;
  }
  SetAssetError(platform::FileClose(file.Disk));
  file.Handle = -1;
  file.Mode = ClosedMode;
}

}  // namespace assets
