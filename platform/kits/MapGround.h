#pragma once
#include "gfx/Color.h"

namespace gfx {
class Painter;
}

namespace kits::ground {

// The colours of the generated ground.
gfx::Color landColor();
gfx::Color blockColor();
gfx::Color buildingColor();
gfx::Color parkColor();
gfx::Color waterColor();
gfx::Color mainRoadColor();

// Paints one ground tile (x, y at zoom level z; 0 <= x, y < 2^z) into the square 0..256 of the
// painter's user space. The picture depends only on the three numbers, streets run on across the
// tile's edges into its neighbours, and from zoom 14 on a nearer zoom shows the same streets larger.
void drawTile(gfx::Painter& painter, long long x, long long y, int z);

}  // namespace kits::ground
