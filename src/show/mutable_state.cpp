#include "show/mutable_state.h"

#include <cstdint>
#include <type_traits>

#include "effects/water_ripple.h"
#include "engine/state.h"
#include "frame/frame_buffer.h"
#include "show/handlers.h"
#include "show/meshes.h"
#include "show/random.h"
#include "show/space.h"
#include "show/state.h"
#include "show/tree.h"
#include "show/warp.h"
#include "show/warp_grid.h"
#include "show/water.h"

namespace show {

namespace {

template <typename T>
void Add(std::vector<StateBlock>& blocks, T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  blocks.push_back({&value, sizeof value});
}

// A mesh without its projections and shades: TransformMesh writes both
// before anything reads them.
void AddMesh(std::vector<StateBlock>& blocks, engine::Mesh& mesh) {
  auto* start = reinterpret_cast<std::byte*>(&mesh);
  auto* projected = reinterpret_cast<std::byte*>(mesh.Projected);
  auto* faces = reinterpret_cast<std::byte*>(mesh.Faces);
  auto* shades = reinterpret_cast<std::byte*>(mesh.Shades);
  auto* boundBox = reinterpret_cast<std::byte*>(mesh.BoundBox);
  blocks.push_back({start, static_cast<std::size_t>(projected - start)});
  blocks.push_back({faces, static_cast<std::size_t>(shades - faces)});
  blocks.push_back({boundBox, static_cast<std::size_t>(start + sizeof mesh - boundBox)});
}

template <std::size_t N>
void AddMeshes(std::vector<StateBlock>& blocks, engine::Mesh (&meshes)[N]) {
  for (engine::Mesh& mesh : meshes) AddMesh(blocks, mesh);
}

}  // namespace

std::vector<StateBlock> MutableState() {
  std::vector<StateBlock> blocks;
  for (std::int32_t* counter : {&GroupTitleFade, &LandscapeFade, &LandscapeTicks, &SpriteDecay, &ShowTitleFade,
                                &WhiteFade, &TwirlTicks, &WarpTicks, &TunnelTicks, &WaterTicks})
    Add(blocks, *counter);
  Add(blocks, WarpPhases);
  Add(blocks, LandscapeRotations);
  Add(blocks, LandscapePositions);
  Add(blocks, TunnelRotations);
  Add(blocks, TunnelPositions);
  Add(blocks, SpaceRotations);
  Add(blocks, SpacePositions);
  Add(blocks, CurrentTree);
  Add(blocks, WarpGrid);
  Add(blocks, ShadeGrid);
  Add(blocks, RandomState);
  Add(blocks, TickHandler);
  Add(blocks, FrameHandler);

  Add(blocks, engine::CameraMode);
  Add(blocks, engine::CameraPos);
  Add(blocks, engine::CameraTarget);
  Add(blocks, engine::LightEnabled);
  Add(blocks, engine::LightPos);
  Add(blocks, engine::LightRange);
  // The last polygon list stays in place through the 2D sections.
  Add(blocks, engine::PolyList);
  Add(blocks, engine::PolyDepth);
  Add(blocks, engine::PolyCount);
  Add(blocks, engine::PolyDropped);

  AddMeshes(blocks, LandscapeMeshes);
  AddMeshes(blocks, TunnelMeshes);
  AddMeshes(blocks, SpaceMeshes);
  Add(blocks, ExplosionSprite);

  // The water's letters whole, projections too: they are few and small, and
  // so the state after the water is all a run from the start has, up to
  // the projections its last frame left.
  for (engine::Mesh& letter : WaterScene) Add(blocks, letter);
  Add(blocks, WaterPositions);
  Add(blocks, WaterRotations);
  Add(blocks, LetterTimers);
  Add(blocks, GreetingIndex);
  Add(blocks, LetterCount);
  Add(blocks, PanelY);
  Add(blocks, PanelFrameA);
  Add(blocks, PanelFrameB);
  Add(blocks, PanelFade);
  // The two fields change places every frame: both, and which is which.
  constexpr std::size_t fieldBytes = sizeof(std::int32_t) * effects::RippleWidth * effects::RippleHeight;
  if (effects::RippleLast != nullptr && effects::RippleNext != nullptr) {
    std::int32_t* first = effects::RippleLast < effects::RippleNext ? effects::RippleLast : effects::RippleNext;
    std::int32_t* second = first == effects::RippleLast ? effects::RippleNext : effects::RippleLast;
    blocks.push_back({first, fieldBytes});
    blocks.push_back({second, fieldBytes});
  }
  Add(blocks, effects::RippleLast);
  Add(blocks, effects::RippleNext);

  // What a frame leaves in the buffer shows where the next one does not draw.
  if (frame::FrameBuffer != nullptr) blocks.push_back({frame::FrameBuffer, frame::FrameBytes});
  Add(blocks, frame::LetterboxMode);
  Add(blocks, frame::ViewHeight);
  Add(blocks, frame::ViewBase);
  return blocks;
}

}  // namespace show
