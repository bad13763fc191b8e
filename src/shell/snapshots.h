#pragma once
// Jumping about in the show: copies of its changing state (show/mutable_state.h)
// kept at chosen ticks of a headless run, and the seek that puts the show at
// any tick by restoring the last copy before it and running the few ticks
// from there headless (shell/run_up.h). The state and the frame buffer
// after a seek are exactly those "--shot TICK" leaves, as the copies come from
// the same one-tick-one-frame run and the run from a copy is that run again.
// A seek forward from where the last seek left the show (no live play since)
// runs on from there when no copy lies between.
//
// A copy keeps only the parts of the state that differ from the show's state
// before its first frame (in chunks of ChunkBytes), so most of a copy is the
// frame buffer, and in the water section the ripple fields.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/run_up.h"

namespace shell {

// A copy at every section's start and every SnapshotSpacing ticks (5 s), and
// at the show's frozen end: a seek runs at most that many ticks headless
// (the copy at a seek's own tick is not used: see SeekTo).
constexpr std::uint32_t SnapshotSpacing = 300;
constexpr std::size_t ChunkBytes = 256;

// The ticks that get a copy, ascending.
std::vector<std::uint32_t> SnapshotTicks();

// Runs the loaded show (its first section installed, ticks and frames
// enabled, nothing run yet) from its start through its frozen end, one tick
// and then one frame per step with the fast run-up's skipped drawing, and
// keeps a copy at every tick of SnapshotTicks. stop is asked as the run-up
// asks it. Returns the tick reached: the show's end, or the tick it stopped
// at (the copies up to there are kept and usable).
std::uint32_t TakeSnapshots(const StopWanted& stop = {});

// Puts the show at `tick` (at most the show's end, where it is clamped):
// TickCount is tick, the state and the frame buffer are those after the frame
// that follows tick in a run from the start. Runs on the thread that owns the
// show's state, with the clock stopped, after TakeSnapshots (one that was
// stopped early leaves a longer run-up from its last copy to later ticks).
// Returns the tick reached; before TakeSnapshots, the tick count unchanged.
std::uint32_t SeekTo(std::uint32_t tick);

// Tells the seek that the show moved on by other means (the live clock ran):
// its state is no longer a run-up's, so the next seek starts from a copy.
void ForgetSeekPosition();

// Bytes held by the copies and by the state they are kept against.
std::size_t SnapshotBytes();
std::size_t SnapshotCount();

// Drops every copy; TakeSnapshots begins with it.
void DropSnapshots();

}  // namespace shell
