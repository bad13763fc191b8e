/*
 * Implements the file calls on POSIX with open, fcntl, unlink and rename on the UTF-8 names as
 * given; every descriptor and stream is close-on-exec.
 */
#include "platform/system_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::int32_t OpenForReading(const std::string& path, int& descriptor) {
  // O_NONBLOCK keeps a FIFO with no writer from holding up the open; it is cleared below once the
  // file proves regular, so later reads block normally.
  descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return errno;
  struct stat info {};
  std::int32_t code = 0;
  if (::fstat(descriptor, &info) != 0)
    code = errno;
  else if (S_ISDIR(info.st_mode))
    code = EISDIR;
  else if (!S_ISREG(info.st_mode))
    code = NotRegularFile;
  else if (const int flags = ::fcntl(descriptor, F_GETFL);
           flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
    code = errno;
  // A refusal closes the descriptor and leaves -1, so a nonzero code never comes with an open
  // descriptor.
  if (code != 0) {
    ::close(descriptor);
    descriptor = -1;
  }
  return code;
}

std::int32_t OpenForWriting(const std::string& path, bool fresh, int& descriptor) {
  // With fresh, O_EXCL fails with EEXIST on any existing name, a symbolic link included, rather
  // than following it.
  const int how = O_WRONLY | O_CREAT | O_CLOEXEC | (fresh ? O_EXCL : O_TRUNC);
  descriptor = ::open(path.c_str(), how, fresh ? 0666 : 0644);
  return descriptor < 0 ? errno : 0;
}

void CloseDescriptor(int descriptor) { ::close(descriptor); }

std::FILE* OpenStream(const std::string& path, const char* mode) {
  // The added "e" asks glibc's fopen for close-on-exec: "rb" becomes "rbe".
  return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

std::int32_t RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

std::int32_t RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::filesystem::path PathFromText(const std::string& text) { return std::filesystem::path(text); }

std::string TextFromPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace platform
