#include "platform/module_playback.h"

#include <algorithm>
#include <libopenmpt/libopenmpt.hpp>
#include <vector>

namespace platform {

void ApplyPlaybackSettings(openmpt::module& module) {
  module.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, StereoSeparationPercent);
}

// The mixer runs hundreds of times faster than real time: the whole song
// drops in well under a second. A skip past the song's first pass (a start
// far beyond the show's end) would render every repeat: the song starts
// again from its first order when it loops, so such a skip starts the song
// over and drops only the remainder of the last pass. Within the first pass
// the drop stays exact to the sample.
void DropFrames(openmpt::module& module, std::int32_t sampleRate, std::uint64_t frames) {
  const auto pass = static_cast<std::uint64_t>(module.get_duration_seconds() * sampleRate);
  if (pass > 0 && frames >= pass) {
    frames %= pass;
    module.set_position_seconds(0.0);
  }
  constexpr std::size_t Chunk = 4096;
  std::vector<std::int16_t> scratch(2 * Chunk);
  while (frames > 0) {
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(frames, Chunk));
    const std::size_t done = module.read_interleaved_stereo(sampleRate, step, scratch.data());
    if (done == 0) return;
    frames -= done;
  }
}

}  // namespace platform
