/*
 * Picks SDL's video driver from the environment, and explains a failed display open by naming
 * whatever chose the display: a user-set SDL_VIDEODRIVER first, then WAYLAND_DISPLAY, then
 * DISPLAY.
 */
#include "platform/display_choice.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {

namespace {

// An environment variable's value, empty when unset.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void ChooseVideoDriver() {
  // Normal priority: SDL_VIDEODRIVER in the environment still decides.
  if (Variable("WAYLAND_DISPLAY").empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

std::string NoDisplayText(const std::string& sdlError) {
  // The user's own driver choice wins here too, so SDL's reason is shown rather than a display
  // name.
  if (const std::string driver = Variable("SDL_VIDEODRIVER"); !driver.empty())
    return "SDL_VIDEODRIVER=" + driver + ": " + (sdlError.empty() ? "no window can be opened" : sdlError);
  if (const std::string wayland = Variable("WAYLAND_DISPLAY"); !wayland.empty())
    return "cannot open Wayland display " + wayland;
  const std::string x = Variable("DISPLAY");
  if (x.empty()) return "DISPLAY is not set";
  return "cannot open display " + x;
}

}  // namespace platform
