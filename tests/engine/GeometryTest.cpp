/*
 * Pins down the conventions of the geometry types: rectangle edges count as inside, positive
 * angles turn clockwise with y pointing up, and chained transforms apply in the order written.
 */
#include "core/Geometry.h"

#include <gtest/gtest.h>

using fw::AffineTransform;
using fw::Rect;
using fw::Vec2;

TEST(GeometryTest, rectContainsAndIntersectsIncludeEdges) {
    Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {{{10, 20}, true}, {{40, 60}, true}, {{25, 40}, true}, {{9.9f, 30}, false}, {{40.1f, 30}, false},
                 {{20, 60.1f}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(r.intersects(Rect(40, 60, 5, 5)));
    EXPECT_FALSE(r.intersects(Rect(40.5f, 60, 5, 5)));
    // The union runs from the smaller corner to the larger one: 0 to 10 + 30 = 40 across and 0 to
    // 20 + 40 = 60 up.
    EXPECT_EQ(r.unionWith(Rect(0, 0, 1, 1)), Rect(0, 0, 40, 60));
}

TEST(GeometryTest, positiveRotationTurnsClockwise) {
    // With y up, a clockwise quarter turn takes the +x axis to -y.
    Vec2 p = AffineTransform::rotationClockwise(90).apply(Vec2(1, 0));
    EXPECT_TRUE(p.fuzzyEquals(Vec2(0, -1), 1e-6f)) << p.x << "," << p.y;
}

TEST(GeometryTest, composedTransformAndInverseRoundTrip) {
    // Unequal scales make the order of scaling and rotation matter, so the inverse has to undo the
    // steps in reverse.
    AffineTransform t = AffineTransform::scaling(2, 3)
                            .then(AffineTransform::rotationClockwise(30))
                            .then(AffineTransform::translation(5, -7));
    Vec2 p(3, 4);
    Vec2 q = t.apply(p);
    Vec2 back = t.inverse().apply(q);
    EXPECT_TRUE(back.fuzzyEquals(p, 1e-4f));
    // "then" applies left to right: scale first, translate last.
    Vec2 s = AffineTransform::scaling(2, 2).then(AffineTransform::translation(1, 0)).apply(Vec2(1, 1));
    // (1, 1) scales to (2, 2) and moves to (3, 2); translating first would give (4, 2).
    EXPECT_EQ(s, Vec2(3, 2));
}
