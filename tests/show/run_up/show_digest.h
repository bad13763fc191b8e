#pragma once
// A digest of everything the show carries from one frame to the next: the
// tick count and Random state, every section's counters, arrays and meshes,
// the engine's camera, light and polygon list, the ripple fields, the tree
// and grids, the installed handlers and the whole frame buffer. One line per
// part, "name hash", so two runs that differ name the part at fault.
//
// Left out: FrameCount (it counts frames drawn, which is what a run-up saves)
// and the scratch pictures a frame rebuilds before it reads them (the smeared
// logo, glow plate and message, the panels' crossfades). A mesh's projection
// is compared only where a frame may read it: the transform leaves the
// projection of a vertex behind the viewer, and all of a mesh its box test
// hides, as an earlier frame left it, and no face with such a vertex is drawn;
// the water's slots past the current word are not transformed at all.
#include <cstdint>
#include <string>

#include "frame/rgb565.h"

namespace show_digest {

std::string Digest();

// Prints, each line led by TICK: "shot HASH" (FNV-1a of the 640 x 480 client
// area), then the digest's lines.
void PrintState(std::uint32_t tick, const Rgb565* clientArea);

}  // namespace show_digest
