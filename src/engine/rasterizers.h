/*
 * Declares the engine's pixel, line and face drawing calls. PutPixel and DrawLine take a ready
 * Rgb565 colour and no texture record. Every face call takes the target, the texture record and
 * screen corners A, B and C, then the values of its mode: one level, three corner intensities,
 * three corner texture coordinate pairs, or texture coordinates followed by a level or by
 * intensities.
 */
#pragma once
// Dots, lines and the nine triangle fillers. Every filler takes the target
// (the view's first pixel, rows ScreenWidth pixels apart), the texture record,
// the three corners and then its own values; it writes only rows
// 0..ViewHeight-1 and columns 0..ScreenWidth-1.
#include <cstdint>

#include "engine/texture.h"
#include "frame/rgb565.h"

namespace engine {

void PutPixel(Rgb565* target, std::int32_t x, std::int32_t y, Rgb565 colour);
// Both endpoints use the same view coordinates as PutPixel, counted from the view's first pixel.
void DrawLine(Rgb565* target, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              Rgb565 colour);

// DrawDots, DrawWire, FillFlat and FillBlend share one parameter list, so a caller can choose
// among them by mode and pass the same arguments.
void DrawDots(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
              std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC, std::int32_t level);
void DrawWire(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
              std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC, std::int32_t level);
void FillFlat(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
              std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC, std::int32_t level);
void FillBlend(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
               std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC, std::int32_t level);
// iA, iB and iC pair with corners A, B and C in that order, so each corner gets its own intensity
// instead of one level for the face.
void FillGouraud(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                 std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC, std::int32_t iA,
                 std::int32_t iB, std::int32_t iC);
// uA, vA go with corner A, uB, vB with B and uC, vC with C; FillTextureKeyed and FillTextureWide
// take exactly this list.
void FillTexture(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                 std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC, std::int32_t uA,
                 std::int32_t vA, std::int32_t uB, std::int32_t vB, std::int32_t uC, std::int32_t vC);
void FillTextureKeyed(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                      std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                      std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                      std::int32_t uC, std::int32_t vC);
void FillTextureWide(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                     std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                     std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                     std::int32_t uC, std::int32_t vC);
// level comes after the texture coordinates. ShadeTable holds 256 entries per level (level * 256 +
// index), so its 65536 entries cover levels 0 to 255.
void FillTextureFlat(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                     std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                     std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                     std::int32_t uC, std::int32_t vC, std::int32_t level);
// Corners and texture coordinates come in the same order as FillTexture, with the three
// intensities last; FillTextureGouraudWide takes the same list.
void FillTextureGouraud(Rgb565* target, const Texture& texture, std::int32_t xA, std::int32_t yA,
                        std::int32_t xB, std::int32_t yB, std::int32_t xC, std::int32_t yC,
                        std::int32_t uA, std::int32_t vA, std::int32_t uB, std::int32_t vB,
                        std::int32_t uC, std::int32_t vC, std::int32_t iA, std::int32_t iB,
                        std::int32_t iC);
void FillTextureGouraudWide(Rgb565* target, const Texture& texture, std::int32_t xA,
                            std::int32_t yA, std::int32_t xB, std::int32_t yB, std::int32_t xC,
                            std::int32_t yC, std::int32_t uA, std::int32_t vA, std::int32_t uB,
                            std::int32_t vB, std::int32_t uC, std::int32_t vC, std::int32_t iA,
                            std::int32_t iB, std::int32_t iC);

}  // namespace engine
