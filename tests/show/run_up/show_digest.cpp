/*
 * Builds a text digest of the show's state, one "name hash" line per group, so two runs can be
 * compared as text. Each group is hashed with 64-bit FNV-1a. Meshes hash only their used vertices,
 * faces and sprites, and only the projections a frame may read. Handlers are hashed as offsets and
 * the explosion sprite as a frame index, not as addresses. PrintState puts the hash of the shot's
 * client area first, then prefixes every digest line with the tick.
 */
#include "show_digest.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "effects/water_ripple.h"
#include "engine/state.h"
#include "frame/frame_buffer.h"
#include "shell/clock.h"
#include "show/handlers.h"
#include "show/meshes.h"
#include "show/random.h"
#include "show/sections.h"
#include "show/sequencer.h"
#include "show/space.h"
#include "show/state.h"
#include "show/tree.h"
#include "show/twirl.h"
#include "show/warp.h"
#include "show/warp_grid.h"
#include "show/water.h"

namespace show_digest {

namespace {

// FNV-1a over bytes.
struct Hash {
  // The 64-bit FNV offset basis; each byte is XORed in, then multiplied by the FNV prime.
  std::uint64_t value = 14695981039346656037ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void Add(const T& v) {
    // Add hashes raw bytes, so it only accepts trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
};

// The mesh's own data and, for a mesh its section transforms every frame,
// what a frame may read of its projection.
void AddMesh(Hash& h, const engine::Mesh& mesh, bool projected = true) {
  h.Add(mesh.VertexCount);
  h.Add(mesh.FaceCount);
  h.Add(mesh.TexCoordCount);
  h.Add(mesh.DrawType);
  h.Add(mesh.CullByBox);
  h.Add(mesh.Visible);
  // Vertices and texture coordinates are both hashed up to the used vertex count, so slots past it
  // never change the line.
  const std::int32_t vertices = engine::UsedVertices(mesh);
  h.Bytes(mesh.Vertices, sizeof(engine::Vector3) * static_cast<std::size_t>(vertices));
  h.Bytes(mesh.TexCoords, sizeof(engine::TexCoord) * static_cast<std::size_t>(vertices));
  h.Bytes(mesh.Faces, sizeof(engine::Face) * static_cast<std::size_t>(engine::UsedFaces(mesh)));
  // Meshes their section does not transform carry no projection worth comparing.
  if (!projected) return;
  if (mesh.DrawType == engine::SpriteCloud) {
    const std::int32_t sprites = engine::UsedSprites(mesh);
    for (std::int32_t i = 0; i < sprites; ++i) {
      const engine::ProjectedVertex& centre = mesh.Projected[i];
      h.Add(centre.Depth);
      // A sprite's centre and its second projected point, kept at VertexCount + i, are hashed only
      // in front of the viewer; otherwise only the depth counts.
      if (centre.Depth <= 0) continue;
      h.Add(centre);
      h.Add(mesh.Projected[mesh.VertexCount + i].SX);
      h.Add(mesh.Projected[mesh.VertexCount + i].SY);
    }
    return;
  }
  // An invisible mesh is not projected in the frame, so its projection is skipped.
  if (!mesh.Visible) return;
  for (std::int32_t i = 0; i < vertices; ++i) {
    const engine::ProjectedVertex& p = mesh.Projected[i];
    h.Add(p.Depth);
    if (p.Depth <= 0) continue;
    h.Add(p);
    h.Add(mesh.Shades[i]);
  }
}

template <std::size_t N>
void AddMeshes(Hash& h, const engine::Mesh (&meshes)[N]) {
  for (const engine::Mesh& mesh : meshes) AddMesh(h, mesh);
}

// Handler addresses change with the load address, but their distance from GroupTitleTick in the
// same binary does not.
std::uintptr_t HandlerOffset(show::Handler handler) {
  // Relative to a handler of the same binary, so runs with different load
  // addresses compare.
  return reinterpret_cast<std::uintptr_t>(handler) - reinterpret_cast<std::uintptr_t>(&show::GroupTitleTick);
}

template <typename Fill>
void Line(std::string& out, const char* name, Fill fill) {
  // One hash per line, so a mismatch points at the group that differs.
  Hash h;
  fill(h);
  char text[96];
  // Sixteen zero-padded hex digits keep lines of equal state equal as text.
  std::snprintf(text, sizeof text, "%s %016llx\n", name, static_cast<unsigned long long>(h.value));
  out += text;
}

}  // namespace

std::string Digest() {
  std::string out;
  Line(out, "ticks-random", [](Hash& h) {
    h.Add(shell::TickCount.load());
    h.Add(show::RandomState);
  });
  Line(out, "handlers", [](Hash& h) {
    h.Add(HandlerOffset(show::TickHandler));
    h.Add(HandlerOffset(show::FrameHandler));
  });
  Line(out, "counters", [](Hash& h) {
    using namespace show;
    // SpaceTicks is atomic and must be loaded to get a plain value.
    for (const std::int32_t v : {GroupTitleFade, LandscapeFade, LandscapeTicks, SpriteDecay, ShowTitleFade,
                                 WhiteFade, TwirlTicks, WarpTicks, TunnelTicks, WaterTicks, SpaceTicks.load()})
      h.Add(v);
    h.Add(WarpPhases);
  });
  Line(out, "placements", [](Hash& h) {
    using namespace show;
    h.Add(LandscapeRotations);
    h.Add(LandscapePositions);
    h.Add(TunnelRotations);
    h.Add(TunnelPositions);
    h.Add(SpaceRotations);
    h.Add(SpacePositions);
  });
  Line(out, "engine", [](Hash& h) {
    using namespace engine;
    h.Add(CameraMode);
    h.Add(CameraPos);
    h.Add(CameraTarget);
    h.Add(LightEnabled);
    h.Add(LightPos);
    h.Add(LightRange);
    h.Add(PolyCount);
    h.Add(PolyDropped);
    // Only the first PolyCount entries of the polygon list and depths belong to the current frame.
    h.Bytes(PolyList, sizeof(PolyRef) * static_cast<std::size_t>(PolyCount));
    h.Bytes(PolyDepth, sizeof(std::int32_t) * static_cast<std::size_t>(PolyCount));
  });
  Line(out, "landscape-meshes", [](Hash& h) { AddMeshes(h, show::LandscapeMeshes); });
  Line(out, "tunnel-meshes", [](Hash& h) { AddMeshes(h, show::TunnelMeshes); });
  Line(out, "space-meshes", [](Hash& h) {
    AddMeshes(h, show::SpaceMeshes);
    std::int32_t frame = -1;
    // The sprite's pixel pointer is turned into its frame's index, -1 if it matches none, so the
    // line does not depend on addresses.
    for (std::int32_t k = 0; k < show::ExplosionFrameCount; ++k)
      if (show::ExplosionSprite.Pixels == show::ExplosionFrames[k]) frame = k;
    h.Add(frame);
  });
  Line(out, "water-scene", [](Hash& h) {
    using namespace show;
    // Slots past the current word's letters are neither transformed nor drawn.
    for (std::int32_t i = 0; i < WaterSceneSlots; ++i) AddMesh(h, WaterScene[i], i < LetterCount);
    h.Add(WaterPositions);
    h.Add(WaterRotations);
    h.Add(LetterTimers);
    h.Add(GreetingIndex);
    h.Add(LetterCount);
    h.Add(PanelY);
    h.Add(PanelFrameA);
    h.Add(PanelFrameB);
    h.Add(PanelFade);
  });
  Line(out, "ripple-fields", [](Hash& h) {
    // Both ripple fields are hashed, since the next step reads both.
    const std::size_t bytes = sizeof(std::int32_t) * effects::RippleWidth * effects::RippleHeight;
    h.Bytes(effects::RippleLast, bytes);
    h.Bytes(effects::RippleNext, bytes);
  });
  Line(out, "tree-grids", [](Hash& h) {
    h.Add(show::CurrentTree);
    h.Add(show::WarpGrid);
    h.Add(show::ShadeGrid);
  });
  Line(out, "frame", [](Hash& h) {
    h.Add(frame::LetterboxMode);
    h.Add(frame::ViewHeight);
    // The view's offset into the frame buffer, not its address.
    h.Add(frame::ViewBase - frame::FrameBuffer);
    h.Bytes(frame::FrameBuffer, frame::FrameBytes);
  });
  return out;
}

void PrintState(std::uint32_t tick, const Rgb565* clientArea) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(clientArea);
  // The same FNV-1a as Hash, over FrameBytes bytes of the client area.
  for (std::int32_t i = 0; i < frame::FrameBytes; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  std::printf("%u shot %016llx\n", tick, static_cast<unsigned long long>(hash));
  const std::string digest = Digest();
  // Every digest line ends in a newline, so the last find lands on the final character and at
  // becomes the size, ending the loop.
  for (std::size_t at = 0; at < digest.size();) {
    const std::size_t end = digest.find('\n', at);
    std::printf("%u %s\n", tick, digest.substr(at, end - at).c_str());
    at = end + 1;
  }
}

}  // namespace show_digest
