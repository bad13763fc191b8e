#pragma once
// The window's icon, given to the window system when the window is created,
// so that a taskbar shows the menu entry's picture.
#include <cstdint>

namespace platform {

struct WindowIconPixels {
  std::int32_t Size = 0;  // Size x Size pixels; 0: the window keeps the system's choice
  const std::uint8_t* Rgba = nullptr;  // red, green, blue, alpha bytes, row after row
};

// Provided by the program's build: the forge's icon, or none where the
// executable carries an icon of its own.
WindowIconPixels WindowIcon();

}  // namespace platform
