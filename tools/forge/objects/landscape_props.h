#pragma once
// The landscape's objects other than the ground, each built in world units
// around its own origin (up is -Y): the sky dome, the knot, stones, the
// scenery of standing stones, arch and towers, and the four trembling objects.
#include <cstdint>
#include <vector>

#include "objects/builder.h"

namespace forge::objects {

// A sphere seen from inside, in 15 degree steps around and the rings of
// SkyRings from the zenith to 60 degrees below the horizon, each reading its
// picture height; the texture wraps around four times and V falls by one row
// per lap of U, for the picture's helix.
ObjectBuilder MakeSkyDome(double radius);

// A (p, q) torus knot: a tube of the given radius around a curve that winds
// p times around the knot's axis and q times through its hole.
ObjectBuilder MakeTorusKnot(std::int32_t p, std::int32_t q, double ringRadius, double windRadius,
                            double tubeRadius);

// A boulder: a noise-displaced sphere, flattened so that it sits on a flat
// bottom at Y = 0 (its origin is its footprint's centre).
ObjectBuilder MakeStone(double radius, double height, std::uint32_t seed);

// A surface of revolution standing on Y = 0 around the Y axis: ring k has the
// given radius at the given height (up), sides faces around, textured around
// and upward; a closed top.
struct LatheRing {
  double Height = 0;
  double Radius = 0;
};
ObjectBuilder MakeLathe(const std::vector<LatheRing>& rings, std::int32_t sides, double texelsAround,
                        double texelsPerUnitUp, double twist = 0);

// A box of the given half sizes around its origin, each side textured on
// its own, texelsPerUnit texels to a unit.
ObjectBuilder MakeBox(Point3 half, double texelsPerUnit);

// Turns the object about the vertical axis by angle (radians).
void TurnAboutUp(ObjectBuilder& object, double angle);

// The four sculptures the flashes reveal, drawn in a grey ramp: a crystal
// cluster, a cairn, a holed stone and a carved column. Vertices 0..29 are ten
// small chips floating around each (the show throws the nine groups of three
// from vertex 3 on about every frame); the sculpture itself stays still.
ObjectBuilder MakeCrystalCluster(double size);
ObjectBuilder MakeCairn(double size);
ObjectBuilder MakeHoledStone(double size);
ObjectBuilder MakeCarvedColumn(double size);

}  // namespace forge::objects
