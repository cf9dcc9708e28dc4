#pragma once

enum CL_AngleUnit { cl_degrees, cl_radians };

// An angle, kept in the unit it was given in; positive turns clockwise on screen.
class CL_Angle {
public:
    CL_Angle() = default;
    CL_Angle(float value, CL_AngleUnit unit) : value_(value), unit_(unit) {}
    static CL_Angle from_degrees(float degrees) { return CL_Angle(degrees, cl_degrees); }
    static CL_Angle from_radians(float radians) { return CL_Angle(radians, cl_radians); }
    float to_degrees() const;
    float to_radians() const;

private:
    float value_ = 0;
    CL_AngleUnit unit_ = cl_radians;
};
