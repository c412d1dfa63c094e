/*
 * Declares ui::viewBackground without showing its dependence on base and gfx.
 */
#pragma once

struct View {};

namespace ui {
unsigned viewBackground();
}
