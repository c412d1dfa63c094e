#pragma once
#include <functional>
#include <memory>

#include "ui/ScrollView.h"

// The three guide pictures ("yindaoye1" to "yindaoye3") as pages of a paging scroll view, with the
// invisible enter area on the third page. Both guide screens show them.
namespace guide {

// The enter area: the rectangle (80, 940, 480, 75) of a 640 x 1136 design grid on the third page,
// scaled to pages `width` x `height`.
ui::Rect enterArea(double width, double height);

// The pages in a new scroll view of (0, 0, width, height): paging on, no bouncing, no scroll
// indicators, at its first page. A tap on the enter area calls `enter`.
std::shared_ptr<ui::ScrollView> makePages(double width, double height, std::function<void()> enter);

}  // namespace guide
