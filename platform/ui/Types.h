#pragma once
#include "gfx/Color.h"
#include "gfx/Geometry.h"

// The geometry and colour types of the drawing layer, under the names the ui code uses.
namespace ui {

using gfx::Color;
using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;
using gfx::Size;
using gfx::Transform;

}  // namespace ui
