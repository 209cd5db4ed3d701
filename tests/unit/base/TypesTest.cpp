/*
 * Checks that appended affine operations act on a point first, that the inverse transform undoes
 * them, and that a rectangle holds its near edges but not its far ones.
 */
#include <gtest/gtest.h>

#include "Types.h"

using namespace tv;

TEST(AffineTransform, AppendedOperationsActFirst) {
    // translate then scale, appended: the scale acts on the point first.
    AffineTransform t = affineScale(affineMakeTranslation(10, 20), 2, 3);
    // (1,1) is scaled to (2,3), then moved by (10,20), giving (12,23).
    Point p = pointApplyAffine({1, 1}, t);
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    Point back = pointApplyAffine(p, affineInvert(t));
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 1);
}

TEST(Rect, ContainsIsHalfOpen) {
    Rect r(10, 10, 5, 5);
    EXPECT_TRUE(rectContainsPoint(r, {10, 10}));
    // 15 is the origin 10 plus the width 5, the far edge, so it falls outside.
    EXPECT_FALSE(rectContainsPoint(r, {15, 12}));
    EXPECT_FALSE(rectContainsPoint(r, {12, 15}));
}
