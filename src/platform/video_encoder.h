#pragma once
// The video encoder as a child process (ffmpeg for a capture): started from
// an argument vector, never through a shell, so no file name can change what
// it does; fed through two pipes; finished by closing them.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct EncoderProcess {
  pid_t Id = -1;
  int Video = -1;  // our ends of the pipes
  int Audio = -1;
};

// Starts arguments[0], searched on the PATH, with stdin from /dev/null and
// the read ends of two fresh pipes as its descriptors videoFd and audioFd. It
// runs in a process group of its own: Ctrl+C at the terminal reaches only us,
// and we end its input in order. Returns an empty text, or the failure (a
// program not on the PATH is named as such).
std::string StartEncoder(const std::vector<std::string>& arguments, int videoFd, int audioFd,
                         EncoderProcess& encoder);

// Writes all bytes to one of the pipes. Returns an empty text, or the failure
// (the encoder gone is a broken pipe: SIGPIPE must be ignored).
std::string WriteToEncoder(int fd, const void* bytes, std::size_t count);

// Closes both pipes, which ends the encoder's input so that it finishes its
// file, and waits for it. Returns an empty text when it exited with status 0,
// else how it ended.
std::string FinishEncoder(EncoderProcess& encoder);

}  // namespace platform
