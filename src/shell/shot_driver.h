#pragma once
// The headless driver behind "--shot DIR TICK [TICK ...]": the show's start-up,
// loading and chain with the window and the real-time clock replaced. It runs
// one tick and then one frame per step, so the same data gives the same
// pixels on every machine, and after the frame that follows tick TICK
// (0 = the show's first frame, before any tick) writes DIR/TICK.png.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/rgb565.h"

namespace shell {

// The highest tick a shot may ask for: far past the show's end (19304 ticks),
// low enough that a mistyped number cannot keep the driver busy for hours.
constexpr std::uint32_t MaxShotTick = 1000000;

struct ShotRequest {
  std::string Directory;
  std::vector<std::uint32_t> Ticks;  // ascending, without repeats
};

// The arguments after "--shot". Returns an empty text, or the usage error
// naming the argument at fault and the limit: no directory, no tick, or a
// tick that is not a plain decimal number up to MaxShotTick.
std::string ParseShotArguments(const std::vector<std::string>& arguments, ShotRequest& request);

// Writes a 640 x 480 client area to path; returns an empty text or the failure.
using ShotWriter = std::string (*)(const std::string& path, const Rgb565* clientArea);

// Called after the frame that follows tick `tick`, with the 640 x 480 client
// area as the window would show it. Returns false to end the run there.
using FrameVisitor = std::function<bool(std::uint32_t tick, const Rgb565* clientArea)>;

// Runs the loaded show's chain (the first section installed) from its start,
// one tick and then one frame per step, and visits the frames that follow
// ticks first..last (both included). The ticks before first run by the fast
// run-up (shell/run_up.h), so every Random draw and every state is what a
// full run has; a stop request (when given) cuts that run-up short. From the
// first visited frame on, the visitor alone decides when to end. Returns true
// when the frame after tick last was visited.
bool RunFrameSpan(std::uint32_t first, std::uint32_t last, const FrameVisitor& visit,
                  const std::atomic<bool>* stop = nullptr);

// Runs the chain from its start and writes the requested frames, each reached
// by the fast run-up from the one before it. Returns an empty text or the
// first failure.
std::string RunShots(const ShotRequest& request, ShotWriter write);

// The driver's blit sink: keeps the client area as the window would show it,
// black bands and the newest view in lines 60..419.
void ShotSink(const Rgb565* pixels, std::int32_t lines);

}  // namespace shell
