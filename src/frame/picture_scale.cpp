#include "frame/picture_scale.h"

#include <algorithm>
#include <bit>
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

// Four pixels as eight 16-bit lanes, each lane two bytes of a pixel.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using Pixels = std::uint32_t __attribute__((vector_size(16)));

// a * (256 - w) + b * w, over 256, for each byte of four pixels. The low and
// the high byte of each lane are weighted apart: a lane's sum is at most
// 255 * 256 and stays inside its 16 bits, so no byte spills into the next.
inline Lanes Blend(Lanes a, Lanes b, Lanes w) {
  const Lanes v = 256 - w;
  const Lanes low = ((a & 0xFF) * v + (b & 0xFF) * w) >> 8;
  const Lanes high = ((a >> 8) * v + (b >> 8) * w) & 0xFF00;
  return low | high;
}

inline Lanes AsLanes(Pixels p) { return std::bit_cast<Lanes>(p); }

// The same for one pixel (the ends of lines that are no multiple of four).
inline std::uint32_t BlendOne(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const Lanes out = Blend(AsLanes(Pixels{a}), AsLanes(Pixels{b}), Lanes{} + static_cast<std::uint16_t>(w));
  return std::bit_cast<Pixels>(out)[0];
}

// One source line resampled across into line (targetWidth pixels), four
// target pixels at a time: their left and right source pixels gathered, the
// weights read as they are stored, two lanes per pixel.
void ResampleLine(const std::uint32_t* in, std::uint32_t* line, std::int32_t targetWidth,
                  const LinearScaleWork& work) {
  const std::int32_t* index = work.ColumnIndex.data();
  const std::uint16_t* weight = work.ColumnWeight.data();
  std::int32_t x = 0;
  for (; x + 4 <= targetWidth; x += 4) {
    const Pixels left{in[index[x]], in[index[x + 1]], in[index[x + 2]], in[index[x + 3]]};
    const Pixels right{in[index[x] + 1], in[index[x + 1] + 1], in[index[x + 2] + 1], in[index[x + 3] + 1]};
    Lanes w;
    std::memcpy(&w, weight + 2 * x, sizeof w);
    const Lanes out = Blend(AsLanes(left), AsLanes(right), w);
    std::memcpy(line + x, &out, sizeof out);
  }
  for (; x < targetWidth; ++x) line[x] = BlendOne(in[index[x]], in[index[x] + 1], weight[2 * x]);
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
    if (factor == 2) {
      // Four pixels in, eight out: each doubled by one shuffle per half.
      std::int32_t x = 0;
      for (; x + 4 <= width; x += 4) {
        Pixels p;
        std::memcpy(&p, in + x, sizeof p);
        const Pixels left = __builtin_shufflevector(p, p, 0, 0, 1, 1);
        const Pixels right = __builtin_shufflevector(p, p, 2, 2, 3, 3);
        std::memcpy(first + 2 * x, &left, sizeof left);
        std::memcpy(first + 2 * x + 4, &right, sizeof right);
      }
      for (; x < width; ++x) first[2 * x] = first[2 * x + 1] = in[x];
    } else {
      std::uint32_t* out = first;
      for (std::int32_t x = 0; x < width; ++x, out += factor) std::fill_n(out, factor, in[x]);
    }
    for (std::int32_t k = 1; k < factor; ++k) std::memcpy(first + static_cast<std::ptrdiff_t>(k) * destinationPitch, first, lineBytes);
  }
}

// Separable: source lines are resampled across once each (into Upper and
// Lower, which move down together), and each target line blends the two
// resampled lines it falls between with one weight, four pixels at a time.
void ScaleLinear(const std::uint32_t* source, std::int32_t width, std::int32_t height, std::int32_t sourcePitch,
                 std::uint32_t* destination, std::int32_t targetWidth, std::int32_t targetHeight,
                 std::int32_t destinationPitch, LinearScaleWork& work) {
  if (width < 2 || height < 2 || targetWidth < 2 || targetHeight < 2) return;
  const auto columns = static_cast<std::size_t>(targetWidth);
  work.ColumnIndex.resize(columns);
  work.ColumnWeight.resize(2 * columns);
  work.Upper.resize(columns);
  work.Lower.resize(columns);
  for (std::int32_t x = 0; x < targetWidth; ++x) {
    const Sample column = SampleAt(x, width, targetWidth);
    work.ColumnIndex[x] = column.Index;
    work.ColumnWeight[2 * x] = work.ColumnWeight[2 * x + 1] = static_cast<std::uint16_t>(column.Weight);
  }
  std::int32_t upperLine = -1;  // the source line in Upper; Lower holds the one below it
  for (std::int32_t y = 0; y < targetHeight; ++y) {
    const Sample line = SampleAt(y, height, targetHeight);
    if (line.Index != upperLine) {
      if (upperLine >= 0 && line.Index == upperLine + 1) {
        work.Upper.swap(work.Lower);
      } else {
        ResampleLine(source + static_cast<std::ptrdiff_t>(line.Index) * sourcePitch, work.Upper.data(),
                     targetWidth, work);
      }
      ResampleLine(source + static_cast<std::ptrdiff_t>(line.Index + 1) * sourcePitch, work.Lower.data(),
                   targetWidth, work);
      upperLine = line.Index;
    }
    const std::uint32_t* upper = work.Upper.data();
    const std::uint32_t* lower = work.Lower.data();
    std::uint32_t* out = destination + static_cast<std::ptrdiff_t>(y) * destinationPitch;
    const Lanes w = Lanes{} + static_cast<std::uint16_t>(line.Weight);
    std::int32_t x = 0;
    for (; x + 4 <= targetWidth; x += 4) {
      Lanes a, b;
      std::memcpy(&a, upper + x, sizeof a);
      std::memcpy(&b, lower + x, sizeof b);
      const Lanes blended = Blend(a, b, w);
      std::memcpy(out + x, &blended, sizeof blended);
    }
    for (; x < targetWidth; ++x) out[x] = BlendOne(upper[x], lower[x], line.Weight);
  }
}

}  // namespace frame
