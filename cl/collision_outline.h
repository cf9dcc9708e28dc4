#pragma once
#include <memory>
#include <vector>

#include "cl/angle.h"
#include "cl/geometry.h"
#include "cl/graphic_context.h"
#include "cl/origin.h"
#include "cl/pixel_buffer.h"
#include "cl/string.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

class CL_ResourceManager;

// How many contour points an outline keeps: raw keeps every pixel corner,
// the others allow a drift of 1, 1.5, 2 and 3 pixels.
enum CL_OutlineAccuracy {
    accuracy_raw = 0,
    accuracy_high = 1,
    accuracy_medium = 2,
    accuracy_low = 3,
    accuracy_poor = 4
};

// The outline of the solid pixels of an image, for collision tests (a shared
// handle; default: empty). Every call on an empty handle but is_null throws
// CL_Exception "CL_CollisionOutline::<call>: the handle is empty".
class CL_CollisionOutline {
public:
    CL_CollisionOutline() = default;
    // From an image file; throws CL_Exception naming the file and the cause,
    // as CL_PixelBuffer's file constructor does, or for a bad accuracy.
    CL_CollisionOutline(const CL_String8& filename, int alpha_limit = 128,
                        CL_OutlineAccuracy accuracy = accuracy_medium, bool get_insides = true);
    // From pixels in memory: solid where alpha >= alpha_limit; throws
    // CL_Exception for a bad accuracy, or
    // "CL_CollisionOutline(image): the handle is empty".
    CL_CollisionOutline(const CL_PixelBuffer& image, int alpha_limit = 128,
                        CL_OutlineAccuracy accuracy = accuracy_medium, bool get_insides = true);

    // Places the outline's origin (absolute); throws only for an empty handle.
    void set_translation(float x, float y);
    // Which point of the image the translation names, plus an offset; throws
    // CL_Exception for an origin out of range.
    void set_alignment(CL_Origin origin, float x = 0, float y = 0);
    // Turns the outline about the image's centre (absolute, clockwise); throws
    // only for an empty handle.
    void set_angle(const CL_Angle& angle);
    // The translation and the angle as set; throw only for an empty handle.
    CL_Pointf get_translation() const;
    CL_Angle get_angle() const;

    // True when a segment of this outline crosses a segment of other's, both
    // where they stand now. An outline wholly inside the other does not count,
    // nor does an outline of no solid pixel. Throws CL_Exception when either
    // handle is empty ("CL_CollisionOutline::collide(other): ..." for other).
    bool collide(const CL_CollisionOutline& other, bool remove_old_collision_info = true);

    // The contours as built, in image coordinates, before any transform;
    // throws only for an empty handle.
    const std::vector<std::vector<CL_Pointf>>& get_contours() const;
    // The contours where they stand now (translated, aligned and turned);
    // throws only for an empty handle.
    std::vector<std::vector<CL_Pointf>> get_transformed_contours() const;
    // The size of the image the outline was built from; throw only for an
    // empty handle.
    int get_width() const;
    int get_height() const;
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};

class CL_CollidableSprite {
public:
    // One outline per frame of the sprite resource, in frame order, each from
    // its frame's pixels (frame offsets and alignment not applied, holes
    // traced). Throws CL_Exception like CL_Sprite's construction, and
    // "CL_CollidableSprite::create_collision_outlines(gc): the handle is empty"
    // (or "(resources)") for an empty graphic context or resource manager.
    static std::vector<CL_CollisionOutline>
    create_collision_outlines(CL_GraphicContext& gc, const CL_String8& resource_id, CL_ResourceManager* resources,
                              int alpha_limit = 128, CL_OutlineAccuracy accuracy = accuracy_medium);
};
