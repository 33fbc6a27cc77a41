/*
 * Runs the SDL drawing code on a software renderer whose target is a surface in memory, then lets
 * the result be saved, compared or read back. The surface is created first and owned here, and the
 * base class draws through a renderer made on it. If either cannot be created the failure is
 * logged and the object still exists, so the reading methods check before touching pixels.
 */
#include "render/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "core/Log.h"

namespace fw {

// The fixed 32-bit format is what lets pixelAt and samePixels read each pixel as one uint32_t.
SDL_Surface* OffscreenRenderer::makeSurface(int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        fw::log("OffscreenRenderer: surface size %dx%d out of range", w, h);
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) fw::log("OffscreenRenderer: cannot allocate a %dx%d surface: %s", w, h, SDL_GetError());
    return s;
}

OffscreenRenderer::OffscreenRenderer(int widthPixels, int heightPixels)
    : OffscreenRenderer(makeSurface(widthPixels, heightPixels)) {}

// The base class is built before surface_ is set, so its arguments use the parameter. A null
// surface gives it a null renderer and an empty size.
OffscreenRenderer::OffscreenRenderer(SDL_Surface* surface)
    : SdlRenderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr,
                  surface ? Size(float(surface->w), float(surface->h)) : Size()),
      surface_(surface) {
    if (surface_ && !sdl()) fw::log("OffscreenRenderer: no software renderer: %s", SDL_GetError());
    // The surface keeps every pixel until drawn over: frames may redraw only what changed.
    setKeepsFrames(true);
}

OffscreenRenderer::~OffscreenRenderer() {
    // Textures go before the renderer they belong to, and the surface goes last because the
    // renderer draws into it.
    releaseTextures();
    if (sdl()) SDL_DestroyRenderer(sdl());
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::savePng(const std::string& path) const {
    if (!isValid()) {
        fw::log("OffscreenRenderer: no surface to save to \"%s\"", path.c_str());
        return false;
    }
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        fw::log("OffscreenRenderer: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Outside the surface, or without one, the answer is transparent black, which a real pixel may
// also be.
Color4B OffscreenRenderer::pixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color4B(0, 0, 0, 0);
    // Rows are pitch bytes apart, which can be more than width * 4.
    const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch;
    uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
    Color4B c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Reports the first difference in reading order, top row first, then left to right. Surfaces that
// cannot be compared report (0, 0); when all pixels match, firstX and firstY are left as they
// were.
bool OffscreenRenderer::samePixels(const OffscreenRenderer& other, int* firstX, int* firstY) const {
    if (!surface_ || !other.surface_ || surface_->w != other.surface_->w || surface_->h != other.surface_->h ||
        surface_->format->format != other.surface_->format->format) {
        if (firstX) *firstX = 0;
        if (firstY) *firstY = 0;
        return false;
    }
    for (int y = 0; y < surface_->h; ++y) {
        const uint32_t* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                                              size_t(y) * surface_->pitch);
        const uint32_t* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(other.surface_->pixels) +
                                                              size_t(y) * other.surface_->pitch);
        // Compares only the visible pixels, so differing padding at a row's end does not count.
        // Equal rows skip the slower search.
        if (std::memcmp(a, b, size_t(surface_->w) * 4) == 0) continue;
        for (int x = 0; x < surface_->w; ++x) {
            if (a[x] != b[x]) {
                if (firstX) *firstX = x;
                if (firstY) *firstY = y;
                return false;
            }
        }
    }
    return true;
}

Image OffscreenRenderer::capture() const {
    Image image;
    if (!surface_) return image;
    image.width = surface_->w;
    image.height = surface_->h;
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Going through pixelAt yields separate channels, so the bytes come out as R, G, B, A
            // whatever their order in the surface's memory.
            Color4B c = pixelAt(x, y);
            uint8_t* p = image.at(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return image;
}

}  // namespace fw
