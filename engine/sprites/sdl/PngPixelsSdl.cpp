// PNG pixels through SDL2_image (the desktop build).
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "sprites/Image.h"

namespace fw {

// Loads into an SDL surface, converts it to four bytes per pixel in R, G, B, A order, and copies
// the rows out; out is touched only once both steps succeed.
bool decodePngPixels(const uint8_t* data, size_t size, Image& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 hands rw to the loader, which closes it on failure too.
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (loaded == nullptr) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        // Surface rows may be padded, so the source advances by pitch while only the width is
        // copied.
        std::memcpy(out.at(0, y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(out.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace fw
