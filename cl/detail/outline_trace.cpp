// From pixels to contours for collision outlines: thresholding (16 pixels at
// a time with SSE2), corner finding on the pixel-corner grid, walking the
// corners into closed contours, and Douglas-Peucker thinning.
#include "cl/detail/outline_trace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cl/exception.h"

namespace cl_detail {

namespace {

// --- Thresholding ----------------------------------------------------------------

// The solid pixels as bits: row r + 1 holds pixel row r, rows 0 and h + 1
// stay empty, and every row has one spare bit past the last pixel, so that
// the corner scan needs no bounds checks.
struct SolidBits {
    int width = 0, height = 0, words = 0;
    std::vector<uint64_t> bits;
    const uint64_t* row(int r) const { return bits.data() + static_cast<size_t>(r) * words; }
    bool at(int x, int y) const { return x < width && y < height && ((row(y + 1)[x >> 6] >> (x & 63)) & 1); }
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

// --- Corners ---------------------------------------------------------------------

// The four pixels around the 64 corners of word w on grid line y, which runs
// between pixel rows y - 1 (above) and y (below): bit i of tl tells whether
// the pixel above left of corner 64 w + i is solid, and so on. odd: one or
// three of the four are solid (a plain corner); saddle: two solid pixels meet
// only at the corner.
struct LineWord {
    uint64_t tl, tr, bl, br, odd, saddle;
};

// Fills k; false when word w of the line has no corner.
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

// How many corners the boundary has: a saddle counts twice, once for each
// of the two solid pixels that meet there.
size_t count_corners(const SolidBits& s)
{
    size_t count = 0;
    for (int y = 0; y <= s.height; ++y)
        for (int w = 0; w < s.words; ++w) {
            LineWord k;
            if (line_word(s.row(y), s.row(y + 1), w, k))
                count += __builtin_popcountll(k.odd) + 2 * __builtin_popcountll(k.saddle);
        }
    return count;
}

// A corner of the boundary: every corner has exactly one horizontal and one
// vertical boundary edge, so the corners form cycles.
struct Corner {
    int x, y;
    int h, v; // the corner at the other end of the horizontal / vertical edge
};

// Writes the corners in scan order (grid line by grid line, left to right)
// and links each to the corners at the other ends of its two edges. An edge
// is linked when the scan reaches its second end: a horizontal one waits in
// open_right for its right end, a vertical one in its column of open_below
// for its lower end.
class CornerLinker {
public:
    CornerLinker(std::vector<Corner>& corners, std::vector<int>& open_below) : corners(corners), open_below(open_below)
    {
    }

    void start_line() { open_right = -1; }

    // A plain corner at (x, y), from three of the pixels around it: the
    // horizontal edge runs right when the two pixels right of the corner
    // differ, the vertical edge runs up when the two pixels above it differ.
    void add_corner(int x, int y, bool tl, bool tr, bool br)
    {
        const int c = next++;
        corners[c] = {x, y, -1, -1};
        if (tr != br) {
            open_right = c;
        } else {
            corners[c].h = open_right;
            corners[open_right].h = c;
        }
        link_vertical(c, x, tl != tr);
    }

    // Two solid pixels meet only at (x, y), top left and bottom right when tl,
    // else top right and bottom left: they are kept apart, one corner for
    // each, the left one first in scan order.
    void add_saddle(int x, int y, bool tl)
    {
        const int left = next, right = next + 1;
        next += 2;
        corners[left] = {x, y, open_right, -1};
        corners[open_right].h = left;
        corners[right] = {x, y, -1, -1};
        open_right = right;
        if (tl) {
            // Top-left pixel: up and left; bottom-right: down and right.
            link_vertical(left, x, true);
            link_vertical(right, x, false);
        } else {
            // Top-right pixel: up and right; bottom-left: down and left. The
            // upward edge is linked first, before the downward one takes over
            // the column.
            link_vertical(right, x, true);
            link_vertical(left, x, false);
        }
    }

private:
    void link_vertical(int c, int x, bool upward)
    {
        if (upward) {
            const int other = open_below[x];
            corners[c].v = other;
            corners[other].v = c;
        } else {
            open_below[x] = c;
        }
    }

    std::vector<Corner>& corners;
    std::vector<int>& open_below;
    int next = 0;
    int open_right = -1;
};

// Finds every corner of the boundary between solid and clear pixels, linked
// into cycles (see CornerLinker).
void find_corners(const SolidBits& s, std::vector<Corner>& corners, std::vector<int>& open_below)
{
    // Counted first, so that the corners are written once into their place.
    corners.resize(count_corners(s));
    open_below.assign(static_cast<size_t>(s.width) + 1, -1);
    CornerLinker linker(corners, open_below);
    for (int y = 0; y <= s.height; ++y) {
        linker.start_line();
        for (int w = 0; w < s.words; ++w) {
            LineWord k;
            if (!line_word(s.row(y), s.row(y + 1), w, k)) continue;
            for (uint64_t nodes = k.odd | k.saddle; nodes; nodes &= nodes - 1) {
                const int bit = __builtin_ctzll(nodes);
                const int x = w * 64 + bit;
                const bool tl = (k.tl >> bit) & 1;
                if ((k.odd >> bit) & 1) linker.add_corner(x, y, tl, (k.tr >> bit) & 1, (k.br >> bit) & 1);
                else linker.add_saddle(x, y, tl);
            }
        }
    }
}

// --- Contours --------------------------------------------------------------------

// Walks the corner cycles into closed contours. The first corner of a cycle in
// scan order is its top-left one; the region below right of it is inside the
// cycle, so the cycle is a hole exactly when that pixel is clear.
void walk_cycles(const std::vector<Corner>& corners, const SolidBits& s, bool get_insides, Contours& out,
                 std::vector<uint8_t>& seen)
{
    out.points.clear();
    out.start.assign(1, 0);
    seen.assign(corners.size(), 0);
    for (size_t first = 0; first < corners.size(); ++first) {
        if (seen[first]) continue;
        const bool keep = get_insides || s.at(corners[first].x, corners[first].y);
        int j = static_cast<int>(first);
        bool horizontal = true;
        do {
            if (j < 0 || seen[j])
                throw CL_Exception("CL_CollisionOutline: broken contour at corner " + std::to_string(first));
            seen[j] = 1;
            if (keep) out.points.push_back({corners[j].x, corners[j].y});
            j = horizontal ? corners[j].h : corners[j].v;
            horizontal = !horizontal;
        } while (j != static_cast<int>(first));
        if (keep) out.start.push_back(static_cast<int>(out.points.size()));
    }
}

// --- Thinning --------------------------------------------------------------------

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

// The points of p[0..n) that lie furthest in the four diagonal directions,
// by index, ascending and without repeats; returns how many there are.
int diagonal_extremes(const GridPoint* p, int n, std::array<int, 4>& extreme)
{
    extreme = {0, 0, 0, 0};
    for (int i = 1; i < n; ++i) {
        if (p[i].x + p[i].y < p[extreme[0]].x + p[extreme[0]].y) extreme[0] = i;
        if (p[i].x + p[i].y > p[extreme[1]].x + p[extreme[1]].y) extreme[1] = i;
        if (p[i].x - p[i].y < p[extreme[2]].x - p[extreme[2]].y) extreme[2] = i;
        if (p[i].x - p[i].y > p[extreme[3]].x - p[extreme[3]].y) extreme[3] = i;
    }
    std::sort(extreme.begin(), extreme.end());
    return static_cast<int>(std::unique(extreme.begin(), extreme.end()) - extreme.begin());
}

} // namespace

struct ContourTracer::Work {
    SolidBits solid;
    std::vector<Corner> corners;
    // Per grid column, the corner whose vertical edge waits for its lower end.
    std::vector<int> open_below;
    std::vector<uint8_t> seen;
    Contours raw, reduced;
    // Douglas-Peucker on one contour: the contour turned to start at an
    // anchor and closed, which of its points are kept, and the spans still
    // to split.
    std::vector<GridPoint> ring;
    std::vector<uint8_t> keep;
    std::vector<std::pair<int, int>> spans;

    // Douglas-Peucker on the closed contour p[0..n), appending the kept points
    // to reduced.points (see ContourTracer::reduce).
    void reduce_contour(const GridPoint* p, int n, double tolerance);
};

void ContourTracer::Work::reduce_contour(const GridPoint* p, int n, double tolerance)
{
    std::vector<GridPoint>& out = reduced.points;
    std::array<int, 4> extreme;
    const int anchors = tolerance <= 0 || n <= 4 ? 0 : diagonal_extremes(p, n, extreme);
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
    spans.clear();
    for (int k = 0; k < anchors; ++k) {
        const int a = extreme[k] - shift, b = k + 1 < anchors ? extreme[k + 1] - shift : n;
        keep[a] = 1;
        spans.emplace_back(a, b);
    }
    const double tol2 = tolerance * tolerance;
    while (!spans.empty()) {
        auto [a, b] = spans.back();
        spans.pop_back();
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
            spans.emplace_back(a, best_i);
            spans.emplace_back(best_i, b);
        }
    }
    // Back in the contour's own order, from its first point.
    for (int i = 0; i < n; ++i)
        if (keep[(i - shift + n) % n]) out.push_back(p[i]);
}

ContourTracer::ContourTracer() : work(std::make_unique<Work>()) {}
ContourTracer::~ContourTracer() = default;

const Contours& ContourTracer::trace(const CL_PixelBuffer& image, int alpha_limit, bool get_insides)
{
    threshold(image, alpha_limit, work->solid);
    find_corners(work->solid, work->corners, work->open_below);
    walk_cycles(work->corners, work->solid, get_insides, work->raw, work->seen);
    return work->raw;
}

const Contours& ContourTracer::reduce(const Contours& raw, double tolerance)
{
    Contours& reduced = work->reduced;
    reduced.points.clear();
    reduced.start.assign(1, 0);
    for (size_t c = 0; c < raw.size(); ++c) {
        work->reduce_contour(raw.points.data() + raw.start[c], raw.start[c + 1] - raw.start[c], tolerance);
        reduced.start.push_back(static_cast<int>(reduced.points.size()));
    }
    return reduced;
}

} // namespace cl_detail
