#pragma once
// Keeps libraries below SDL quiet on Linux: while a QuietStderr lives, whatever is
// written to file descriptor 2 goes to /dev/null. The audio back ends (ALSA,
// JACK, PulseAudio) print their own complaints there when no audio device
// exists; the program says what matters in one line of its own.
namespace platform {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int Saved = -1;  // the real stderr while silenced, or -1 when silencing failed
};

}  // namespace platform
