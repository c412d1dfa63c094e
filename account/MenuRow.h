#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

// The rows of the menu screens: white, 40 pt high and as wide as the screen, the row's text at the
// left (14 pt, grey 102) and the arrow "go.png" at the right end. The row carries its tag, and a tap
// on it reports that tag. Callers place the rows (41 pt apart, gaps of their own) and add any value
// label to the row. Main thread.
class MenuRow {
  public:
    static constexpr double kHeight = 40;
    static constexpr double kPitch = 41;

    // A row at `y` in a container `width` wide. `onTap` is called with `tag` on each tap.
    static std::shared_ptr<ui::View> make(double y, double width, int tag, const std::string& text,
                                          std::function<void(int tag)> onTap);
};
