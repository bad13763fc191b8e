/*
 * Turns control keys into moves along the show's ticks and builds the window title. PlayerMoveFor
 * clamps the tick to ShowEndTick, looks up the eight named section starts on every call and finds
 * the section that holds the tick. Back and On keep seek and step targets within 0 and
 * ShowEndTick.
 */
#include "shell/player.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "shell/long_options.h"

namespace shell {

namespace {

using platform::Key;

std::array<std::uint32_t, 8> SectionStarts() {
  constexpr std::array<const char*, 8> names{"title", "landscape", "showtitle", "twirl",
                                             "warp",  "tunnel",    "water",     "space"};
  std::array<std::uint32_t, 8> starts{};
  // A name that SectionStartTick does not know counts as starting at tick 0.
  for (std::size_t i = 0; i < names.size(); ++i) starts[i] = SectionStartTick(names[i]).value_or(0);
  return starts;
}

// The section that tick is in: the last whose start is at or before it.
std::size_t SectionOf(const std::array<std::uint32_t, 8>& starts, std::uint32_t tick) {
  std::size_t section = 0;
  for (std::size_t i = 0; i < starts.size(); ++i)
    if (starts[i] <= tick) section = i;
  return section;
}

// This stops at 0 instead of wrapping: tick 100 minus step 300 gives 0.
std::uint32_t Back(std::uint32_t tick, std::uint32_t step) { return tick > step ? tick - step : 0; }
std::uint32_t On(std::uint32_t tick, std::uint32_t step) { return std::min(tick + step, ShowEndTick); }

}  // namespace

PlayerMove PlayerMoveFor(platform::KeyPress key, std::uint32_t tick) {
  tick = std::min(tick, ShowEndTick);
  const std::uint32_t step = key.Shift ? SmallStep : BigStep;
  const std::array<std::uint32_t, 8> starts = SectionStarts();
  const std::size_t section = SectionOf(starts, tick);
  switch (key.Name) {
    case Key::Space:
      return {PlayerAction::TogglePause, tick};
    case Key::Left:
      return {PlayerAction::Seek, Back(tick, step)};
    case Key::Right:
      return {PlayerAction::Seek, On(tick, step)};
    case Key::PageUp:
      return {PlayerAction::Seek, starts[section == 0 ? 0 : section - 1]};
    case Key::PageDown:
      // Page Down in the last section (space) does nothing and keeps the tick.
      if (section + 1 == starts.size()) return {PlayerAction::Nothing, tick};
      return {PlayerAction::Seek, starts[section + 1]};
    case Key::Home:
      return {PlayerAction::Seek, 0};
    case Key::Comma:
      return {PlayerAction::Step, Back(tick, 1)};
    case Key::Period:
      return {PlayerAction::Step, On(tick, 1)};
    case Key::Escape:
    case Key::Q:
      return {PlayerAction::End, tick};
    case Key::Other:
      break;
  }
  return {PlayerAction::Nothing, tick};
}

std::string PlayerTitle(std::uint32_t tick, bool paused) {
  // The wide product cannot overflow. Tick 5007 gives 500700 / 60 = 8345 hundredths, shown as
  // 1:23.45: 8345 / 6000 = 1 and 83 % 60 = 23.
  const std::uint64_t hundredths = std::uint64_t{tick} * 100 / 60;
  char text[96];
  std::snprintf(text, sizeof text, "Quorvane \xE2\x80\x94 %llu:%02llu.%02llu (tick %u)%s",
                static_cast<unsigned long long>(hundredths / 6000),
                static_cast<unsigned long long>(hundredths / 100 % 60),
                static_cast<unsigned long long>(hundredths % 100), tick, paused ? ", paused" : "");
  return text;
}

}  // namespace shell
