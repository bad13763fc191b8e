#pragma once
// Where the 640 x 480 client picture sits in a larger window, and the two
// loops that enlarge the view into it: by a whole factor (nearest neighbour)
// or to any size with linear filtering. They work on 32-bit window pixels
// whose four channels are one byte each (the layout the window system's
// surface has on a 24- or 32-bit display), after the view was converted to it.
#include <cstdint>
#include <vector>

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

// Writes source (width x height pixels, sourcePitch pixels per line) into
// destination as factor x factor blocks: width * factor by height * factor
// pixels, destinationPitch pixels per line.
void ScaleWhole(const std::uint32_t* source, std::int32_t width, std::int32_t height, std::int32_t sourcePitch,
                std::uint32_t* destination, std::int32_t destinationPitch, std::int32_t factor);

// The filtered enlargement's work space, kept from frame to frame; sized by
// ScaleLinear (it allocates only when the target grows).
struct LinearScaleWork {
  std::vector<std::int32_t> ColumnIndex;    // per target column: its left source pixel
  std::vector<std::uint16_t> ColumnWeight;  // per target column, twice: its right pixel's weight, 0..256
  std::vector<std::uint32_t> Upper;         // two source lines, each already resampled across
  std::vector<std::uint32_t> Lower;
};

// Resamples source to targetWidth x targetHeight with linear filtering, each
// byte of a pixel on its own. Pixel centres map onto pixel centres; the
// edges repeat the source's edge pixels. Source and target need at least 2
// pixels each way.
void ScaleLinear(const std::uint32_t* source, std::int32_t width, std::int32_t height, std::int32_t sourcePitch,
                 std::uint32_t* destination, std::int32_t targetWidth, std::int32_t targetHeight,
                 std::int32_t destinationPitch, LinearScaleWork& work);

}  // namespace frame
