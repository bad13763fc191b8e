#pragma once
// The main thread's loop while the show runs: wait for a message, end when
// the quit message comes or the last section has run its course, otherwise
// pause and handle the message.
#include "platform/window.h"

namespace shell {

struct MessagePump {
  platform::Message (*Wait)();  // the next message; Frame for a view presented
  void (*Pause)();              // the pause after each window message
  void (*EndNow)();             // a key or the close box ends the show
};

// Every view presented (at most one per display refresh) counts as a message
// for the end test: the show ends within a refresh of its last section's end
// instead of waiting for a window event. It is no window message, so it costs
// no pause.
void RunMessageLoop(const MessagePump& pump);

}  // namespace shell
