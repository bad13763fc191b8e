#pragma once
// Object rotation and placement, the look-at camera, perspective projection and
// per-vertex lighting, with the small vector helpers the camera is built from.
// Integer arithmetic on 512-scaled sine and cosine; divisions truncate toward
// zero.
#include <cstdint>

#include "engine/mesh.h"

namespace engine {

// Fills SinTable and CosTable.
void InitTrigTables();

// The engine's start-up step: the trigonometric tables, then LightRange 100.
void InitEngine();

// Projects the mesh's vertices placed at (posX, posY, posZ) after rotating by
// the three angles (0..4096) about X, then Y, then Z. Writes Projected, Shades
// (when LightEnabled) and Visible; with CullByBox set, a bounding box wholly
// beyond one view limit leaves Visible false and the vertices untouched.
void TransformMesh(Mesh& mesh, std::int32_t angleX, std::int32_t angleY, std::int32_t angleZ,
                   std::int32_t posX, std::int32_t posY, std::int32_t posZ);

// Where the processor has AVX2, TransformMesh takes vertices eight at a time,
// with the same results as one at a time. On by default; tests and benchmarks
// turn it off to compare the two.
void UseVectorTransform(bool on);

// Projects a sprite cloud: Projected[i] is sprite i's centre, Projected[N + i]
// (N = VertexCount) a corner point whose distance from the centre gives the
// sprite's scale. The corner's Depth is not written.
void TransformSprites(Mesh& mesh);

// Rotates v in place exactly as TransformMesh rotates a vertex, without moving it.
void RotateVector(Vector3& v, std::int32_t angleX, std::int32_t angleY, std::int32_t angleZ);

// Scales v to length 512; a zero vector stays zero.
void NormalizeVector(Vector3& v);

// out = (a x b) / 512.
void CrossProduct(Vector3& out, const Vector3& a, const Vector3& b);

// Newton's integer square root started at n; it stops once a step lowers the
// estimate by at most one, so the result can be one above the floor of the
// root (ISqrt(3) = 1 but ISqrt(8) = 3).
std::uint32_t ISqrt(std::uint32_t n);

}  // namespace engine
