#include "show/handlers.h"

namespace show {

Handler TickHandler = nullptr;
Handler FrameHandler = nullptr;

}  // namespace show
