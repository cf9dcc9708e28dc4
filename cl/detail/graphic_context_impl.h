#pragma once
// Layer-internal: what a graphic context holds (cl/graphic_context.cpp), and
// its renderer for the layer's drawing calls.
#include <SDL.h>

#include <array>
#include <memory>

#include "cl/graphic_context.h"
#include "cl/texture.h"

struct CL_GraphicContext::Impl {
    SDL_Window* window = nullptr;     // not owned: the window's Impl owns it
    SDL_Renderer* renderer = nullptr; // not owned
    int width = 0;
    int height = 0;
    std::array<CL_Texture, 4> bound; // texture units
    // Lives exactly as long as the renderer; textures watch it so that none
    // is destroyed twice once the window (and with it the renderer) is gone.
    std::shared_ptr<char> renderer_life;
};

namespace cl_detail {
// The renderer of a graphic context handed to operation (the layer's call, as
// in "CL_Sprite::draw"); throws CL_Exception "<operation>(gc): the handle is
// empty" or "<operation>(gc): the window is closed".
SDL_Renderer* renderer_of(const CL_GraphicContext& gc, const char* operation);
} // namespace cl_detail
