/*
 * Builds small view trees by hand and checks how they keep order and ownership, pass size changes
 * on to children, convert points, find the view under a point and run layout. Superviews hold
 * their subviews through shared pointers, while the link back up is not an owner and turns null
 * when the superview dies. Subviews are listed from back to front, and hit testing walks that same
 * order from the front. Each test makes its own tree, and layout runs where a test asks for it
 * with layoutIfNeeded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/MainLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using ui::make;
using ui::Point;
using ui::Rect;
using ui::View;

// Turns the order of the subviews into a list of numbers, back to front, so that a whole order can
// be compared at once and a wrong one is readable in the failure output.
std::vector<int> tagsOf(const View& view) {
    std::vector<int> tags;
    for (const auto& sub : view.subviews()) tags.push_back(sub->tag());
    return tags;
}

std::shared_ptr<View> tagged(int tag, Rect frame = {}) {
    auto v = make<View>(frame);
    v->setTag(tag);
    return v;
}

class ViewTreeTest : public testsupport::MainLoopTest {};

TEST_F(ViewTreeTest, SubviewOrderFollowsEveryInsertion) {
    auto root = make<View>();
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 is the back of the stack; addSubview puts a view at the other end.
    root->insertSubview(c, 0);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{3, 1, 2}));
    root->insertSubviewAbove(d, c);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{3, 4, 1, 2}));
    // Traced: without 3 the list is {4, 1, 2}, and 3 then goes in right before 2. It must not be
    // listed twice.
    root->insertSubviewBelow(c, b);  // an existing subview moves
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 1, 3, 2}));
    root->bringSubviewToFront(a);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 3, 2, 1}));
    // The back is the start of the list, so 2 moves from third place to first.
    root->sendSubviewToBack(b);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{2, 4, 3, 1}));
    root->addSubview(b);  // adding again brings it to the front
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 3, 1, 2}));
    d->removeFromSuperview();
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(d->superview(), nullptr);
}

TEST_F(ViewTreeTest, MovingAViewTakesItFromItsOldSuperviewAndRefusesCycles) {
    auto first = make<View>(), second = make<View>(), child = make<View>();
    first->addSubview(child);
    // A view has at most one superview, so adding it here also takes it out of first, with no
    // removal by the caller.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second.get());
    // The call is refused without an error and leaves child as it was. A cycle would make any walk
    // down the tree endless.
    child->addSubview(second);  // second holds child: that would be a cycle
    EXPECT_TRUE(child->subviews().empty());
    // The shortest cycle, a view inside itself, is refused the same way.
    child->addSubview(child);
    EXPECT_TRUE(child->subviews().empty());
}

TEST_F(ViewTreeTest, ViewWithTagSearchesDepthFirstStartingWithItself) {
    auto root = tagged(7);
    auto left = tagged(1), deep = tagged(5), right = tagged(5);
    root->addSubview(left);
    left->addSubview(deep);
    root->addSubview(right);
    EXPECT_EQ(root->viewWithTag(7), root.get());
    // Both deep and right carry tag 5. Right is nearer to the root, but left's whole subtree is
    // searched before its sibling, so deep is found first; a level-by-level search would give
    // right.
    EXPECT_EQ(root->viewWithTag(5), deep.get());
    EXPECT_EQ(root->viewWithTag(9), nullptr);
}

TEST_F(ViewTreeTest, SuperviewIsNotOwnedAndADeadSuperviewLeavesNoDanglingLink) {
    auto child = make<View>();
    {
        // This pointer is the parent's only owner, so the parent dies at the closing brace, while
        // the child lives on through the outer pointer and the check after the block can read its
        // link.
        auto parent = make<View>();
        parent->addSubview(child);
        EXPECT_EQ(child->superview(), parent.get());
    }
    EXPECT_EQ(child->superview(), nullptr);
}

class HookRecorder : public View {
  public:
    // Has to be set before the view joins a tree, because every hook writes through it without a
    // null check.
    std::vector<std::string>* log = nullptr;
    void willMoveToSuperview(View* s) override {
        // A null superview means the view is being taken out, so the two directions get different
        // entries; the did hooks carry no argument and log the same text for both.
        log->push_back(s ? "willMoveToSuperview" : "willMoveToNoSuperview");
    }
    void didMoveToSuperview() override { log->push_back("didMoveToSuperview"); }
    void willMoveToWindow(ui::Window* w) override {
        log->push_back(w ? "willMoveToWindow" : "willLeaveWindow");
    }
    void didMoveToWindow() override { log->push_back("didMoveToWindow"); }
};

TEST_F(ViewTreeTest, MoveHooksComeInOrder) {
    auto window = make<ui::Window>();
    std::vector<std::string> log;
    auto view = make<HookRecorder>();
    view->log = &log;
    // The window is the direct superview, so this one call changes both superview and window and
    // fires all four hooks.
    window->addSubview(view);
    // The window pair is nested inside the superview pair: by the time didMoveToSuperview runs,
    // the window change has been reported in full.
    EXPECT_EQ(log, (std::vector<std::string>{"willMoveToSuperview", "willMoveToWindow", "didMoveToWindow",
                                             "didMoveToSuperview"}));
    log.clear();
    view->removeFromSuperview();
    // Removal keeps the same nesting, and the did hooks still fire although the new superview and
    // window are null.
    EXPECT_EQ(log, (std::vector<std::string>{"willMoveToNoSuperview", "willLeaveWindow", "didMoveToWindow",
                                             "didMoveToSuperview"}));
    EXPECT_EQ(view->window(), nullptr);
}

TEST_F(ViewTreeTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        unsigned mask;
        Rect expected;  // child frame after the parent grows from 100 x 100 to 200 x 150
    };
    // The child starts with 10 to its left, 30 of width and 60 to its right, and the parent grows
    // by 100 across and 50 down. A single flexible part takes the whole change: a flexible width
    // goes from 30 to 130. Several share it by length: left margin and width at 10 : 30 get 25 and
    // 75, so x is 35 and the width 105.
    const Case cases[] = {
        {ui::AutoresizingNone, Rect(10, 20, 30, 40)},
        {ui::FlexibleWidth, Rect(10, 20, 130, 40)},
        {ui::FlexibleHeight, Rect(10, 20, 30, 90)},
        {ui::FlexibleWidth | ui::FlexibleHeight, Rect(10, 20, 130, 90)},
        {ui::FlexibleLeftMargin, Rect(110, 20, 30, 40)},
        {ui::FlexibleTopMargin, Rect(10, 70, 30, 40)},
        {ui::FlexibleRightMargin | ui::FlexibleBottomMargin, Rect(10, 20, 30, 40)},
        // Both margins: the child keeps its place relative to the centre (10 : 60 share of 100).
        {ui::FlexibleLeftMargin | ui::FlexibleRightMargin, Rect(10 + 100.0 * 10 / 70, 20, 30, 40)},
        // Margin and width share in proportion to their lengths (10 : 30).
        {ui::FlexibleLeftMargin | ui::FlexibleWidth, Rect(35, 20, 105, 40)},
    };
    for (const Case& c : cases) {
        auto parent = make<View>(Rect(0, 0, 100, 100));
        auto child = make<View>(Rect(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The child has to be in place before this call, since it is the change of the parent's
        // size that moves it.
        parent->setFrame(Rect(0, 0, 200, 150));
        const Rect f = child->frame();
        // Shares such as 100 * 10 / 70 have no exact binary value, so the frames are compared with
        // a tiny tolerance.
        EXPECT_NEAR(f.x(), c.expected.x(), 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.y(), c.expected.y(), 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << "mask " << c.mask;
    }
}

TEST_F(ViewTreeTest, AutoresizingIsOffWhenTheSuperviewSaysSo) {
    auto parent = make<View>(Rect(0, 0, 100, 100));
    auto child = make<View>(Rect(0, 0, 100, 100));
    child->setAutoresizingMask(ui::FlexibleWidth);
    parent->addSubview(child);
    parent->setAutoresizesSubviews(false);
    // With the switch left on, the flexible width would take the whole loss and shrink from 100 to
    // 50.
    parent->setFrame(Rect(0, 0, 50, 50));
    EXPECT_EQ(child->frame(), Rect(0, 0, 100, 100));
}

TEST_F(ViewTreeTest, FrameBoundsAndCentreAgreeAndTransformsTurnAboutTheCentre) {
    auto parent = make<View>(Rect(0, 0, 320, 568));
    auto v = make<View>(Rect(85, 236.5, 150, 40));
    parent->addSubview(v);
    // The centre is in the superview's coordinates: 85 + 150 / 2 = 160 and 236.5 + 40 / 2 = 256.5.
    EXPECT_EQ(v->center(), Point(160, 256.5));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 150, 40));
    // Moving the centre keeps the size, so the origin becomes 25 - 75 = -50 and 20 - 20 = 0.
    v->setCenter(Point(25, 20));
    EXPECT_EQ(v->frame(), Rect(-50, 0, 150, 40));

    v->setFrame(Rect(100, 100, 40, 20));
    v->setTransform(ui::Transform::rotation(M_PI / 2));
    // The centre stays at (120, 110) and the 40 x 20 box turns into one of 20 x 40, so the frame
    // starts at 120 - 10 = 110 and 110 - 20 = 90.
    const Rect turned = v->frame();
    EXPECT_NEAR(turned.x(), 110, 1e-9);
    EXPECT_NEAR(turned.y(), 90, 1e-9);
    EXPECT_NEAR(turned.width(), 20, 1e-9);
    EXPECT_NEAR(turned.height(), 40, 1e-9);
    // The corner lies at (-20, -10) from the centre. With y pointing down, a quarter turn makes
    // that (10, -20), which gives (130, 90) in the parent.
    const Point corner = v->convertPoint(Point(0, 0), parent.get());  // top-left goes to the top-right
    EXPECT_NEAR(corner.x, 130, 1e-9);
    EXPECT_NEAR(corner.y, 90, 1e-9);
    const Point back = v->convertPointFrom(corner, parent.get());
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(ViewTreeTest, ConversionFollowsBoundsOriginsOfScrolledAncestors) {
    auto window = make<ui::Window>(Rect(0, 0, 320, 568));
    auto scroller = make<View>(Rect(0, 55, 320, 513));
    auto row = make<View>(Rect(0, 300, 320, 81));
    window->addSubview(scroller);
    scroller->addSubview(row);
    scroller->setBounds(Rect(0, 200, 320, 513));  // scrolled down by 200
    // A null target means the window's coordinates. The scroller's bounds origin is subtracted on
    // the way up, giving 165.
    EXPECT_EQ(row->convertPoint(Point(10, 10), nullptr), Point(10, 55 + 300 - 200 + 10));
    // Stopping at the scroller gives a place in its content, which scrolling does not change, so
    // the 200 does not come in.
    EXPECT_EQ(row->convertRect(row->bounds(), scroller.get()), Rect(0, 300, 320, 81));
}

TEST_F(ViewTreeTest, HitTestingSkipsWhatCannotTakeTouches) {
    // Back to front: a base, then a container holding a target; the point lies on the target.
    enum Hit { Target, Container, Base };
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(View& target, View& container);
        Hit expected;
    };
    // A skipped view is passed over as if absent, and the search goes on to what lies behind:
    // without the target the container is hit, without the container's whole subtree the base is.
    // The two alpha rows place the cut-off for visibility somewhere between 0.005 and 0.02.
    const Case cases[] = {
        {"plain", [](View&, View&) {}, Target},
        {"hidden", [](View& t, View&) { t.setHidden(true); }, Container},
        {"no touches", [](View& t, View&) { t.setUserInteractionEnabled(false); }, Container},
        {"container takes no touches", [](View&, View& c) { c.setUserInteractionEnabled(false); }, Base},
        {"container hidden", [](View&, View& c) { c.setHidden(true); }, Base},
        {"nearly transparent", [](View& t, View&) { t.setAlpha(0.005); }, Container},
        {"faint but visible", [](View& t, View&) { t.setAlpha(0.02); }, Target},
        // The point lies outside the container's bounds: its subtree misses, clipped or not.
        {"outside container", [](View&, View& c) { c.setFrame(Rect(0, 0, 40, 40)); }, Base},
        {"outside clipping container",
         [](View&, View& c) {
             // The target still covers the test point at (60, 60), but a container of 40 x 40 does
             // not, so the search never goes down to the target.
             c.setFrame(Rect(0, 0, 40, 40));
             c.setClipsToBounds(true);
         },
         Base},
        {"inside clipping container", [](View&, View& c) { c.setClipsToBounds(true); }, Target},
    };
    for (const Case& c : cases) {
        // A new tree for each case, as the change made to one would carry over into the next.
        auto root = make<View>(Rect(0, 0, 320, 568));
        auto base = make<View>(Rect(0, 0, 320, 568));
        auto container = make<View>(Rect(0, 0, 200, 200));
        auto target = make<View>(Rect(50, 50, 100, 100));
        root->addSubview(base);
        root->addSubview(container);
        container->addSubview(target);
        c.change(*target, *container);
        View* expected = c.expected == Target      ? target.get()
                         : c.expected == Container ? container.get()
                                                   : base.get();
        EXPECT_EQ(root->hitTest(Point(60, 60)), expected) << c.name;
    }
}

TEST_F(ViewTreeTest, HitTestingPassesOverDisabledControlsAndPlainLabels) {
    auto root = make<View>(Rect(0, 0, 320, 568));
    auto button = make<ui::Button>(Rect(0, 0, 100, 40));
    auto label = make<ui::Label>(Rect(0, 0, 100, 40));
    root->addSubview(button);
    root->addSubview(label);  // labels take no touches: the button under it is hit
    EXPECT_EQ(root->hitTest(Point(10, 10)), button.get());
    button->setEnabled(false);
    // A disabled button does not swallow the touch: with the label passed over as well, the root
    // itself is hit.
    EXPECT_EQ(root->hitTest(Point(10, 10)), root.get());
}

class LayoutCounter : public View {
  public:
    using View::View;
    int layouts = 0;
    // Counts the passes that reach this view.
    void layoutSubviews() override { ++layouts; }
};

TEST_F(ViewTreeTest, LayoutRunsOnceWhenAskedAndWhenTheSizeChanges) {
    auto root = make<View>();
    auto v = make<LayoutCounter>(Rect(0, 0, 10, 10));
    root->addSubview(v);
    // A new view starts out needing layout, so the first call runs it; the second finds nothing to
    // do.
    root->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    root->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setFrame(Rect(5, 5, 10, 10));  // a move alone needs no layout
    root->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    // A change of size and an explicit request fall together here, and they merge into one pass:
    // the count goes from 1 to 2, not 3.
    v->setFrame(Rect(5, 5, 20, 10));
    v->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
}

TEST_F(ViewTreeTest, SizeToFitUsesSizeThatFits) {
    auto label = make<ui::Label>(Rect(10, 10, 0, 0));
    label->setText("Hello");
    label->sizeToFit();
    EXPECT_EQ(label->frame().origin, Point(10, 10));
    // Only lower bounds are checked, since the exact size depends on the font's metrics; the
    // origin has to stay put while the label grows from nothing.
    EXPECT_GT(label->frame().width(), 20);
    EXPECT_GT(label->frame().height(), 10);
}

}  // namespace
