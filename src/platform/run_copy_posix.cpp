/*
 * Forks the process and runs the work in the child, which writes the returned bytes into a pipe
 * and exits. The parent reads the pipe to its end, then waits for the child and reports failure
 * unless the child exited with status zero.
 */
#include "platform/run_copy.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void ReadAll(int fd, std::vector<std::uint8_t>& bytes) {
  std::uint8_t block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    bytes.insert(bytes.end(), block, block + got);
  }
}

}  // namespace

bool IsCopy() { return false; }

std::string RunInCopy(const std::function<std::vector<std::uint8_t>()>& work, std::vector<std::uint8_t>& result) {
  result.clear();
  int ends[2];
  if (::pipe(ends) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  // Unflushed stdio buffers would otherwise be written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return std::string("cannot start a run: ") + std::strerror(errno);
  }
  if (child == 0) {
    ::close(ends[0]);
    // The child leaves by _exit, so the parent's exit handlers and stdio buffers do not run a
    // second time.
    const std::vector<std::uint8_t> bytes = work();
    ::_exit(WriteAll(ends[1], bytes.data(), bytes.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  // Reading ends only when the child's write end closes, which is why the parent closed its own
  // copy just before.
  ReadAll(ends[0], result);
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "a run of the show failed";
  return {};
}

}  // namespace platform
