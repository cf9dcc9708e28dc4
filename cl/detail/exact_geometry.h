#pragma once
// Layer-internal: the exact tests that collision outlines rest on. Which side
// of a line a point lies on, and whether two segments cross, answered without
// rounding errors: in doubles through floating-point expansions where the
// plain product is too close to call, and in fixed point through 128-bit
// products. Header-only so that the hot loops inline them. Included only by
// the layer's own sources and tests.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cl_detail {

// A point in double pixels.
struct Vec2 {
    double x, y;
};

// Fixed-point coordinates: steps of 2^-fixed_bits pixels.
constexpr int fixed_bits = 30;
using Fixed = int64_t;
struct FixedPoint {
    Fixed x, y;
};
// A whole pixel in fixed point.
constexpr Fixed fixed(int v)
{
    return v * (Fixed(1) << fixed_bits);
}
// The nearest whole pixel at or below / at or above a fixed-point coordinate.
constexpr int whole_below(Fixed v)
{
    return static_cast<int>(v >> fixed_bits);
}
constexpr int whole_above(Fixed v)
{
    return -static_cast<int>((-v) >> fixed_bits);
}

// s + e == a + b exactly, s the rounded sum.
inline void two_sum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

// p + e == a * b exactly, p the rounded product.
inline void two_product(double a, double b, double& p, double& e)
{
    p = a * b;
    e = std::fma(a, b, -p);
}

// The sign of (b - a) x (c - a), exact whatever the coordinates: 1 when c
// lies on one side of the line a-b, -1 on the other, 0 on it. Slower than
// orient; cannot fail.
inline int orient_exact(Vec2 a, Vec2 b, Vec2 c)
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
    // The determinant as a sum of 32 exact terms, gathered into an expansion
    // of non-overlapping parts whose largest one carries the sign.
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

// The sign of (b - a) x (c - a), as orient_exact, but from plain doubles when
// the result is clearly away from zero; cannot fail.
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

// The sign of (b - a) x (c - a) in fixed point, exact for coordinates below
// 2^53 in magnitude; cannot fail.
inline int orient(FixedPoint a, FixedPoint b, FixedPoint c)
{
    const Wide det = Wide(b.x - a.x) * (c.y - a.y) - Wide(b.y - a.y) * (c.x - a.x);
    return (det > 0) - (det < 0);
}

// True when the closed segments a-b and c-d share a point and are not
// parallel; touching at an end point counts. Cannot fail.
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

} // namespace cl_detail
