#include "cl/detail/exact_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using cl_detail::FixedPoint;
using cl_detail::orient;
using cl_detail::segments_cross;
using cl_detail::Vec2;

TEST(ExactGeometry, OrientIsExactWherePlainDoublesGetTheSignWrong)
{
    // Nearly on the line y = x: computed plainly, (b - a) x (c - a) of the
    // first comes out negative and that of the second zero; both are positive.
    struct Case {
        const char* name;
        Vec2 a;
    };
    const Case cases[] = {
        {"plain sign wrong", {0x1.0000000000029p-1, 0x1.0000000000030p-1}},
        {"plain sign zero", {0x1p-1, 0x1.0000000000001p-1}},
    };
    const Vec2 b{12, 12}, c{24, 24};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(orient(k.a, b, c), 1);
        // The same triangle from each corner, and mirrored.
        EXPECT_EQ(orient(b, c, k.a), 1);
        EXPECT_EQ(orient(c, k.a, b), 1);
        EXPECT_EQ(orient(k.a, c, b), -1);
    }
    EXPECT_EQ(orient(Vec2{0.5, 0.5}, b, c), 0);
}

TEST(ExactGeometry, FixedPointOrientHoldsBeyondSixtyFourBitProducts)
{
    // Differences of 2^53 multiply to 2^106.
    constexpr int64_t far = int64_t(1) << 52;
    const FixedPoint a{-far, -far}, b{far, far};
    EXPECT_EQ(orient(a, b, FixedPoint{0, 1}), 1);
    EXPECT_EQ(orient(a, b, FixedPoint{1, 0}), -1);
    EXPECT_EQ(orient(a, b, FixedPoint{5, 5}), 0);
}

TEST(ExactGeometry, SegmentsCrossWhenTheyShareAPointAndAreNotCollinear)
{
    struct Case {
        const char* name;
        Vec2 a, b, c, d;
        bool expected;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true},
        {"end on the other's middle", {0, 0}, {4, 0}, {2, 0}, {2, 3}, true},
        {"shared end", {0, 0}, {2, 2}, {2, 2}, {4, 0}, true},
        {"collinear and overlapping", {0, 0}, {4, 0}, {2, 0}, {6, 0}, false},
        {"collinear and touching", {0, 0}, {4, 0}, {4, 0}, {6, 0}, false},
        {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false},
        {"end a hair short", {0, 0}, {4, 0}, {2, 0x1p-40}, {2, 3}, false},
        {"boxes overlap, lines miss", {0, 0}, {4, 4}, {3, 0}, {4, 2}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(segments_cross(k.a, k.b, k.c, k.d), k.expected);
        EXPECT_EQ(segments_cross(k.d, k.c, k.b, k.a), k.expected);
        // The same in fixed point, scaled by 2^40 so that the hair is one step.
        auto at = [](Vec2 p) { return FixedPoint{int64_t(p.x * 0x1p40), int64_t(p.y * 0x1p40)}; };
        EXPECT_EQ(segments_cross(at(k.a), at(k.b), at(k.c), at(k.d)), k.expected);
    }
}

} // namespace
