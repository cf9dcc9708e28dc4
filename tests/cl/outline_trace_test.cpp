/*
 * Tests the contour tracer in two stages: trace turns the solid pixels of a CL_PixelBuffer into
 * closed outlines of pixel-corner points, and reduce thins those outlines by dropping points that
 * lie within a tolerance. Both work on a Contours, one flat points vector plus a start vector of
 * offsets. The helpers split and joined convert to and from one vector per contour, so each case
 * can state its outlines directly. Cases place pixels at alpha values around the limit and at
 * columns around 15, 16, 63, 64 and 127, the block and word edges the case names refer to.
 */
#include "cl/detail/outline_trace.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cl_detail {
// Failures show points as (x, y).
inline void PrintTo(const GridPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
} // namespace cl_detail

namespace {

using cl_detail::Contours;
using cl_detail::ContourTracer;
using cl_detail::GridPoint;
using Contour = std::vector<GridPoint>;

// Contour c holds the points from offset start[c] up to start[c + 1]; for contours of 4 and 7
// points, start is {0, 4, 11}.
std::vector<Contour> split(const Contours& contours)
{
    std::vector<Contour> result;
    for (size_t c = 0; c < contours.size(); ++c)
        result.emplace_back(contours.points.begin() + contours.start[c],
                            contours.points.begin() + contours.start[c + 1]);
    return result;
}

// Only end offsets are appended, so this relies on a fresh Contours already holding the opening
// offset that split reads as start[0].
Contours joined(const std::vector<Contour>& contours)
{
    Contours result;
    for (const Contour& c : contours) {
        result.points.insert(result.points.end(), c.begin(), c.end());
        result.start.push_back(static_cast<int>(result.points.size()));
    }
    return result;
}

// A clear picture of w x h pixels with the given pixels solid.
CL_PixelBuffer picture(int w, int h, const std::vector<std::pair<int, int>>& solid)
{
    CL_PixelBuffer image(w, h);
    // Pixels take 4 bytes with alpha last, so pixel (x, y) has its alpha at byte (y * w + x) * 4 +
    // 3; pixel (14, 1) of a 15-wide image is byte 119.
    for (auto [x, y] : solid) image.get_data()[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
    return image;
}

// The corners of the rectangle of pixels x0..x1 - 1, y0..y1 - 1, in the
// order the trace walks them.
Contour rectangle(int x0, int y0, int x1, int y1)
{
    // Points are pixel corners, so x1 and y1 lie one past the last pixel, and the walk goes
    // top-left, top-right, bottom-right, bottom-left.
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// --- Tracing ---------------------------------------------------------------------

TEST(OutlineTrace, TheAlphaLimitHoldsForEveryAlphaInBlocksOfSixteen)
{
    // One row whose alpha is its column: the solid run starts at the limit.
    CL_PixelBuffer row(256, 1);
    // Pixel x gets alpha x, so a pixel counts as solid when its alpha is at least the limit: limit
    // 1 leaves column 0 clear.
    for (int x = 0; x < 256; ++x) row.get_data()[x * 4 + 3] = static_cast<uint8_t>(x);
    struct Case {
        int limit;
        std::vector<Contour> expected;
    };
    // Any limit of 0 or below makes all 256 pixels solid; 256 is above every alpha, so nothing is
    // traced.
    const Case cases[] = {
        {-5, {rectangle(0, 0, 256, 1)}},    {0, {rectangle(0, 0, 256, 1)}},
        {1, {rectangle(1, 0, 256, 1)}},     {127, {rectangle(127, 0, 256, 1)}},
        {128, {rectangle(128, 0, 256, 1)}}, {129, {rectangle(129, 0, 256, 1)}},
        {255, {rectangle(255, 0, 256, 1)}}, {256, {}},
    };
    // One tracer serves all cases, so nothing from an earlier trace may carry into the next.
    ContourTracer tracer;
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        EXPECT_EQ(split(tracer.trace(row, c.limit, true)), c.expected);
    }
}

TEST(OutlineTrace, CornersOnEitherSideOfABlockOrWordEdge)
{
    struct Case {
        const char* name;
        int width;
        std::vector<std::pair<int, int>> solid;
        std::vector<Contour> expected;
    };
    // The pixels (63,1) and (64,1) share an edge, joining both columns into one outline of eight
    // corners that steps down at x 64.
    const Case cases[] = {
        {"last pixel of a 15-wide row", 15, {{14, 1}}, {rectangle(14, 1, 15, 2)}},
        {"pixels 15 and 16", 40, {{15, 1}, {16, 1}}, {rectangle(15, 1, 17, 2)}},
        {"last pixel of a word", 64, {{63, 1}}, {rectangle(63, 1, 64, 2)}},
        {"first pixel of the second word", 65, {{64, 1}}, {rectangle(64, 1, 65, 2)}},
        {"a run over the word edge", 130, {{62, 1}, {63, 1}, {64, 1}, {65, 1}}, {rectangle(62, 1, 66, 2)}},
        {"a column on each side of the word edge",
         128,
         {{63, 0}, {63, 1}, {64, 1}, {64, 2}},
         {{{63, 0}, {64, 0}, {64, 1}, {65, 1}, {65, 3}, {64, 3}, {64, 2}, {63, 2}}}},
        // Meeting only at a corner on the word edge: two contours.
        {"a diagonal pair over the word edge",
         128,
         {{63, 1}, {64, 2}},
         {rectangle(63, 1, 64, 2), rectangle(64, 2, 65, 3)}},
        {"last pixel of the last word", 128, {{127, 2}}, {rectangle(127, 2, 128, 3)}},
    };
    ContourTracer tracer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pictures are 4 rows high with alpha 255 on the solid pixels, well above the limit of
        // 128.
        EXPECT_EQ(split(tracer.trace(picture(c.width, 4, c.solid), 128, true)), c.expected);
    }
}

// --- Thinning --------------------------------------------------------------------

// Every grid point along the edges of the square 0..4, walked from (from, 0)
// right along the top.
Contour square_edges(int from)
{
    // Each side gives four points, from its first corner up to but not including the next, 16 in
    // all, so any rotation still walks the square once.
    Contour all;
    for (int x = 0; x < 4; ++x) all.push_back({x, 0});
    for (int y = 0; y < 4; ++y) all.push_back({4, y});
    for (int x = 4; x > 0; --x) all.push_back({x, 4});
    for (int y = 4; y > 0; --y) all.push_back({0, y});
    // Starting the walk at index from and wrapping the skipped points to the end; from 2 starts at
    // (2, 0).
    Contour turned(all.begin() + from, all.end());
    turned.insert(turned.end(), all.begin(), all.begin() + from);
    return turned;
}

TEST(OutlineReduce, KeepsWhatStraysBeyondTheToleranceInTheContoursOrder)
{
    // A 20 x 10 rectangle whose top edge rises by one pixel in its middle.
    const Contour bump = {{0, 0}, {5, 0}, {10, -1}, {15, 0}, {20, 0}, {20, 10}, {0, 10}};
    struct Case {
        const char* name;
        std::vector<Contour> raw;
        double tolerance;
        std::vector<Contour> expected;
    };
    // A bump of height 1 is dropped at tolerance 1 but kept at 0.99, so a point exactly at the
    // tolerance is removed. A contour of four points is kept whole even though (1, 0) lies on the
    // line from (0, 0) to (2, 0). Starting at (2, 0), that mid-edge point goes and the corners
    // keep the walk's order from (4, 0).
    const Case cases[] = {
        {"straight runs shrink to the corners", {square_edges(0)}, 1, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}},
        {"starting mid-edge, the order stays", {square_edges(2)}, 1, {{{4, 0}, {4, 4}, {0, 4}, {0, 0}}}},
        {"tolerance 0 keeps every point", {square_edges(0)}, 0, {square_edges(0)}},
        {"four points stay as they are", {{{0, 0}, {1, 0}, {2, 0}, {1, 5}}}, 3, {{{0, 0}, {1, 0}, {2, 0}, {1, 5}}}},
        {"a bump as high as the tolerance goes", {bump}, 1, {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}}},
        {"a bump above the tolerance stays", {bump}, 0.99, {{{0, 0}, {10, -1}, {20, 0}, {20, 10}, {0, 10}}}},
        {"contours are thinned one by one",
         {square_edges(0), bump},
         1,
         {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}}},
        {"no contour", {}, 1, {}},
    };
    // One tracer thins every case, so each result must depend only on that case's contours.
    ContourTracer tracer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(tracer.reduce(joined(c.raw), c.tolerance)), c.expected);
    }
}

} // namespace
