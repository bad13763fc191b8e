#include "platform/window_icon.h"

namespace platform {

// SDL gives a window the first icon resource of its executable, as Explorer
// shows it: nothing to add here.
WindowIconPixels WindowIcon() { return {}; }

}  // namespace platform
