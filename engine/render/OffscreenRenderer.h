// SDL's software renderer drawing into a surface in memory: screenshots and pixel checks with no
// display at all.
#pragma once

#include <string>

#include "render/SdlRenderer.h"
#include "sprites/Image.h"

struct SDL_Surface;

namespace fw {

class OffscreenRenderer : public SdlRenderer {
public:
    // A `widthPixels` × `heightPixels` surface (allocates it and a software renderer over it).
    OffscreenRenderer(int widthPixels, int heightPixels);
    ~OffscreenRenderer() override;

    // False when the surface could not be made (logged); drawing then does nothing.
    bool isValid() const { return surface_ != nullptr && sdl() != nullptr; }
    // Writes the last frame drawn as a PNG file; false and a log line on failure.
    bool savePng(const std::string& path) const;
    // The pixel at (x, y) of the last frame, origin top-left; transparent black outside the surface.
    Color4B pixelAt(int x, int y) const;
    // A copy of the whole surface.
    Image capture() const;
    // True when both surfaces hold the same pixels; otherwise `firstX`, `firstY` (may be null) name
    // the first that differs, scanning rows from the top.
    bool samePixels(const OffscreenRenderer& other, int* firstX = nullptr, int* firstY = nullptr) const;

protected:
    SDL_Surface* softwareTarget() const override { return surface_; }

private:
    explicit OffscreenRenderer(SDL_Surface* surface);  // takes ownership
    static SDL_Surface* makeSurface(int w, int h);

    SDL_Surface* surface_;
};

}  // namespace fw
