#include "cl/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cl/detail/display_impl.h"
#include "cl/detail/origin_point.h"
#include "cl/detail/resource_impl.h"
#include "cl/detail/sdl_error.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"

struct CL_Sprite::Impl {
    // The frames' images, rectangles and offsets, shared with every sprite of
    // the same resource and renderer.
    std::shared_ptr<const cl_detail::SharedSprite> shared;
    // This sprite's own delay of each frame.
    std::vector<int> delays;
    bool loop = true;
    bool pingpong = false;
    bool backward = false;
    cl_detail::OnFinish on_finish = cl_detail::OnFinish::blank;
    CL_Origin align_origin = origin_top_left;
    CL_Point align_offset;
    CL_Origin rotation_origin = origin_center;
    CL_Point rotation_offset;

    int current = 0;
    int step = 1;         // +1 or -1: the way through the frames
    bool bounced = false; // pingpong: turned at the far end in this cycle
    int64_t elapsed = 0;  // milliseconds not yet spent on steps
    bool finished = false;
    float angle = 0;      // degrees, [0, 360)
    float alpha = 1;

    int frame_count() const { return int(delays.size()); }
    const cl_detail::SharedSprite::Frame& frame(int i) const { return shared->frames[size_t(i)]; }
    int first() const { return backward ? frame_count() - 1 : 0; }
    void restart()
    {
        current = first();
        step = backward ? -1 : 1;
        bounced = false;
    }
    // Milliseconds that one full cycle takes, after which the state repeats.
    int64_t cycle_ms() const
    {
        int64_t total = 0;
        for (int delay : delays) total += delay;
        if (pingpong && delays.size() > 2)
            for (size_t i = 1; i + 1 < delays.size(); ++i) total += delays[i];
        return total;
    }
    void finish()
    {
        finished = true;
        if (on_finish == cl_detail::OnFinish::first_frame) current = first();
        // Otherwise the frame played last stays current.
    }
    void advance()
    {
        const int count = frame_count();
        const int next = current + step;
        if (next >= 0 && next < count) {
            current = next;
            return;
        }
        if (pingpong) {
            if (!bounced) {
                bounced = true;
                step = -step;
                current = std::clamp(current + step, 0, count - 1);
                return;
            }
            // Back at the end it started from: one cycle done.
            if (!loop) return finish();
            bounced = false;
            step = -step;
            current = std::clamp(current + step, 0, count - 1);
            return;
        }
        if (!loop) return finish();
        current = first();
    }
};

namespace {

CL_Sprite::Impl& checked(const std::shared_ptr<CL_Sprite::Impl>& impl)
{
    if (!impl) throw CL_Exception("CL_Sprite: the sprite is empty");
    return *impl;
}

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
        shared->frames.push_back({cl_detail::upload_image(gc, *resources->impl, frame.file),
                                  SDL_Rect{frame.rect.left, frame.rect.top, frame.rect.get_width(),
                                           frame.rect.get_height()},
                                  frame.offset});
        shared->delays.push_back(frame.delay);
    }
    shared->loop = desc.loop;
    shared->pingpong = desc.pingpong;
    shared->backward = desc.backward;
    shared->on_finish = desc.on_finish;
    shared->align_origin = desc.translation_origin;
    shared->align_offset = desc.translation_offset;
    shared->rotation_origin = desc.rotation_origin;
    shared->rotation_offset = desc.rotation_offset;
    shared->renderer_life = gc.impl->renderer_life;
    return shared;
}

} // namespace

CL_Sprite::CL_Sprite(CL_GraphicContext& gc, const CL_String8& resource_id, CL_ResourceManager* resources)
{
    // Refuses a missing id, a resource of another kind and an empty graphic
    // context before anything is looked up.
    cl_detail::find_resource(resources, resource_id, "sprite");
    cl_detail::renderer_of(gc);
    const std::shared_ptr<char>& life = gc.impl->renderer_life;
    auto sprite = std::make_shared<Impl>();
    sprite->shared = resources->impl->sprites.get(
        {life.get(), resource_id}, [&] { return make_shared_sprite(gc, resource_id, resources); },
        [&](const cl_detail::SharedSprite& shared) { return shared.renderer_life.lock() == life; });
    const cl_detail::SharedSprite& shared = *sprite->shared;
    sprite->delays = shared.delays;
    sprite->loop = shared.loop;
    sprite->pingpong = shared.pingpong;
    sprite->backward = shared.backward;
    sprite->on_finish = shared.on_finish;
    sprite->align_origin = shared.align_origin;
    sprite->align_offset = shared.align_offset;
    sprite->rotation_origin = shared.rotation_origin;
    sprite->rotation_offset = shared.rotation_offset;
    sprite->restart();
    impl = std::move(sprite);
}

void CL_Sprite::draw(CL_GraphicContext& gc, float x, float y)
{
    Impl& s = checked(impl);
    if (s.finished && s.on_finish == cl_detail::OnFinish::blank) return;
    SDL_Renderer* renderer = cl_detail::renderer_of(gc);
    const cl_detail::SharedSprite::Frame& frame = s.frame(s.current);
    const float w = float(frame.src.w), h = float(frame.src.h);
    const cl_detail::OriginPoint anchor = cl_detail::origin_point(s.align_origin, w, h);
    const float left = x - float(anchor.x) + float(s.align_offset.x + frame.offset.x);
    const float top = y - float(anchor.y) + float(s.align_offset.y + frame.offset.y);
    // Written so that NaN counts as 0.
    const float a = s.alpha > 0 ? (s.alpha < 1 ? s.alpha : 1.0f) : 0.0f;
    const Uint8 alpha = Uint8(std::lround(a * 255.0f));
    if (frame.image->rle && s.angle == 0 && alpha == 255 && !SDL_GetRenderTarget(renderer)) {
        // The software renderer draws into the window's surface: blit the
        // run-length encoded copy there, after what is queued before it.
        SDL_Surface* target = SDL_GetWindowSurface(gc.impl->window);
        if (!target) cl_detail::throw_sdl_error("SDL_GetWindowSurface failed");
        if (SDL_RenderFlush(renderer) != 0) cl_detail::throw_sdl_error("SDL_RenderFlush failed");
        SDL_Rect src = frame.src;
        // Whole pixels as the renderer's own copy takes them.
        SDL_Rect dst{int(left), int(top), frame.src.w, frame.src.h};
        if (SDL_BlitSurface(frame.image->rle, &src, target, &dst) != 0)
            cl_detail::throw_sdl_error("CL_Sprite::draw: SDL_BlitSurface failed");
        return;
    }

    SDL_Texture* texture = cl_detail::texture_of(gc, *frame.image);
    const bool plain_copy = frame.image->opaque && alpha == 255 && s.angle == 0;
    const cl_detail::OriginPoint hotspot = cl_detail::origin_point(s.rotation_origin, w, h);
    const SDL_FPoint center{float(hotspot.x) + float(s.rotation_offset.x),
                            float(hotspot.y) + float(s.rotation_offset.y)};
    const SDL_FRect dst{left, top, w, h};
    if (SDL_SetTextureBlendMode(texture, plain_copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND) != 0 ||
        SDL_SetTextureColorMod(texture, 255, 255, 255) != 0 || SDL_SetTextureAlphaMod(texture, alpha) != 0)
        cl_detail::throw_sdl_error("CL_Sprite::draw: setting the texture's modes failed");
    const int failed = s.angle == 0
                           ? SDL_RenderCopyF(renderer, texture, &frame.src, &dst)
                           : SDL_RenderCopyExF(renderer, texture, &frame.src, &dst, double(s.angle), &center,
                                               SDL_FLIP_NONE);
    if (failed) cl_detail::throw_sdl_error("CL_Sprite::draw: SDL_RenderCopyExF failed");
}

int CL_Sprite::update(int ms)
{
    Impl& s = checked(impl);
    if (s.finished || ms <= 0) return ms;
    s.elapsed += ms;
    const int64_t cycle = s.cycle_ms();
    if (s.loop) {
        if (cycle == 0) {
            // Frames of no duration: one step per update rather than endless stepping.
            s.elapsed = 0;
            s.advance();
            return ms;
        }
        // Whole cycles bring the animation back where it is: skip them, but
        // keep enough that every step of the last one still happens.
        if (s.elapsed > cycle) s.elapsed -= ((s.elapsed - 1) / cycle) * cycle;
    }
    while (!s.finished && s.elapsed > s.delays[size_t(s.current)]) {
        s.elapsed -= s.delays[size_t(s.current)];
        s.advance();
    }
    return ms;
}

void CL_Sprite::set_delay(int ms)
{
    for (int& delay : checked(impl).delays) delay = std::max(ms, 0);
}

int CL_Sprite::get_frame_delay(int frame) const
{
    const Impl& s = checked(impl);
    if (frame < 0 || frame >= s.frame_count())
        throw CL_Exception("CL_Sprite::get_frame_delay: no frame " + std::to_string(frame));
    return s.delays[size_t(frame)];
}

int CL_Sprite::get_current_frame() const { return checked(impl).current; }
int CL_Sprite::get_frame_count() const { return impl ? impl->frame_count() : 0; }
bool CL_Sprite::is_finished() const { return checked(impl).finished; }
bool CL_Sprite::is_looping() const { return checked(impl).loop; }
int CL_Sprite::get_width() const { return checked(impl).frame(impl->current).src.w; }
int CL_Sprite::get_height() const { return checked(impl).frame(impl->current).src.h; }

void CL_Sprite::set_angle(const CL_Angle& angle)
{
    Impl& s = checked(impl);
    float degrees = std::fmod(angle.to_degrees(), 360.0f);
    if (degrees < 0) degrees += 360.0f;
    // fmod of a tiny negative angle can round up to exactly 360.
    if (degrees >= 360.0f || !std::isfinite(degrees)) degrees = 0;
    s.angle = degrees;
}

CL_Angle CL_Sprite::get_angle() const { return CL_Angle::from_degrees(checked(impl).angle); }

void CL_Sprite::set_alpha(float alpha) { checked(impl).alpha = alpha; }
float CL_Sprite::get_alpha() const { return checked(impl).alpha; }

void CL_Sprite::set_alignment(CL_Origin origin, int x, int y)
{
    Impl& s = checked(impl);
    s.align_origin = origin;
    s.align_offset = CL_Point(x, y);
}
