// The closing words. The show smears each line of them sideways by up to ten
// pixels every frame, so they are set bold and wide apart.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "space.h"
#include "text.h"

namespace forge {

namespace {
constexpr char Words[] = "THANKS FOR WATCHING  -  ORVA.";
}  // namespace

IndexedPicture PaintMessage() {
  // The largest size that fits the picture's first 29 lines (the show draws
  // no more of it).
  int size = 22;
  Mask words = RenderText("DejaVuSans-Bold.ttf", size, Words, 5, 2);
  while (words.Width > MessageWidth || words.Height > MessageHeight - 1) {
    if (--size < 10) throw std::runtime_error("the closing message does not fit its picture");
    words = RenderText("DejaVuSans-Bold.ttf", size, Words, 5, 2);
  }
  const Mask glow = Blur(words, 3);
  IndexedPicture picture;
  picture.Width = MessageWidth;
  picture.Height = MessageHeight;
  picture.Indices.assign(std::size_t(MessageWidth) * MessageHeight, 0);
  for (int i = 0; i < 256; ++i)
    for (int ch = 0; ch < 3; ++ch) picture.Palette[std::size_t(i) * 3 + ch] = std::uint8_t(i);
  const int left = (MessageWidth - words.Width) / 2, top = (MessageHeight - words.Height) / 2;
  for (int y = 0; y < words.Height; ++y)
    for (int x = 0; x < words.Width; ++x) {
      const float level = std::min(1.f, words.At(x, y) * 0.95f + glow.At(x, y) * 0.45f);
      picture.Indices[std::size_t(top + y) * MessageWidth + left + x] = std::uint8_t(std::lround(level * 255));
    }
  return picture;
}

}  // namespace forge
