// quorvane-soundprobe: opens the audio output the way the show does and
// closes it again. Exit 0 when it opened; 1 with the reason on stdout when it
// did not (the audio libraries' own chatter goes to stderr, which the caller
// may discard).
#include <cstdio>

#include "platform/sound.h"

int main() {
  platform::SoundStartup();
  const bool opened = platform::SoundInit() && platform::SoundStartBackgroundPlay(0);
  if (!opened) std::printf("%s\n", platform::SoundErrorMessage(platform::SoundLastError()));
  platform::SoundClose();
  return opened ? 0 : 1;
}
