// Font faces through SDL_ttf (the desktop build).
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <utility>

#include "core/Log.h"
#include "text/FontFace.h"

namespace fw {

// Wraps the SDL_ttf font behind the type that the face functions take. Instances live in
// openFontFace's cache and are not closed.
struct FontFace {
    TTF_Font* font;
};

FontFace* openFontFace(const std::string& path, int size) {
    // Held from a global for the whole run (never torn down at exit while labels may still draw).
    static auto* faces = new std::map<std::pair<std::string, int>, FontFace*>();
    static std::set<std::string> reported;
    // Path and size together form the key, as a TTF_Font is opened at one size.
    auto key = std::make_pair(path, size);
    auto it = faces->find(key);
    if (it != faces->end()) return it->second;
    // SDL_ttf starts when the first font is needed. A failed start returns before anything is
    // cached, so a later call tries again, unlike a font that fails to open.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        fw::log("text: SDL_ttf does not start (%s); TrueType labels stay empty", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    // The path is recorded only on failure, and insert reports true just the first time, so
    // another size of the same missing font logs nothing.
    if (!font && reported.insert(path).second) {
        fw::log("text: cannot open font %s (%s)", path.c_str(), TTF_GetError());
    }
    // A failure is remembered too, so it is not retried every frame.
    FontFace* face = font ? new FontFace{font} : nullptr;
    (*faces)[key] = face;
    return face;
}

bool faceHasGlyph(FontFace* face, char32_t cp) { return TTF_GlyphIsProvided32(face->font, cp) != 0; }

int faceTextWidth(FontFace* face, const std::string& utf8) {
    // h is filled in by the call but not used; a measuring error counts as width 0.
    int w = 0, h = 0;
    return TTF_SizeUTF8(face->font, utf8.c_str(), &w, &h) == 0 ? w : 0;
}

int faceLineSkip(FontFace* face) { return TTF_FontLineSkip(face->font); }
int faceAscent(FontFace* face) { return TTF_FontAscent(face->font); }

bool faceRenderText(FontFace* face, const std::string& utf8, std::vector<uint8_t>& coverage, int& width,
                    int& height) {
    const SDL_Color white = {255, 255, 255, 255};
    // Blended rendering puts the smooth glyph edges in the alpha channel, the part that is kept
    // below. On failure the outputs stay untouched.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face->font, utf8.c_str(), white);
    if (!rendered) return false;
    // RGBA32 fixes the byte order as R, G, B, A on any machine, so alpha is the fourth byte of a
    // pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is tested, so a failed conversion does not leak it.
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    width = rgba->w;
    height = rgba->h;
    coverage.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // Rows are pitch bytes apart, which may be more than width * 4. Within a row, pixel 2 has
        // its alpha at byte 11.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        for (int x = 0; x < width; ++x) coverage[size_t(y) * width + x] = row[x * 4 + 3];
    }
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace fw
