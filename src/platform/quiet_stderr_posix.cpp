/*
 * Points descriptor 2 at /dev/null for a QuietStderr's life, keeping a duplicate of the real one
 * to put back.
 */
#include "platform/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

QuietStderr::QuietStderr() {
  // Buffered text goes out first, to where it was meant.
  std::fflush(stderr);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  Saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (Saved >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
    ::close(Saved);
    Saved = -1;
  }
  ::close(null);
}

QuietStderr::~QuietStderr() {
  if (Saved < 0) return;
  std::fflush(stderr);
  ::dup2(Saved, STDERR_FILENO);
  ::close(Saved);
}

}  // namespace platform
