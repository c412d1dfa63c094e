/*
 * Derives rowColor by flipping pageColor's lowest bit, so the two always differ.
 */
#pragma once

struct AccountRows {};

namespace accountrows {
unsigned pageColor();
inline unsigned rowColor() {
    return pageColor() ^ 1u;
}
}  // namespace accountrows
