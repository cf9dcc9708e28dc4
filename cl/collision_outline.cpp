// Collision outlines: where an outline stands (translation, alignment,
// turn), the tests of one outline against another (in fixed point for
// outlines that are only shifted, through the circle trees otherwise), and
// the sharing of traced shapes between outlines of the same file or sprite
// frame.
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

#include "cl/detail/exact_geometry.h"
#include "cl/detail/handle.h"
#include "cl/detail/live_counts.h"
#include "cl/detail/origin_point.h"
#include "cl/detail/outline_shape.h"
#include "cl/detail/regular_file.h"
#include "cl/detail/resource_impl.h"
#include "cl/detail/sprite_frames.h"
#include "cl/detail/weak_cache.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"

using cl_detail::cell_bits;
using cl_detail::fixed;
using cl_detail::Fixed;
using cl_detail::FixedPoint;
using cl_detail::GridPoint;
using cl_detail::Vec2;
using cl_detail::whole_above;
using cl_detail::whole_below;
using Shape = cl_detail::OutlineShape;

namespace {

// Unturned outlines whose top-left corner lies on a step of 2^-fixed_bits
// pixels, no further than exact_limit from 0, stand exactly where they are
// placed: pairs of them are tested in fixed point, in each other's image
// coordinates, without any rounding.
constexpr double exact_limit = 0x1p20;

// A box with sides along the axes, in double pixels.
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

// The drift in pixels that an accuracy allows (0 for raw); throws
// CL_Exception "<operation>: invalid accuracy <n>" for any other value,
// operation being the layer's call that was handed it.
double outline_tolerance(CL_OutlineAccuracy accuracy, const char* operation)
{
    switch (accuracy) {
    case accuracy_raw: return 0;
    case accuracy_high: return 1.0;
    case accuracy_medium: return 1.5;
    case accuracy_low: return 2.0;
    case accuracy_poor: return 3.0;
    }
    throw CL_Exception(std::string(operation) + ": invalid accuracy " + std::to_string(static_cast<int>(accuracy)));
}

} // namespace

struct CL_CollisionOutline::Impl {
    explicit Impl(std::shared_ptr<const Shape> shape) : shape(std::move(shape)) {}

    // Never null; shared with the other outlines of the same source.
    std::shared_ptr<const Shape> shape;
    // Leaves of the shape already tested in the current collide, sized when
    // first needed.
    std::vector<uint32_t> leaf_mark;
    uint32_t mark = 0;

    float tx = 0, ty = 0;
    CL_Origin align = origin_top_left;
    float align_x = 0, align_y = 0;
    CL_Angle angle = CL_Angle(0, cl_degrees);

    // The transform changed: left, top and the turn are out of date.
    bool dirty = true;
    // Where the image's top-left corner stands, and whether the outline stands
    // unturned and exactly there (see exact_limit).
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

void CL_CollisionOutline::Impl::update()
{
    if (!dirty) return;
    const int width = shape->width, height = shape->height;
    const cl_detail::OriginPoint aligned = cl_detail::origin_point(align, width, height, "CL_CollisionOutline");
    // The image's top-left corner, and its centre, which it turns about.
    left = double(tx) - aligned.x + double(align_x);
    top = double(ty) - aligned.y + double(align_y);
    const cl_detail::OriginPoint centre = cl_detail::origin_point(origin_center, width, height, "CL_CollisionOutline");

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
    pivot_x = left + centre.x, pivot_y = top + centre.y, hot_x = centre.x, hot_y = centre.y, cos_a = c, sin_a = s;
    constexpr double step = double(Fixed(1) << cl_detail::fixed_bits);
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

// True when a segment of a's leaf la crosses a segment of b's leaf lb, both
// where they stand now.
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
            if (cl_detail::segments_cross(a.placed[i], a.placed[i + 1], b.placed[j], b.placed[j + 1])) return true;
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
                                                     -whole_above(std::min(c.x, f.x)),
                                                     -whole_above(std::min(c.y, f.y))};
                        for (int n = big_start[k]; n < big_start[k + 1]; ++n) {
                            if (box_misses(big.seg_box[n], box)) continue;
                            const GridPoint p = big.seg_list[n].a, q = big.seg_list[n].b;
                            const FixedPoint g{fixed(p.x), fixed(p.y)}, h{fixed(q.x), fixed(q.y)};
                            if (cl_detail::segments_cross(g, h, c, f)) return true;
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
    // Each step replaces one pair by at most eight (the trees' fan-out), and
    // each tree is at most a dozen levels deep, so this stack cannot overflow.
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

// The shape of key, traced from image() and thinned by tolerance (that of
// key.accuracy) only when no outline holds it already; throws CL_Exception
// like the tracing (or image()).
template <class Image>
std::shared_ptr<const Shape> shared_shape(const ShapeKey& key, double tolerance, Image&& image)
{
    return shape_cache().get(key, [&] {
        auto shape = std::make_unique<Shape>();
        shape->build(image(), key.alpha_limit, tolerance, key.get_insides);
        return shape;
    });
}

} // namespace

CL_CollisionOutline::CL_CollisionOutline(const CL_String8& filename, int alpha_limit, CL_OutlineAccuracy accuracy,
                                         bool get_insides)
{
    // A bad accuracy is refused before the file is read.
    const double tolerance = outline_tolerance(accuracy, "CL_CollisionOutline");
    const ShapeKey key{cl_detail::file_key(filename), -1, -1, -1, -1, alpha_limit, int(accuracy), get_insides};
    impl = std::make_shared<Impl>(shared_shape(key, tolerance, [&] { return CL_PixelBuffer(filename); }));
}

CL_CollisionOutline::CL_CollisionOutline(const CL_PixelBuffer& image, int alpha_limit, CL_OutlineAccuracy accuracy,
                                         bool get_insides)
{
    cl_detail::checked_argument(cl_detail::impl_of(image), "CL_CollisionOutline", "image");
    const double tolerance = outline_tolerance(accuracy, "CL_CollisionOutline");
    // Pixels in memory may change between two outlines: traced every time.
    auto shape = std::make_shared<Shape>();
    shape->build(image, alpha_limit, tolerance, get_insides);
    impl = std::make_shared<Impl>(std::move(shape));
}

void CL_CollisionOutline::set_translation(float x, float y)
{
    Impl& o = cl_detail::checked_impl(impl, "CL_CollisionOutline::set_translation");
    if (o.tx == x && o.ty == y) return;
    o.tx = x;
    o.ty = y;
    o.dirty = true;
}

void CL_CollisionOutline::set_alignment(CL_Origin origin, float x, float y)
{
    Impl& o = cl_detail::checked_impl(impl, "CL_CollisionOutline::set_alignment");
    cl_detail::origin_point(origin, 0, 0, "CL_CollisionOutline::set_alignment"); // refuses an origin out of range
    o.align = origin;
    o.align_x = x;
    o.align_y = y;
    o.dirty = true;
}

void CL_CollisionOutline::set_angle(const CL_Angle& angle)
{
    Impl& o = cl_detail::checked_impl(impl, "CL_CollisionOutline::set_angle");
    o.angle = angle;
    o.dirty = true;
}

CL_Pointf CL_CollisionOutline::get_translation() const
{
    const Impl& o = cl_detail::checked_impl(impl, "CL_CollisionOutline::get_translation");
    return CL_Pointf(o.tx, o.ty);
}

CL_Angle CL_CollisionOutline::get_angle() const
{
    return cl_detail::checked_impl(impl, "CL_CollisionOutline::get_angle").angle;
}

bool CL_CollisionOutline::collide(const CL_CollisionOutline& other, bool /*remove_old_collision_info*/)
{
    Impl& mine = cl_detail::checked_impl(impl, "CL_CollisionOutline::collide");
    Impl& theirs = cl_detail::checked_argument(other.impl, "CL_CollisionOutline::collide", "other");
    if (mine.shape->circles.empty() || theirs.shape->circles.empty()) return false;
    mine.update();
    theirs.update();
    // The outline with more leaves finds, through its grid, the leaves near
    // the other's enclosing circle; each is then walked against the other's tree.
    Impl& big = mine.shape->leaf_count >= theirs.shape->leaf_count ? mine : theirs;
    Impl& small = &big == &mine ? theirs : mine;
    const Shape &bs = *big.shape, &ss = *small.shape;
    // Translations only (every outline in play): each tested in the
    // other's image coordinates, nothing placed.
    if (big.exact_shift && small.exact_shift)
        return shifted_cross(bs, ss, {small.fixed_left - big.fixed_left, small.fixed_top - big.fixed_top});
    big.place();
    small.place();
    const int root = static_cast<int>(ss.circles.size()) - 1;
    const Vec2 centre = big.to_local(small.placed_centres[root]);
    const double reach = ss.circles[root].radius + cl_detail::radius_margin(ss.circles[root].radius);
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
    return cl_detail::checked_impl(impl, "CL_CollisionOutline::get_contours").shape->contours;
}

std::vector<std::vector<CL_Pointf>> CL_CollisionOutline::get_transformed_contours() const
{
    Impl& o = cl_detail::checked_impl(impl, "CL_CollisionOutline::get_transformed_contours");
    o.place();
    std::vector<std::vector<CL_Pointf>> result;
    size_t i = 0;
    for (const auto& contour : o.shape->contours) {
        std::vector<CL_Pointf> points;
        points.reserve(contour.size());
        for (size_t k = 0; k < contour.size(); ++k, ++i)
            points.emplace_back(static_cast<float>(o.placed[i].x), static_cast<float>(o.placed[i].y));
        ++i; // the repeated first point that closes the contour
        result.push_back(std::move(points));
    }
    return result;
}

int CL_CollisionOutline::get_width() const
{
    return cl_detail::checked_impl(impl, "CL_CollisionOutline::get_width").shape->width;
}

int CL_CollisionOutline::get_height() const
{
    return cl_detail::checked_impl(impl, "CL_CollisionOutline::get_height").shape->height;
}

std::vector<CL_CollisionOutline> CL_CollidableSprite::create_collision_outlines(CL_GraphicContext& gc,
                                                                                const CL_String8& resource_id,
                                                                                CL_ResourceManager* resources,
                                                                                int alpha_limit,
                                                                                CL_OutlineAccuracy accuracy)
{
    // The outlines need no drawing, but an empty handle is refused all the same.
    const char* const operation = "CL_CollidableSprite::create_collision_outlines";
    cl_detail::checked_argument(cl_detail::impl_of(gc), operation, "gc");
    if (resources) cl_detail::checked_argument(cl_detail::impl_of(*resources), operation, "resources");
    // A bad accuracy is refused before any file is read.
    const double tolerance = outline_tolerance(accuracy, operation);
    const cl_detail::SpriteDesc desc = cl_detail::parse_sprite(resources, resource_id);
    CL_ResourceManager::Impl& manager = *cl_detail::impl_of(*resources);
    std::vector<CL_CollisionOutline> outlines;
    outlines.reserve(desc.frames.size());
    for (const cl_detail::FrameDesc& frame : desc.frames) {
        const CL_PixelBuffer image = cl_detail::cached_image(manager, frame.file);
        // A frame that is the whole image shares its shape with outlines made from the file.
        const bool whole = cl_detail::is_whole_image(image, frame.rect);
        ShapeKey key{cl_detail::file_key(frame.file), -1, -1, -1, -1, alpha_limit, int(accuracy), true};
        if (!whole) {
            key.left = frame.rect.left;
            key.top = frame.rect.top;
            key.right = frame.rect.right;
            key.bottom = frame.rect.bottom;
        }
        CL_CollisionOutline outline;
        cl_detail::impl_of(outline) = std::make_shared<CL_CollisionOutline::Impl>(
            shared_shape(key, tolerance, [&] { return cl_detail::frame_image(image, frame.rect); }));
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

int cl_detail::live_outline_shapes()
{
    return shape_cache().live();
}
