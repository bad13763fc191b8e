#pragma once
// Plain file access for the asset layer and the writers: open for shared
// reading, create, block read and write in records, seek, size, position, end
// test, close, existence test. Every call returns 0 or the system's error
// number (errno), which the asset layer passes through as its own code.
#include <cstdint>
#include <string>

namespace platform {

struct File {
  int Descriptor = -1;
  std::int32_t RecordSize = 1;
};

// Asset names use "\" as directory separator; on disk it is "/".
std::string DiskPath(const std::string& name);

// True when a regular file (not a directory) of that name exists.
bool FileExists(const std::string& name);

std::int32_t FileOpenRead(File& file, const std::string& name, std::int32_t recordSize);
std::int32_t FileCreate(File& file, const std::string& name, std::int32_t recordSize);
// Reads up to count records; recordsRead tells how many whole records arrived.
std::int32_t FileRead(File& file, void* buffer, std::int32_t count, std::int32_t& recordsRead);
std::int32_t FileWrite(File& file, const void* buffer, std::int32_t count);
std::int32_t FileSeek(File& file, std::int64_t record);
std::int32_t FilePosition(const File& file, std::int64_t& record);
std::int32_t FileSize(const File& file, std::int64_t& records);
bool FileAtEnd(const File& file);
std::int32_t FileClose(File& file);

}  // namespace platform
