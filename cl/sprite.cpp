#include "cl/sprite.h"

#include <cmath>

#include "cl/detail/animation.h"
#include "cl/detail/color_channel.h"
#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/handle.h"
#include "cl/detail/origin_point.h"
#include "cl/detail/resource_impl.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/sprite_frames.h"
#include "cl/detail/upload_cache.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"

// What every sprite made from one sprite resource for one renderer shares:
// the frames' uploads and rectangles and what the resource says of them.
struct cl_detail::SharedSprite {
    struct Frame {
        std::shared_ptr<UploadedImage> image;
        SDL_Rect src{};
        CL_Point offset;
    };
    std::vector<Frame> frames;
    // Each frame's delay, the playing rules and the placement as the
    // resource gives them; every sprite keeps its own copy.
    std::vector<int> delays;
    PlayRules rules;
    Placement placement;
    // The renderer the uploads belong to.
    std::weak_ptr<char> renderer_life;
};

struct CL_Sprite::Impl {
    // The frames' images, rectangles and offsets, shared with every sprite of
    // the same resource and renderer.
    std::shared_ptr<const cl_detail::SharedSprite> shared;
    // This sprite's own delays, playing rules and place in the frames.
    cl_detail::Animation animation;
    cl_detail::Placement placement;
    float angle = 0; // degrees, [0, 360)
    float alpha = 1;

    const cl_detail::SharedSprite::Frame& frame(int i) const { return shared->frames[size_t(i)]; }
};

namespace {

// The sprite resource made ready for drawing on gc's renderer: its frames
// uploaded (one upload per file) and what it says of them.
std::unique_ptr<cl_detail::SharedSprite> make_shared_sprite(CL_GraphicContext& gc, const CL_String8& resource_id,
                                                            CL_ResourceManager* resources)
{
    const cl_detail::SpriteDesc desc = cl_detail::parse_sprite(resources, resource_id);
    auto shared = std::make_unique<cl_detail::SharedSprite>();
    shared->frames.reserve(desc.frames.size());
    shared->delays.reserve(desc.frames.size());
    for (const cl_detail::FrameDesc& frame : desc.frames) {
        shared->frames.push_back(
            {cl_detail::upload_image(gc, *cl_detail::impl_of(*resources), frame.file, "CL_Sprite"),
             SDL_Rect{frame.rect.left, frame.rect.top, frame.rect.get_width(), frame.rect.get_height()}, frame.offset});
        shared->delays.push_back(frame.delay);
    }
    shared->rules = desc.rules;
    shared->placement = desc.placement;
    shared->renderer_life = cl_detail::impl_of(gc)->renderer_life;
    return shared;
}

} // namespace

CL_Sprite::CL_Sprite(CL_GraphicContext& gc, const CL_String8& resource_id, CL_ResourceManager* resources)
{
    // Refuses an empty resource manager, a missing id, a resource of another
    // kind and an empty graphic context before anything is looked up.
    if (resources) cl_detail::checked_argument(cl_detail::impl_of(*resources), "CL_Sprite", "resources");
    cl_detail::find_resource(resources, resource_id, "sprite");
    cl_detail::renderer_of(gc, "CL_Sprite");
    const std::shared_ptr<char>& life = cl_detail::impl_of(gc)->renderer_life;
    auto sprite = std::make_shared<Impl>();
    sprite->shared =
        cl_detail::impl_of(*resources)
            ->sprites.get(
                {life.get(), resource_id}, [&] { return make_shared_sprite(gc, resource_id, resources); },
                [&](const cl_detail::SharedSprite& shared) { return shared.renderer_life.lock() == life; });
    const cl_detail::SharedSprite& shared = *sprite->shared;
    sprite->animation.delays = shared.delays;
    sprite->animation.rules = shared.rules;
    sprite->placement = shared.placement;
    sprite->animation.restart();
    impl = std::move(sprite);
}

void CL_Sprite::draw(CL_GraphicContext& gc, float x, float y)
{
    Impl& s = cl_detail::checked_impl(impl, "CL_Sprite::draw");
    if (s.animation.finished && s.animation.rules.on_finish == cl_detail::OnFinish::blank) return;
    SDL_Renderer* renderer = cl_detail::renderer_of(gc, "CL_Sprite::draw");
    const cl_detail::SharedSprite::Frame& frame = s.frame(s.animation.current);
    const float w = float(frame.src.w), h = float(frame.src.h);
    const cl_detail::OriginPoint anchor = cl_detail::origin_point(s.placement.align_origin, w, h, "CL_Sprite::draw");
    const float left = x - float(anchor.x) + float(s.placement.align_offset.x + frame.offset.x);
    const float top = y - float(anchor.y) + float(s.placement.align_offset.y + frame.offset.y);
    const Uint8 alpha = cl_detail::color_channel(s.alpha);
    if (frame.image->rle && s.angle == 0 && alpha == 255 && !SDL_GetRenderTarget(renderer)) {
        // The software renderer draws into the window's surface: blit the
        // run-length encoded copy there, after what is queued before it.
        SDL_Surface* target = SDL_GetWindowSurface(cl_detail::impl_of(gc)->window);
        if (!target) cl_detail::throw_sdl_error("CL_Sprite::draw: SDL_GetWindowSurface failed");
        if (SDL_RenderFlush(renderer) != 0) cl_detail::throw_sdl_error("CL_Sprite::draw: SDL_RenderFlush failed");
        SDL_Rect src = frame.src;
        // Whole pixels as the renderer's own copy takes them.
        SDL_Rect dst{int(left), int(top), frame.src.w, frame.src.h};
        if (SDL_BlitSurface(frame.image->rle, &src, target, &dst) != 0)
            cl_detail::throw_sdl_error("CL_Sprite::draw: SDL_BlitSurface failed");
        return;
    }

    SDL_Texture* texture = cl_detail::texture_of(gc, *frame.image, "CL_Sprite::draw");
    const bool plain_copy = frame.image->opaque && alpha == 255 && s.angle == 0;
    const cl_detail::OriginPoint hotspot =
        cl_detail::origin_point(s.placement.rotation_origin, w, h, "CL_Sprite::draw");
    const SDL_FPoint center{float(hotspot.x) + float(s.placement.rotation_offset.x),
                            float(hotspot.y) + float(s.placement.rotation_offset.y)};
    const SDL_FRect dst{left, top, w, h};
    if (SDL_SetTextureBlendMode(texture, plain_copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND) != 0 ||
        SDL_SetTextureColorMod(texture, 255, 255, 255) != 0 || SDL_SetTextureAlphaMod(texture, alpha) != 0)
        cl_detail::throw_sdl_error("CL_Sprite::draw: setting the texture's modes failed");
    const int failed =
        s.angle == 0 ? SDL_RenderCopyF(renderer, texture, &frame.src, &dst)
                     : SDL_RenderCopyExF(renderer, texture, &frame.src, &dst, double(s.angle), &center, SDL_FLIP_NONE);
    if (failed)
        cl_detail::throw_sdl_error(s.angle == 0 ? "CL_Sprite::draw: SDL_RenderCopyF failed"
                                                : "CL_Sprite::draw: SDL_RenderCopyExF failed");
}

int CL_Sprite::update(int ms)
{
    cl_detail::checked_impl(impl, "CL_Sprite::update").animation.update(ms);
    return ms;
}

void CL_Sprite::set_delay(int ms)
{
    cl_detail::checked_impl(impl, "CL_Sprite::set_delay").animation.set_delay(ms);
}

int CL_Sprite::get_frame_delay(int frame) const
{
    const Impl& s = cl_detail::checked_impl(impl, "CL_Sprite::get_frame_delay");
    if (frame < 0 || frame >= s.animation.frame_count())
        throw CL_Exception("CL_Sprite::get_frame_delay: no frame " + std::to_string(frame));
    return s.animation.delays[size_t(frame)];
}

int CL_Sprite::get_current_frame() const
{
    return cl_detail::checked_impl(impl, "CL_Sprite::get_current_frame").animation.current;
}

int CL_Sprite::get_frame_count() const
{
    return cl_detail::checked_impl(impl, "CL_Sprite::get_frame_count").animation.frame_count();
}

bool CL_Sprite::is_finished() const
{
    return cl_detail::checked_impl(impl, "CL_Sprite::is_finished").animation.finished;
}

bool CL_Sprite::is_looping() const
{
    return cl_detail::checked_impl(impl, "CL_Sprite::is_looping").animation.rules.loop;
}

int CL_Sprite::get_width() const
{
    const Impl& s = cl_detail::checked_impl(impl, "CL_Sprite::get_width");
    return s.frame(s.animation.current).src.w;
}

int CL_Sprite::get_height() const
{
    const Impl& s = cl_detail::checked_impl(impl, "CL_Sprite::get_height");
    return s.frame(s.animation.current).src.h;
}

void CL_Sprite::set_angle(const CL_Angle& angle)
{
    Impl& s = cl_detail::checked_impl(impl, "CL_Sprite::set_angle");
    float degrees = std::fmod(angle.to_degrees(), 360.0f);
    if (degrees < 0) degrees += 360.0f;
    // fmod of a tiny negative angle can round up to exactly 360.
    if (degrees >= 360.0f || !std::isfinite(degrees)) degrees = 0;
    s.angle = degrees;
}

CL_Angle CL_Sprite::get_angle() const
{
    return CL_Angle::from_degrees(cl_detail::checked_impl(impl, "CL_Sprite::get_angle").angle);
}

void CL_Sprite::set_alpha(float alpha)
{
    cl_detail::checked_impl(impl, "CL_Sprite::set_alpha").alpha = alpha;
}
float CL_Sprite::get_alpha() const
{
    return cl_detail::checked_impl(impl, "CL_Sprite::get_alpha").alpha;
}

void CL_Sprite::set_alignment(CL_Origin origin, int x, int y)
{
    Impl& s = cl_detail::checked_impl(impl, "CL_Sprite::set_alignment");
    cl_detail::origin_point(origin, 0, 0, "CL_Sprite::set_alignment"); // refuses an origin out of range
    s.placement.align_origin = origin;
    s.placement.align_offset = CL_Point(x, y);
}
