#pragma once
// Layer-internal: from pixels to contours. Sorts the pixels into solid and
// clear by their alpha, finds the corners of the boundary between them on the
// pixel-corner grid, walks the corners into closed contours and thins each
// contour within a drift tolerance (Douglas-Peucker). Included only by the
// layer's own sources and tests.
#include <cstddef>
#include <memory>
#include <vector>

#include "cl/pixel_buffer.h"

namespace cl_detail {

// A contour point on the pixel-corner grid: (x, y) is the top-left corner of
// pixel (x, y).
struct GridPoint {
    int x, y;
    bool operator==(const GridPoint&) const = default;
};

// Closed contours, one after the other: contour i is points[start[i]] up to
// points[start[i + 1]] (exclusive), and its last point joins its first.
struct Contours {
    std::vector<GridPoint> points;
    std::vector<int> start{0};
    size_t size() const { return start.size() - 1; }
};

// Traces and thins contours, keeping its working memory from one image to the
// next so that building many outlines does not fetch fresh pages from the
// system every time.
class ContourTracer {
public:
    ContourTracer();
    ~ContourTracer();
    ContourTracer(const ContourTracer&) = delete;
    ContourTracer& operator=(const ContourTracer&) = delete;

    // The boundary of the pixels whose alpha is at least alpha_limit, as closed
    // contours on the pixel-corner grid: every outer contour and, when
    // get_insides, every hole. Solid pixels that meet only at a corner lie on
    // separate contours. Each contour starts at its first corner in reading
    // order (top row, leftmost). Valid until the next trace; throws
    // CL_Exception if the boundary does not close.
    const Contours& trace(const CL_PixelBuffer& image, int alpha_limit, bool get_insides);

    // Each contour of raw thinned so that every dropped point lies within
    // tolerance of the polygon of the kept ones; the kept points stay in the
    // contour's order, from its first point on. The extreme points in the four
    // diagonal directions are always kept, so that a contour never collapses
    // into a line; tolerance 0 and contours of at most 4 points keep every
    // point. Valid until the next reduce; raw may be what trace returned,
    // not what reduce returned. Cannot fail.
    const Contours& reduce(const Contours& raw, double tolerance);

private:
    // The working memory, kept from one call to the next.
    struct Work;
    std::unique_ptr<Work> work;
};

} // namespace cl_detail
