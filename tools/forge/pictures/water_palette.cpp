/*
 * Builds part of an indexed picture's palette by median cut. All clamped pixels of the column
 * range start in one box. The box with the highest priority is split at the median of its widest
 * channel, again and again, until there are `entries` boxes or none can be split. Each box's mean
 * colour is written to the palette from firstEntry on, and each pixel then gets the index of its
 * nearest colour. A box's Axis and Range are only valid after Measure, so both halves are measured
 * again after every split.
 */
#include "water_palette.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace forge {

namespace {

float Channel(const Colour& c, int axis) { return axis == 0 ? c.R : axis == 1 ? c.G : c.B; }

struct Box {
  std::vector<Colour> Pixels;
  int Axis = 0;
  float Range = 0;

  // Range starts at -1 so that a channel with zero spread still wins and sets Axis; for a box of
  // one colour, Range ends as 0 and Axis as 0.
  void Measure() {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const Colour& c : Pixels)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], Channel(c, a));
        hi[a] = std::max(hi[a], Channel(c, a));
      }
    Range = -1;
    for (int a = 0; a < 3; ++a)
      if (hi[a] - lo[a] > Range) {
        Range = hi[a] - lo[a];
        Axis = a;
      }
  }
  // Large boxes of many different colours are split first.
  float Priority() const { return Range * std::sqrt(float(Pixels.size())); }
};

Colour Clamp01(Colour c) { return {std::clamp(c.R, 0.f, 1.f), std::clamp(c.G, 0.f, 1.f), std::clamp(c.B, 0.f, 1.f)}; }

}  // namespace

void QuantiseColumns(const Canvas& canvas, int x0, int x1, int firstEntry, int entries, IndexedPicture& picture) {
  std::vector<Box> boxes(1);
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = x0; x < x1; ++x) boxes[0].Pixels.push_back(Clamp01(canvas.At(x, y)));
  boxes[0].Measure();
  while (int(boxes.size()) < entries) {
    auto widest = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.Priority() < b.Priority(); });
    // A box of one colour has priority 0, as does every other unsplittable box, so this stop means
    // none can split; fewer colours than `entries` may result, and the palette entries beyond them
    // are left as they were.
    if (widest->Pixels.size() < 2 || widest->Range <= 0) break;
    const int axis = widest->Axis;
    std::vector<Colour>& px = widest->Pixels;
    // The upper half takes the middle element: 5 pixels split into 2 below and 3 above, so with at
    // least 2 pixels neither half is empty.
    const auto middle = px.begin() + std::ptrdiff_t(px.size() / 2);
    std::nth_element(px.begin(), middle, px.end(),
                     [axis](const Colour& a, const Colour& b) { return Channel(a, axis) < Channel(b, axis); });
    Box upper;
    upper.Pixels.assign(middle, px.end());
    px.erase(middle, px.end());
    // Both halves are measured before the next max_element, which relies on fresh Range values.
    widest->Measure();
    upper.Measure();
    boxes.push_back(std::move(upper));
  }
  std::vector<Colour> colours;
  for (const Box& box : boxes) {
    Colour sum;
    for (const Colour& c : box.Pixels) sum = sum + c;
    colours.push_back(sum * (1.f / float(box.Pixels.size())));
  }
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::size_t entry = std::size_t(firstEntry) + i;
    // Components are already clamped to 0..1, so rounding times 255 stays within 0..255; entry i
    // fills bytes 3i..3i+2.
    picture.Palette[entry * 3 + 0] = std::uint8_t(std::lround(colours[i].R * 255));
    picture.Palette[entry * 3 + 1] = std::uint8_t(std::lround(colours[i].G * 255));
    picture.Palette[entry * 3 + 2] = std::uint8_t(std::lround(colours[i].B * 255));
  }
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = x0; x < x1; ++x) {
      const Colour c = Clamp01(canvas.At(x, y));
      float best = std::numeric_limits<float>::max();
      std::size_t bestEntry = 0;
      for (std::size_t i = 0; i < colours.size(); ++i) {
        const float dr = c.R - colours[i].R, dg = c.G - colours[i].G, db = c.B - colours[i].B;
        // A luma-weighted distance, so a green difference counts most; on a tie the lower entry is
        // kept, because only a strictly smaller distance replaces it.
        const float d = 0.3f * dr * dr + 0.59f * dg * dg + 0.11f * db * db;
        if (d < best) {
          best = d;
          bestEntry = i;
        }
      }
      // The index is row-major with picture.Width, which is why picture must have canvas's size.
      picture.Indices[std::size_t(y) * picture.Width + x] = std::uint8_t(firstEntry + int(bestEntry));
    }
}

}  // namespace forge
