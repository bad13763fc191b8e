#include "frame/picture_scale.h"

#include <algorithm>

#include "frame/frame_buffer.h"

namespace frame {

std::int32_t WholeFactor(std::int32_t windowWidth, std::int32_t windowHeight) {
  return std::max(0, std::min(windowWidth / FrameWidth, windowHeight / FrameHeight));
}

PictureRect FitPicture(std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t factor) {
  PictureRect picture;
  if (factor > 0) {
    picture.Width = FrameWidth * factor;
    picture.Height = FrameHeight * factor;
  } else if (static_cast<std::int64_t>(windowWidth) * 3 >= static_cast<std::int64_t>(windowHeight) * 4) {
    picture.Height = windowHeight;
    picture.Width = windowHeight * 4 / 3;
  } else {
    picture.Width = windowWidth;
    picture.Height = windowWidth * 3 / 4;
  }
  picture.X = (windowWidth - picture.Width) / 2;
  picture.Y = (windowHeight - picture.Height) / 2;
  return picture;
}

// Both edges are placed by rounding (line 60 and line 420 of 480), so the
// view is exactly 360 * factor lines at a whole factor and never leaves the
// picture.
PictureRect ViewRect(const PictureRect& picture) {
  const auto line = [&](std::int32_t clientLine) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(clientLine) * picture.Height + FrameHeight / 2) /
                                     FrameHeight);
  };
  const std::int32_t top = line(LetterboxTop);
  const std::int32_t bottom = line(LetterboxTop + ViewLines);
  return {picture.X, picture.Y + top, picture.Width, bottom - top};
}

}  // namespace frame
