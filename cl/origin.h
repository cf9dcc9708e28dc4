#pragma once

// The reference point of a picture for alignment and rotation.
enum CL_Origin {
    origin_top_left,
    origin_top_center,
    origin_top_right,
    origin_center_left,
    origin_center,
    origin_center_right,
    origin_bottom_left,
    origin_bottom_center,
    origin_bottom_right
};
