#pragma once

// A colour with red, green, blue and alpha from 0 to 1.
struct CL_Colorf {
    float r = 0, g = 0, b = 0, a = 1;
    CL_Colorf() = default;
    CL_Colorf(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    bool operator==(const CL_Colorf&) const = default;

    static const CL_Colorf white;
    static const CL_Colorf black;
};
