#pragma once
// "--controls": what each key does to the show's position, and the window's
// title that names the position. The main routine owns the clock, the window
// and the sound, and carries these moves out.
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace shell {

constexpr std::uint32_t BigStep = 300;   // ticks: Left and Right, 5 s
constexpr std::uint32_t SmallStep = 60;  // with Shift: 1 s

enum class PlayerAction {
  Nothing,      // the key does nothing
  TogglePause,  // Space
  Seek,         // to Target; paused stays paused, playing goes on from there
  Step,         // to Target, paused
  End,          // Escape, Q
};

struct PlayerMove {
  PlayerAction Action = PlayerAction::Nothing;
  std::uint32_t Target = 0;
};

// The move for a key at tick `tick` (0 to the show's end). Targets stay
// within 0 and the show's end. Page Up goes to the start of the section
// before the one tick is in (the first title's own start from inside it),
// Page Down to the start of the next one (nothing in the last). The sections
// are those "--from" names: the title, landscape, show title, twirl, warp,
// tunnel, water, space.
PlayerMove PlayerMoveFor(platform::KeyPress key, std::uint32_t tick);

// "Quorvane — 1:23.45 (tick 5010)", with ", paused" while paused; the time is
// the tick's at 60 per second, hundredths cut, not rounded.
std::string PlayerTitle(std::uint32_t tick, bool paused);

}  // namespace shell
