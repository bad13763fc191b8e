#pragma once
// "--render FILE": the show captured headless into a video with sound through
// ffmpeg, one frame per tick at 60 frames per second.
#include "shell/data_folder.h"
#include "shell/long_options.h"

namespace shell {

// Runs the capture the options ask for and returns the program's exit code:
// 0 done, 2 usage error, 6 start-up or encoder failure, 128 + the signal's
// number when a stop signal ended it early (the file then holds what was
// captured up to there). The data is read from data.
int RunRenderMode(const LongOptions& options, const DataFolder& data);

}  // namespace shell
