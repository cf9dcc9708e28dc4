/*
 * Turns a sprite resource element into a SpriteDesc, and its frames into separate images.
 * parse_sprite walks the element's children in document order: <image> appends frames (the whole
 * image, or the cells of each <grid>), <animation> sets delays and play rules, <frame> adjusts one
 * frame already appended, and <translation> and <rotation> set the placement. Order matters,
 * because <frame> can only name frames that an earlier <image> made, and an <animation> speed
 * rewrites the frames so far and becomes the delay of later ones. All attribute readers throw
 * through Where, so every message names the document, the sprite id and the element.
 */
#include "cl/detail/sprite_frames.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "cl/detail/handle.h"
#include "cl/detail/resource_impl.h"
#include "cl/exception.h"

namespace {

using Impl = CL_ResourceManager::Impl;

// Where in the document a value was found, for messages.
struct Where {
    // Holds references to the manager's data and the id, so a Where must not outlive the call that
    // builds it.
    const Impl& impl;
    const std::string& id;
    pugi::xml_node node;

    [[noreturn]] void fail(const std::string& what) const
    {
        // For example "sprites.xml: sprite 'hero': <grid>: no 'size' attribute".
        throw CL_Exception(impl.filename + ": sprite '" + id + "': <" + node.name() + ">: " + what);
    }
    [[noreturn]] void bad_value(const char* attribute, const std::string& value, const std::string& why) const
    {
        fail("bad value '" + value + "' for '" + attribute + "' (" + why + ")");
    }
};

// Only spaces and tabs are trimmed, not line breaks.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole trimmed text must be consumed, so " +7 " gives 7 but "12px" fails, and so does a value
// outside the int range. A leading '+' is removed because std::from_chars rejects it.
bool parse_int(std::string_view text, int& out)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// An integer attribute no smaller than min; fallback when absent.
int int_attribute(const Where& where, const char* name, int fallback, int min)
{
    // A present but empty attribute is not a whole number, so it throws instead of taking the
    // fallback.
    const pugi::xml_attribute attribute = where.node.attribute(name);
    if (!attribute) return fallback;
    int value = 0;
    if (!parse_int(attribute.value(), value)) where.bad_value(name, attribute.value(), "not a whole number");
    if (value < min) where.bad_value(name, attribute.value(), "must be at least " + std::to_string(min));
    return value;
}

// An attribute "a,b" of two integers, each no smaller than min; fallback when absent.
CL_Point pair_attribute(const Where& where, const char* name, CL_Point fallback, int min)
{
    const pugi::xml_attribute attribute = where.node.attribute(name);
    if (!attribute) return fallback;
    const std::string_view text = attribute.value();
    // The text is split at the first comma. "3 , 4" gives (3,4), but "3,4,5" fails because "4,5"
    // is not wholly a number.
    const auto comma = text.find(',');
    CL_Point value;
    if (comma == std::string_view::npos || !parse_int(text.substr(0, comma), value.x) ||
        !parse_int(text.substr(comma + 1), value.y))
        where.bad_value(name, attribute.value(), "expected two whole numbers 'a,b'");
    if (value.x < min || value.y < min)
        where.bad_value(name, attribute.value(), "each must be at least " + std::to_string(min));
    return value;
}

// A present value other than exactly "yes" (for example "Yes" or "true") gives false, without an
// error.
bool yes_attribute(const Where& where, const char* name, bool fallback)
{
    const pugi::xml_attribute attribute = where.node.attribute(name);
    if (!attribute) return fallback;
    return std::strcmp(attribute.value(), "yes") == 0;
}

CL_Origin origin_attribute(const Where& where, CL_Origin fallback)
{
    static const std::pair<const char*, CL_Origin> names[] = {{"top_left", origin_top_left},
                                                              {"top_center", origin_top_center},
                                                              {"top_right", origin_top_right},
                                                              {"center_left", origin_center_left},
                                                              {"center", origin_center},
                                                              {"center_right", origin_center_right},
                                                              {"bottom_left", origin_bottom_left},
                                                              {"bottom_center", origin_bottom_center},
                                                              {"bottom_right", origin_bottom_right}};
    // Names match exactly and case-sensitively; an unknown name throws, which is why no return
    // follows the loop.
    const pugi::xml_attribute attribute = where.node.attribute("origin");
    if (!attribute) return fallback;
    for (const auto& [word, origin] : names)
        if (std::strcmp(attribute.value(), word) == 0) return origin;
    where.bad_value("origin", attribute.value(), "not an origin");
}

void add_grid_frames(const Where& where, const std::string& path, const CL_PixelBuffer& image, int delay,
                     std::vector<cl_detail::FrameDesc>& frames)
{
    const CL_Point pos = pair_attribute(where, "pos", CL_Point(0, 0), 0);
    // Presence is checked first, because otherwise pair_attribute would silently return its
    // fallback for a missing size.
    if (!where.node.attribute("size")) where.fail("no 'size' attribute");
    const CL_Point size = pair_attribute(where, "size", CL_Point(), 1);
    const CL_Point array = pair_attribute(where, "array", CL_Point(1, 1), 1);
    const CL_Point spacing = pair_attribute(where, "spacing", CL_Point(0, 0), 0);
    const int skip = int_attribute(where, "array_skipframes", 0, 0);

    const int64_t total = int64_t(array.x) * array.y;
    // Skipping every cell is allowed and adds no frames; the sprite then fails as empty unless
    // another element adds frames.
    if (skip > total)
        where.bad_value("array_skipframes", std::to_string(skip), "more than the " + std::to_string(total) + " cells");
    const int64_t kept = total - skip;
    if (kept == 0) return;

    // The kept cells reach furthest right in the first row and furthest down
    // in the last row used; checking those two bounds every cell before any
    // is made, which also bounds their number by the image's area. Every
    // value read is between 0 and 2^31 - 1, so a step is below 2^32 and
    // (cells - 1) * step + pos + size stays below 2^63: int64 never overflows.
    const int64_t rows_used = (kept + array.x - 1) / array.x;
    // With a single row, that row reaches only as far as the kept cells: array 4,1 with one skip
    // gives 3 columns.
    const int64_t cols_used = rows_used > 1 ? array.x : kept;
    const int64_t step_x = int64_t(size.x) + spacing.x;
    const int64_t step_y = int64_t(size.y) + spacing.y;
    // Example: pos 0,0, size 16,16, spacing 2,0, array 4,3 and 2 skipped give 10 kept, 3 rows, 4
    // columns, right = 3*18+16 = 70 and bottom = 2*16+16 = 48, so the image must be at least
    // 70x48.
    const int64_t right = pos.x + (cols_used - 1) * step_x + size.x;
    const int64_t bottom = pos.y + (rows_used - 1) * step_y + size.y;
    // Inside the image is inside the int range too.
    if (right > image.get_width() || bottom > image.get_height())
        where.fail("grid cells reach (" + std::to_string(right) + "," + std::to_string(bottom) +
                   "), outside the image " + path + " of " + std::to_string(image.get_width()) + "x" +
                   std::to_string(image.get_height()));

    // Cells run row by row from the top-left, so the skipped cells are the last ones of the grid.
    for (int64_t i = 0; i < kept; ++i) {
        const int64_t left = pos.x + (i % array.x) * step_x;
        const int64_t top = pos.y + (i / array.x) * step_y;
        cl_detail::FrameDesc frame;
        frame.file = path;
        // Both int conversions keep the value, because the bounds check above kept every cell
        // inside the image.
        frame.rect = CL_Rect(CL_Point(int(left), int(top)), CL_Size(size.x, size.y));
        // This is the delay in force when the <image> is read; a later <animation> with a speed
        // replaces it.
        frame.delay = delay;
        frames.push_back(std::move(frame));
    }
}

// <image>: the whole image as one frame, or the cells of its <grid> children.
void read_image(const Where& where, Impl& impl, int default_delay, cl_detail::SpriteDesc& desc)
{
    // The file name is required and is resolved against the document's folder. The decoded image
    // is cached, so a file named by several images or sprites is decoded once.
    const std::string path =
        cl_detail::resolve_path(impl, cl_detail::required_attribute(impl, where.id, where.node, "file"));
    const CL_PixelBuffer image = cl_detail::cached_image(impl, path);
    // Each <grid> appends its cells in turn; only an <image> without any grid becomes one frame
    // covering the whole picture.
    bool has_grid = false;
    for (pugi::xml_node grid : where.node.children("grid")) {
        has_grid = true;
        add_grid_frames(Where{impl, where.id, grid}, path, image, default_delay, desc.frames);
    }
    if (!has_grid) {
        cl_detail::FrameDesc frame;
        frame.file = path;
        frame.rect = CL_Rect(0, 0, image.get_width(), image.get_height());
        frame.delay = default_delay;
        desc.frames.push_back(std::move(frame));
    }
}

// <animation>: the delay of every frame so far and to come, and how they play.
void read_animation(const Where& where, int& default_delay, cl_detail::SpriteDesc& desc)
{
    // Without a speed, the delays stay as they are. With one, every earlier frame's delay is
    // overwritten, including a delay that an earlier <frame> set.
    if (where.node.attribute("speed")) {
        // Frames added after this element get the same delay.
        default_delay = int_attribute(where, "speed", 60, 0);
        for (cl_detail::FrameDesc& frame : desc.frames) frame.delay = default_delay;
    }
    // An absent attribute keeps the earlier setting; a present one that is not "yes" turns it off.
    desc.rules.loop = yes_attribute(where, "loop", desc.rules.loop);
    desc.rules.pingpong = yes_attribute(where, "pingpong", desc.rules.pingpong);
    if (const pugi::xml_attribute direction = where.node.attribute("direction")) {
        if (std::strcmp(direction.value(), "forward") == 0) desc.rules.backward = false;
        else if (std::strcmp(direction.value(), "backward") == 0) desc.rules.backward = true;
        else where.bad_value("direction", direction.value(), "expected forward or backward");
    }
    if (const pugi::xml_attribute finish = where.node.attribute("on_finish")) {
        using cl_detail::OnFinish;
        if (std::strcmp(finish.value(), "blank") == 0) desc.rules.on_finish = OnFinish::blank;
        else if (std::strcmp(finish.value(), "last_frame") == 0) desc.rules.on_finish = OnFinish::last_frame;
        else if (std::strcmp(finish.value(), "first_frame") == 0) desc.rules.on_finish = OnFinish::first_frame;
        else where.bad_value("on_finish", finish.value(), "expected blank, last_frame or first_frame");
    }
}

// <frame>: one earlier frame's own delay and offset.
void read_frame(const Where& where, cl_detail::SpriteDesc& desc)
{
    // nr is required and counts from 0 over the frames appended so far, so a <frame> placed before
    // the <image> that makes its frame is refused.
    if (!where.node.attribute("nr")) where.fail("no 'nr' attribute");
    const int nr = int_attribute(where, "nr", 0, 0);
    if (nr >= int(desc.frames.size()))
        where.bad_value("nr", where.node.attribute("nr").value(),
                        "bad frame index: the sprite has " + std::to_string(desc.frames.size()) + " frames so far");
    cl_detail::FrameDesc& frame = desc.frames[size_t(nr)];
    frame.delay = int_attribute(where, "speed", frame.delay, 0);
    // The minimum INT32_MIN admits every int, so offsets may be negative.
    frame.offset.x = int_attribute(where, "x", frame.offset.x, INT32_MIN);
    frame.offset.y = int_attribute(where, "y", frame.offset.y, INT32_MIN);
}

// <translation> or <rotation>: an origin (fallback when absent) and offsets.
void read_placement(const Where& where, CL_Origin fallback, CL_Origin& origin, CL_Point& offset)
{
    // Offsets absent from the element become 0 rather than keeping earlier values, so a second
    // <translation> replaces the first entirely.
    origin = origin_attribute(where, fallback);
    offset = CL_Point(int_attribute(where, "x", 0, INT32_MIN), int_attribute(where, "y", 0, INT32_MIN));
}

} // namespace

namespace cl_detail {

SpriteDesc parse_sprite(CL_ResourceManager* resources, const std::string& id)
{
    // Throws when the id is unknown or the resource is not a sprite.
    const Impl::Resource& resource = find_resource(resources, id, "sprite");
    Impl& impl = *impl_of(*resources);
    SpriteDesc desc;
    int default_delay = 60;

    // Text and comment nodes are skipped, and unknown element names are ignored without an error.
    for (pugi::xml_node child : resource.node.children()) {
        if (child.type() != pugi::node_element) continue;
        const Where where{impl, id, child};
        const std::string element = child.name();
        if (element == "image") read_image(where, impl, default_delay, desc);
        else if (element == "animation") read_animation(where, default_delay, desc);
        else if (element == "frame") read_frame(where, desc);
        else if (element == "translation")
            read_placement(where, origin_top_left, desc.placement.align_origin, desc.placement.align_offset);
        else if (element == "rotation")
            read_placement(where, origin_center, desc.placement.rotation_origin, desc.placement.rotation_offset);
    }
    // Checked after all elements, because frames may come from any <image> among them.
    if (desc.frames.empty()) throw CL_Exception("Sprite resource contained no frames! (" + id + ")");
    return desc;
}

bool is_whole_image(const CL_PixelBuffer& image, const CL_Rect& rect)
{
    // The position counts as well as the size, so a cell of the image's full size placed anywhere
    // but 0,0 is not the whole image.
    return rect == CL_Rect(0, 0, image.get_width(), image.get_height());
}

CL_PixelBuffer frame_image(const CL_PixelBuffer& sheet, const CL_Rect& rect)
{
    // The whole sheet is returned sharing its pixels; any other cell is copied, so changing the
    // copy leaves the cached sheet alone.
    return is_whole_image(sheet, rect) ? sheet : sheet.copy(rect);
}

std::vector<CL_PixelBuffer> load_sprite_frame_images(CL_ResourceManager* resources, const CL_String8& resource_id)
{
    // The resource is parsed again on each call with every check, while the decoded images come
    // from the manager's cache.
    const SpriteDesc desc = parse_sprite(resources, resource_id);
    Impl& impl = *impl_of(*resources);
    std::vector<CL_PixelBuffer> images;
    images.reserve(desc.frames.size());
    for (const FrameDesc& frame : desc.frames)
        images.push_back(frame_image(cached_image(impl, frame.file), frame.rect));
    return images;
}

} // namespace cl_detail
