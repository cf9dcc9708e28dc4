/*
 * Plain value types for points, sizes and rectangles in whole and float pixels, each compared
 * member by member through defaulted equality.
 */
#pragma once

// A whole-pixel point.
struct CL_Point {
    int x = 0, y = 0;
    CL_Point() = default;
    CL_Point(int x, int y) : x(x), y(y) {}
    bool operator==(const CL_Point&) const = default;
};

// A point in float pixels.
struct CL_Pointf {
    float x = 0, y = 0;
    CL_Pointf() = default;
    CL_Pointf(float x, float y) : x(x), y(y) {}
    bool operator==(const CL_Pointf&) const = default;
};

// A whole-pixel size.
struct CL_Size {
    int width = 0, height = 0;
    CL_Size() = default;
    CL_Size(int w, int h) : width(w), height(h) {}
    bool operator==(const CL_Size&) const = default;
};

// A whole-pixel rectangle from (left, top) to (right, bottom), right and bottom excluded.
struct CL_Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    CL_Rect() = default;
    CL_Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    // For example, point (10, 20) with size (30, 40) gives right 40 and bottom 60, the first
    // coordinates outside.
    CL_Rect(CL_Point p, CL_Size s) : left(p.x), top(p.y), right(p.x + s.width), bottom(p.y + s.height) {}
    // Width and height are not clamped, so right below left gives a negative width.
    int get_width() const { return right - left; }
    int get_height() const { return bottom - top; }
    bool operator==(const CL_Rect&) const = default;
};

// A rectangle in float coordinates.
struct CL_Rectf {
    float left = 0, top = 0, right = 0, bottom = 0;
    CL_Rectf() = default;
    CL_Rectf(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    // Not explicit, so a CL_Rect converts implicitly wherever a CL_Rectf is expected, keeping each
    // edge's value.
    CL_Rectf(const CL_Rect& r) : left(float(r.left)), top(float(r.top)), right(float(r.right)), bottom(float(r.bottom))
    {
    }
    float get_width() const { return right - left; }
    float get_height() const { return bottom - top; }
    bool operator==(const CL_Rectf&) const = default;
};
