/*
 * Storage: both handlers start null; frames draw until told otherwise.
 */
#include "show/handlers.h"

namespace show {

Handler TickHandler = nullptr;
Handler FrameHandler = nullptr;
bool RasteriseFrames = true;

}  // namespace show
