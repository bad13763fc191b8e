// "seek": seeks through the loaded show in the order given and prints, after
// each, the client area's hash and the show's state digest, one line per part
// ("TICK name hash"). "shots": the same lines for the given ticks (ascending)
// as the shot driver reaches them from the start. The same program prints
// both, so the handlers' addresses compare.
// Usage: test_seek_state seek|shots TICK..., in the data folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame_buffer.h"
#include "shell/lifecycle.h"
#include "shell/shot_driver.h"
#include "shell/snapshots.h"
#include "show_digest.h"

namespace {

Rgb565 ClientArea[frame::FrameWidth * frame::FrameHeight];

// The shot writer: the tick comes from the file name "./TICK.png".
std::string ReportShot(const std::string& path, const Rgb565* clientArea) {
  show_digest::PrintState(static_cast<std::uint32_t>(std::strtoul(path.c_str() + 2, nullptr, 10)), clientArea);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const bool seek = argc > 2 && std::strcmp(argv[1], "seek") == 0;
  if (argc < 3 || (!seek && std::strcmp(argv[1], "shots") != 0)) {
    std::fprintf(stderr, "usage: test_seek_state seek|shots TICK...\n");
    return 2;
  }
  if (std::string failure = shell::StartHeadless(seek ? nullptr : shell::ShotSink); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  if (!seek) {
    shell::ShotRequest request{".", {}};
    for (int i = 2; i < argc; ++i)
      request.Ticks.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    const std::string failure = shell::RunShots(request, ReportShot);
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    return failure.empty() ? 0 : 1;
  }
  if (shell::TakeSnapshots() != 19304u) {
    std::fprintf(stderr, "the snapshots did not reach the show's end\n");
    return 1;
  }
  std::fprintf(stderr, "%zu snapshots, %zu bytes\n", shell::SnapshotCount(), shell::SnapshotBytes());
  for (int i = 2; i < argc; ++i) {
    const std::uint32_t tick = shell::SeekTo(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    frame::LetterboxIntoClientArea(ClientArea, frame::FrameBuffer + frame::LetterboxTop * frame::FrameWidth,
                                   frame::ViewLines);
    show_digest::PrintState(tick, ClientArea);
  }
  return 0;
}
