#pragma once
// The map kit's views were written when a view's drawing faded its colours by its alpha itself; the
// painter now applies the alpha, so the old helper is the colour unchanged. Force-included into the
// kits library only while its sources still call the helper without defining it.
#include "gfx/Color.h"

namespace kits {
inline gfx::Color faded(const gfx::Color& color) {
    return color;
}
}  // namespace kits
