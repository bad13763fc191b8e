/*
 * Checks and sorts the ticks "--shot" asks for, and runs the show headless to them. Every frame
 * the show blits goes through ShotSink into one shared client area. RunFrameSpan and RunShots step
 * the show to each wanted tick and then hand that area to a visitor or a writer.
 */
#include "shell/shot_driver.h"

#include <algorithm>
#include <charconv>

#include "shell/clock.h"
#include "shell/run_up.h"
#include "frame/frame_buffer.h"

namespace shell {

namespace {
// The only picture a visitor or a writer sees: it holds whatever the last frame blitted.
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
    // Signs, spaces and empty texts fail here, so "+5" or " 5" is refused.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return "tick \"" + text + "\" is not a whole number from 0 to " +
                                            std::to_string(MaxShotTick);
    // Digits only: the number is read whole, or it is too large.
    if (std::from_chars(text.data(), end, tick).ec != std::errc() || tick > MaxShotTick)
      return "tick " + text + " is past " + std::to_string(MaxShotTick);
    request.Ticks.push_back(tick);
  }
  // Repeats are dropped, so "9 3 9" gives 3, 9. RunShots needs ascending ticks, as RunUpFrom only
  // runs forward.
  std::sort(request.Ticks.begin(), request.Ticks.end());
  request.Ticks.erase(std::unique(request.Ticks.begin(), request.Ticks.end()), request.Ticks.end());
  return {};
}

void ShotSink(const Rgb565* pixels, std::int32_t lines) { frame::LetterboxIntoClientArea(ClientArea, pixels, lines); }

bool RunFrameSpan(std::uint32_t first, std::uint32_t last, const FrameVisitor& visit,
                  const std::atomic<bool>* stop) {
  StopWanted stopWanted;
  if (stop != nullptr) stopWanted = [stop] { return stop->load(std::memory_order_relaxed); };
  // A stopped run-up returns an earlier tick, so no frame is visited.
  if (RunUp(first, stopWanted) != first) return false;
  for (std::uint32_t tick = first;; ++tick) {
    if (!visit(tick, ClientArea)) return false;
    // Checked after the visit, so the frame after tick `last` is visited before returning true.
    if (tick >= last) return true;
    RunTicks(1);
    RunFrame();
  }
}

// Each requested frame is reached by the run-up from the one before it.
std::string RunShots(const ShotRequest& request, ShotWriter write) {
  if (request.Ticks.empty()) return {};
  std::uint32_t tick = request.Ticks.front();
  // The loop's first RunUpFrom(tick, tick) then runs no step and returns tick.
  RunUp(tick);
  for (const std::uint32_t next : request.Ticks) {
    tick = RunUpFrom(tick, next);
    std::string failure = write(request.Directory + "/" + std::to_string(tick) + ".png", ClientArea);
    if (!failure.empty()) return failure;
  }
  return {};
}

}  // namespace shell
