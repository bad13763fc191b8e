// Not a timing: which view pixels each frame of the show leaves as the frame
// before it left them. The fast run-up skips drawing frames whose pixels a
// later frame overwrites, so it must know the pixels that carry over. Runs
// the whole show headless twice, each time filling the frame buffer with a
// marker colour before every frame (two different markers); a pixel that
// shows its run's marker in both runs was not written by that frame. Prints
// one line per frame that leaves pixels unwritten, "tick count x0..x1 y0..y1"
// (the view's columns and lines), then the total; with a third argument
// "pixels", one line "tick x y" per such pixel instead, for intersecting the
// runs of two markers. Run from the build's data
// folder; an optional argument gives the last tick (default: the show's end).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_buffer.h"
#include "platform/cpu.h"
#include "shell/lifecycle.h"
#include "shell/shot_driver.h"

namespace {

constexpr std::int32_t ViewPixels = frame::FrameWidth * frame::ViewLines;

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t last = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 19304;
  const auto marker = static_cast<Rgb565>(argc > 2 ? std::strtoul(argv[2], nullptr, 0) : 0x0821);
  const bool pixels = argc > 3 && std::strcmp(argv[3], "pixels") == 0;
  frame::MmxAvailable = platform::MmxAvailable();
  if (std::string failure = shell::StartHeadless(shell::ShotSink); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  std::uint64_t total = 0;
  shell::RunFrameSpan(0, last, [&](std::uint32_t tick, const Rgb565* clientArea) {
    const Rgb565* view = clientArea + frame::LetterboxTop * frame::FrameWidth;
    std::int32_t count = 0, x0 = frame::FrameWidth, x1 = -1, y0 = frame::ViewLines, y1 = -1;
    for (std::int32_t p = 0; tick > 0 && p < ViewPixels; ++p) {
      if (view[p] != marker) continue;
      ++count;
      const std::int32_t x = p % frame::FrameWidth, y = p / frame::FrameWidth;
      if (pixels) std::printf("%u %d %d\n", tick, x, y);
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    if (count > 0 && !pixels) std::printf("%u %d %d..%d %d..%d\n", tick, count, x0, x1, y0, y1);
    total += static_cast<std::uint64_t>(count);
    std::fill(frame::FrameBuffer, frame::FrameBuffer + frame::FrameWidth * frame::FrameHeight, marker);
    return true;
  });
  std::printf("total %llu\n", static_cast<unsigned long long>(total));
  return 0;
}
