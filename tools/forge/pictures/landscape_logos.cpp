// The credit plates that glow at the edges of the landscape flight. The show
// averages each row over a sliding window of up to 10 bytes before it adds the
// plate as grey light, so the letters are bold and broad: smeared sideways
// they still read.
#include <algorithm>
#include <cmath>

#include "landscape.h"
#include "text.h"

namespace forge {

IndexedPicture PaintCreditPlate(const std::string& word, const std::string& line) {
  constexpr int Width = 200, Height = 100;
  constexpr int Padding = 16;
  int size = 48;
  Mask letters = RenderText("DejaVuSans-Bold.ttf", size, word, 3, Padding);
  while (letters.Width - 2 * Padding > Width - 20 && size > 20)
    letters = RenderText("DejaVuSans-Bold.ttf", size -= 2, word, 3, Padding);
  const Mask small = RenderText("DejaVuSans.ttf", 15, line, 3, 8);
  const Mask glow = Blur(letters, 9);
  const Mask soft = Blur(letters, 1);
  const Mask smallSoft = Blur(small, 1);
  const int lx = (Width - letters.Width) / 2, ly = 38 - letters.Height / 2;
  const int sx = (Width - small.Width) / 2, sy = 78 - small.Height / 2;
  IndexedPicture plate;
  plate.Width = Width;
  plate.Height = Height;
  plate.Indices.resize(std::size_t(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // Grey light: the letters near white, their glow and the small line dimmer.
      const float level = std::max({soft.At(x - lx, y - ly) * 0.92f, glow.At(x - lx, y - ly) * 0.55f,
                                    smallSoft.At(x - sx, y - sy) * 0.7f});
      const float edge = std::min({x, y, Width - 1 - x, Height - 1 - y}) / 6.f;
      plate.Indices[std::size_t(y) * Width + x] = std::uint8_t(std::lround(255 * level * std::min(1.f, edge)));
    }
  for (int c = 0; c < 256; ++c)
    for (int ch = 0; ch < 3; ++ch) plate.Palette[c * 3 + ch] = std::uint8_t(c);
  return plate;
}

}  // namespace forge
