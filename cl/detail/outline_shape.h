#pragma once
// Layer-internal: what a collision outline's source gives once traced. The
// contours, and the structures that find their segments quickly: a tree of
// enclosing circles for outlines that stand anywhere and turned, a grid of the
// leaves for where to start in that tree, and a fine grid of the segments for
// outlines that only stand shifted. A shape never changes once built, so that
// every outline made from the same source shares one. Included only by the
// layer's own sources and tests.
#include <algorithm>
#include <array>
#include <vector>

#include "cl/detail/exact_geometry.h"
#include "cl/detail/outline_trace.h"
#include "cl/geometry.h"
#include "cl/pixel_buffer.h"

namespace cl_detail {

// Cells of the segment grid are 2^cell_bits pixels wide.
constexpr int cell_bits = 3;

// Margin added to every enclosing radius so that the rounding of turned
// points can never push a point outside its circle.
inline double radius_margin(double r)
{
    return r * 1e-9 + 1e-6;
}

// The traced contours of one source and their search structures; built
// once, then only read.
struct OutlineShape {
    int width = 0, height = 0;
    std::vector<std::vector<CL_Pointf>> contours;

    // Every contour closed (first point repeated at its end), one after the
    // other; segment i runs from local[i] to local[i + 1] within a contour.
    std::vector<Vec2> local;

    // A tree of enclosing circles: leaves first (each a run of segments:
    // first = index into local, count = segments), then inner circles (first
    // = first child, count = children); the last one is the root.
    struct Circle {
        Vec2 centre;
        double radius;
        int first, count;
    };
    std::vector<Circle> circles;
    int leaf_count = 0;

    // The leaves by cell of a uniform grid over the outline's own
    // coordinates: cell (i, j) lists cell_leaves[cell_start[k] .. cell_start[k + 1]),
    // k = j * grid_w + i, every leaf whose circle reaches into the cell.
    double grid_x = 0, grid_y = 0, cell = 1;
    int grid_w = 0, grid_h = 0;
    std::vector<int> cell_start, cell_leaves;

    // Every segment by cell of a finer grid (cells 2^cell_bits pixels wide)
    // over the bounding box of the points (image coordinates): cell (i, j),
    // k = j * seg_w + i, lists seg_list[seg_start[k] .. seg_start[k + 1]),
    // every segment whose bounding box reaches into it. seg_sum[j * (seg_w + 1) + i]
    // counts the entries of the cells above left of (i, j), so that any block
    // of cells is counted from four values.
    int seg_x = 0, seg_y = 0; // the grid's top-left corner
    int seg_w = 0, seg_h = 0;
    struct Segment {
        GridPoint a, b;
    };
    std::vector<int> seg_start, seg_sum;
    std::vector<Segment> seg_list;
    // For each entry of seg_list, its bounding box as (min x, min y, -max x,
    // -max y), so that one comparison of four lanes tests it against a box.
    std::vector<std::array<int, 4>> seg_box;

    // Traces the pixels whose alpha is at least alpha_limit, thins the
    // contours within tolerance pixels and builds everything above;
    // throws CL_Exception only if the tracing breaks.
    void build(const CL_PixelBuffer& image, int alpha_limit, double tolerance, bool get_insides);

    // The cells of the segment grid that the span lo..hi reaches on one
    // axis, clamped to the grid; first > last when it misses the grid.
    static void cell_span(Fixed lo, Fixed hi, int origin, int cells, int& first, int& last)
    {
        constexpr int shift = fixed_bits + cell_bits;
        first = static_cast<int>(std::clamp<Fixed>((lo - fixed(origin)) >> shift, 0, cells));
        last = static_cast<int>(std::clamp<Fixed>((hi - fixed(origin)) >> shift, -1, cells - 1));
    }
    // Segment-grid entries in the cells i0..i1, j0..j1 (inside the grid).
    int entries(int i0, int i1, int j0, int j1) const
    {
        const int row = seg_w + 1;
        return seg_sum[(j1 + 1) * row + i1 + 1] - seg_sum[j0 * row + i1 + 1] - seg_sum[(j1 + 1) * row + i0] +
               seg_sum[j0 * row + i0];
    }

private:
    void build_circles(const std::vector<int>& contour_offsets);
    void build_leaf_grid();
    void build_segment_grid(const std::vector<int>& contour_offsets);
};

} // namespace cl_detail
