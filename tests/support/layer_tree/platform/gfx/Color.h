/*
 * Declares gfx::grey, which takes any int and clamps it itself.
 */
#pragma once

struct Color {};

namespace gfx {
unsigned grey(int level);
}
