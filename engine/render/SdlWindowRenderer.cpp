#include "render/SdlWindowRenderer.h"

#include <SDL.h>

#include "core/Log.h"

namespace fw {

SdlWindowRenderer::Opened SdlWindowRenderer::open(const std::string& title, int w, int h) {
    Opened o;
    o.width = w;
    o.height = h;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            fw::log("SdlWindowRenderer: no video: %s", SDL_GetError());
            return o;
        }
        o.startedVideo = true;
    }
    o.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (o.window == nullptr) {
        fw::log("SdlWindowRenderer: cannot open a %dx%d window: %s", w, h, SDL_GetError());
        return o;
    }
    o.renderer = SDL_CreateRenderer(o.window, -1, SDL_RENDERER_ACCELERATED);
    if (o.renderer == nullptr) {
        fw::log("SdlWindowRenderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
        o.renderer = SDL_CreateRenderer(o.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (o.renderer == nullptr) {
        fw::log("SdlWindowRenderer: no renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(o.window);
        o.window = nullptr;
        return o;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(o.renderer, &info) == 0) {
        o.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        fw::log("SdlWindowRenderer: drawing with \"%s\"%s", info.name, o.accelerated ? " (accelerated)" : "");
    }
    return o;
}

SdlWindowRenderer::SdlWindowRenderer(const std::string& title, int widthPixels, int heightPixels)
    : SdlWindowRenderer(open(title, widthPixels, heightPixels)) {}

SdlWindowRenderer::SdlWindowRenderer(const Opened& o)
    : SdlRenderer(o.renderer, Size(float(o.width), float(o.height))),
      window_(o.window),
      accelerated_(o.accelerated),
      ownsVideo_(o.startedVideo) {}

SdlWindowRenderer::~SdlWindowRenderer() {
    releaseTextures();
    if (sdl()) SDL_DestroyRenderer(sdl());
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t SdlWindowRenderer::getWindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void SdlWindowRenderer::endFrame() {
    SdlRenderer::endFrame();
    if (sdl()) SDL_RenderPresent(sdl());
}

}  // namespace fw
