#pragma once
// Plain file access for the asset layer and the writers: open for shared
// reading, create, block read and write in records, seek, size, position, end
// test, close, existence tests. Calls that act on a file return 0 or the
// system's error number (errno), which the asset layer passes through as its
// own code. The three queries (position, size, end test) have a value of their
// own to return, so their failures stay pending until TakePendingIoCode reads
// them, as the asset layer's AssetError does.
#include <cstdint>
#include <string>

#include "platform/system_files.h"

namespace platform {

struct File {
  int Descriptor = -1;
  std::int32_t RecordSize = 1;
};

// Asset names use "\" as directory separator; on disk it is "/".
std::string DiskPath(const std::string& name);

// True when a regular file (not a directory) of that name exists.
bool FileExists(const std::string& name);
// True when a file or a directory of that name exists.
bool PathExists(const std::string& name);

// A record size below 1 is taken as 1. Only regular files open; the others
// are refused at once, never waited on.
std::int32_t FileOpenRead(File& file, const std::string& name, std::int32_t recordSize);
std::int32_t FileCreate(File& file, const std::string& name, std::int32_t recordSize);
// Reads up to count records; recordsRead tells how many whole records arrived.
// Reaching the end of the file early is no error.
std::int32_t FileRead(File& file, void* buffer, std::int32_t count, std::int32_t& recordsRead);
std::int32_t FileWrite(File& file, const void* buffer, std::int32_t count);
std::int32_t FileSeek(File& file, std::int64_t record);
std::int32_t FileClose(File& file);

// Position and size in records, and whether the position is at or past the
// end. On failure: 0, 0 and true, with the error left pending.
std::int64_t FilePosition(const File& file);
std::int64_t FileSize(const File& file);
bool FileAtEnd(const File& file);

// The error a query left behind, or 0; reading it clears it.
std::int32_t TakePendingIoCode();

}  // namespace platform
