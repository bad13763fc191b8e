#pragma once
// The space scene's objects, in world units. Meshes 0 to 3 stand at their
// object coordinates (their positions stay zero), so the earth, the moon, the
// sun and the sky are built where the story needs them; the asteroid is built
// around its own origin and moved by the show.
#include "objects/builder.h"

namespace forge::objects {

constexpr double EarthRadius = 12000;
constexpr Point3 MoonCentre{81200, 0, 0};
constexpr double MoonRadius = 3500;       // the strike side reaches X = 84700, just short of the explosion
constexpr double BoreRadius = 950;        // the asteroid's passage through the damaged moon
constexpr double AsteroidRadius = 700;    // before its lumps; never wider than the bore
constexpr Point3 SunCentre{210000, -45000, 50000};
constexpr double SunSide = 44000;
constexpr Point3 SkyCentre{35000, 0, -10000};
constexpr double SkyRadius = 260000;

ObjectBuilder MakeEarth();
ObjectBuilder MakeMoon();
// The moon after the strike: a ragged crater on the side facing +X, a bore
// along the X axis where the asteroid went through, and a broken exit on the
// far side.
ObjectBuilder MakeDamagedMoon();
// A square facing the flight, carrying the sun picture (drawn keyed).
ObjectBuilder MakeSun();
ObjectBuilder MakeSky();
ObjectBuilder MakeAsteroid();

// The first rows of the moon's picture hold molten rock, worn only by the
// bore and the crater's inner wall of the damaged moon (they sit close to the
// second light, which lifts them far above the picture's own colours); the
// whole moon starts its mapping below them.
constexpr int MoonMoltenRows = 4;
constexpr double MoonMoltenRow = 1.5;

// The moon's texture mapping, shared with the painter: the direction from the
// centre for texel (u, v). V runs from the +X pole (0) to the -X pole (255),
// U once around the X axis.
Point3 MoonDirection(double u, double v);

}  // namespace forge::objects
