/*
 * Median-cut quantisation of a float canvas into an 8-bit palette picture. All pixels start as
 * 0..255 triples in one box; Quantise keeps splitting the box of largest spread at the median of
 * its widest channel until the palette is full. Each box's rounded mean becomes an entry, and
 * every pixel then takes the nearest entry by a weighted squared distance, optionally with its
 * error passed on to later pixels.
 */
#include "space_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace forge {

namespace {

using Rgb = std::array<int, 3>;  // 0..255 per channel

// Clamping before scaling sends overbright values such as 1.3 to 255 and negatives to 0.
Rgb ToRgb(const Colour& c) {
  auto channel = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return {channel(c.R), channel(c.G), channel(c.B)};
}

struct Box {
  std::vector<Rgb> Colours;
  int WidestChannel() const {
    int best = 0, bestRange = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (const Rgb& c : Colours) {
        lo = std::min(lo, c[ch]);
        hi = std::max(hi, c[ch]);
      }
      if (hi - lo > bestRange) {
        bestRange = hi - lo;
        best = ch;
      }
    }
    // Returns -1 when no channel varies, so a box of identical colours has no split channel; an
    // empty box also gives -1, since its hi - lo is -255.
    return bestRange <= 0 ? -1 : best;
  }
  int Range() const {
    const int ch = WidestChannel();
    if (ch < 0) return 0;
    auto [lo, hi] = std::minmax_element(Colours.begin(), Colours.end(),
                                        [ch](const Rgb& a, const Rgb& b) { return a[ch] < b[ch]; });
    return (*hi)[ch] - (*lo)[ch];
  }
};

// Adding n / 2 before dividing rounds to nearest; the box must not be empty, so the canvas must
// have at least one pixel.
Rgb Mean(const Box& box) {
  std::array<long, 3> sum{};
  for (const Rgb& c : box.Colours)
    for (int ch = 0; ch < 3; ++ch) sum[ch] += c[ch];
  const long n = long(box.Colours.size());
  return {int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)};
}

}  // namespace

IndexedPicture Quantise(const Canvas& canvas, bool keepBlackZero, bool diffuse) {
  // With black kept, 255 cut entries plus the black one fill all 256.
  const int entries = keepBlackZero ? 255 : 256;
  std::vector<Box> boxes(1);
  boxes[0].Colours.reserve(canvas.Pixels.size());
  for (const Colour& c : canvas.Pixels) boxes[0].Colours.push_back(ToRgb(c));
  // Split the box with the widest spread at the median of its widest channel
  // until the palette is full or nothing is left to split.
  while (int(boxes.size()) < entries) {
    // For gradients the spread is weighed by how many pixels share it: the
    // entries go to the broad washes of colour rather than to a few bright
    // points, whose spread is wide but whose pixels are few.
    int pick = -1;
    double widest = 0;
    for (int i = 0; i < int(boxes.size()); ++i) {
      const int range = boxes[i].Range();
      const double weight = diffuse ? std::sqrt(double(boxes[i].Colours.size())) : 1.0;
      // A box of one colour or range 0 never beats widest's start of 0, so when only such boxes
      // remain pick stays -1 and the palette ends short.
      if (range * weight > widest && boxes[i].Colours.size() > 1) {
        widest = range * weight;
        pick = i;
      }
    }
    if (pick < 0) break;
    Box& box = boxes[pick];
    const int ch = box.WidestChannel();
    // The upper half takes the larger share: 5 colours split into 2 below and 3 above, so both
    // halves are non-empty.
    const auto middle = box.Colours.begin() + std::ptrdiff_t(box.Colours.size() / 2);
    std::nth_element(box.Colours.begin(), middle, box.Colours.end(),
                     [ch](const Rgb& a, const Rgb& b) { return a[ch] < b[ch]; });
    Box upper;
    // The upper half must be copied before the erase removes it from box.
    upper.Colours.assign(middle, box.Colours.end());
    box.Colours.erase(middle, box.Colours.end());
    // Pushing last matters: it may reallocate boxes and invalidate the reference box.
    boxes.push_back(std::move(upper));
  }

  std::vector<Rgb> palette;
  if (keepBlackZero) palette.push_back({0, 0, 0});
  for (const Box& box : boxes) palette.push_back(Mean(box));

  IndexedPicture picture;
  picture.Width = canvas.Width;
  picture.Height = canvas.Height;
  for (std::size_t i = 0; i < palette.size(); ++i)
    for (int ch = 0; ch < 3; ++ch) picture.Palette[i * 3 + ch] = std::uint8_t(palette[i][ch]);
  picture.Indices.resize(canvas.Pixels.size());
  // Errors carried to the pixels not yet placed, in 8-bit channel units.
  std::vector<std::array<float, 3>> carried(diffuse ? canvas.Pixels.size() : 0);
  for (std::size_t p = 0; p < canvas.Pixels.size(); ++p) {
    Rgb c = ToRgb(canvas.Pixels[p]);
    if (diffuse)
      for (int ch = 0; ch < 3; ++ch) c[ch] = std::clamp(int(std::lround(c[ch] + carried[p][ch])), 0, 255);
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < int(palette.size()); ++i) {
      const int dr = c[0] - palette[i][0], dg = c[1] - palette[i][1], db = c[2] - palette[i][2];
      // Green weighs most and blue least: a difference of 10 in green costs 400, in blue 200.
      const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    picture.Indices[p] = std::uint8_t(best);
    if (!diffuse) continue;
    const int x = int(p % std::size_t(canvas.Width)), y = int(p / std::size_t(canvas.Width));
    auto pass = [&](int dx, int dy, float weight, int ch, float error) {
      // dy is never negative, so only the left, right and bottom edges need checks; error past
      // them is dropped.
      if (x + dx < 0 || x + dx >= canvas.Width || y + dy >= canvas.Height) return;
      carried[std::size_t(y + dy) * std::size_t(canvas.Width) + std::size_t(x + dx)][ch] += error * weight;
    };
    for (int ch = 0; ch < 3; ++ch) {
      // The error is taken from the colour after its carried share and clamping, so the clamped
      // part is not passed on.
      const float error = float(c[ch] - palette[std::size_t(best)][ch]);
      pass(1, 0, 7 / 16.f, ch, error);
      pass(-1, 1, 3 / 16.f, ch, error);
      pass(0, 1, 5 / 16.f, ch, error);
      pass(1, 1, 1 / 16.f, ch, error);
    }
  }
  return picture;
}

}  // namespace forge
