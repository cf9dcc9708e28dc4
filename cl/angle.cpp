/*
 * Converts a CL_Angle to either unit, returning the stored value unchanged when it already
 * matches.
 */
#include "cl/angle.h"

#include <numbers>

float CL_Angle::to_degrees() const
{
    return unit_ == cl_degrees ? value_ : float(double(value_) * 180.0 / std::numbers::pi);
}

float CL_Angle::to_radians() const
{
    return unit_ == cl_radians ? value_ : float(double(value_) * std::numbers::pi / 180.0);
}
