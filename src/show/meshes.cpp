/*
 * Storage for the three 3D sections' mesh arrays declared in meshes.h.
 */
#include "show/meshes.h"

namespace show {

engine::Mesh LandscapeMeshes[LandscapeMeshCount];
engine::Mesh TunnelMeshes[TunnelMeshCount];
engine::Mesh SpaceMeshes[SpaceMeshCount];

}  // namespace show
