#include "platform/video_encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/encoder_process.h"

extern char** environ;

namespace platform {

namespace {

// Our pipe ends are moved to descriptors from here on, above the numbers the
// child gets (dup2 onto a descriptor that already has that number would leave
// its close-on-exec flag set).
constexpr int FirstHighFd = 10;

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
  ClosePipe(ends[0]);
  ClosePipe(ends[1]);
  return false;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

using Clock = std::chrono::steady_clock;

// A poll() timeout: short enough to notice the encoder's end and our stall
// limits promptly, long enough to cost nothing.
constexpr int WaitSliceMs = 100;
// A picture is about a megabyte: a pipe that holds most of one lets the
// encoder's reader take it in a few large reads.
constexpr int VideoPipeBytes = 1 << 20;

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reaps the encoder; with `block` waits until it has ended.
bool Reap(EncoderProcess& encoder, bool block) {
  if (encoder.Ended) return true;
  int status = 0;
  pid_t ended = -1;
  do {
    ended = ::waitpid(encoder.Id, &status, block ? 0 : WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended == 0) return false;
  encoder.Ended = true;
  // A child we cannot wait for (not ours any more) counts as ended: -1 is no
  // wait status.
  encoder.Status = ended < 0 ? -1 : status;
  return true;
}

}  // namespace

const char* const EncoderHint = "a capture needs ffmpeg (Debian package ffmpeg)";

void ReadWords(EncoderProcess& encoder) {
  char buffer[1024];
  while (encoder.Words >= 0) {
    const ssize_t got = ::read(encoder.Words, buffer, sizeof buffer);
    if (got > 0) {
      KeepWords(encoder, buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    ClosePipe(encoder.Words);
  }
}

std::string EndText(int status) {
  if (status == -1) return "it could not be waited for";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status)) return "it ended with exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("it was killed by signal ") + strsignal(WTERMSIG(status));
  return "it ended abnormally";
}

// Ends the encoder and everything it started (its own process group) and
// notes why.
void Kill(EncoderProcess& encoder, const std::string& why) {
  if (encoder.Ended) return;
  ::kill(-encoder.Id, SIGKILL);
  ::kill(encoder.Id, SIGKILL);
  encoder.Failure = why;
  Reap(encoder, true);
}

bool Reaped(EncoderProcess& encoder) { return Reap(encoder, false); }

void ClosePipe(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string WaitSlice(EncoderProcess& encoder, bool video, bool audio) {
  pollfd watched[3];
  nfds_t count = 0;
  if (video) watched[count++] = {encoder.Video, POLLOUT, 0};
  if (audio) watched[count++] = {encoder.Audio, POLLOUT, 0};
  if (encoder.Words >= 0) watched[count++] = {encoder.Words, POLLIN, 0};
  if (count == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(WaitSliceMs / 5));
    return {};
  }
  if (::poll(watched, count, WaitSliceMs) < 0 && errno != EINTR) return Errno("cannot wait for it");
  return {};
}

std::string StartEncoder(const std::vector<std::string>& arguments, int videoFd, int audioFd,
                         EncoderProcess& encoder) {
  encoder = EncoderProcess{};
  if (arguments.empty()) return "no encoder named";
  // An encoder that dies makes our writes fail with EPIPE instead of killing us.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string& program = arguments[0];
  int video[2] = {-1, -1};
  int audio[2] = {-1, -1};
  int words[2] = {-1, -1};
  if (!HighPipe(video) || !HighPipe(audio) || !HighPipe(words)) {
    const std::string failure = Errno("cannot make a pipe for " + program);
    for (int* ends : {video, audio, words}) {
      ClosePipe(ends[0]);
      ClosePipe(ends[1]);
    }
    return failure;
  }
  ::fcntl(video[1], F_SETPIPE_SZ, VideoPipeBytes);  // a smaller pipe only costs speed

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, video[0], videoFd);
  posix_spawn_file_actions_adddup2(&actions, audio[0], audioFd);
  posix_spawn_file_actions_adddup2(&actions, words[1], STDERR_FILENO);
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
  ClosePipe(video[0]);
  ClosePipe(audio[0]);
  ClosePipe(words[1]);
  if (failure != 0) {
    ClosePipe(video[1]);
    ClosePipe(audio[1]);
    ClosePipe(words[0]);
    if (failure == ENOENT) return program + " was not found on the PATH";
    return "cannot start " + program + ": " + std::strerror(failure);
  }
  encoder.Id = id;
  encoder.Video = video[1];
  encoder.Audio = audio[1];
  encoder.Words = words[0];
  for (const int fd : {encoder.Video, encoder.Audio, encoder.Words}) SetNonBlocking(fd);
  return {};
}

std::string OfferToEncoder(EncoderProcess& encoder, int fd, const void* bytes, std::size_t count,
                           std::size_t& taken) {
  const auto* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = ::write(fd, at, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {};
    if (written < 0) return errno == EPIPE ? "it stopped reading" : Errno("cannot write to it");
    encoder.Stalled = {};
    at += written;
    taken += static_cast<std::size_t>(written);
    count -= static_cast<std::size_t>(written);
  }
  return {};
}

}  // namespace platform
