// The shape of a collision outline, built once from the pixels: its
// contours, the tree of enclosing circles over them, the grid of the
// circle tree's leaves and the finer grid of the segments.
#include "cl/detail/outline_shape.h"

#include <cmath>
#include <utility>

namespace cl_detail {

namespace {

// Segments per leaf circle, and children per inner circle.
constexpr int leaf_segments = 8;
constexpr int fanout = 8;
// Pixels a leaf may span before a new one starts.
constexpr double leaf_extent = 24;

} // namespace

void OutlineShape::build(const CL_PixelBuffer& image, int alpha_limit, double tolerance, bool get_insides)
{
    width = image.get_width();
    height = image.get_height();
    // An image with no width or height returns here, so contours, local and circles stay empty and
    // leaf_count stays 0; the grid builders then have nothing to work on.
    if (width <= 0 || height <= 0) return;
    // One tracer keeps its working memory from one build to the next.
    static ContourTracer tracer;
    const Contours& reduced = tracer.reduce(tracer.trace(image, alpha_limit, get_insides), tolerance);

    const size_t count = reduced.size();
    std::vector<int> offsets;
    contours.reserve(count);
    offsets.reserve(count + 1);
    local.reserve(reduced.points.size() + count);
    for (size_t c = 0; c < count; ++c) {
        std::vector<CL_Pointf> points;
        points.reserve(reduced.start[c + 1] - reduced.start[c]);
        // offsets[c] is where contour c starts in local. Each contour takes one more entry than it
        // has points. For example, contours of 4 and 6 points give offsets 0, 5 and 11.
        offsets.push_back(static_cast<int>(local.size()));
        for (int i = reduced.start[c]; i < reduced.start[c + 1]; ++i) {
            const GridPoint g = reduced.points[i];
            points.emplace_back(static_cast<float>(g.x), static_cast<float>(g.y));
            local.push_back({static_cast<double>(g.x), static_cast<double>(g.y)});
        }
        // The first point is repeated at the end, so segment i of a contour is local[i] to local[i
        // + 1] with no wrap-around.
        local.push_back(local[offsets.back()]);
        contours.push_back(std::move(points));
    }
    offsets.push_back(static_cast<int>(local.size()));
    // The order matters: build_leaf_grid reads the root, which is the last circle, so it must run
    // after build_circles.
    build_circles(offsets);
    build_leaf_grid();
    build_segment_grid(offsets);
}

void OutlineShape::build_circles(const std::vector<int>& offsets)
{
    circles.clear();
    for (size_t c = 0; c + 1 < offsets.size(); ++c) {
        // The number of segments equals the number of points, because the extra entry in offsets
        // is the repeated closing point.
        const int begin = offsets[c], segments = offsets[c + 1] - offsets[c] - 1;
        for (int s = 0; s < segments;) {
            // Up to leaf_segments segments, fewer where they reach far, so
            // that the circles stay small.
            const int first = begin + s;
            double minx = local[first].x, maxx = minx, miny = local[first].y, maxy = miny;
            int count = 0;
            while (s < segments && count < leaf_segments) {
                const Vec2 q = local[first + count + 1];
                const double nminx = std::min(minx, q.x), nmaxx = std::max(maxx, q.x);
                const double nminy = std::min(miny, q.y), nmaxy = std::max(maxy, q.y);
                // The count > 0 test always admits the first segment, so every leaf has at least
                // one segment and s always advances. For example, with 10-pixel segments along a
                // line, a third segment would stretch the box to 30 > 24, so that leaf keeps 2
                // segments.
                if (count > 0 && std::max(nmaxx - nminx, nmaxy - nminy) > leaf_extent) break;
                minx = nminx, maxx = nmaxx, miny = nminy, maxy = nmaxy;
                ++count;
                ++s;
            }
            const Vec2 centre{(minx + maxx) / 2, (miny + maxy) / 2};
            double r2 = 0;
            // The radius is measured to the count + 1 endpoints only. A disc is convex, so holding
            // both ends of a straight segment means it holds the whole segment.
            for (int i = first; i <= first + count; ++i) {
                const double dx = local[i].x - centre.x, dy = local[i].y - centre.y;
                r2 = std::max(r2, dx * dx + dy * dy);
            }
            const double r = std::sqrt(r2);
            circles.push_back({centre, r + radius_margin(r), first, count});
        }
    }
    leaf_count = static_cast<int>(circles.size());
    if (leaf_count == 0) return;
    // Inner levels: groups of consecutive circles, which lie close together
    // since they follow the contours.
    int level_begin = 0, level_end = leaf_count;
    // Each pass groups up to fanout consecutive circles of the previous level, until one circle is
    // left. For example, 100 leaves give 13, then 2, then 1 inner circles, for 116 in all, with
    // the root last.
    while (level_end - level_begin > 1) {
        for (int g = level_begin; g < level_end; g += fanout) {
            const int count = std::min(fanout, level_end - g);
            double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
            for (int i = g; i < g + count; ++i) {
                const Circle& k = circles[i];
                minx = std::min(minx, k.centre.x - k.radius);
                maxx = std::max(maxx, k.centre.x + k.radius);
                miny = std::min(miny, k.centre.y - k.radius);
                maxy = std::max(maxy, k.centre.y + k.radius);
            }
            const Vec2 centre{(minx + maxx) / 2, (miny + maxy) / 2};
            double r = 0;
            for (int i = g; i < g + count; ++i) {
                const Circle& k = circles[i];
                // The parent's radius covers each child disc whole: the distance to the child's
                // centre plus the child's radius.
                r = std::max(r, std::hypot(k.centre.x - centre.x, k.centre.y - centre.y) + k.radius);
            }
            circles.push_back({centre, r + radius_margin(r), g, count});
        }
        level_begin = level_end;
        level_end = static_cast<int>(circles.size());
    }
}

void OutlineShape::build_leaf_grid()
{
    if (leaf_count == 0) return;
    const Circle& all = circles.back();
    grid_x = all.centre.x - all.radius;
    grid_y = all.centre.y - all.radius;
    // About 32 cells across the outline, none smaller than 16 pixels.
    cell = std::max(16.0, std::ceil(2 * all.radius / 32));
    grid_w = static_cast<int>(2 * all.radius / cell) + 1;
    grid_h = grid_w;
    // A leaf is listed in every cell that the bounding box of one of its
    // segments reaches into, so that a long segment does not fill the grid.
    const int cells = grid_w * grid_h;
    // last[c] holds the most recent leaf recorded in cell c. A leaf's segments are visited one
    // after another, so this lists the leaf only once per cell even when several of its segments
    // reach that cell.
    std::vector<int> last(cells, -1);
    auto cells_of = [&](int l, auto&& visit) {
        const Circle& k = circles[l];
        for (int n = k.first; n < k.first + k.count; ++n) {
            const Vec2 a = local[n], b = local[n + 1];
            const double m = radius_margin(k.radius);
            // The cell indices are clamped to the grid, because the margin can reach just past the
            // root's square.
            const int i0 = std::max(0, static_cast<int>((std::min(a.x, b.x) - m - grid_x) / cell));
            const int i1 = std::min(grid_w - 1, static_cast<int>((std::max(a.x, b.x) + m - grid_x) / cell));
            const int j0 = std::max(0, static_cast<int>((std::min(a.y, b.y) - m - grid_y) / cell));
            const int j1 = std::min(grid_h - 1, static_cast<int>((std::max(a.y, b.y) + m - grid_y) / cell));
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    const int c = j * grid_w + i;
                    if (last[c] == l) continue;
                    last[c] = l;
                    visit(c);
                }
        }
    };
    // Two passes form a counting sort. The first counts the leaves of cell c into cell_start[c +
    // 1], the prefix sum turns the counts into starts, and the second pass writes each leaf at its
    // cell's cursor.
    cell_start.assign(static_cast<size_t>(cells) + 1, 0);
    for (int l = 0; l < leaf_count; ++l) cells_of(l, [&](int c) { ++cell_start[c + 1]; });
    for (size_t c = 1; c < cell_start.size(); ++c) cell_start[c] += cell_start[c - 1];
    cell_leaves.resize(cell_start.back());
    // last is reset so the second pass visits exactly the cells the first pass counted. Without
    // the reset, the marks left by the first pass would skip every cell.
    std::fill(last.begin(), last.end(), -1);
    std::vector<int> fill(cell_start.begin(), cell_start.end() - 1);
    for (int l = 0; l < leaf_count; ++l) cells_of(l, [&](int c) { cell_leaves[fill[c]++] = l; });
}

void OutlineShape::build_segment_grid(const std::vector<int>& offsets)
{
    if (local.empty()) return;
    // Each local point came from an integer GridPoint, so converting back to int is exact.
    std::vector<GridPoint> pixel_points(local.size());
    std::transform(local.begin(), local.end(), pixel_points.begin(), [](Vec2 p) {
        return GridPoint{static_cast<int>(p.x), static_cast<int>(p.y)};
    });
    int max_x = pixel_points[0].x, max_y = pixel_points[0].y;
    seg_x = max_x, seg_y = max_y;
    for (const GridPoint& p : pixel_points) {
        seg_x = std::min(seg_x, p.x), seg_y = std::min(seg_y, p.y);
        max_x = std::max(max_x, p.x), max_y = std::max(max_y, p.y);
    }
    // Example: x from 5 to 30 gives (25 >> 3) + 1 = 4 cells, which cover 5 to 36.
    seg_w = ((max_x - seg_x) >> cell_bits) + 1;
    seg_h = ((max_y - seg_y) >> cell_bits) + 1;
    auto cells_of = [&](int n, auto&& visit) {
        const GridPoint a = pixel_points[n], b = pixel_points[n + 1];
        int i0, i1, j0, j1;
        cell_span(fixed(std::min(a.x, b.x)), fixed(std::max(a.x, b.x)), seg_x, seg_w, i0, i1);
        cell_span(fixed(std::min(a.y, b.y)), fixed(std::max(a.y, b.y)), seg_y, seg_h, j0, j1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) visit(j * seg_w + i);
    };
    auto each_segment = [&](auto&& visit) {
        // The bound n + 1 < offsets[c + 1] stops before the repeated closing point, so each
        // contour gives exactly one entry per segment.
        for (size_t c = 0; c + 1 < offsets.size(); ++c)
            for (int n = offsets[c]; n + 1 < offsets[c + 1]; ++n) visit(n);
    };
    // This is the same two-pass counting sort as the leaf grid. A segment is stored by value once
    // for each cell its box reaches.
    seg_start.assign(static_cast<size_t>(seg_w) * seg_h + 1, 0);
    each_segment([&](int n) { cells_of(n, [&](int k) { ++seg_start[k + 1]; }); });
    for (size_t k = 1; k < seg_start.size(); ++k) seg_start[k] += seg_start[k - 1];
    seg_list.resize(seg_start.back());
    std::vector<int> fill(seg_start.begin(), seg_start.end() - 1);
    each_segment([&](int n) {
        cells_of(n, [&](int k) { seg_list[fill[k]++] = {pixel_points[n], pixel_points[n + 1]}; });
    });
    seg_box.resize(seg_list.size());
    for (size_t e = 0; e < seg_list.size(); ++e) {
        const GridPoint a = seg_list[e].a, b = seg_list[e].b;
        seg_box[e] = {std::min(a.x, b.x), std::min(a.y, b.y), -std::max(a.x, b.x), -std::max(a.y, b.y)};
    }
    // The table has an extra leading row and column of zeros, so entries() needs no edge cases.
    // Each value is the cell's own count plus the value above and the value to the left, minus the
    // one above-left.
    const int row = seg_w + 1;
    seg_sum.assign(static_cast<size_t>(row) * (seg_h + 1), 0);
    for (int j = 0; j < seg_h; ++j)
        for (int i = 0; i < seg_w; ++i) {
            const int k = j * seg_w + i;
            seg_sum[(j + 1) * row + i + 1] = seg_start[k + 1] - seg_start[k] + seg_sum[j * row + i + 1] +
                                             seg_sum[(j + 1) * row + i] - seg_sum[j * row + i];
        }
}

} // namespace cl_detail
