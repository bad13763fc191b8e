#pragma once
// Where the show keeps what changes while it runs: every block of memory
// whose bytes, together with the tick count, decide every later tick and
// frame. A player that jumps about in the show copies these blocks aside at
// chosen ticks and copies them back to return there.
//
// Left out on purpose: what only loading writes (pictures, textures, paths,
// tables, the letters' and the closing object's source meshes), and what a
// frame computes afresh before it reads it (the meshes' projections and
// shades, the smear windows, the sprites built per frame).
#include <cstddef>
#include <vector>

namespace show {

struct StateBlock {
  void* Bytes;
  std::size_t Size;
};

// The blocks of the loaded show, in a fixed order; called after loading (the
// ripple fields and the frame buffer exist only from then on). Atomics are
// not among them: the caller keeps the tick count and the last section's
// counter itself.
std::vector<StateBlock> MutableState();

}  // namespace show
