#pragma once
// How the show plays its module, live and in captures alike: the stereo
// width, and a start at an exact sample of the song.
#include <cstdint>

namespace openmpt {
class module;
}

namespace platform {

// The module's channels are panned hard left and right (the format's own
// layout); mixing each side half into the other is easier on headphones.
constexpr std::int32_t StereoSeparationPercent = 50;

void ApplyPlaybackSettings(openmpt::module& module);

// Renders and drops the first `frames` stereo samples at `sampleRate`: the
// module then stands exactly where a run from its start stands after them,
// with every note that sounds across that point. (A seek by time lands on a
// row boundary and starts no note that began before it.)
void DropFrames(openmpt::module& module, std::int32_t sampleRate, std::uint64_t frames);

}  // namespace platform
