// The closing words. The show smears each line of them sideways by up to ten
// pixels every frame (a running average along the line), so they are set as
// large as the picture's lines allow, with stems thickened sideways and wide
// gaps between the letters: a smeared stem keeps most of its weight and the
// gaps stay darker than the strokes.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "space.h"
#include "text.h"

namespace forge {

namespace {

constexpr char Words[] = "THANKS FOR WATCHING";
constexpr int Thicken = 1;  // pixels added to each side of every stem
constexpr int Tracking = 4 + 2 * Thicken;
constexpr int Padding = 2;

Mask SetWords(int size) { return WidenStems(RenderText("DejaVuSans-Bold.ttf", size, Words, Tracking, Padding), Thicken); }

}  // namespace

IndexedPicture PaintMessage() {
  // The largest size that fits the picture's first 29 lines (the show draws
  // no more of it) and its width.
  int size = 30;
  Mask words = SetWords(size);
  while (words.Width > MessageWidth || words.Height > MessageHeight - 1) {
    if (--size < 10) throw std::runtime_error("the closing message does not fit its picture");
    words = SetWords(size);
  }
  const Mask glow = Blur(words, 3);
  IndexedPicture picture;
  picture.Width = MessageWidth;
  picture.Height = MessageHeight;
  picture.Indices.assign(std::size_t(MessageWidth) * MessageHeight, 0);
  for (int i = 0; i < 256; ++i)
    for (int ch = 0; ch < 3; ++ch) picture.Palette[std::size_t(i) * 3 + ch] = std::uint8_t(i);
  const int left = (MessageWidth - words.Width) / 2, top = (MessageHeight - 1 - words.Height) / 2;
  for (int y = 0; y < words.Height; ++y)
    for (int x = 0; x < words.Width; ++x) {
      const float level = std::min(1.f, words.At(x, y) + glow.At(x, y) * 0.3f);
      picture.Indices[std::size_t(top + y) * MessageWidth + left + x] = std::uint8_t(std::lround(level * 255));
    }
  return picture;
}

}  // namespace forge
