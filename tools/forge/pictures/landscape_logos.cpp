// The credit plates that glow at the edges of the landscape flight. The show
// averages each row over a sliding window of up to 10 bytes and adds the plate
// as grey light, so nothing on a plate can darken the ground behind it: the
// letters are made to saturate instead. Both lines are bold capitals whose
// stems are widened sideways, so that smeared by the widest window they still
// add well over half of full white, and their letters are spaced far enough
// apart that the smear does not close the gaps.
#include <algorithm>
#include <cmath>

#include "landscape.h"
#include "text.h"

namespace forge {

namespace {

constexpr int Width = 200, Height = 100;
constexpr int Margin = 4;  // kept dark at the plate's sides

// The largest rendering of text whose ink is no wider than width: sizes from
// size down to smallest, each with tracking and then with less of it down to
// leastTracking; the smallest size with the least tracking is kept even when
// it does not fit.
Mask LargestFitting(const std::string& text, int size, int smallest, int tracking, int leastTracking, int padding,
                    int reach, int width) {
  for (;; --size)
    for (int t = tracking; t >= leastTracking; --t) {
      Mask mask = WidenStems(RenderText("DejaVuSans-Bold.ttf", size, text, t, padding), reach);
      if (mask.Width - 2 * padding <= width || (size <= smallest && t == leastTracking)) return mask;
    }
}

}  // namespace

IndexedPicture PaintCreditPlate(const std::string& word, const std::string& line) {
  constexpr int Padding = 16;
  // The word: capitals of DejaVu Sans Bold are 0.73 of the pixel size, so
  // from 36 pixels at 48 down to no less than 20 at 28. A long word gets
  // smaller letters rather than less room between them: every credit keeps
  // the same spacing, which the smear needs to keep its letters apart.
  const Mask letters = LargestFitting(word, 48, 28, 4, 4, Padding, 1, Width - 20);
  // The line under it: capitals of 12 to 14 pixels, never closer than 2
  // pixels apart.
  const Mask small = LargestFitting(line, 19, 16, 4, 2, 4, 1, Width - 2 * Margin);
  // The glow is kept faint: over bright grass it would lift the ground around
  // the letters nearly to their white and take their contrast away.
  const Mask glow = Blur(letters, 9);
  const Mask soft = Blur(letters, 1);
  const int lx = (Width - letters.Width) / 2, ly = 36 - letters.Height / 2;
  const int sx = (Width - small.Width) / 2, sy = 81 - small.Height / 2;
  IndexedPicture plate;
  plate.Width = Width;
  plate.Height = Height;
  plate.Indices.resize(std::size_t(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // Grey light: both lines at full white, the word's glow dimmer around it.
      const float level =
          std::max({std::min(1.f, soft.At(x - lx, y - ly) * 1.2f), glow.At(x - lx, y - ly) * 0.25f,
                    std::min(1.f, small.At(x - sx, y - sy) * 1.2f)});
      const float edge = std::min({x, y, Width - 1 - x, Height - 1 - y}) / float(Margin);
      plate.Indices[std::size_t(y) * Width + x] = std::uint8_t(std::lround(255 * level * std::min(1.f, edge)));
    }
  for (int c = 0; c < 256; ++c)
    for (int ch = 0; ch < 3; ++ch) plate.Palette[c * 3 + ch] = std::uint8_t(c);
  return plate;
}

}  // namespace forge
