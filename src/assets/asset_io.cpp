/*
 * Lets loaders treat an asset as an exact byte stream. BeginRead opens with record size 1, so
 * counts and positions are bytes. ReadSize, ReadExact and SkipTo each fold AssetError into
 * reader.Failure, keeping only the first code, and ReadExact and SkipTo do nothing once a failure
 * is held. EndRead closes the file and then puts the kept failure back as the layer error.
 */
#include "assets/asset_io.h"

#include <algorithm>
#include <limits>

namespace assets {

void FailRead(AssetReader& reader, std::int32_t code) {
  if (reader.Failure == 0) reader.Failure = code;
}

bool BeginRead(AssetReader& reader, const std::string& name) {
  AssignAsset(reader.File, name);
  OpenAsset(reader.File, 1);
  FailRead(reader, AssetError());
  return reader.Failure == 0;
}

std::uint32_t ReadSize(AssetReader& reader) {
  const auto size = static_cast<std::uint32_t>(AssetSize(reader.File));
  FailRead(reader, AssetError());
  return size;
}

bool ReadExact(AssetReader& reader, void* buffer, std::uint32_t count) {
  if (reader.Failure != 0) return false;
  if (count == 0) return true;
  // A count beyond what the int32 read can carry is reported as FileTooShort.
  if (count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    FailRead(reader, FileTooShort);
    return false;
  }
  std::int32_t got = 0;
  ReadAsset(reader.File, buffer, static_cast<std::int32_t>(count), &got);
  FailRead(reader, AssetError());
  // A read that stops at the end is no layer error, so a short count is the signal: asking for 16
  // bytes with 10 left gives got 10 and FileTooShort.
  if (static_cast<std::uint32_t>(got) != count) FailRead(reader, FileTooShort);
  return reader.Failure == 0;
}

bool SkipTo(AssetReader& reader, std::uint32_t position) {
  if (reader.Failure != 0) return false;
  SeekAsset(reader.File, static_cast<std::int32_t>(position));
  FailRead(reader, AssetError());
  return reader.Failure == 0;
}

void EndRead(AssetReader& reader) {
  CloseAsset(reader.File);
  FailRead(reader, AssetError());
  // Closing cleared the layer error, so the first failure is set again here for the caller to
  // find.
  SetAssetError(reader.Failure);
}

void WriteWholeFile(const std::string& name, const std::string& bytes) {
  platform::File file;
  std::int32_t code = platform::FileCreate(file, name, 1);
  for (std::size_t done = 0; code == 0 && done < bytes.size();) {
    // Chunks of at most 2^30 bytes keep each count within the int32 that FileWrite takes.
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
    code = platform::FileWrite(file, bytes.data() + done, static_cast<std::int32_t>(chunk));
    done += chunk;
  }
  // The file is closed only if it was created. A close error counts only when every write
  // succeeded.
  if (file.Descriptor >= 0) {
    const std::int32_t closed = platform::FileClose(file);
    if (code == 0) code = closed;
  }
  SetAssetError(code);
}

}  // namespace assets
