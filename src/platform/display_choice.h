#pragma once
// Which display the window goes to, and in words which one could not be had.
#include <string>

namespace platform {

// Before SDL starts its video. On Linux: with no Wayland display named, SDL is pointed
// at X11 alone, so that its Wayland probe (and that library's complaint about
// XDG_RUNTIME_DIR) never runs. A driver the user names in SDL_VIDEODRIVER
// wins over this choice. On Windows SDL keeps its own choice.
void ChooseVideoDriver();

// Why no display could be opened, naming the display tried: "DISPLAY is not
// set", or "cannot open display :7" (Wayland's likewise). sdlError is SDL's
// own reason, used only when the user chose the driver.
std::string NoDisplayText(const std::string& sdlError);

}  // namespace platform
