/*
 * Checks rectangle arithmetic, affine transforms and the placing of a picture in a box against
 * numbers worked out by hand. Most cases sit in tables whose loop runs the same checks on each
 * row. Rectangle results pass through expectRect, which allows 1e-9 because rotations and aspect
 * ratios need not come out exact in doubles.
 */
#include "gfx/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/Image.h"

using namespace gfx;

namespace {

// Compares the four parts one by one, so a failure shows which is off. The failure is reported
// from in here, not from the calling table row.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

}  // namespace

TEST(Rect, EdgesAndContainment) {
    Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.minX(), 10);
    EXPECT_EQ(r.midX(), 60);
    EXPECT_EQ(r.maxX(), 110);
    EXPECT_EQ(r.minY(), 20);
    EXPECT_EQ(r.midY(), 45);
    EXPECT_EQ(r.maxY(), 70);

    // The range is half-open: the corner at minX, minY is inside, while points on maxX (110) or
    // maxY (70) are outside.
    struct Case {
        Point p;
        bool inside;
    } cases[] = {{{10, 20}, true},  {{109.9, 69.9}, true}, {{110, 40}, false},
                 {{50, 70}, false}, {{9.9, 40}, false},    {{60, 45}, true}};
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;

    // A negative size extends the other way.
    Rect flipped(110, 70, -100, -50);
    // 110 - 100 = 10 and 70 - 50 = 20, so both forms cover the same area, and contains() must work
    // without standardizing first.
    expectRect(flipped.standardized(), r);
    EXPECT_TRUE(flipped.contains(Point{60, 45}));
    // With no width the range 0..0 holds no point, not even one on its own edge.
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains(Point{0, 5}));
}

TEST(Rect, IntersectionUnionInsetOffset) {
    // Where nothing overlaps, the intersection is a default Rect, not a zero-width strip along the
    // touching edge.
    struct Case {
        Rect a, b;
        bool intersects;
        Rect intersection;
        Rect unionRect;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {}, {0, 0, 15, 10}},  // touching edges
        {{0, 0, 10, 10}, {20, 20, 5, 5}, false, {}, {0, 0, 25, 25}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true, {2, 2, 3, 3}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {3, 3, 0, 0}, false, {}, {0, 0, 10, 10}},  // empty operand
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
        expectRect(c.a.intersection(c.b), c.intersection);
        expectRect(c.a.unionWith(c.b), c.unionRect);
    }
    expectRect(Rect(0, 0, 100, 40).inset(10, 5), {10, 5, 80, 30});
    expectRect(Rect(0, 0, 100, 40).inset(-2, -2), {-2, -2, 104, 44});
    // The insets are taken as top, left, bottom, right: x = 2, y = 1, width 100 - 2 - 4 = 94,
    // height 40 - 1 - 3 = 36.
    expectRect(Rect(0, 0, 100, 40).inset(EdgeInsets(1, 2, 3, 4)), {2, 1, 94, 36});
    expectRect(Rect(0, 0, 100, 40).offset(5, -5), {5, -5, 100, 40});
    // Rounds outwards: 0.5..10.5 and 0.2..10.2 both become 0..11.
    expectRect(Rect(0.5, 0.2, 10, 10).integral(), {0, 0, 11, 11});
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Rect(2, 2, 8, 8)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Rect(2, 2, 9, 8)));
}

TEST(Transform, ComposesAppliesAndInverts) {
    Point p{3, 4};
    // The order of concat shows in the numbers: scaling first gives 3 * 2 + 1 = 7, moving first
    // gives (3 + 1) * 2 = 8.
    struct Case {
        Transform t;
        Point expected;
    } cases[] = {
        {Transform::translation(10, -2), {13, 2}},
        {Transform::scaling(2, 3), {6, 12}},
        {Transform::rotation(M_PI / 2), {-4, 3}},  // +x turns towards +y
        // Scale first, then move.
        {Transform::scaling(2, 2).concat(Transform::translation(1, 1)), {7, 9}},
        // Move first, then scale.
        {Transform::translation(1, 1).concat(Transform::scaling(2, 2)), {8, 10}},
        // translated(): the translation applies before the transform.
        {Transform::scaling(2, 2).translated(1, 1), {8, 10}},
    };
    for (const auto& c : cases) {
        Point q = c.t.apply(p);
        EXPECT_NEAR(q.x, c.expected.x, 1e-9);
        EXPECT_NEAR(q.y, c.expected.y, 1e-9);
        // The round trip needs every transform in the table to have an inverse; the singular case
        // is checked apart, below.
        Point back = c.t.inverted().apply(q);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    EXPECT_TRUE(Transform::identity().isIdentity());
    EXPECT_TRUE(Transform::scaling(0, 1).inverted().isIdentity());  // singular: no inverse
    // A quarter turn sends (x, y) to (-y, x), so the corners span x -10..0 and y 0..20.
    expectRect(Transform::rotation(M_PI / 2).apply(Rect(0, 0, 20, 10)), {-10, 0, 10, 20});
}

TEST(ContentRect, PlacesPictureInBox) {
    Rect box(10, 10, 100, 50);
    Size wide{40, 10};  // 4:1
    Size tall{10, 40};  // 1:4
    // Fit takes the smaller ratio: for wide, min(100/40, 50/10) = 2.5 gives 100 x 25 at y = 10 +
    // (50 - 25) / 2 = 22.5. Fill takes the larger: for tall, max(100/10, 50/40) = 10 gives 100 x
    // 400 at y = 10 + (50 - 400) / 2 = -165, so the result may stick out of the box.
    struct Case {
        ContentMode mode;
        Size image;
        Rect expected;
    } cases[] = {
        {ContentMode::ScaleToFill, wide, box},
        {ContentMode::AspectFit, wide, {10, 22.5, 100, 25}},
        {ContentMode::AspectFit, tall, {53.75, 10, 12.5, 50}},
        {ContentMode::AspectFill, wide, {-40, 10, 200, 50}},
        {ContentMode::AspectFill, tall, {10, -165, 100, 400}},
        {ContentMode::Center, wide, {40, 30, 40, 10}},
        {ContentMode::TopLeft, wide, {10, 10, 40, 10}},
        {ContentMode::Top, wide, {40, 10, 40, 10}},
        {ContentMode::Bottom, wide, {40, 50, 40, 10}},
        {ContentMode::Left, wide, {10, 30, 40, 10}},
        {ContentMode::Right, wide, {70, 30, 40, 10}},
        {ContentMode::AspectFit, Size{}, box},  // no picture size: the box
    };
    for (const auto& c : cases) expectRect(contentRect(c.mode, c.image, box), c.expected);
}
