#pragma once
// The current section: the pair of handlers the clock calls, once per tick and
// once per frame. Installed by the sequencer (and the main routine before the
// clock starts); afterwards written only by tick handlers on the clock thread.

namespace show {

using Handler = void (*)();

extern Handler TickHandler;
extern Handler FrameHandler;

// Whether a frame handler draws. Every frame handler first moves the show's
// state as its frame does (paths, sparks, Random draws, the ripple fields)
// and then, only while this is true, draws and presents the view. The fast
// run-up clears it for frames whose pixels a later frame overwrites anyway;
// written by the thread that runs the frames, before it calls them.
extern bool RasteriseFrames;

}  // namespace show
