/*
 * Tests an outline type that traces the solid pixels of an image (alpha at or above a limit) into
 * closed contours on the pixel-corner grid, thins them by an accuracy level, places them by
 * alignment, angle and translation, and reports whether two placed outlines meet. Helpers turn
 * text masks into images and compare contours as sorted sets of corners, so a contour's start
 * point, its direction and the order of contours do not matter. A random property test checks
 * collide against boundary edges worked out directly from pixel masks. Further tests cover one
 * outline per sprite frame, the exact exception messages for empty handles, bad files and
 * out-of-range arguments, and the sharing of traced contours between outlines of one source,
 * counted through a test seam.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cl/collision_outline.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"
#include "cl/test_seams.h"
#include "support/test_support.h"
#include "window_fixture.h"

namespace {

using Mask = std::vector<std::string>; // '#' solid, anything else clear

// Sets only the alpha byte of each pixel: solid_alpha for '#', 0 for anything else. The width
// comes from the first row, and an empty mask gives a 0x0 buffer.
CL_PixelBuffer image_of(const Mask& rows, uint8_t solid_alpha = 255)
{
    const int h = static_cast<int>(rows.size());
    // The check on h keeps rows[0] from being read when the mask has no rows.
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    CL_PixelBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.get_data()[(y * w + x) * 4 + 3] = rows[y][x] == '#' ? solid_alpha : 0;
    return image;
}

using PointSet = std::set<std::pair<float, float>>;

// Repeated points collapse into one entry, which lets a size comparison find duplicate corners.
PointSet points_of(const std::vector<CL_Pointf>& contour)
{
    PointSet s;
    for (const auto& p : contour) s.insert({p.x, p.y});
    return s;
}

// Every contour as a set of corners, sorted, so that start and direction do not matter.
std::vector<PointSet> corner_sets(const std::vector<std::vector<CL_Pointf>>& contours)
{
    std::vector<PointSet> sets;
    for (const auto& c : contours) sets.push_back(points_of(c));
    std::sort(sets.begin(), sets.end());
    return sets;
}

// The alpha limit is 128 against the default alpha of 255, so every '#' is solid. insides decides
// whether the contours of holes are kept.
CL_CollisionOutline outline_of(const Mask& rows, CL_OutlineAccuracy accuracy = accuracy_raw, bool insides = true)
{
    return CL_CollisionOutline(image_of(rows), 128, accuracy, insides);
}

// --- Contours ------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    Mask rows;
    bool insides;
    // Expected corner sets, one per contour. They are sorted before the comparison, so the order
    // written here does not matter.
    std::vector<PointSet> contours;
};

// Corners lie on the pixel-corner grid, so the pixel at (1, 1) spans (1, 1) to (2, 2). The 3x3
// square in rows and columns 1 to 3 therefore has its corners at 1 and 4.
TEST(CollisionOutlineContours, TraceTheBoundaryOnThePixelCornerGrid)
{
    const std::vector<ShapeCase> cases = {
        {"filled square", {".....", ".###.", ".###.", ".###.", "....."}, true, {{{1, 1}, {4, 1}, {4, 4}, {1, 4}}}},
        {"L shape", {"#...", "#...", "###."}, true, {{{0, 0}, {1, 0}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}}},
        {"ring with insides",
         {"###", "#.#", "###"},
         true,
         {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
        {"ring without insides", {"###", "#.#", "###"}, false, {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}}},
        {"one-pixel line", {"......", ".####.", "......"}, true, {{{1, 1}, {5, 1}, {5, 2}, {1, 2}}}},
        {"empty image", {"...", "..."}, true, {}},
        {"fully opaque", {"####", "####"}, true, {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}}},
        // Pixels that meet only at a corner stay separate shapes.
        {"diagonal pair", {"#.", ".#"}, true, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
        {"other diagonal pair",
         {".#", "#."},
         true,
         {{{1, 0}, {2, 0}, {2, 1}, {1, 1}}, {{0, 1}, {1, 1}, {1, 2}, {0, 2}}}},
        // An island inside a hole is an outline of its own, kept without insides.
        {"island in a hole without insides",
         {"#####", "#...#", "#.#.#", "#...#", "#####"},
         false,
         {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With accuracy_raw the expected sets hold only the points where the boundary turns, so
        // straight runs add no points.
        const CL_CollisionOutline outline = outline_of(c.rows, accuracy_raw, c.insides);
        // A sorted copy of the expectation, to be compared against the sorted output of
        // corner_sets.
        auto expected = c.contours;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(corner_sets(outline.get_contours()), expected);
        // Together with the set comparison above, this checks that each contour holds exactly its
        // listed corners, each once. The filled square, for example, has four points.
        for (const auto& contour : outline.get_contours()) EXPECT_EQ(points_of(contour).size(), contour.size());
        // Width and height are those of the image, not of the solid area: the filled square case
        // reports 5x5.
        EXPECT_EQ(outline.get_width(), static_cast<int>(c.rows[0].size()));
        EXPECT_EQ(outline.get_height(), static_cast<int>(c.rows.size()));
    }
}

// A pixel is solid when its alpha is greater than or equal to the limit. 128 against 128 is solid
// and 127 is not, and with a limit of 0 even an alpha of 0 is solid.
TEST(CollisionOutlineContours, AlphaAtTheLimitIsSolid)
{
    struct Case {
        uint8_t alpha;
        int limit;
        bool solid;
    };
    const Case cases[] = {{128, 128, true}, {127, 128, false}, {255, 255, true}, {254, 255, false},
                          {1, 1, true},     {0, 1, false},     {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.alpha) + " against " + std::to_string(c.limit));
        const CL_CollisionOutline outline(image_of({"#"}, c.alpha), c.limit, accuracy_raw, true);
        // A single-pixel image yields either one contour or none.
        EXPECT_EQ(outline.get_contours().size(), c.solid ? 1u : 0u);
    }
}

// An outline with no contours, whether fully clear or 0x0, collides with nothing in either order
// and has no placed contours.
TEST(CollisionOutlineContours, EmptyImagesCollideWithNothing)
{
    CL_CollisionOutline solid = outline_of({"####", "####", "####", "####"});
    CL_CollisionOutline clear = outline_of({"....", "....", "....", "...."});
    // Built from a pixel buffer alone, with the constructor's other arguments left at their
    // defaults.
    CL_CollisionOutline zero_size(CL_PixelBuffer(0, 0));
    for (CL_CollisionOutline* empty : {&clear, &zero_size}) {
        EXPECT_FALSE(empty->collide(solid, true));
        EXPECT_FALSE(solid.collide(*empty, true));
        EXPECT_TRUE(empty->get_transformed_contours().empty());
    }
    EXPECT_EQ(zero_size.get_width(), 0);
}

// A default-constructed outline is an empty handle. collide names which side is empty, and when
// both are empty the message is the one for the caller's own side.
TEST(CollisionOutlineContours, AnEmptyHandleOnEitherSideOfCollideIsRefused)
{
    CL_CollisionOutline solid = outline_of({"#"});
    CL_CollisionOutline null_handle;
    EXPECT_TRUE(null_handle.is_null());
    struct Case {
        CL_CollisionOutline *self, *other;
        const char* message;
    };
    const Case cases[] = {
        {&null_handle, &solid, "CL_CollisionOutline::collide: the handle is empty"},
        {&solid, &null_handle, "CL_CollisionOutline::collide(other): the handle is empty"},
        {&null_handle, &null_handle, "CL_CollisionOutline::collide: the handle is empty"},
    };
    for (const auto& c : cases) {
        try {
            c.self->collide(*c.other, true);
            // Reached only if collide returned instead of throwing.
            ADD_FAILURE() << c.message << ": no exception";
        } catch (const CL_Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Reading the width of an empty handle throws as well.
    EXPECT_THROW(null_handle.get_width(), CL_Exception);
}

TEST(CollisionOutlineContours, LoadsImageFiles)
{
    // The path constructor reads the image itself; the expected L covers a 6x6 image.
    const CL_CollisionOutline outline(test_data("outline/l_shape.png"), 128, accuracy_raw, true);
    EXPECT_EQ(outline.get_width(), 6);
    EXPECT_EQ(outline.get_height(), 6);
    EXPECT_EQ(corner_sets(outline.get_contours()),
              (std::vector<PointSet>{{{0, 0}, {2, 0}, {2, 4}, {6, 4}, {6, 6}, {0, 6}}}));
}

// A missing file, a file that is not an image, an XML file and a directory must each throw with
// the path somewhere in the message.
TEST(CollisionOutlineContours, BadFilesAreExceptionsNamingThem)
{
    const std::string dir = temp_dir("outline-bad");
    const std::vector<std::string> files = {test_data("outline/missing.png"), test_data("outline/not_an_image.png"),
                                            test_data("outline/resources.xml"), dir};
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        try {
            CL_CollisionOutline outline(file, 128, accuracy_high, true);
            ADD_FAILURE() << "no exception";
        } catch (const CL_Exception& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
}

// The accuracy is checked first: before anything is traced and before the file is opened.
// set_alignment checks its origin. Here the message member is compared exactly.
TEST(CollisionOutlineContours, RefusesAnAccuracyOrOriginOutOfRangeNamingTheCall)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"CL_CollisionOutline: invalid accuracy 7",
         [] { CL_CollisionOutline(image_of({"#"}), 128, static_cast<CL_OutlineAccuracy>(7), true); }},
        // Even with nothing to trace.
        {"CL_CollisionOutline: invalid accuracy 5",
         [] { CL_CollisionOutline(CL_PixelBuffer(0, 0), 128, static_cast<CL_OutlineAccuracy>(5), true); }},
        // Before the file is looked for.
        {"CL_CollisionOutline: invalid accuracy 6",
         [] { CL_CollisionOutline(test_data("outline/missing.png"), 128, static_cast<CL_OutlineAccuracy>(6), true); }},
        {"CL_CollisionOutline::set_alignment: invalid origin 9",
         [] { CL_CollisionOutline(image_of({"#"})).set_alignment(static_cast<CL_Origin>(9)); }},
    };
    for (const auto& [message, call] : cases) {
        try {
            call();
            ADD_FAILURE() << message << ": no exception";
        } catch (const CL_Exception& e) {
            EXPECT_EQ(e.message, message);
        }
    }
}

// --- Accuracy ------------------------------------------------------------------

double distance_to_segment(CL_Pointf q, CL_Pointf a, CL_Pointf b)
{
    // Projects q onto the line through a and b with t = ((q - a) . (b - a)) / |b - a|^2. Clamping
    // t to [0, 1] keeps the nearest point on the segment, and a zero-length segment uses a itself.
    // For a = (0, 0), b = (4, 0) and q = (6, 3), t = 24 / 16 = 1.5, which clamps to 1, giving
    // hypot(2, 3), about 3.61.
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

double distance_to_closed(CL_Pointf q, const std::vector<CL_Pointf>& poly)
{
    // The start value exceeds any real distance, so the first edge always replaces it. An empty
    // polygon returns it unchanged.
    double best = 1e300;
    for (size_t i = 0; i < poly.size(); ++i)
        best = std::min(best, distance_to_segment(q, poly[i], poly[(i + 1) % poly.size()]));
    return best;
}

// A blob with a round, ragged edge and a hole: plenty of corners to drop.
Mask ragged_blob()
{
    // A fixed seed makes the blob identical on every run.
    std::mt19937 rng(7);
    Mask rows(48, std::string(48, '.'));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const double r = std::hypot(x - 23.5, y - 23.5);
            // The edge radius is 20 plus 2 sin(0.7y), plus 0 to 2 from the generator, so it ranges
            // from 18 to 24 and the rim is ragged.
            const double edge = 20 + 2.0 * std::sin(y * 0.7) + (rng() % 3);
            // The clear rectangle covers x 16 to 24 and y 24 to 28. All of it lies well within
            // radius 18 of the centre, so it is a hole, not a notch.
            if (r < edge && !(std::abs(x - 20) < 5 && std::abs(y - 26) < 3)) rows[y][x] = '#';
        }
    return rows;
}

TEST(CollisionOutlineAccuracy, ReductionStaysWithinTheToleranceAndKeepsFewerPoints)
{
    // The largest allowed distance from any raw corner to the thinned polygon, indexed by the
    // level's integer value.
    const double tolerance[] = {0, 1.0, 1.5, 2.0, 3.0};
    const Mask blob = ragged_blob();
    const CL_CollisionOutline raw = outline_of(blob, accuracy_raw);
    // The blob must yield at least its outer edge and its hole.
    ASSERT_GE(raw.get_contours().size(), 2u);
    size_t previous = 0, raw_total = 0;
    for (int level = accuracy_raw; level <= accuracy_poor; ++level) {
        SCOPED_TRACE("accuracy " + std::to_string(level));
        const CL_CollisionOutline reduced = outline_of(blob, static_cast<CL_OutlineAccuracy>(level));
        // Thinning keeps every contour and keeps them in the same order, so contours are matched
        // by index.
        ASSERT_EQ(reduced.get_contours().size(), raw.get_contours().size());
        size_t total = 0;
        for (size_t c = 0; c < raw.get_contours().size(); ++c) {
            const auto& full = raw.get_contours()[c];
            const auto& kept = reduced.get_contours()[c];
            total += kept.size();
            // Three points at least, so each thinned contour is still a polygon.
            EXPECT_GE(kept.size(), 3u);
            // Kept points are corners of the raw contour, in the same order.
            auto it = std::find(full.begin(), full.end(), kept[0]);
            ASSERT_NE(it, full.end());
            // The scan may run up to twice the raw length, which allows it to wrap once past the
            // raw contour's start.
            size_t pos = static_cast<size_t>(it - full.begin());
            for (const auto& p : kept) {
                while (!(full[pos % full.size()] == p) && pos < 2 * full.size()) ++pos;
                ASSERT_LT(pos, 2 * full.size()) << "point out of order or not a corner";
            }
            double worst = 0;
            // Every raw corner must lie within the tolerance of some edge of the thinned polygon,
            // closing edge included. The 1e-9 absorbs rounding.
            for (const auto& p : full) worst = std::max(worst, distance_to_closed(p, kept));
            EXPECT_LE(worst, tolerance[level] + 1e-9);
        }
        if (level > accuracy_raw) {
            // Each coarser level keeps at most as many points as the level before it.
            EXPECT_LE(total, previous);
        }
        if (level == accuracy_raw) raw_total = total;
        if (level == accuracy_poor) {
            // The poorest level must keep fewer than half the raw points.
            EXPECT_LT(total * 2, raw_total);
        }
        previous = total;
    }
}

// A rectangle has only four corners, and every level keeps exactly those four. One clear pixel of
// padding puts them at 1 and w + 1: a 4x9 rectangle gives (1, 1), (5, 1), (5, 10) and (1, 10).
TEST(CollisionOutlineAccuracy, RectanglesKeepTheirCorners)
{
    const std::pair<int, int> sizes[] = {{4, 4}, {4, 9}, {13, 5}, {30, 30}};
    for (auto [w, h] : sizes) {
        Mask rows(h + 2, std::string(w + 2, '.'));
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x) rows[y][x] = '#';
        for (int level = accuracy_raw; level <= accuracy_poor; ++level) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " accuracy " + std::to_string(level));
            const auto outline = outline_of(rows, static_cast<CL_OutlineAccuracy>(level));
            const PointSet corners = {
                {1.f, 1.f}, {float(w + 1), 1.f}, {float(w + 1), float(h + 1)}, {1.f, float(h + 1)}};
            EXPECT_EQ(corner_sets(outline.get_contours()), std::vector<PointSet>{corners});
        }
    }
}

// --- Placing -------------------------------------------------------------------

TEST(CollisionOutlinePlacing, AlignmentAndAngleMoveThePoints)
{
    // A 4x2 bar, every pixel solid: its corners are the image's corners.
    struct Case {
        const char* name;
        CL_Origin origin;
        float ox, oy;
        float degrees;
        PointSet expected;
    };
    // The image's top left lands at the translation, minus the origin point in the image, plus the
    // offset. Bottom right (4, 2) with offset (1, -1) gives (10 - 4 + 1, 10 - 2 - 1) = (7, 7). The
    // turns are about the image's centre, whatever the origin.
    const Case cases[] = {
        {"top left", origin_top_left, 0, 0, 0, {{10, 10}, {14, 10}, {14, 12}, {10, 12}}},
        {"centre names the middle", origin_center, 0, 0, 0, {{8, 9}, {12, 9}, {12, 11}, {8, 11}}},
        {"bottom right with offset", origin_bottom_right, 1, -1, 0, {{7, 7}, {11, 7}, {11, 9}, {7, 9}}},
        // About the centre (12, 11): (dx, dy) -> (-dy, dx), clockwise on screen.
        {"quarter turn", origin_top_left, 0, 0, 90, {{13, 9}, {13, 13}, {11, 13}, {11, 9}}},
        {"half turn", origin_top_left, 0, 0, 180, {{10, 10}, {14, 10}, {14, 12}, {10, 12}}},
        {"minus a quarter", origin_top_left, 0, 0, -90, {{11, 13}, {11, 9}, {13, 9}, {13, 13}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CL_CollisionOutline outline = outline_of({"####", "####"});
        outline.set_alignment(c.origin, c.ox, c.oy);
        outline.set_angle(CL_Angle(c.degrees, cl_degrees));
        outline.set_translation(10, 10);
        // The placed points: alignment, angle and translation applied to the traced contours.
        const auto placed = outline.get_transformed_contours();
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(points_of(placed[0]), c.expected);
        // The translation reads back as it was set.
        EXPECT_EQ(outline.get_translation(), CL_Pointf(10, 10));
        // Untouched: the contours as built.
        EXPECT_EQ(points_of(outline.get_contours()[0]), (PointSet{{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
    }
}

// Turns a 2x2 square by 30 degrees about its centre (1, 1) and compares the points index by index,
// so the point order must survive the turn. Since y grows downward, a positive angle turns
// clockwise on screen. For example, corner (2, 1) has dx = 1 and dy = 0 and lands at (1 + cos 30,
// 1 + sin 30), about (1.866, 1.5).
TEST(CollisionOutlinePlacing, ThirtyDegreesTurnsClockwise)
{
    CL_CollisionOutline outline = outline_of({"##", "##"});
    outline.set_angle(CL_Angle(30, cl_degrees));
    const auto placed = outline.get_transformed_contours()[0];
    const auto original = outline.get_contours()[0];
    const double a = 30 * 3.14159265358979 / 180;
    for (size_t i = 0; i < placed.size(); ++i) {
        const double dx = original[i].x - 1, dy = original[i].y - 1;
        EXPECT_NEAR(placed[i].x, 1 + dx * std::cos(a) - dy * std::sin(a), 1e-5);
        EXPECT_NEAR(placed[i].y, 1 + dx * std::sin(a) + dy * std::cos(a), 1e-5);
    }
}

// With the second argument true, these cases count any shared boundary point as a collision, even
// a single corner. Any positive gap counts as none, and so does a shape lying wholly inside
// another's solid area or inside a hole without touching it.
TEST(CollisionOutlinePlacing, CollideFollowsTheShapesWhereTheyStand)
{
    const Mask square4 = {"####", "####", "####", "####"};
    struct Case {
        const char* name;
        Mask a, b;
        float bx, by;
        bool expected;
    };
    // A's square spans 0 to 4, so b at x = 5 leaves a one-pixel gap, 4 touches and 4.25 leaves a
    // quarter-pixel gap. In the ring, the lone pixel at (1, 2) has its left edge on the hole's
    // edge at x = 1.
    const Case cases[] = {
        {"one pixel apart", square4, square4, 5, 0, false},
        {"one pixel apart below", square4, square4, 1, 5, false},
        {"one pixel apart diagonally", square4, square4, 5, 5, false},
        {"edges touch", square4, square4, 4, 0, true},
        {"corners touch", square4, square4, 4, 4, true},
        {"overlap by one pixel", square4, square4, 3, 0, true},
        {"overlap by one pixel at a corner", square4, square4, 3, 3, true},
        {"a quarter pixel apart", square4, square4, 4.25f, 0, false},
        {"overlap by a quarter pixel", square4, square4, 3.75f, 0.5f, true},
        {"a hair apart diagonally", square4, square4, 4.001f, 4, false},
        {"same place", square4, square4, 0, 0, true},
        {"wholly inside",
         {"########", "########", "########", "########", "########", "########"},
         {"##", "##"},
         3,
         2,
         false},
        {"inside a ring's hole", {"#####", "#...#", "#...#", "#...#", "#####"}, {"#"}, 2, 2, false},
        {"in the hole touching the ring", {"#####", "#...#", "#...#", "#...#", "#####"}, {"#"}, 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CL_CollisionOutline a = outline_of(c.a), b = outline_of(c.b);
        b.set_translation(c.bx, c.by);
        EXPECT_EQ(a.collide(b, true), c.expected);
        // collide must give the same answer in both directions.
        EXPECT_EQ(b.collide(a, true), c.expected);
        // Both moved by the same amount: the same answer.
        a.set_translation(-100.5f, 37);
        b.set_translation(c.bx - 100.5f, c.by + 37);
        EXPECT_EQ(a.collide(b, true), c.expected);
    }

    // One pair moved several times: each call reflects the latest translation.
    CL_CollisionOutline a = outline_of(square4), b = outline_of(square4);
    b.set_translation(3, 0);
    EXPECT_TRUE(a.collide(b, true));
    b.set_translation(50, 0);
    EXPECT_FALSE(a.collide(b, true));
    b.set_translation(1, 1);
    // With the second argument false, an overlapping pair also collides.
    EXPECT_TRUE(a.collide(b, false));
}

// Before the turn, the bar covers x 20 to 26 and y 20 to 21. Turning it about the centre (23, 23)
// maps it to x 25 to 26 and y 20 to 26.
TEST(CollisionOutlinePlacing, AQuarterTurnCollidesWhereTheTurnedPictureIs)
{
    // A bar along the top of an 6x6 image; turned 90 degrees clockwise about
    // the centre it stands along the right side.
    const Mask bar = {"######", "......", "......", "......", "......", "......"};
    struct Case {
        float px, py;
        bool expected;
    };
    // A 1x1 probe at (px, py) against the turned bar at (20, 20), which
    // covers x 25..26 and y 20..26.
    const Case cases[] = {
        {25, 23, true},  // on the turned bar
        {22, 20, false}, // on the bar as it was before the turn
        {26, 23, true},  // touching its right side
        {23, 23, false}, // a pixel clear to its left
        {25, 26, true},  // touching its lower end
        {25, 27, false}, // a pixel below it
    };
    CL_CollisionOutline turned = outline_of(bar);
    turned.set_translation(20, 20);
    turned.set_angle(CL_Angle(90, cl_degrees));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        CL_CollisionOutline probe = outline_of({"#"});
        // Each probe spans px to px + 1. At (26, 23) it meets the bar's right side, and at (23,
        // 23) its right edge at 24 stops one short of 25.
        probe.set_translation(c.px, c.py);
        EXPECT_EQ(turned.collide(probe, true), c.expected);
    }
    // The same in radians.
    turned.set_angle(CL_Angle(3.14159265f / 2, cl_radians));
    CL_CollisionOutline probe = outline_of({"#"});
    probe.set_translation(25, 23);
    EXPECT_TRUE(turned.collide(probe, true));
}

// --- Against a pixel mask ------------------------------------------------------

struct Shape {
    // A square grid, size cells wide, with one solid flag per cell, stored row by row.
    int size;
    std::vector<uint8_t> solid; // size * size
    // Cells outside the grid count as clear, so the boundary scan can look one cell beyond it.
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size && solid[y * size + x]; }
};

// The size is 2 to 10. Each cell is solid with a chance of density percent, where density is 30 to
// 89, so some shapes can have no solid cells at all.
Shape random_shape(std::mt19937& rng)
{
    Shape s;
    s.size = 2 + static_cast<int>(rng() % 9);
    s.solid.assign(s.size * s.size, 0);
    const int density = 30 + static_cast<int>(rng() % 60);
    for (auto& p : s.solid) p = static_cast<int>(rng() % 100) < density;
    return s;
}

// Turned by quarter turns clockwise about the centre.
Shape turned(const Shape& s, int quarters)
{
    // Each quarter turn sends cell (x, y) to (size - 1 - y, x). In a 3x3 grid, cell (0, 0) goes to
    // (2, 0), so top left becomes top right, which is clockwise on screen.
    Shape t = s;
    for (int q = 0; q < quarters; ++q) {
        // The turn writes into a separate copy so that no cell is overwritten before it is read.
        Shape r = t;
        for (int y = 0; y < t.size; ++y)
            for (int x = 0; x < t.size; ++x) r.solid[x * t.size + (t.size - 1 - y)] = t.solid[y * t.size + x];
        t = r;
    }
    return t;
}

struct Placed {
    Shape shape; // already turned
    int x, y;
    // Takes world coordinates and shifts them into the shape's own grid.
    bool solid(int wx, int wy) const { return shape.at(wx - x, wy - y); }
};

// Unit edges of the boundary, by their grid vertices: horizontal edges at
// vertices (x, y) for the edge to (x + 1, y), vertical ones to (x, y + 1).
std::pair<std::set<std::pair<int, int>>, std::set<std::pair<int, int>>> boundary_vertices(const Placed& p)
{
    // The vertex sets of horizontal and vertical unit edges.
    std::set<std::pair<int, int>> h, v;
    // The loops run one past the shape on the right and bottom so that edges on its far borders
    // are found.
    for (int y = p.y; y <= p.y + p.shape.size; ++y)
        for (int x = p.x; x <= p.x + p.shape.size; ++x) {
            // A horizontal edge on grid line y lies between cells (x, y - 1) and (x, y) whenever
            // exactly one of them is solid. Both of its end vertices are recorded.
            if (p.solid(x, y - 1) != p.solid(x, y)) h.insert({x, y}), h.insert({x + 1, y});
            // A vertical edge on grid line x lies between cells (x - 1, y) and (x, y) whenever
            // exactly one of them is solid.
            if (p.solid(x - 1, y) != p.solid(x, y)) v.insert({x, y}), v.insert({x, y + 1});
        }
    return {h, v};
}

// True when the two sets share at least one vertex.
bool meets(const std::set<std::pair<int, int>>& a, const std::set<std::pair<int, int>>& b)
{
    for (const auto& p : a)
        if (b.count(p)) return true;
    return false;
}

// Random pairs of shapes, turned by random quarter turns when turns is set,
// both moved by shift (which keeps the answer), against the pixel boundaries.
void check_random_pairs(bool turns, float shift)
{
    // A fixed seed gives the same 400 pairs on every run.
    std::mt19937 rng(20240601);
    int hits = 0, overlapping_hits = 0, far_apart = 0;
    for (int pair = 0; pair < 400; ++pair) {
        Placed p[2];
        CL_CollisionOutline o[2];
        for (int k = 0; k < 2; ++k) {
            const Shape s = random_shape(rng);
            // Quarters are 0 to 3 only when turns is set, and offsets are 0 to 13.
            const int quarters = turns ? static_cast<int>(rng() % 4) : 0;
            p[k] = {turned(s, quarters), static_cast<int>(rng() % 14), static_cast<int>(rng() % 14)};
            // The outline is traced from the unturned shape and then turned by set_angle about its
            // centre. Because the shape is square, that turn matches the pixel model's turned().
            Mask rows(s.size, std::string(s.size, '.'));
            for (int y = 0; y < s.size; ++y)
                for (int x = 0; x < s.size; ++x) rows[y][x] = s.at(x, y) ? '#' : '.';
            o[k] = outline_of(rows, accuracy_raw);
            o[k].set_angle(CL_Angle(90.0f * quarters, cl_degrees));
            // The shift moves only the outline. The pixel model stays on integers, so the
            // reference answer is unchanged.
            o[k].set_translation(static_cast<float>(p[k].x) + shift, static_cast<float>(p[k].y) + shift);
        }
        std::vector<std::pair<int, int>> pixels[2];
        for (int k = 0; k < 2; ++k)
            for (int y = 0; y < p[k].shape.size; ++y)
                for (int x = 0; x < p[k].shape.size; ++x)
                    if (p[k].shape.at(x, y)) pixels[k].push_back({p[k].x + x, p[k].y + y});
        bool overlap = false;
        // A value of 1 means adjacent, diagonals included, and 2 or more leaves a clear cell
        // between. It stays at 1000 when either shape has no solid cells.
        int nearest = 1000; // Chebyshev distance between solid pixels
        for (auto [x, y] : pixels[0])
            for (auto [x2, y2] : pixels[1]) {
                nearest = std::min(nearest, std::max(std::abs(x - x2), std::abs(y - y2)));
                overlap = overlap || (x == x2 && y == y2);
            }
        // Boundaries cross where a horizontal edge of one meets a vertical edge of the other.
        const auto [h0, v0] = boundary_vertices(p[0]);
        const auto [h1, v1] = boundary_vertices(p[1]);
        // The reference answer: a vertex of a horizontal edge of one shape coincides with a vertex
        // of a vertical edge of the other.
        const bool cross = meets(h0, v1) || meets(v0, h1);

        SCOPED_TRACE("pair " + std::to_string(pair));
        const bool result = o[0].collide(o[1], true);
        EXPECT_EQ(result, cross);
        EXPECT_EQ(o[1].collide(o[0], true), result);
        // Shapes two or more cells apart must never collide.
        if (nearest >= 2) {
            EXPECT_FALSE(result);
        }
        if (overlap && cross) {
            EXPECT_TRUE(result);
        }
        // These counters show the sample has enough of each kind of case.
        hits += result;
        overlapping_hits += overlap && result;
        far_apart += nearest >= 2;
    }
    // The sample covers both answers, not just one of them.
    EXPECT_GT(hits, 50);
    EXPECT_GT(overlapping_hits, 20);
    EXPECT_GT(far_apart, 50);
}

// Random quarter turns, with no shift.
TEST(CollisionOutlineProperty, AgreesWithPixelMasksOnRandomPairs)
{
    check_random_pairs(true, 0);
}

TEST(CollisionOutlineProperty, UnturnedPairsAgreeWithPixelMasksWhereverTheyStand)
{
    // Each shift, and each shifted position, is exactly representable as a float. Only the
    // outline's own arithmetic can therefore change the answer.
    for (float shift : {0.0f, 0.375f, -517.25f, 0.0009765625f, 70000.5f}) {
        SCOPED_TRACE("moved by " + std::to_string(shift));
        check_random_pairs(false, shift);
    }
}

// --- Sprite frames -------------------------------------------------------------

// Outlines of sprite resources take the window's graphic context, as sprites do.
class CollidableSprite : public WindowTest {};

// Each frame of the sprite resource gets its own outline, in frame order. Frame 1's contour is a
// single pixel at (1, 2). Its width is the frame's 4, and its placed points equal its traced
// points while no placement is set.
TEST_F(CollidableSprite, OneOutlinePerFrameInFrameOrder)
{
    CL_ResourceManager resources(test_data("outline/resources.xml"));
    CL_GraphicContext& gc = window.get_gc();
    const auto outlines = CL_CollidableSprite::create_collision_outlines(gc, "two", &resources, 128, accuracy_high);
    ASSERT_EQ(outlines.size(), 2u);
    // Frame offsets and the sprite's alignment are not applied.
    EXPECT_EQ(corner_sets(outlines[0].get_contours()), (std::vector<PointSet>{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}));
    EXPECT_EQ(corner_sets(outlines[1].get_contours()), (std::vector<PointSet>{{{1, 2}, {2, 2}, {2, 3}, {1, 3}}}));
    EXPECT_EQ(corner_sets(outlines[1].get_transformed_contours()), corner_sets(outlines[1].get_contours()));
    EXPECT_EQ(outlines[1].get_width(), 4);
}

TEST_F(CollidableSprite, FailsLikeASprite)
{
    CL_ResourceManager resources(test_data("outline/resources.xml"));
    CL_GraphicContext& gc = window.get_gc();
    // A default-constructed graphic context and resource manager serve as empty handles.
    CL_GraphicContext no_gc;
    CL_ResourceManager no_resources;
    struct Case {
        const char* id;
        CL_GraphicContext* gc;
        CL_ResourceManager* resources;
        const char* message;
    };
    // Unknown id, wrong resource type, empty graphic context and empty resource manager each give
    // an exact message.
    const Case cases[] = {
        {"nothing", &gc, &resources, "Resource not found: nothing"},
        {"flat", &gc, &resources, "Resource 'flat' is not of type 'sprite'"},
        {"two", &no_gc, &resources, "CL_CollidableSprite::create_collision_outlines(gc): the handle is empty"},
        {"two", &gc, &no_resources, "CL_CollidableSprite::create_collision_outlines(resources): the handle is empty"},
    };
    for (const auto& c : cases) {
        try {
            CL_CollidableSprite::create_collision_outlines(*c.gc, c.id, c.resources, 128, accuracy_high);
            ADD_FAILURE() << c.message << ": no exception";
        } catch (const CL_Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A null resource manager pointer also throws.
    EXPECT_THROW(CL_CollidableSprite::create_collision_outlines(gc, "two", nullptr, 128, accuracy_high), CL_Exception);
    expect_cl_exception(
        [&] {
            CL_CollidableSprite::create_collision_outlines(gc, "two", &resources, 128,
                                                           static_cast<CL_OutlineAccuracy>(7));
        },
        {"CL_CollidableSprite::create_collision_outlines: invalid accuracy 7"});
}

// --- Sharing -------------------------------------------------------------------

TEST(CollisionOutlineSharing, OutlinesOfOneFileShareTheirContoursButStandApart)
{
    // The seam counts live traced shapes. Two outlines of one file with the same limit, accuracy
    // and insides add a single shape and hand out the same contours object. Changing any one of
    // the three adds another shape, and leaving the scope brings the count back to where it
    // started.
    const std::string file = test_data("outline/l_shape.png");
    const int before = cl_test::live_outline_shapes();
    {
        CL_CollisionOutline a(file, 128, accuracy_raw, true), b(file, 128, accuracy_raw, true);
        EXPECT_EQ(cl_test::live_outline_shapes(), before + 1);
        EXPECT_EQ(&a.get_contours(), &b.get_contours());
        // Another alpha limit, accuracy or choice of holes is traced anew.
        const CL_CollisionOutline other_limit(file, 200, accuracy_raw, true);
        const CL_CollisionOutline other_accuracy(file, 128, accuracy_high, true);
        const CL_CollisionOutline no_insides(file, 128, accuracy_raw, false);
        EXPECT_EQ(cl_test::live_outline_shapes(), before + 4);

        // Placed apart, one turned about its centre: each collides exactly as
        // an outline traced from the same pixels for itself alone.
        CL_CollisionOutline own_a(CL_PixelBuffer(file), 128, accuracy_raw, true);
        CL_CollisionOutline own_b(CL_PixelBuffer(file), 128, accuracy_raw, true);
        // Placement belongs to each outline even when the contours are shared. a is centred, moved
        // and turned, while b is only moved, and b's angle stays at 0.
        for (CL_CollisionOutline* o : {&a, &own_a}) {
            o->set_alignment(origin_center);
            o->set_translation(10, 10);
            o->set_angle(CL_Angle(30, cl_degrees));
        }
        for (CL_CollisionOutline* o : {&b, &own_b}) o->set_translation(40, 10);
        EXPECT_EQ(b.get_translation(), CL_Pointf(40, 10));
        EXPECT_EQ(b.get_angle().to_degrees(), 0);

        CL_CollisionOutline probe = outline_of({"##", "##"});
        int hits_a = 0, hits_b = 0, differences = 0;
        // A 2x2 probe swept over a 50x20 grid. Every shared outline must answer exactly as its own
        // traced twin does, and both must be hit somewhere.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 50; ++x) {
                probe.set_translation(float(x), float(y));
                const bool on_a = a.collide(probe, true), on_b = b.collide(probe, true);
                differences += (on_a != own_a.collide(probe, true)) + (on_b != own_b.collide(probe, true));
                hits_a += on_a;
                hits_b += on_b;
            }
        EXPECT_EQ(differences, 0);
        EXPECT_GT(hits_a, 0);
        EXPECT_GT(hits_b, 0);
        EXPECT_FALSE(a.collide(b, true));
        // Moving b close to a makes the two overlap.
        b.set_translation(12, 8);
        EXPECT_TRUE(a.collide(b, true));
        // Sharing must not change the placed points at all.
        EXPECT_EQ(a.get_transformed_contours(), own_a.get_transformed_contours());
    }
    EXPECT_EQ(cl_test::live_outline_shapes(), before);
}

TEST_F(CollidableSprite, OutlinesOfOneResourceShareTheirContours)
{
    CL_GraphicContext& gc = window.get_gc();
    const int before = cl_test::live_outline_shapes();
    {
        CL_ResourceManager resources(test_data("outline/resources.xml"));
        auto first = CL_CollidableSprite::create_collision_outlines(gc, "two", &resources, 128, accuracy_high);
        auto second = CL_CollidableSprite::create_collision_outlines(gc, "two", &resources, 128, accuracy_high);
        // Two calls for one resource add two shapes, one per frame. The second call reuses those
        // same shapes.
        EXPECT_EQ(cl_test::live_outline_shapes(), before + 2);
        ASSERT_EQ(second.size(), 2u);
        EXPECT_EQ(&first[0].get_contours(), &second[0].get_contours());
        EXPECT_EQ(&first[1].get_contours(), &second[1].get_contours());
        // Frame 1's pixel reaches over frame 0's right edge; its twin stands far off.
        first[1].set_translation(2.5f, 0);
        second[1].set_translation(100, 0);
        EXPECT_EQ(first[1].get_translation(), CL_Pointf(2.5f, 0));
        EXPECT_TRUE(first[0].collide(first[1], true));
        EXPECT_FALSE(first[0].collide(second[1], true));

        // A frame that is a whole image shares with an outline of the file.
        CL_ResourceManager sprites(test_data("resources/resources.xml"));
        const auto halves =
            CL_CollidableSprite::create_collision_outlines(gc, "sprites/halves", &sprites, 128, accuracy_medium);
        // Same limit and accuracy, with insides true. The count grows by only one for the new
        // resource, so the file outline shares the frame's shape.
        const CL_CollisionOutline file(test_data("resources/halves.png"), 128, accuracy_medium, true);
        EXPECT_EQ(&halves[0].get_contours(), &file.get_contours());
        EXPECT_EQ(cl_test::live_outline_shapes(), before + 3);
    }
    // Once the outlines and resource managers are gone, their shapes are freed.
    EXPECT_EQ(cl_test::live_outline_shapes(), before);
}

} // namespace
