#include "shell/shot_driver.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "shell/clock.h"
#include "frame/frame_buffer.h"

namespace shell {

namespace {
Rgb565 ClientArea[frame::FrameWidth * frame::FrameHeight];
}

std::string ParseShotArguments(const std::vector<std::string>& arguments, ShotRequest& request) {
  if (arguments.empty()) return "no directory given";
  if (arguments[0].empty()) return "the directory is an empty name";
  if (arguments.size() < 2) return "no tick given";
  request.Directory = arguments[0];
  request.Ticks.clear();
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& text = arguments[i];
    std::uint32_t tick = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return "tick \"" + text + "\" is not a whole number from 0 to " +
                                            std::to_string(MaxShotTick);
    // Digits only: the number is read whole, or it is too large.
    if (std::from_chars(text.data(), end, tick).ec != std::errc() || tick > MaxShotTick)
      return "tick " + text + " is past " + std::to_string(MaxShotTick);
    request.Ticks.push_back(tick);
  }
  std::sort(request.Ticks.begin(), request.Ticks.end());
  request.Ticks.erase(std::unique(request.Ticks.begin(), request.Ticks.end()), request.Ticks.end());
  return {};
}

void ShotSink(const Rgb565* pixels, std::int32_t lines) {
  const std::int32_t shown = std::clamp(lines, 0, frame::ViewLines);
  Rgb565* view = ClientArea + frame::LetterboxTop * frame::FrameWidth;
  std::memcpy(view, pixels, static_cast<std::size_t>(shown) * frame::FrameWidth * sizeof(Rgb565));
  std::memset(view + shown * frame::FrameWidth, 0,
              static_cast<std::size_t>(frame::ViewLines - shown) * frame::FrameWidth * sizeof(Rgb565));
}

bool RunFrameSpan(std::uint32_t first, std::uint32_t last, const FrameVisitor& visit,
                  const std::atomic<bool>* stop) {
  std::uint32_t tick = 0;
  RunFrame();
  for (;;) {
    if (tick >= first && !visit(tick, ClientArea)) return false;
    if (tick >= last) return true;
    if (tick < first && stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    RunTicks(1);
    RunFrame();
    ++tick;
  }
}

std::string RunShots(const ShotRequest& request, ShotWriter write) {
  if (request.Ticks.empty()) return {};
  std::string failure;
  std::size_t next = 0;
  RunFrameSpan(request.Ticks.front(), request.Ticks.back(), [&](std::uint32_t tick, const Rgb565* clientArea) {
    if (tick != request.Ticks[next]) return true;
    ++next;
    failure = write(request.Directory + "/" + std::to_string(tick) + ".png", clientArea);
    return failure.empty();
  });
  return failure;
}

}  // namespace shell
