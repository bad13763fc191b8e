#pragma once
// The video encoder as a child process (ffmpeg for a capture): started from
// an argument vector, never through a shell, so no file name can change what
// it does; fed through two pipes that we never block on, so an encoder that
// fails, stops reading or reads in an order of its own cannot hang us; its
// stderr kept so that a failure can be told in its own words.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// An encoder that takes nothing from either pipe for this long while we have
// bytes for it has failed. Once it has said something on stderr it gets less:
// it runs at the error log level, so whatever it says is an error.
constexpr std::chrono::milliseconds EncoderStallLimit{10000};
constexpr std::chrono::milliseconds EncoderStallAfterWords{3000};
// After its input ends it finishes the file (the last frames, the mp4's index
// moved to the front): time enough for that, but not for ever, and little
// once it has said something.
constexpr std::chrono::milliseconds EncoderFinishLimit{120000};
constexpr std::chrono::milliseconds EncoderFinishAfterWords{4000};

// What a user does to have an encoder, said after a failure to start one.
extern const char* const EncoderHint;

struct EncoderProcess {
  pid_t Id = -1;
  void* System = nullptr;  // Windows: the process's handle, to wait for it
  int Video = -1;  // our ends of the pipes, non-blocking
  int Audio = -1;
  int Words = -1;  // the read end of its stderr, non-blocking
  std::string Said;      // the end of what it wrote to stderr
  bool Ended = false;    // reaped; Status is its wait status
  int Status = 0;
  std::string Failure;   // why we killed it, when we did
  // Time spent waiting for it since a pipe last took bytes.
  std::chrono::steady_clock::duration Stalled{};
};

// Starts arguments[0], searched on the PATH (on Windows first beside the
// program: NAME.exe), with stdin from /dev/null (NUL), the
// read ends of two fresh pipes as its descriptors videoFd and audioFd and a
// third pipe as its stderr. It runs in a process group of its own: Ctrl+C at
// the terminal reaches only us, and we end its input in order. Returns an
// empty text, or the failure (a program not on the PATH is named as such).
std::string StartEncoder(const std::vector<std::string>& arguments, int videoFd, int audioFd,
                         EncoderProcess& encoder);

// Offers bytes to one of the pipes without waiting and adds how many it took
// to `taken` (none when the pipe is full). Returns an empty text, or the
// failure (the encoder closed the pipe: SIGPIPE must be ignored).
std::string OfferToEncoder(EncoderProcess& encoder, int fd, const void* bytes, std::size_t count,
                           std::size_t& taken);

// Waits a fraction of a second at most for one of the named pipes to take
// bytes, keeping what the encoder says meanwhile. Returns an empty text, or
// why the encoder counts as failed: it ended, or it took nothing for the
// stall limit (it is then killed).
std::string WaitForEncoder(EncoderProcess& encoder, bool video, bool audio);

// Closes both pipes, which ends the encoder's input so that it finishes its
// file, and waits for it (killing it past the finish limit). Returns an empty
// text when it exited with status 0, else how it ended.
std::string FinishEncoder(EncoderProcess& encoder);

// The last line the encoder wrote to stderr; empty when it said nothing.
std::string EncoderLastWords(const EncoderProcess& encoder);

}  // namespace platform
