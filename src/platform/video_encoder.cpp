#include "platform/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

// Our pipe ends are moved to descriptors from here on, above the numbers the
// child gets (dup2 onto a descriptor that already has that number would leave
// its close-on-exec flag set).
constexpr int FirstHighFd = 10;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A close-on-exec copy at FirstHighFd or above; the original is closed.
int MoveHigh(int fd) {
  const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, FirstHighFd);
  ::close(fd);
  return high;
}

// Both ends of a pipe, close-on-exec, at high descriptors.
bool HighPipe(int ends[2]) {
  int made[2];
  if (::pipe2(made, O_CLOEXEC) != 0) return false;
  ends[0] = MoveHigh(made[0]);
  ends[1] = MoveHigh(made[1]);
  if (ends[0] >= 0 && ends[1] >= 0) return true;
  CloseFd(ends[0]);
  CloseFd(ends[1]);
  return false;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string StartEncoder(const std::vector<std::string>& arguments, int videoFd, int audioFd,
                         EncoderProcess& encoder) {
  encoder = EncoderProcess{};
  if (arguments.empty()) return "no encoder named";
  const std::string& program = arguments[0];
  int video[2] = {-1, -1};
  int audio[2] = {-1, -1};
  if (!HighPipe(video)) return Errno("cannot make a pipe for " + program);
  if (!HighPipe(audio)) {
    CloseFd(video[0]);
    CloseFd(video[1]);
    return Errno("cannot make a pipe for " + program);
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, video[0], videoFd);
  posix_spawn_file_actions_adddup2(&actions, audio[0], audioFd);
  // The child starts with no signal blocked (we block the stop signals for
  // our watcher thread) and with SIGPIPE at its default (we ignore it).
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t id = -1;
  const int failure = posix_spawnp(&id, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  CloseFd(video[0]);
  CloseFd(audio[0]);
  if (failure != 0) {
    CloseFd(video[1]);
    CloseFd(audio[1]);
    if (failure == ENOENT) return program + " was not found on the PATH";
    return "cannot start " + program + ": " + std::strerror(failure);
  }
  encoder.Id = id;
  encoder.Video = video[1];
  encoder.Audio = audio[1];
  return {};
}

std::string WriteToEncoder(int fd, const void* bytes, std::size_t count) {
  const auto* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = ::write(fd, at, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno == EPIPE ? "the encoder stopped reading" : Errno("cannot write to the encoder");
    at += written;
    count -= static_cast<std::size_t>(written);
  }
  return {};
}

std::string FinishEncoder(EncoderProcess& encoder) {
  CloseFd(encoder.Video);
  CloseFd(encoder.Audio);
  if (encoder.Id < 0) return "the encoder was not started";
  int status = 0;
  pid_t ended = -1;
  do {
    ended = ::waitpid(encoder.Id, &status, 0);
  } while (ended < 0 && errno == EINTR);
  encoder.Id = -1;
  if (ended < 0) return Errno("cannot wait for the encoder");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status)) return "it ended with exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("it was killed by signal ") + strsignal(WTERMSIG(status));
  return "it ended abnormally";
}

}  // namespace platform
