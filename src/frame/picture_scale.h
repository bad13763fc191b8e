#pragma once
// Where the 640 x 480 client picture sits in a larger window, and by what
// factor it is enlarged there: a whole factor (each pixel a square block) or
// the largest 4:3 rectangle the window holds. The window's renderer does the
// enlarging; these say where to.
#include <cstdint>

namespace frame {

struct PictureRect {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// The largest whole factor by which the 640 x 480 picture fits the window;
// 0 when the window is smaller than the picture.
std::int32_t WholeFactor(std::int32_t windowWidth, std::int32_t windowHeight);

// The picture's place in the window, centred: enlarged by factor, or for
// factor 0 the largest 4:3 rectangle the window holds. A whole factor must
// fit (at most WholeFactor of the window).
PictureRect FitPicture(std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t factor);

// The view's place (client lines 60..419) inside a picture placed at picture.
PictureRect ViewRect(const PictureRect& picture);

}  // namespace frame
