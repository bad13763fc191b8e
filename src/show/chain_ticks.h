#pragma once
// Where each section of the chain begins on the show's tick count: the first
// tick after which its frame handler draws. Derived from the sections' own
// lengths and fade steps, so the chain's handlers stay the one place that
// decides; the fast run-up needs the places to know which frames end a
// section (those may leave pixels that the next section never writes).
#include <array>
#include <cstdint>

#include "show/state.h"

namespace show {

namespace chain_detail {
// Ticks until a fade of `step` per tick reaches `end`.
constexpr std::uint32_t FadeTicks(std::int32_t end, std::int32_t step) {
  return static_cast<std::uint32_t>((end + step - 1) / step);
}
constexpr std::array<std::uint32_t, 9> SectionTicks{
    FadeTicks(GroupTitleEnd, 3), FadeTicks(LandscapeFadeEnd, 3), LandscapeLength, FadeTicks(ShowTitleEnd, 4),
    FadeTicks(WhiteFadeEnd, 4),  TwirlLength,                   WarpLength,      TunnelLength,
    WaterLength};
constexpr std::array<std::uint32_t, 10> Starts() {
  std::array<std::uint32_t, 10> starts{};
  for (std::size_t i = 0; i < SectionTicks.size(); ++i) starts[i + 1] = starts[i] + SectionTicks[i];
  return starts;
}
}  // namespace chain_detail

// Group title, landscape fade, landscape, show title, white fade, twirl, grid
// warp, tunnel, water, space.
constexpr std::array<std::uint32_t, 10> SectionFirstTicks = chain_detail::Starts();

// The tick at which the last section stands still: the show's frozen end.
constexpr std::uint32_t ShowEndTick = SectionFirstTicks.back() + SpaceLength;
static_assert(ShowEndTick == 19304);

// True when the frame after tick `tick` is the last its section draws.
constexpr bool EndsSection(std::uint32_t tick) {
  for (std::size_t i = 1; i < SectionFirstTicks.size(); ++i)
    if (SectionFirstTicks[i] == tick + 1) return true;
  return false;
}

}  // namespace show
