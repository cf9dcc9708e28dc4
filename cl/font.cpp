/*
 * Opens a system font, found through fontconfig, at the point size whose line spacing best matches
 * a requested pixel height, and draws UTF-8 text with it. Each text is rendered once in white into
 * a texture and kept in a small most-recently-used cache per font. That cache is emptied whenever
 * the context's renderer is not the one its textures were made for. A draw then only sets colour
 * and alpha modulation and copies the texture, placed so that y is the baseline.
 */
#include "cl/font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <unordered_map>

#include "cl/detail/color_channel.h"
#include "cl/detail/graphic_context_impl.h"
#include "cl/detail/handle.h"
#include "cl/detail/sdl_error.h"
#include "cl/detail/texture_impl.h"
#include "cl/exception.h"

using cl_detail::color_channel;

namespace {

// Rendered texts kept per font; enough for a screen of changing counters.
constexpr size_t text_cache_size = 16;

// A cache entry keeps its text so that eviction can erase its by_text key.
struct RenderedText {
    std::string text;
    CL_Texture texture;
};

} // namespace

struct CL_Font::Impl {
    ~Impl()
    {
        // TTF_Quit has freed what the font points into when it ran first.
        if (font && TTF_WasInit()) TTF_CloseFont(font);
    }
    TTF_Font* font = nullptr;
    std::string file;
    int ascent = 0;
    // Most recently used first; the map finds an entry of the list by text.
    std::list<RenderedText> texts;
    std::unordered_map<std::string, std::list<RenderedText>::iterator> by_text;
    std::weak_ptr<char> renderer_life; // the renderer the cached textures belong to
};

namespace {

bool is_generic(const char* family)
{
    // Generic names are accepted whatever face fontconfig resolves them to, since they name no
    // face of their own.
    static const char* const generic[] = {"sans-serif", "serif",   "monospace", "sans",  "mono",
                                          "cursive",    "fantasy", "system-ui", "emoji", "math"};
    for (const char* name : generic)
        if (strcasecmp(family, name) == 0) return true;
    return false;
}

// The file of the face fontconfig picks for family, provided it is that
// family or one the configuration binds strongly in its place (as it does
// metric-compatible faces); "" when only a weak fallback is left.
std::string find_font_file(const std::string& family)
{
    // Any failure to start fontconfig or build the pattern yields "", which the constructor
    // reports as not installed.
    if (!FcInit()) return "";
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return "";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Substitution edits the pattern itself, so the loop below sees every family the configuration
    // added, with its binding, besides the requested one.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* matched_family = nullptr;
    FcChar8* matched_file = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matched_family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &matched_file) == FcResultMatch) {
        bool accepted = is_generic(family.c_str());
        FcValue value;
        FcValueBinding binding;
        // The requested family was added with a strong binding, so an exact match of the family
        // name, ignoring case, is accepted. A family the configuration added counts only if it is
        // not weakly bound.
        for (int i = 0; !accepted && FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch;
             ++i)
            accepted = binding != FcValueBindingWeak && value.type == FcTypeString &&
                       strcasecmp(reinterpret_cast<const char*>(value.u.s),
                                  reinterpret_cast<const char*>(matched_family)) == 0;
        if (accepted) file = reinterpret_cast<const char*>(matched_file);
    }
    // Both patterns are freed on every path past creation; file already holds its own copy of the
    // path.
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

CL_Font::CL_Font(CL_GraphicContext& gc, const CL_String8& typeface, int height)
{
    // Called only for its check: it throws on an empty context or a closed window.
    cl_detail::renderer_of(gc, "CL_Font");
    if (height <= 0)
        throw CL_Exception("CL_Font: height " + std::to_string(height) + " of typeface '" + typeface +
                           "' is not a positive line spacing");
    if (!TTF_WasInit()) throw CL_Exception("CL_Font: SDL_ttf is not initialised (no CL_SetupSWRender)");
    const std::string file = find_font_file(typeface);
    if (file.empty()) throw CL_Exception("CL_Font: no font of the typeface '" + typeface + "' is installed");

    auto font = std::make_shared<Impl>();
    font->file = file;
    // The requested height serves only as a first point size; the search below replaces it.
    font->font = TTF_OpenFont(file.c_str(), height);
    if (!font->font) cl_detail::throw_sdl_error("CL_Font: TTF_OpenFont(" + file + ") failed");
    // Line spacing grows with the point size: find the size whose spacing
    // is nearest the wanted height (the smaller size on a tie).
    auto skip_at = [&](int points) {
        if (TTF_SetFontSize(font->font, points) != 0)
            cl_detail::throw_sdl_error("CL_Font: TTF_SetFontSize(" + file + ", " + std::to_string(points) + ") failed");
        return TTF_FontLineSkip(font->font);
    };
    // This is a binary search for the smallest size whose line skip reaches height, relying on
    // skip growing with size; the bound 2*height, at least 2, leaves room for fonts whose skip is
    // below their point size.
    int low = 1, high = std::max(2, height * 2);
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (skip_at(mid) < height) low = mid + 1;
        else high = mid;
    }
    int best = low;
    // For example, with height 20, size 15 giving skip 19 and size 16 giving 21: low ends at 16,
    // the tie |19-20| <= |21-20| holds, and best is 15.
    if (low > 1 && std::abs(skip_at(low - 1) - height) <= std::abs(skip_at(low) - height)) best = low - 1;
    // The last size tried may differ from best, so best is set again before the ascent is read.
    skip_at(best);
    font->ascent = TTF_FontAscent(font->font);
    font->renderer_life = cl_detail::impl_of(gc)->renderer_life;
    impl = std::move(font);
}

void CL_Font::draw_text(CL_GraphicContext& gc, int x, int y, const CL_String8& text, const CL_Colorf& color)
{
    Impl& font = cl_detail::checked_impl(impl, "CL_Font::draw_text");
    SDL_Renderer* renderer = cl_detail::renderer_of(gc, "CL_Font::draw_text");
    // Both handles are checked before this, so an empty handle throws even for empty text.
    if (text.empty()) return;
    const std::shared_ptr<char>& life = cl_detail::impl_of(gc)->renderer_life;
    // A different or destroyed renderer means the cached textures belong elsewhere; clearing them
    // forces a fresh render for this context.
    if (font.renderer_life.lock() != life) {
        font.texts.clear();
        font.by_text.clear();
        font.renderer_life = life;
    }

    auto found = font.by_text.find(text);
    if (found != font.by_text.end()) {
        // A hit moves its entry to the front; the iterators in by_text stay valid across splice.
        font.texts.splice(font.texts.begin(), font.texts, found->second);
    } else {
        // Rendered in white once; the colour is applied as a modulation.
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font.font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) cl_detail::throw_sdl_error("CL_Font::draw_text: TTF_RenderUTF8_Blended failed");
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        const int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!texture) cl_detail::throw_sdl_error("CL_Font::draw_text: SDL_CreateTextureFromSurface failed");
        CL_Texture handle = cl_detail::adopt_texture(gc, texture, w, h);
        if (SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0)
            cl_detail::throw_sdl_error("CL_Font::draw_text: SDL_SetTextureBlendMode failed");
        // When the cache is full at 16 entries, the least recently used entry at the back goes,
        // together with its map key, before the new one is put in front.
        if (font.texts.size() >= text_cache_size) {
            font.by_text.erase(font.texts.back().text);
            font.texts.pop_back();
        }
        font.texts.push_front({text, handle});
        font.by_text[text] = font.texts.begin();
    }

    // On both paths the text's entry is now at the front.
    const CL_Texture::Impl& rendered = *cl_detail::impl_of(font.texts.front().texture);
    SDL_Texture* texture = rendered.texture;
    // The rendered line's top is the font's ascent above the baseline.
    const SDL_Rect dst{x, y - font.ascent, rendered.width, rendered.height};
    if (SDL_SetTextureColorMod(texture, color_channel(color.r), color_channel(color.g), color_channel(color.b)) != 0 ||
        SDL_SetTextureAlphaMod(texture, color_channel(color.a)) != 0 ||
        SDL_RenderCopy(renderer, texture, nullptr, &dst) != 0)
        cl_detail::throw_sdl_error("CL_Font::draw_text: SDL_RenderCopy failed");
}

CL_String8 CL_Font::get_file() const
{
    return cl_detail::checked_impl(impl, "CL_Font::get_file").file;
}
