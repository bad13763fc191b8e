#pragma once
// The page's picture: the 640 x 480 client area as the window shows it, black
// bands and the newest view in lines 60..419. The page uploads it as it is.
#include <cstdint>

#include "frame/rgb565.h"

namespace web {

// The blit sink of the page: copies the view into the client area and marks
// it new.
void ClientAreaSink(const Rgb565* pixels, std::int32_t lines);

// Copies a whole client area (the headless driver's) and marks it new.
void SetClientArea(const Rgb565* clientArea);

const Rgb565* ClientArea();

// True once after each change of the client area.
bool TakeNewFrame();

}  // namespace web
