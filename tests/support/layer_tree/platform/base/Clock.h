#pragma once

struct Clock {};

namespace base {
long nowMs();
// Instantiated in every layer that calls it: each object keeps a weak copy.
template <typename T>
T clamped(T value, T low, T high) {
    return value < low ? low : value > high ? high : value;
}
}  // namespace base
