#pragma once
// The long options ("--render", "--fullscreen", "--from", ...). They are our
// additions beside the original switches, which they cannot collide with: an
// argument that starts with "--" is ours, every other argument is left to the
// switches ("nosound", "/h", ...). "--shot" has its own parser (shot_driver.h)
// and must come first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "show/chain_ticks.h"

namespace shell {

enum class RunMode { Show, Render, Bench, Help, Version };

// The first tick after the show's end: its first frozen frame.
constexpr std::uint32_t ShowEndTick = show::ShowEndTick;
// The highest tick "--to" may name ("--from" names one of the show's, up to ShowEndTick).
constexpr std::uint32_t MaxOptionTick = 1000000;
constexpr std::int32_t MaxScale = 8;
constexpr std::int32_t MaxVideoSide = 7680;

struct LongOptions {
  RunMode Mode = RunMode::Show;
  // Presentation of the live show.
  bool Fullscreen = false;
  bool Smooth = false;    // with Fullscreen: the largest 4:3 fit instead of a whole factor
  std::int32_t Scale = 1;  // the window is Scale x 640 x 480
  bool Gentle = false;     // the clock draws at most one frame per tick and sleeps in between
  bool Controls = false;   // keys pause, seek and step instead of ending the show
  // The first tick: the live show starts there, a capture's first frame is this tick's.
  std::uint32_t From = 0;
  // "--render FILE": a video of the frames after ticks From..To (both included).
  std::string RenderFile;
  std::uint32_t To = ShowEndTick + 120;
  bool ViewOnly = false;  // the 640 x 360 view instead of the 640 x 480 client area
  std::int32_t Width = 0;   // "--size WxH"; 0 keeps the natural size
  std::int32_t Height = 0;
  // "--bench": the best of Repeat runs.
  std::int32_t Repeat = 1;
  // The arguments that are no long options, in their order: the switches read these.
  std::vector<std::string> Others;
};

// Reads every argument (the program's name excluded). Returns an empty text,
// or the usage error naming the option at fault.
std::string ParseLongOptions(const std::vector<std::string>& arguments, LongOptions& options);

// The tick a section starts at, by its name ("title", "landscape", "showtitle",
// "twirl", "warp", "tunnel", "water", "space", in any case); nothing for
// another name.
std::optional<std::uint32_t> SectionStartTick(const std::string& name);

}  // namespace shell
