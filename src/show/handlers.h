#pragma once
// The current section: the pair of handlers the clock calls, once per tick and
// once per frame. Installed by the sequencer (and the main routine before the
// clock starts); afterwards written only by tick handlers on the clock thread.

namespace show {

using Handler = void (*)();

extern Handler TickHandler;
extern Handler FrameHandler;

}  // namespace show
