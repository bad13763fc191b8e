#pragma once
// Rectangular Rgb565 images drawn over the scene: eight modes through one
// dispatcher plus the scaled additive glow drawer. Every drawer centres the
// sprite on the given point and clips it to ScreenWidth x ViewHeight; nothing
// outside the view is ever written. Pixel 0 is transparent in the keyed modes.
#include <cstdint>
#include <vector>

#include "frame/rgb565.h"

namespace effects {

struct Sprite {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  Rgb565* Pixels = nullptr;  // Width x Height pixels, row after row from the top
};

// Any 32-bit value may be passed; values outside 1..8 draw nothing.
enum SpriteMode : std::int32_t {
  Opaque = 1,        // d := s
  Keyed = 2,         // s != 0: d := s
  Average = 3,       // d := Avg(s, d)
  KeyedAverage = 4,  // s != 0: d := Avg(s, d)
  KeyedAdd = 5,      // s != 0: d := Add(s, d)
  ScaledOpaque = 6,  // scaled, d := s
  ScaledKeyed = 7,   // scaled, s != 0: d := s
  ScaledDots = 8,    // scaled and sparse: an enlarged sprite becomes a grid of dots
};

// The saturating channel-wise add, indexed by the packed half-sums of two
// pixels whose channels lost their lowest bit. Filled by BuildAddTable.
constexpr std::int32_t AddTableEntries = 65536;
extern Rgb565 AddTable[AddTableEntries];

// Fills AddTable; called once at start-up before any section loads.
void BuildAddTable();

// Channel-wise average; each channel's lowest bit is dropped first, so no
// carry crosses into the next channel.
constexpr Rgb565 Avg(Rgb565 s, Rgb565 d) {
  return static_cast<Rgb565>(((s >> 1) & 0x7BEF) + ((d >> 1) & 0x7BEF));
}

// Channel-wise sum saturated at 31/63/31, each channel's lowest bit dropped first.
inline Rgb565 Add(Rgb565 s, Rgb565 d) { return AddTable[((s & 0xF7DE) + (d & 0xF7DE)) >> 1]; }

// Draws sprite centred at (x, y) into target (rows of ScreenWidth pixels).
// scaleX and scaleY are percentages, used by the scaled modes 6..8 only.
void DrawSprite(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                std::int32_t scaleY, Sprite sprite, SpriteMode mode);

// Scaled like modes 6..8 with the KeyedAdd rule: the glow blobs and the
// particles of sprite-cloud meshes. Draws nothing when only one line survives
// clipping.
void DrawSpriteAdd(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                   std::int32_t scaleY, Sprite sprite);

// A sprite resampled once at one pair of scales. Drawing it adds exactly the
// pixels DrawSpriteAdd adds for that sprite at those scales, without stepping
// through the sprite on every call: for a sprite drawn at the same few sizes
// many times a frame. It refers to the sprite's pixels and must be made again
// if they change.
struct ScaledSprite {
  Sprite Source;
  std::int32_t ScaleX = 0;
  std::int32_t ScaleY = 0;
  std::int32_t Width = 0;  // the size on screen; 0 when no pixels are kept
  std::int32_t Height = 0;
  std::int32_t Left = 0;  // from the centre to the first column and row on screen
  std::int32_t Top = 0;
  std::vector<Rgb565> Pixels;  // Width x Height, row after row from the top
};

// Screen sizes above this, either way, keep no resampled pixels: drawing such
// a ScaledSprite steps through its source like DrawSpriteAdd.
constexpr std::int32_t MaxScaledSide = 256;

void ScaleSprite(const Sprite& sprite, std::int32_t scaleX, std::int32_t scaleY, ScaledSprite& scaled);
void DrawScaledSpriteAdd(Rgb565* target, std::int32_t x, std::int32_t y, const ScaledSprite& scaled);

// Copies the w x h rectangle with top-left pixel (x, y) out of an image with
// rows of sourceWidth pixels into newly allocated pixels that live until the
// program ends. w, h >= 1 and the rectangle lies inside the source.
void CutSprite(const Rgb565* source, std::int32_t sourceWidth, std::int32_t x, std::int32_t y,
               std::int32_t w, std::int32_t h, Sprite& sprite);

}  // namespace effects
