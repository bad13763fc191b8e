#pragma once
// The fast run-up to a late tick, shared by "--shot", "--render", "--from" and
// the web page's section chooser: one tick and then one frame per step, as
// the headless driver runs them, so every counter, path, spark, mesh, ripple
// field and Random draw ends exactly as a run that draws every frame leaves
// it. Only the frames whose pixels reach the target frame are drawn
// (show::RasteriseFrames): the target frame and the few before it (the
// tunnel's faces leave a pixel uncovered now and then, which keeps the frame
// before's), and the last frame of every section on the way, as a section may
// leave pixels that the next one never writes (the water section never writes
// the view's last column but with its letters, which its frames draw there
// when not drawn otherwise). Every other frame writes every pixel, so
// skipping it changes no pixel after it.
#include <cstdint>
#include <functional>

namespace shell {

// Asked between steps: true ends the run-up early (a key, the close box, a
// stop signal while it runs).
using StopWanted = std::function<bool()>;
constexpr std::uint32_t StopCheckSteps = 256;

// Runs the steps after tick `from` (whose frame has run) up to tick `to`, so
// TickCount ends at `to` and the frame after `to` is drawn. stop, when given,
// is asked after the frames of the ticks from `from` on that are multiples of
// StopCheckSteps, below `to`. Returns the tick reached: `to`, or the one it
// stopped at (whose frame may then be undrawn).
std::uint32_t RunUpFrom(std::uint32_t from, std::uint32_t to, const StopWanted& stop = {});

// The show's first frame (before any tick), then RunUpFrom(0, to, stop).
std::uint32_t RunUp(std::uint32_t to, const StopWanted& stop = {});

}  // namespace shell
