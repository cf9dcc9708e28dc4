#include "cl/collision_outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cl/detail/access.h"
#include "cl/detail/live_counts.h"
#include "cl/detail/resource_impl.h"
#include "cl/detail/weak_cache.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"

namespace {

// A contour corner on the pixel-corner grid.
struct GridPoint {
    int x, y;
};

// A corner node of the boundary graph: every corner has exactly one
// horizontal and one vertical boundary edge, so the graph is a set of cycles.
struct Corner {
    int x, y;
    int h, v; // partner at the other end of the horizontal / vertical edge
};

// Segments per leaf circle, and children per inner circle.
constexpr int leaf_segments = 8;
constexpr int fanout = 8;
// Pixels a leaf may span before a new one starts.
constexpr double leaf_extent = 24;
// Unturned outlines whose top-left corner lies on a step of 2^-fixed_bits
// pixels, no further than exact_limit from 0, stand exactly where they are
// placed: pairs of them are tested in fixed point, in each other's image
// coordinates, without any rounding.
constexpr int fixed_bits = 30;
constexpr double exact_limit = 0x1p20;
// Cells of the segment grids are 2^cell_bits pixels wide.
constexpr int cell_bits = 3;

// A coordinate in steps of 2^-fixed_bits pixels.
using Fixed = int64_t;
struct FixedPoint {
    Fixed x, y;
};
constexpr Fixed fixed(int v) { return v * (Fixed(1) << fixed_bits); }
// The nearest whole pixel at or below / at or above a fixed-point coordinate.
constexpr int whole_below(Fixed v) { return static_cast<int>(v >> fixed_bits); }
constexpr int whole_above(Fixed v) { return -static_cast<int>((-v) >> fixed_bits); }

// Margin added to every enclosing radius so that the rounding of turned
// points can never push a point outside its circle.
double radius_margin(double r) { return r * 1e-9 + 1e-6; }

// The solid pixels as bits: row r + 1 holds pixel row r, rows 0 and h + 1
// stay empty, and every row has one spare bit past the last pixel, so that
// the corner scan needs no bounds checks.
struct SolidBits {
    int width = 0, height = 0, words = 0;
    std::vector<uint64_t> bits;
    const uint64_t* row(int r) const { return bits.data() + static_cast<size_t>(r) * words; }
};

void threshold_row(const uint8_t* px, int width, int limit, uint64_t* out)
{
    if (limit <= 0) {
        for (int x = 0; x < width; ++x) out[x >> 6] |= uint64_t(1) << (x & 63);
        return;
    }
    if (limit > 255) return;
    int x = 0;
#if defined(__SSE2__)
    // 16 pixels at a time: gather the alpha bytes, compare unsigned
    // (max(a, limit) == a), and take one bit per pixel.
    const __m128i lim = _mm_set1_epi8(static_cast<char>(limit));
    for (; x + 16 <= width; x += 16) {
        const uint8_t* p = px + static_cast<size_t>(x) * 4;
        __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 24);
        __m128i a1 = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), 24);
        __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), 24);
        __m128i a3 = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), 24);
        __m128i a = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        __m128i solid = _mm_cmpeq_epi8(_mm_max_epu8(a, lim), a);
        uint64_t m = static_cast<uint32_t>(_mm_movemask_epi8(solid));
        out[x >> 6] |= m << (x & 63);
    }
#endif
    for (; x < width; ++x)
        if (px[static_cast<size_t>(x) * 4 + 3] >= limit) out[x >> 6] |= uint64_t(1) << (x & 63);
}

void threshold(const CL_PixelBuffer& image, int limit, SolidBits& s)
{
    s.width = image.get_width();
    s.height = image.get_height();
    s.words = s.width / 64 + 1;
    s.bits.assign(static_cast<size_t>(s.height + 2) * s.words, 0);
    const uint8_t* data = image.get_data();
    for (int y = 0; y < s.height; ++y)
        threshold_row(data + static_cast<size_t>(y) * s.width * 4, s.width, limit,
                      s.bits.data() + static_cast<size_t>(y + 1) * s.words);
}

// The corners on grid line y between pixel rows y - 1 (above) and y
// (below), word w: odd = one or three of the four pixels solid, saddle = two
// solid pixels meeting only at the corner.
struct LineWord {
    uint64_t tl, tr, bl, br, odd, saddle;
};

inline bool line_word(const uint64_t* above, const uint64_t* below, int w, LineWord& k)
{
    k.tr = above[w];
    k.br = below[w];
    k.tl = (k.tr << 1) | (w ? above[w - 1] >> 63 : 0);
    k.bl = (k.br << 1) | (w ? below[w - 1] >> 63 : 0);
    if ((k.tr ^ k.br) == 0 && (k.tl ^ k.bl) == 0) return false;
    k.odd = k.tl ^ k.tr ^ k.bl ^ k.br;
    k.saddle = ~(k.tl ^ k.br) & ~(k.tr ^ k.bl) & (k.tl ^ k.tr);
    return (k.odd | k.saddle) != 0;
}

// Finds every corner of the boundary between solid and clear pixels, in scan
// order (grid line by grid line, left to right), and links each corner to the
// corners at the other ends of its two edges.
void find_corners(const SolidBits& s, std::vector<Corner>& corners, std::vector<int>& open_below)
{
    // Counted first, so that the corners are written once into their place.
    size_t count = 0;
    for (int y = 0; y <= s.height; ++y)
        for (int w = 0; w < s.words; ++w) {
            LineWord k;
            if (line_word(s.row(y), s.row(y + 1), w, k))
                count += __builtin_popcountll(k.odd) + 2 * __builtin_popcountll(k.saddle);
        }
    corners.resize(count);
    open_below.assign(static_cast<size_t>(s.width) + 1, -1);
    auto link_v = [&](int idx, int x, bool up) {
        if (up) {
            const int other = open_below[x];
            corners[idx].v = other;
            corners[other].v = idx;
        } else {
            open_below[x] = idx;
        }
    };
    int idx = 0;
    for (int y = 0; y <= s.height; ++y) {
        int open_right = -1;
        for (int w = 0; w < s.words; ++w) {
            LineWord k;
            if (!line_word(s.row(y), s.row(y + 1), w, k)) continue;
            uint64_t nodes = k.odd | k.saddle;
            while (nodes) {
                const int bit = __builtin_ctzll(nodes);
                nodes &= nodes - 1;
                const int x = w * 64 + bit;
                const bool c_tl = (k.tl >> bit) & 1, c_tr = (k.tr >> bit) & 1, c_br = (k.br >> bit) & 1;
                if ((k.odd >> bit) & 1) {
                    corners[idx] = {x, y, -1, -1};
                    if (c_tr != c_br) {
                        open_right = idx;
                    } else {
                        corners[idx].h = open_right;
                        corners[open_right].h = idx;
                    }
                    link_v(idx, x, c_tl != c_tr);
                    ++idx;
                } else {
                    // Two solid pixels meet only at this point: keep them apart,
                    // one corner for each, the left one first in scan order.
                    corners[idx] = {x, y, open_right, -1};
                    corners[open_right].h = idx;
                    corners[idx + 1] = {x, y, -1, -1};
                    open_right = idx + 1;
                    if (c_tl) {
                        // Top-left pixel: up and left; bottom-right: down and right.
                        link_v(idx, x, true);
                        link_v(idx + 1, x, false);
                    } else {
                        // Top-right pixel: up and right; bottom-left: down and left.
                        // The upward edge is linked first, before the downward one
                        // takes over the column.
                        link_v(idx + 1, x, true);
                        link_v(idx, x, false);
                    }
                    idx += 2;
                }
            }
        }
    }
}

// Closed contours, one after the other: contour i is points[start[i]] up to
// points[start[i + 1]] (exclusive).
struct Contours {
    std::vector<GridPoint> points;
    std::vector<int> start{0};
};

bool solid_at(const SolidBits& s, int x, int y)
{
    return x < s.width && y < s.height && ((s.row(y + 1)[x >> 6] >> (x & 63)) & 1);
}

// Walks the corner cycles into closed contours. The first corner of a cycle in
// scan order is its top-left one; the region below right of it is inside the
// cycle, so the cycle is a hole exactly when that pixel is clear.
void trace_contours(const std::vector<Corner>& corners, const SolidBits& s, bool get_insides, Contours& out,
                    std::vector<uint8_t>& seen)
{
    out.points.clear();
    out.start.assign(1, 0);
    seen.assign(corners.size(), 0);
    for (size_t first = 0; first < corners.size(); ++first) {
        if (seen[first]) continue;
        const bool keep = get_insides || solid_at(s, corners[first].x, corners[first].y);
        int j = static_cast<int>(first);
        bool horizontal = true;
        do {
            if (j < 0 || seen[j]) throw CL_Exception("Collision outline: broken contour at corner " + std::to_string(first));
            seen[j] = 1;
            if (keep) out.points.push_back({corners[j].x, corners[j].y});
            j = horizontal ? corners[j].h : corners[j].v;
            horizontal = !horizontal;
        } while (j != static_cast<int>(first));
        if (keep) out.start.push_back(static_cast<int>(out.points.size()));
    }
}

// Squared distance from q to the segment a-b.
double distance2_to_segment(GridPoint q, GridPoint a, GridPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double qx = q.x - a.x, qy = q.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = qx * dx + qy * dy;
    if (len2 == 0 || t <= 0) return qx * qx + qy * qy;
    if (t >= len2) {
        const double ex = q.x - b.x, ey = q.y - b.y;
        return ex * ex + ey * ey;
    }
    const double cross = qx * dy - qy * dx;
    return cross * cross / len2;
}

// Douglas-Peucker on the closed contour p[0..n), appending the kept points
// to out. The extreme corners in the four diagonal directions are always kept,
// so that a closed contour never collapses into a line and a rectangle keeps
// its four corners.
void simplify_closed(const GridPoint* p, int n, double tolerance, std::vector<GridPoint>& out,
                     std::vector<GridPoint>& ring, std::vector<uint8_t>& keep,
                     std::vector<std::pair<int, int>>& stack)
{
    if (tolerance <= 0 || n <= 4) {
        out.insert(out.end(), p, p + n);
        return;
    }
    std::array<int, 4> extreme{0, 0, 0, 0};
    for (int i = 1; i < n; ++i) {
        if (p[i].x + p[i].y < p[extreme[0]].x + p[extreme[0]].y) extreme[0] = i;
        if (p[i].x + p[i].y > p[extreme[1]].x + p[extreme[1]].y) extreme[1] = i;
        if (p[i].x - p[i].y < p[extreme[2]].x - p[extreme[2]].y) extreme[2] = i;
        if (p[i].x - p[i].y > p[extreme[3]].x - p[extreme[3]].y) extreme[3] = i;
    }
    std::sort(extreme.begin(), extreme.end());
    const int anchors = static_cast<int>(std::unique(extreme.begin(), extreme.end()) - extreme.begin());
    if (anchors < 2) {
        out.insert(out.end(), p, p + n);
        return;
    }
    // The contour turned to start at the first anchor and closed, so that no
    // index wraps: ring[i] = p[(i + shift) % n], i = 0..n.
    const int shift = extreme[0];
    ring.resize(n + 1);
    std::copy(p + shift, p + n, ring.begin());
    std::copy(p, p + shift + 1, ring.begin() + (n - shift));
    keep.assign(n + 1, 0);
    stack.clear();
    for (int k = 0; k < anchors; ++k) {
        const int a = extreme[k] - shift, b = k + 1 < anchors ? extreme[k + 1] - shift : n;
        keep[a] = 1;
        stack.emplace_back(a, b);
    }
    const double tol2 = tolerance * tolerance;
    while (!stack.empty()) {
        auto [a, b] = stack.back();
        stack.pop_back();
        const GridPoint pa = ring[a], pb = ring[b];
        double best = -1;
        int best_i = -1;
        for (int i = a + 1; i < b; ++i) {
            const double d = distance2_to_segment(ring[i], pa, pb);
            if (d > best) {
                best = d;
                best_i = i;
            }
        }
        if (best_i >= 0 && best > tol2) {
            keep[best_i] = 1;
            stack.emplace_back(a, best_i);
            stack.emplace_back(best_i, b);
        }
    }
    // Back in the contour's own order, from its first point.
    for (int i = 0; i < n; ++i)
        if (keep[(i - shift + n) % n]) out.push_back(p[i]);
}

double tolerance_of(CL_OutlineAccuracy accuracy)
{
    switch (accuracy) {
    case accuracy_raw: return 0;
    case accuracy_high: return 1.0;
    case accuracy_medium: return 1.5;
    case accuracy_low: return 2.0;
    case accuracy_poor: return 3.0;
    }
    throw CL_Exception("Invalid collision outline accuracy " + std::to_string(static_cast<int>(accuracy)));
}

struct Vec2 {
    double x, y;
};

struct Box {
    Vec2 lo, hi;
    void add(Vec2 p)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Closed boxes: touching counts.
    bool meets(Vec2 a, Vec2 b) const
    {
        return std::max(a.x, b.x) >= lo.x && std::min(a.x, b.x) <= hi.x && std::max(a.y, b.y) >= lo.y &&
               std::min(a.y, b.y) <= hi.y;
    }
    bool meets(const Box& o) const { return o.hi.x >= lo.x && o.lo.x <= hi.x && o.hi.y >= lo.y && o.lo.y <= hi.y; }
};

Vec2 origin_point(CL_Origin origin, double w, double h)
{
    switch (origin) {
    case origin_top_left: return {0, 0};
    case origin_top_center: return {w / 2, 0};
    case origin_top_right: return {w, 0};
    case origin_center_left: return {0, h / 2};
    case origin_center: return {w / 2, h / 2};
    case origin_center_right: return {w, h / 2};
    case origin_bottom_left: return {0, h};
    case origin_bottom_center: return {w / 2, h};
    case origin_bottom_right: return {w, h};
    }
    throw CL_Exception("Invalid origin " + std::to_string(static_cast<int>(origin)));
}

// --- Exact orientation -------------------------------------------------------

inline void two_sum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

inline void two_product(double a, double b, double& p, double& e)
{
    p = a * b;
    e = std::fma(a, b, -p);
}

// The sign of (b - a) x (c - a), computed exactly from expansions when the
// plain double result is too close to zero to trust.
int orient_exact(Vec2 a, Vec2 b, Vec2 c)
{
    double ux[2], uy[2], vx[2], vy[2];
    two_sum(b.x, -a.x, ux[0], ux[1]);
    two_sum(b.y, -a.y, uy[0], uy[1]);
    two_sum(c.x, -a.x, vx[0], vx[1]);
    two_sum(c.y, -a.y, vy[0], vy[1]);
    if (ux[1] == 0 && uy[1] == 0 && vx[1] == 0 && vy[1] == 0) {
        // Exact differences (always so for points on the pixel grid): when
        // both products are exact too, comparing them settles the sign.
        double p, e, q, f;
        two_product(ux[0], vy[0], p, e);
        two_product(uy[0], vx[0], q, f);
        if (e == 0 && f == 0) return (p > q) - (p < q);
    }
    double expansion[40];
    int m = 0;
    auto grow = [&](double term) {
        double q = term;
        int k = 0;
        for (int i = 0; i < m; ++i) {
            double s, e;
            two_sum(q, expansion[i], s, e);
            q = s;
            if (e != 0) expansion[k++] = e;
        }
        if (q != 0) expansion[k++] = q;
        m = k;
    };
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            double p, e;
            two_product(ux[i], vy[j], p, e);
            grow(p);
            grow(e);
            two_product(uy[i], vx[j], p, e);
            grow(-p);
            grow(-e);
        }
    if (m == 0) return 0;
    return expansion[m - 1] > 0 ? 1 : -1;
}

inline int orient(Vec2 a, Vec2 b, Vec2 c)
{
    const double left = (b.x - a.x) * (c.y - a.y);
    const double right = (b.y - a.y) * (c.x - a.x);
    const double det = left - right;
    const double bound = 3.3306690738754716e-16 * (std::fabs(left) + std::fabs(right));
    if (det > bound) return 1;
    if (-det > bound) return -1;
    return orient_exact(a, b, c);
}

// Fixed-point coordinates stay below 2^53, so the products fit in 128 bits.
__extension__ using Wide = __int128;

inline int orient(FixedPoint a, FixedPoint b, FixedPoint c)
{
    const Wide det = Wide(b.x - a.x) * (c.y - a.y) - Wide(b.y - a.y) * (c.x - a.x);
    return (det > 0) - (det < 0);
}

// True when the closed segments a-b and c-d share a point and are not
// parallel; touching at an end point counts.
template <class Point>
inline bool segments_cross(Point a, Point b, Point c, Point d)
{
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    const int o1 = orient(a, b, c), o2 = orient(a, b, d);
    if (o1 == 0 && o2 == 0) return false;
    if (o1 * o2 > 0) return false;
    const int o3 = orient(c, d, a), o4 = orient(c, d, b);
    return o3 * o4 <= 0;
}

} // namespace

// --- The outline ---------------------------------------------------------------

namespace {

// What an outline's source gives: the contours and the structures that find
// their segments quickly. Never changed once built, so that every outline
// made from the same source can share one.
struct Shape {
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
    // k = j * seg_w + i, lists
    // seg_list[seg_start[k] .. seg_start[k + 1]), every segment whose bounding
    // box reaches into it. seg_sum[j * (seg_w + 1) + i] counts the entries of
    // the cells above left of (i, j), so that any block of cells is counted
    // from four values.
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

    void build(const CL_PixelBuffer& image, int alpha_limit, CL_OutlineAccuracy accuracy, bool get_insides);
    void build_circles(const std::vector<int>& contour_offsets);
    void build_grid();
    void build_segment_grid(const std::vector<int>& contour_offsets);
    // The cells of the segment grid that the span lo..hi reaches on one
    // axis, clamped to the grid; first > last when it misses the grid.
    static void cell_span(Fixed lo, Fixed hi, int origin, int cells, int& first, int& last)
    {
        constexpr int shift = fixed_bits + cell_bits;
        first = static_cast<int>(std::clamp<Fixed>((lo - fixed(origin)) >> shift, 0, cells));
        last = static_cast<int>(std::clamp<Fixed>((hi - fixed(origin)) >> shift, -1, cells - 1));
    }
    // The column and row of the segment grid that hold a fixed-point
    // coordinate of the image (outside the grid: beyond its bounds; the
    // coordinate stays below 2^53, so the result fits).
    int cell_x(Fixed x) const { return static_cast<int>((x - fixed(seg_x)) >> (fixed_bits + cell_bits)); }
    int cell_y(Fixed y) const { return static_cast<int>((y - fixed(seg_y)) >> (fixed_bits + cell_bits)); }
    // Segment-grid entries in the cells i0..i1, j0..j1 (inside the grid).
    int entries(int i0, int i1, int j0, int j1) const
    {
        const int row = seg_w + 1;
        return seg_sum[(j1 + 1) * row + i1 + 1] - seg_sum[j0 * row + i1 + 1] - seg_sum[(j1 + 1) * row + i0] +
               seg_sum[j0 * row + i0];
    }
};

// The empty shape of an outline made from nothing.
const std::shared_ptr<const Shape>& empty_shape()
{
    static const std::shared_ptr<const Shape> empty = std::make_shared<const Shape>();
    return empty;
}

} // namespace

struct CL_CollisionOutline::Impl {
    // Never null; shared with the other outlines of the same source.
    std::shared_ptr<const Shape> shape = empty_shape();
    // Leaves of the shape already tested in the current collide, sized when
    // first needed.
    std::vector<uint32_t> leaf_mark;
    uint32_t mark = 0;

    float tx = 0, ty = 0;
    CL_Origin align = origin_top_left;
    float align_x = 0, align_y = 0;
    CL_Origin hotspot = origin_center;
    float hotspot_x = 0, hotspot_y = 0;
    CL_Angle angle = CL_Angle(0, cl_degrees);

    // The transform changed: left, top and the turn are out of date.
    bool dirty = true;
    // Where the image's top-left corner stands, and whether the outline stands
    // unturned and exactly there (see fixed_bits).
    double left = 0, top = 0;
    bool exact_shift = false;
    Fixed fixed_left = 0, fixed_top = 0; // left and top when exact_shift
    // Where the points and circle centres stand now; rebuilt on demand after
    // the transform changed.
    bool placed_dirty = true;
    std::vector<Vec2> placed;
    std::vector<Vec2> placed_centres;
    // The bounding box of each leaf's points where they stand now.
    std::vector<Box> placed_boxes;
    Box placed_box{};
    // The transform behind them: image point p goes to
    // (pivot_x + (p - hot) turned by (cos_a, sin_a)).
    double pivot_x = 0, pivot_y = 0, hot_x = 0, hot_y = 0, cos_a = 1, sin_a = 0;

    // The image point that stands at world point p now.
    Vec2 to_local(Vec2 p) const
    {
        const double dx = p.x - pivot_x, dy = p.y - pivot_y;
        return {hot_x + (dx * cos_a + dy * sin_a), hot_y + (dy * cos_a - dx * sin_a)};
    }
    // Brings left, top and the turn up to date.
    void update();
    // Brings the placed points, centres and boxes up to date.
    void place();
};

void Shape::build(const CL_PixelBuffer& image, int alpha_limit, CL_OutlineAccuracy accuracy, bool get_insides)
{
    const double tolerance = tolerance_of(accuracy);
    width = image.get_width();
    height = image.get_height();
    if (width <= 0 || height <= 0) return;
    // Working memory kept from one build to the next, so that building many
    // outlines does not fetch fresh pages from the system every time.
    struct Scratch {
        SolidBits solid;
        std::vector<Corner> corners;
        std::vector<int> open_below;
        Contours raw, reduced;
        std::vector<uint8_t> seen, keep;
        std::vector<GridPoint> ring;
        std::vector<std::pair<int, int>> stack;
    };
    thread_local Scratch scratch;
    threshold(image, alpha_limit, scratch.solid);
    find_corners(scratch.solid, scratch.corners, scratch.open_below);
    trace_contours(scratch.corners, scratch.solid, get_insides, scratch.raw, scratch.seen);

    const Contours& raw = scratch.raw;
    Contours& reduced = scratch.reduced;
    const size_t count = raw.start.size() - 1;
    reduced.points.clear();
    reduced.start.assign(1, 0);
    for (size_t c = 0; c < count; ++c) {
        simplify_closed(raw.points.data() + raw.start[c], raw.start[c + 1] - raw.start[c], tolerance,
                        reduced.points, scratch.ring, scratch.keep, scratch.stack);
        reduced.start.push_back(static_cast<int>(reduced.points.size()));
    }

    std::vector<int> offsets;
    contours.reserve(count);
    offsets.reserve(count + 1);
    local.reserve(reduced.points.size() + count);
    for (size_t c = 0; c < count; ++c) {
        std::vector<CL_Pointf> points;
        points.reserve(reduced.start[c + 1] - reduced.start[c]);
        offsets.push_back(static_cast<int>(local.size()));
        for (int i = reduced.start[c]; i < reduced.start[c + 1]; ++i) {
            const GridPoint g = reduced.points[i];
            points.emplace_back(static_cast<float>(g.x), static_cast<float>(g.y));
            local.push_back({static_cast<double>(g.x), static_cast<double>(g.y)});
        }
        local.push_back(local[offsets.back()]);
        contours.push_back(std::move(points));
    }
    offsets.push_back(static_cast<int>(local.size()));
    build_circles(offsets);
    build_grid();
    build_segment_grid(offsets);
}

void Shape::build_circles(const std::vector<int>& offsets)
{
    circles.clear();
    for (size_t c = 0; c + 1 < offsets.size(); ++c) {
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
                if (count > 0 && std::max(nmaxx - nminx, nmaxy - nminy) > leaf_extent) break;
                minx = nminx, maxx = nmaxx, miny = nminy, maxy = nmaxy;
                ++count;
                ++s;
            }
            const Vec2 centre{(minx + maxx) / 2, (miny + maxy) / 2};
            double r2 = 0;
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
                r = std::max(r, std::hypot(k.centre.x - centre.x, k.centre.y - centre.y) + k.radius);
            }
            circles.push_back({centre, r + radius_margin(r), g, count});
        }
        level_begin = level_end;
        level_end = static_cast<int>(circles.size());
    }
}

void Shape::build_grid()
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
    std::vector<int> last(cells, -1);
    auto cells_of = [&](int l, auto&& visit) {
        const Circle& k = circles[l];
        for (int n = k.first; n < k.first + k.count; ++n) {
            const Vec2 a = local[n], b = local[n + 1];
            const double m = radius_margin(k.radius);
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
    cell_start.assign(static_cast<size_t>(cells) + 1, 0);
    for (int l = 0; l < leaf_count; ++l) cells_of(l, [&](int c) { ++cell_start[c + 1]; });
    for (size_t c = 1; c < cell_start.size(); ++c) cell_start[c] += cell_start[c - 1];
    cell_leaves.resize(cell_start.back());
    std::fill(last.begin(), last.end(), -1);
    std::vector<int> fill(cell_start.begin(), cell_start.end() - 1);
    for (int l = 0; l < leaf_count; ++l) cells_of(l, [&](int c) { cell_leaves[fill[c]++] = l; });
}

void Shape::build_segment_grid(const std::vector<int>& offsets)
{
    if (local.empty()) return;
    std::vector<GridPoint> pixel_points(local.size());
    std::transform(local.begin(), local.end(), pixel_points.begin(),
                   [](Vec2 p) { return GridPoint{static_cast<int>(p.x), static_cast<int>(p.y)}; });
    int max_x = pixel_points[0].x, max_y = pixel_points[0].y;
    seg_x = max_x, seg_y = max_y;
    for (const GridPoint& p : pixel_points) {
        seg_x = std::min(seg_x, p.x), seg_y = std::min(seg_y, p.y);
        max_x = std::max(max_x, p.x), max_y = std::max(max_y, p.y);
    }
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
        for (size_t c = 0; c + 1 < offsets.size(); ++c)
            for (int n = offsets[c]; n + 1 < offsets[c + 1]; ++n) visit(n);
    };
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
    const int row = seg_w + 1;
    seg_sum.assign(static_cast<size_t>(row) * (seg_h + 1), 0);
    for (int j = 0; j < seg_h; ++j)
        for (int i = 0; i < seg_w; ++i) {
            const int k = j * seg_w + i;
            seg_sum[(j + 1) * row + i + 1] = seg_start[k + 1] - seg_start[k] + seg_sum[j * row + i + 1] +
                                             seg_sum[(j + 1) * row + i] - seg_sum[j * row + i];
        }
}

void CL_CollisionOutline::Impl::update()
{
    if (!dirty) return;
    const int width = shape->width, height = shape->height;
    const Vec2 aligned = origin_point(align, width, height);
    const Vec2 hot = origin_point(hotspot, width, height);
    // The image's top-left corner, and the rotation hotspot in image coordinates.
    left = double(tx) - aligned.x + double(align_x);
    top = double(ty) - aligned.y + double(align_y);
    const double hx = hot.x + double(hotspot_x), hy = hot.y + double(hotspot_y);

    double degrees = std::fmod(double(angle.to_degrees()), 360.0);
    if (degrees < 0) degrees += 360.0;
    // Quarter turns get exact factors so that turned grid points stay on the grid.
    double c, s;
    if (degrees == 0) c = 1, s = 0;
    else if (degrees == 90) c = 0, s = 1;
    else if (degrees == 180) c = -1, s = 0;
    else if (degrees == 270) c = 0, s = -1;
    else {
        const double radians = degrees * 3.14159265358979323846 / 180.0;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    pivot_x = left + hx, pivot_y = top + hy, hot_x = hx, hot_y = hy, cos_a = c, sin_a = s;
    constexpr double step = double(Fixed(1) << fixed_bits);
    auto on_step = [](double v) { return std::fabs(v) <= exact_limit && v * step == std::floor(v * step); };
    exact_shift = s == 0 && c == 1 && width <= exact_limit && height <= exact_limit && on_step(left) && on_step(top);
    if (exact_shift) {
        fixed_left = static_cast<Fixed>(left * step);
        fixed_top = static_cast<Fixed>(top * step);
    }
    dirty = false;
    placed_dirty = true;
}

void CL_CollisionOutline::Impl::place()
{
    update();
    if (!placed_dirty) return;
    const std::vector<Vec2>& local = shape->local;
    const std::vector<Shape::Circle>& circles = shape->circles;
    const int leaf_count = shape->leaf_count;
    auto at = [&](Vec2 p) -> Vec2 {
        if (sin_a == 0 && cos_a == 1) return {left + p.x, top + p.y};
        const double dx = p.x - hot_x, dy = p.y - hot_y;
        return {pivot_x + (dx * cos_a - dy * sin_a), pivot_y + (dx * sin_a + dy * cos_a)};
    };
    placed.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) placed[i] = at(local[i]);
    placed_centres.resize(circles.size());
    for (size_t i = 0; i < circles.size(); ++i) placed_centres[i] = at(circles[i].centre);
    placed_boxes.resize(leaf_count);
    placed_box = {placed.empty() ? Vec2{0, 0} : placed[0], placed.empty() ? Vec2{0, 0} : placed[0]};
    for (const Vec2& p : placed) placed_box.add(p);
    for (int l = 0; l < leaf_count; ++l) {
        Box& box = placed_boxes[l];
        box = {placed[circles[l].first], placed[circles[l].first]};
        for (int i = circles[l].first + 1; i <= circles[l].first + circles[l].count; ++i) box.add(placed[i]);
    }
    placed_dirty = false;
}

namespace {

bool leaves_cross(const CL_CollisionOutline::Impl& a, int la, const CL_CollisionOutline::Impl& b, int lb)
{
    const Box& box_a = a.placed_boxes[la];
    const Box& box_b = b.placed_boxes[lb];
    if (!box_a.meets(box_b)) return false;
    const auto& ca = a.shape->circles[la];
    const auto& cb = b.shape->circles[lb];
    for (int i = ca.first; i < ca.first + ca.count; ++i) {
        if (!box_b.meets(a.placed[i], a.placed[i + 1])) continue;
        for (int j = cb.first; j < cb.first + cb.count; ++j)
            if (segments_cross(a.placed[i], a.placed[i + 1], b.placed[j], b.placed[j + 1])) return true;
    }
    return false;
}

// True when the box g, laid out as (min x, min y, -max x, -max y), misses the
// box laid out as (max x, max y, -min x, -min y).
inline bool box_misses(const std::array<int, 4>& g, const std::array<int, 4>& box)
{
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.data()));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(box.data()));
    return _mm_movemask_epi8(_mm_cmpgt_epi32(a, b)) != 0;
#else
    return (g[0] > box[0]) | (g[1] > box[1]) | (g[2] > box[2]) | (g[3] > box[3]);
#endif
}

// For two outlines that stand unturned and exactly where placed: small's
// image point q stands on big's image point q + d (fixed point). Walks big's
// grid cells under small's grid, skips those where either has no segment, and
// tests small's segments in the cells under each against big's segments in it,
// in big's image coordinates. A crossing lies in some cell of big's grid, so
// it is found there.
bool shifted_cross(const Shape& big, const Shape& small, FixedPoint d)
{
    constexpr Fixed cell = fixed(1 << cell_bits);
    const Fixed small_x = fixed(small.seg_x) + d.x, small_y = fixed(small.seg_y) + d.y;
    int i0, i1, j0, j1;
    Shape::cell_span(small_x, small_x + cell * small.seg_w, big.seg_x, big.seg_w, i0, i1);
    Shape::cell_span(small_y, small_y + cell * small.seg_h, big.seg_y, big.seg_h, j0, j1);
    if (i0 > i1 || j0 > j1 || big.entries(i0, i1, j0, j1) == 0) return false;
    const int* const big_start = big.seg_start.data();
    const int* const small_start = small.seg_start.data();
    for (int j = j0; j <= j1; ++j) {
        if (big.entries(i0, i1, j, j) == 0) continue;
        const Fixed cell_y = fixed(big.seg_y + (j << cell_bits)) - d.y;
        int sj0, sj1;
        Shape::cell_span(cell_y, cell_y + cell, small.seg_y, small.seg_h, sj0, sj1);
        if (sj0 > sj1) continue;
        for (int i = i0; i <= i1; ++i) {
            const int k = j * big.seg_w + i;
            if (big_start[k] == big_start[k + 1]) continue;
            const Fixed cell_x = fixed(big.seg_x + (i << cell_bits)) - d.x;
            int si0, si1;
            Shape::cell_span(cell_x, cell_x + cell, small.seg_x, small.seg_w, si0, si1);
            if (si0 > si1 || small.entries(si0, si1, sj0, sj1) == 0) continue;
            // Each of small's segments near the cell against each of big's in it.
            for (int tj = sj0; tj <= sj1; ++tj)
                for (int ti = si0; ti <= si1; ++ti) {
                    const int m = tj * small.seg_w + ti;
                    for (int e = small_start[m]; e < small_start[m + 1]; ++e) {
                        const GridPoint u = small.seg_list[e].a, v = small.seg_list[e].b;
                        const FixedPoint c{fixed(u.x) + d.x, fixed(u.y) + d.y}, f{fixed(v.x) + d.x, fixed(v.y) + d.y};
                        // Its bounding box in big's whole pixels, rounded inwards
                        // since big's points are whole, laid out as big's boxes.
                        const std::array<int, 4> box{whole_below(std::max(c.x, f.x)), whole_below(std::max(c.y, f.y)),
                                                     -whole_above(std::min(c.x, f.x)), -whole_above(std::min(c.y, f.y))};
                        for (int n = big_start[k]; n < big_start[k + 1]; ++n) {
                            if (box_misses(big.seg_box[n], box)) continue;
                            const GridPoint p = big.seg_list[n].a, q = big.seg_list[n].b;
                            if (segments_cross(FixedPoint{fixed(p.x), fixed(p.y)}, FixedPoint{fixed(q.x), fixed(q.y)}, c, f))
                                return true;
                        }
                    }
                }
        }
    }
    return false;
}

// Walks both circle trees together, going down only where circles meet.
bool trees_cross(const CL_CollisionOutline::Impl& a, const CL_CollisionOutline::Impl& b, int start_a, int start_b)
{
    const Shape &sa = *a.shape, &sb = *b.shape;
    // Each step replaces one pair by at most fanout pairs, and each tree is
    // at most a dozen levels deep, so this stack cannot overflow.
    std::array<std::pair<int, int>, 512> stack;
    int top = 0;
    stack[top++] = {start_a, start_b};
    while (top > 0) {
        const auto [ia, ib] = stack[--top];
        const Vec2 pa = a.placed_centres[ia], pb = b.placed_centres[ib];
        const double reach = sa.circles[ia].radius + sb.circles[ib].radius;
        const double dx = pa.x - pb.x, dy = pa.y - pb.y;
        if (dx * dx + dy * dy > reach * reach) continue;
        const bool leaf_a = ia < sa.leaf_count, leaf_b = ib < sb.leaf_count;
        if (leaf_a && leaf_b) {
            if (leaves_cross(a, ia, b, ib)) return true;
            continue;
        }
        // Open the larger circle (or the one that is not a leaf).
        const bool open_a = !leaf_a && (leaf_b || sa.circles[ia].radius >= sb.circles[ib].radius);
        if (open_a) {
            const auto& k = sa.circles[ia];
            for (int i = k.first + k.count - 1; i >= k.first; --i) stack[top++] = {i, ib};
        } else {
            const auto& k = sb.circles[ib];
            for (int i = k.first + k.count - 1; i >= k.first; --i) stack[top++] = {ia, i};
        }
    }
    return false;
}

// What makes two outlines' shapes the same: the source (a file, or a cell of
// it), the alpha limit, the accuracy and whether holes are traced.
struct ShapeKey {
    std::string file; // absolute
    // The cell of the file's image; all -1 for the whole image.
    int left = -1, top = -1, right = -1, bottom = -1;
    int alpha_limit = 0;
    int accuracy = 0;
    bool get_insides = false;
    auto operator<=>(const ShapeKey&) const = default;
};

cl_detail::WeakCache<ShapeKey, Shape>& shape_cache()
{
    static cl_detail::WeakCache<ShapeKey, Shape> cache;
    return cache;
}

// The shape of key, traced from image() only when no outline holds it already;
// throws CL_Exception like the tracing (or image()).
template <class Image> std::shared_ptr<const Shape> shared_shape(const ShapeKey& key, Image&& image)
{
    return shape_cache().get(key, [&] {
        auto shape = std::make_unique<Shape>();
        shape->build(image(), key.alpha_limit, CL_OutlineAccuracy(key.accuracy), key.get_insides);
        return shape;
    });
}

} // namespace

CL_CollisionOutline::CL_CollisionOutline(const CL_String8& filename, int alpha_limit, CL_OutlineAccuracy accuracy,
                                         bool get_insides)
    : impl(std::make_shared<Impl>())
{
    const ShapeKey key{cl_detail::file_key(filename), -1, -1, -1, -1, alpha_limit, int(accuracy), get_insides};
    impl->shape = shared_shape(key, [&] { return CL_PixelBuffer(filename); });
}

CL_CollisionOutline::CL_CollisionOutline(const CL_PixelBuffer& image, int alpha_limit, CL_OutlineAccuracy accuracy,
                                         bool get_insides)
    : impl(std::make_shared<Impl>())
{
    // Pixels in memory may change between two outlines: traced every time.
    auto shape = std::make_shared<Shape>();
    shape->build(image, alpha_limit, accuracy, get_insides);
    impl->shape = std::move(shape);
}

void CL_CollisionOutline::set_translation(float x, float y)
{
    if (!impl) impl = std::make_shared<Impl>();
    if (impl->tx == x && impl->ty == y) return;
    impl->tx = x;
    impl->ty = y;
    impl->dirty = true;
}

void CL_CollisionOutline::set_alignment(CL_Origin origin, float x, float y)
{
    origin_point(origin, 0, 0); // refuses an origin out of range
    if (!impl) impl = std::make_shared<Impl>();
    impl->align = origin;
    impl->align_x = x;
    impl->align_y = y;
    impl->dirty = true;
}

void CL_CollisionOutline::set_angle(const CL_Angle& angle)
{
    if (!impl) impl = std::make_shared<Impl>();
    impl->angle = angle;
    impl->dirty = true;
}

void CL_CollisionOutline::set_rotation_hotspot(CL_Origin origin, float x, float y)
{
    origin_point(origin, 0, 0); // refuses an origin out of range
    if (!impl) impl = std::make_shared<Impl>();
    impl->hotspot = origin;
    impl->hotspot_x = x;
    impl->hotspot_y = y;
    impl->dirty = true;
}

CL_Pointf CL_CollisionOutline::get_translation() const { return impl ? CL_Pointf(impl->tx, impl->ty) : CL_Pointf(); }

CL_Angle CL_CollisionOutline::get_angle() const { return impl ? impl->angle : CL_Angle(0, cl_degrees); }

bool CL_CollisionOutline::collide(const CL_CollisionOutline& other, bool /*remove_old_collision_info*/)
{
    if (!impl || !other.impl || impl->shape->circles.empty() || other.impl->shape->circles.empty()) return false;
    impl->update();
    other.impl->update();
    // The outline with more leaves finds, through its grid, the leaves near
    // the other's enclosing circle; each is then walked against the other's tree.
    Impl& big = impl->shape->leaf_count >= other.impl->shape->leaf_count ? *impl : *other.impl;
    Impl& small = &big == impl.get() ? *other.impl : *impl;
    const Shape &bs = *big.shape, &ss = *small.shape;
    // Translations only (every outline of the game): each tested in the
    // other's image coordinates, nothing placed.
    if (big.exact_shift && small.exact_shift)
        return shifted_cross(bs, ss, {small.fixed_left - big.fixed_left, small.fixed_top - big.fixed_top});
    big.place();
    small.place();
    const int root = static_cast<int>(ss.circles.size()) - 1;
    const Vec2 centre = big.to_local(small.placed_centres[root]);
    const double reach = ss.circles[root].radius + radius_margin(ss.circles[root].radius);
    const double i0 = std::floor((centre.x - reach - bs.grid_x) / bs.cell);
    const double i1 = std::floor((centre.x + reach - bs.grid_x) / bs.cell);
    const double j0 = std::floor((centre.y - reach - bs.grid_y) / bs.cell);
    const double j1 = std::floor((centre.y + reach - bs.grid_y) / bs.cell);
    if (!(i1 >= 0 && j1 >= 0 && i0 < bs.grid_w && j0 < bs.grid_h)) return false;
    if (big.leaf_mark.size() != size_t(bs.leaf_count)) {
        big.leaf_mark.assign(size_t(bs.leaf_count), 0);
        big.mark = 0;
    }
    if (++big.mark == 0) {
        std::fill(big.leaf_mark.begin(), big.leaf_mark.end(), 0);
        big.mark = 1;
    }
    for (int j = std::max(0, int(j0)); j <= std::min(bs.grid_h - 1, int(j1)); ++j)
        for (int i = std::max(0, int(i0)); i <= std::min(bs.grid_w - 1, int(i1)); ++i) {
            const int k = j * bs.grid_w + i;
            for (int n = bs.cell_start[k]; n < bs.cell_start[k + 1]; ++n) {
                const int leaf = bs.cell_leaves[n];
                if (big.leaf_mark[leaf] == big.mark) continue;
                big.leaf_mark[leaf] = big.mark;
                if (!big.placed_boxes[leaf].meets(small.placed_box)) continue;
                if (trees_cross(big, small, leaf, root)) return true;
            }
        }
    return false;
}

const std::vector<std::vector<CL_Pointf>>& CL_CollisionOutline::get_contours() const
{
    static const std::vector<std::vector<CL_Pointf>> none;
    return impl ? impl->shape->contours : none;
}

std::vector<std::vector<CL_Pointf>> CL_CollisionOutline::get_transformed_contours() const
{
    std::vector<std::vector<CL_Pointf>> result;
    if (!impl) return result;
    impl->place();
    size_t i = 0;
    for (const auto& contour : impl->shape->contours) {
        std::vector<CL_Pointf> points;
        points.reserve(contour.size());
        for (size_t k = 0; k < contour.size(); ++k, ++i)
            points.emplace_back(static_cast<float>(impl->placed[i].x), static_cast<float>(impl->placed[i].y));
        ++i; // the repeated first point that closes the contour
        result.push_back(std::move(points));
    }
    return result;
}

int CL_CollisionOutline::get_width() const { return impl ? impl->shape->width : 0; }
int CL_CollisionOutline::get_height() const { return impl ? impl->shape->height : 0; }

std::vector<CL_CollisionOutline> CL_CollidableSprite::create_collision_outlines(CL_GraphicContext& /*gc*/,
                                                                               const CL_String8& resource_id,
                                                                               CL_ResourceManager* resources,
                                                                               int alpha_limit,
                                                                               CL_OutlineAccuracy accuracy)
{
    tolerance_of(accuracy); // refuses a bad accuracy before any file is read
    const cl_detail::SpriteDesc desc = cl_detail::parse_sprite(resources, resource_id);
    CL_ResourceManager::Impl& manager = *cl_detail::impl_of(*resources);
    std::vector<CL_CollisionOutline> outlines;
    outlines.reserve(desc.frames.size());
    for (const cl_detail::FrameDesc& frame : desc.frames) {
        const CL_PixelBuffer image = cl_detail::cached_image(manager, frame.file);
        // A frame that is the whole image shares its shape with outlines made from the file.
        const bool whole = frame.rect == CL_Rect(0, 0, image.get_width(), image.get_height());
        ShapeKey key{cl_detail::file_key(frame.file), -1, -1, -1, -1, alpha_limit, int(accuracy), true};
        if (!whole) {
            key.left = frame.rect.left;
            key.top = frame.rect.top;
            key.right = frame.rect.right;
            key.bottom = frame.rect.bottom;
        }
        CL_CollisionOutline outline;
        cl_detail::impl_of(outline) = std::make_shared<CL_CollisionOutline::Impl>();
        cl_detail::impl_of(outline)->shape = shared_shape(key, [&] { return whole ? image : image.copy(frame.rect); });
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

int cl_detail::live_outline_shapes() { return shape_cache().live(); }
