#pragma once
// "--render FILE": the show captured headless into a video with sound through
// ffmpeg, one frame per tick at 60 frames per second.
#include "shell/long_options.h"

namespace shell {

// Runs the capture the options ask for and returns the program's exit code:
// 0 done, 2 usage error, 6 start-up or encoder failure, 128 + the signal's
// number when a stop signal ended it early (the file then holds what was
// captured up to there).
int RunRenderMode(const LongOptions& options);

}  // namespace shell
