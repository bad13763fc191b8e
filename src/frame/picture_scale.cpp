#include "frame/picture_scale.h"

#include <algorithm>
#include <cstring>

#include "frame/frame_buffer.h"

namespace frame {

namespace {

// A source coordinate in 16.16 fixed point for target pixel i: the target
// pixel's centre, (i + 1/2) * source / target, less half a source pixel, kept
// inside the source. Split into the left (or upper) neighbour and its
// partner's weight, 0..256, so that the last pixel pairs with its left
// neighbour at full weight and no read goes past the source.
struct Sample {
  std::int32_t Index;
  std::uint32_t Weight;
};

Sample SampleAt(std::int64_t i, std::int32_t source, std::int32_t target) {
  const std::int64_t centre = ((2 * i + 1) * source * 65536) / (2 * static_cast<std::int64_t>(target)) - 32768;
  const std::int64_t last = static_cast<std::int64_t>(source - 1) << 16;
  const std::int64_t at = std::clamp<std::int64_t>(centre, 0, last);
  if (at == last) return {source - 2, 256};
  return {static_cast<std::int32_t>(at >> 16), static_cast<std::uint32_t>((at >> 8) & 255)};
}

// a * (256 - w) + b * w, over 256, for each byte of the two pixels. The bytes
// are taken two at a time, in the lanes 0x00FF00FF and 0xFF00FF00 shifted
// down: each lane's sum is at most 255 * 256 and stays inside its 16 bits.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t low = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8;
  const std::uint32_t high = ((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w;
  return (low & 0x00FF00FFu) | (high & 0xFF00FF00u);
}

}  // namespace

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

void ScaleWhole(const std::uint32_t* source, std::int32_t width, std::int32_t height, std::int32_t sourcePitch,
                std::uint32_t* destination, std::int32_t destinationPitch, std::int32_t factor) {
  const std::size_t lineBytes = static_cast<std::size_t>(width) * factor * sizeof(std::uint32_t);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint32_t* in = source + static_cast<std::ptrdiff_t>(y) * sourcePitch;
    std::uint32_t* first = destination + static_cast<std::ptrdiff_t>(y) * factor * destinationPitch;
    // The first of the factor lines is built pixel by pixel; the others are
    // copies of it.
    std::uint32_t* out = first;
    if (factor == 2) {
      for (std::int32_t x = 0; x < width; ++x, out += 2) out[0] = out[1] = in[x];
    } else {
      for (std::int32_t x = 0; x < width; ++x, out += factor) std::fill_n(out, factor, in[x]);
    }
    for (std::int32_t k = 1; k < factor; ++k) std::memcpy(first + static_cast<std::ptrdiff_t>(k) * destinationPitch, first, lineBytes);
  }
}

// Separable: each target line first blends its two source lines into
// rowBuffer (640 pixels, fewer than the target's), then blends neighbours in
// that line for each target pixel. Target lines that sample the same source
// lines with the same weight are copies of the line before.
void ScaleLinear(const std::uint32_t* source, std::int32_t width, std::int32_t height, std::int32_t sourcePitch,
                 std::uint32_t* destination, std::int32_t targetWidth, std::int32_t targetHeight,
                 std::int32_t destinationPitch, std::uint32_t* rowBuffer, std::int32_t* columnIndex,
                 std::uint32_t* columnWeight) {
  if (width < 2 || height < 2 || targetWidth <= 0 || targetHeight <= 0) return;
  for (std::int32_t x = 0; x < targetWidth; ++x) {
    const Sample column = SampleAt(x, width, targetWidth);
    columnIndex[x] = column.Index;
    columnWeight[x] = column.Weight;
  }
  Sample previous{-1, 0};
  for (std::int32_t y = 0; y < targetHeight; ++y) {
    std::uint32_t* out = destination + static_cast<std::ptrdiff_t>(y) * destinationPitch;
    const Sample line = SampleAt(y, height, targetHeight);
    if (y > 0 && line.Index == previous.Index && line.Weight == previous.Weight) {
      std::memcpy(out, out - destinationPitch, static_cast<std::size_t>(targetWidth) * sizeof(std::uint32_t));
      continue;
    }
    previous = line;
    const std::uint32_t* upper = source + static_cast<std::ptrdiff_t>(line.Index) * sourcePitch;
    const std::uint32_t* lower = upper + sourcePitch;
    for (std::int32_t x = 0; x < width; ++x) rowBuffer[x] = Blend(upper[x], lower[x], line.Weight);
    for (std::int32_t x = 0; x < targetWidth; ++x) {
      const std::int32_t i = columnIndex[x];
      out[x] = Blend(rowBuffer[i], rowBuffer[i + 1], columnWeight[x]);
    }
  }
}

}  // namespace frame
