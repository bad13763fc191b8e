/*
 * Waits for messages until a quit message or the end of the space section; Frame messages skip the
 * pause, and a key press or close also calls EndNow.
 */
#include "shell/message_loop.h"

#include "show/state.h"

namespace shell {

void RunMessageLoop(const MessagePump& pump) {
  for (;;) {
    const platform::Message message = pump.Wait();
    if (message == platform::Message::Quit) return;
    if (show::SpaceTicks.load(std::memory_order_relaxed) >= show::SpaceLength) return;
    if (message == platform::Message::Frame) continue;
    pump.Pause();
    if (message == platform::Message::KeyDown || message == platform::Message::Close) pump.EndNow();
  }
}

}  // namespace shell
