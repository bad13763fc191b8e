#include "platform/display_choice.h"

namespace platform {

// Windows has one display system: SDL picks its own driver.
void ChooseVideoDriver() {}

std::string NoDisplayText(const std::string& sdlError) {
  return "no window can be opened" + (sdlError.empty() ? std::string() : ": " + sdlError);
}

}  // namespace platform
