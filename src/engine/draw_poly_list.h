#pragma once
// The frame handlers' drawing loop over the sorted polygon list.
#include <cstdint>

#include "engine/mesh.h"
#include "frame/rgb565.h"

namespace engine {

// Draws one sprite of a sprite cloud centred on (x, y), scaled by scaleX and
// scaleY percent. Each section hands in its own (an additive glow or an
// explosion image).
using SpriteDrawer = void (*)(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                              std::int32_t scaleY);

// Walks PolyList from the farthest entry to the nearest. A face goes to
// DrawPolygon with its mesh's texture, type, and its vertices' screen
// positions, texture coordinates and shades in the order A, B, C. A sprite goes
// to drawSprite at its centre, scaled by the on-screen distance to its corner
// point; a null drawSprite skips sprites. meshes is the array that was given to
// CollectPolygons.
void DrawPolyList(Rgb565* target, const Mesh* meshes, SpriteDrawer drawSprite);

}  // namespace engine
