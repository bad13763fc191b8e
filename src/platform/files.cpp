/*
 * Implements the record-based file calls on POSIX descriptors: asset names are turned into disk
 * paths, opened through the shared open helpers, and read, written and seeked in units of
 * RecordSize bytes. Calls that act on a file return 0 or errno. The three queries instead return a
 * fallback value and park their error in PendingIoCode, which TakePendingIoCode hands out once and
 * then clears.
 */
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// Like the other file state of the asset layer this is used from one thread
// at a time (the loading phase runs before the clock thread starts).
std::int32_t PendingIoCode = 0;

// A later failure overwrites an earlier code that has not yet been taken.
void Pend(std::int32_t code) { PendingIoCode = code; }

}  // namespace

std::string DiskPath(const std::string& name) {
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool FileExists(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(PathFromText(DiskPath(name)), error);
}

bool PathExists(const std::string& name) {
  std::error_code error;
  return std::filesystem::exists(PathFromText(DiskPath(name)), error);
}

std::int32_t FileOpenRead(File& file, const std::string& name, std::int32_t recordSize) {
  // RecordSize is later both a divisor and a multiplier, so it is never left below 1.
  file.RecordSize = recordSize > 0 ? recordSize : 1;
  return OpenForReading(DiskPath(name), file.Descriptor);
}

std::int32_t FileCreate(File& file, const std::string& name, std::int32_t recordSize) {
  file.RecordSize = recordSize > 0 ? recordSize : 1;
  return OpenForWriting(DiskPath(name), false, file.Descriptor);
}

std::int32_t FileRead(File& file, void* buffer, std::int32_t count, std::int32_t& recordsRead) {
  recordsRead = 0;
  if (file.Descriptor < 0) return EBADF;
  if (count <= 0) return 0;
  // count and RecordSize are widened before multiplying, so the byte count is computed in size_t
  // rather than in 32 bits.
  const std::size_t want = static_cast<std::size_t>(count) * static_cast<std::size_t>(file.RecordSize);
  std::size_t done = 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (done < want) {
    const ssize_t got = ::read(file.Descriptor, bytes + done, want - done);
    if (got < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      return errno;
    }
    // At the end of the file, a trailing partial record still lands in the buffer but is not
    // counted: 10 bytes with RecordSize 4 give recordsRead 2.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  recordsRead = static_cast<std::int32_t>(done / static_cast<std::size_t>(file.RecordSize));
  return 0;
}

std::int32_t FileWrite(File& file, const void* buffer, std::int32_t count) {
  if (file.Descriptor < 0) return EBADF;
  if (count <= 0) return 0;
  const std::size_t want = static_cast<std::size_t>(count) * static_cast<std::size_t>(file.RecordSize);
  std::size_t done = 0;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (done < want) {
    const ssize_t put = ::write(file.Descriptor, bytes + done, want - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

std::int32_t FileSeek(File& file, std::int64_t record) {
  if (file.Descriptor < 0) return EBADF;
  // Refuses records whose byte offset, record * RecordSize, would overflow int64.
  if (record < 0 || record > INT64_MAX / file.RecordSize) return EINVAL;
  return ::lseek(file.Descriptor, static_cast<off_t>(record * file.RecordSize), SEEK_SET) < 0 ? errno : 0;
}

std::int32_t FileClose(File& file) {
  if (file.Descriptor < 0) return EBADF;
  const int result = ::close(file.Descriptor);
  // The descriptor is forgotten even when close fails, so a second close reports EBADF instead of
  // closing a reused number.
  file.Descriptor = -1;
  return result != 0 ? errno : 0;
}

std::int64_t FilePosition(const File& file) {
  if (file.Descriptor < 0) {
    Pend(EBADF);
    return 0;
  }
  const off_t at = ::lseek(file.Descriptor, 0, SEEK_CUR);
  if (at < 0) {
    Pend(errno);
    return 0;
  }
  // Truncates to whole records: byte 9 with RecordSize 4 is record 2.
  return at / file.RecordSize;
}

std::int64_t FileSize(const File& file) {
  if (file.Descriptor < 0) {
    Pend(EBADF);
    return 0;
  }
  struct stat info {};
  if (::fstat(file.Descriptor, &info) != 0) {
    Pend(errno);
    return 0;
  }
  return info.st_size / file.RecordSize;
}

bool FileAtEnd(const File& file) {
  if (file.Descriptor < 0) {
    Pend(EBADF);
    return true;
  }
  const off_t at = ::lseek(file.Descriptor, 0, SEEK_CUR);
  if (at < 0) {
    Pend(errno);
    return true;
  }
  struct stat info {};
  if (::fstat(file.Descriptor, &info) != 0) {
    Pend(errno);
    return true;
  }
  // At or past the end, so a position seeked beyond the size also counts as the end.
  return at >= info.st_size;
}

std::int32_t TakePendingIoCode() {
  const std::int32_t code = PendingIoCode;
  PendingIoCode = 0;
  return code;
}

}  // namespace platform
