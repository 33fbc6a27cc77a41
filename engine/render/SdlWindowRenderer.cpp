/*
 * Opens a window and draws into it by one of two routes. In software, drawing goes into the
 * window's own surface and just the redrawn rectangles are shown. Otherwise it goes into a
 * window-sized texture that endFrame() copies to the screen, so the last picture survives a
 * present and a later frame can redraw only its damage. Both begin calls choose the target before
 * the base class starts the frame, and endFrame() lets the base finish before it shows anything.
 */
#include "render/SdlWindowRenderer.h"

#include <SDL.h>

#include "core/Log.h"

namespace fw {

// The two software paths come first and are offered whatever SDL reports; SDL's own "software"
// driver is skipped so that it isn't listed twice.
std::vector<std::string> SdlWindowRenderer::pathNames() {
    std::vector<std::string> names = {"framebuffer", "software"};
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) != "software") names.push_back(info.name);
    }
    return names;
}

// Runs before the base class exists, because that needs the finished renderer. Failure is reported
// by null pointers in the result, and startedVideo stays set even then, so the destructor still
// shuts video down.
SdlWindowRenderer::Opened SdlWindowRenderer::open(const std::string& title, int w, int h, const std::string& asked) {
    Opened o;
    o.width = w;
    o.height = h;
    o.path = asked.empty() ? defaultPath() : asked;
    // Drawing in software into the window's own framebuffer: SDL must not put an accelerated
    // renderer's texture behind the window surface. Set before the window exists.
    if (o.path == "framebuffer") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    bool software = o.path == "framebuffer" || o.path == "software";
    if (!software) {
        // The driver name is only a hint and SDL may pick another, so the path is corrected below
        // to the one really in use.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, o.path.c_str());
        o.renderer = SDL_CreateRenderer(o.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info;
        if (o.renderer && SDL_GetRendererInfo(o.renderer, &info) == 0 && o.path != info.name) {
            fw::log("SdlWindowRenderer: no \"%s\" renderer; SDL gave \"%s\"", o.path.c_str(), info.name);
            o.path = info.name;
        }
        if (o.renderer == nullptr) {
            fw::log("SdlWindowRenderer: no \"%s\" renderer (%s); drawing in software", o.path.c_str(), SDL_GetError());
            o.path = "software";
            software = true;
        }
    }
    if (software) {
        o.renderer = SDL_CreateRenderer(o.window, -1, SDL_RENDERER_SOFTWARE);
        // Set for the fallback too: if "opengl" is asked for and no renderer can be made, the path
        // becomes "software" and frames take the window surface route.
        o.framebuffer = true;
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
        fw::log("SdlWindowRenderer: drawing on the \"%s\" path with \"%s\"%s", o.path.c_str(), info.name,
                o.accelerated ? " (accelerated)" : "");
    }
    return o;
}

SdlWindowRenderer::SdlWindowRenderer(const std::string& title, int widthPixels, int heightPixels,
                                     const std::string& path)
    : SdlWindowRenderer(open(title, widthPixels, heightPixels, path)) {}

SdlWindowRenderer::SdlWindowRenderer(const Opened& o)
    : SdlRenderer(o.renderer, Size(float(o.width), float(o.height))),
      window_(o.window),
      accelerated_(o.accelerated),
      framebuffer_(o.framebuffer),
      ownsVideo_(o.startedVideo),
      path_(o.path) {
    // The window surface keeps its pixels between presents; a render texture keeps them too.
    setKeepsFrames(sdl() != nullptr);
}

// SDL_DestroyRenderer frees the renderer's textures, so the base's textures and target_ must go
// first. The window outlives its renderer, and video is shut down only if open() started it.
SdlWindowRenderer::~SdlWindowRenderer() {
    releaseTextures();
    if (target_) SDL_DestroyTexture(target_);
    if (sdl()) SDL_DestroyRenderer(sdl());
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t SdlWindowRenderer::getWindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

SDL_Surface* SdlWindowRenderer::softwareTarget() const {
    // The software renderer draws into the window's surface itself (and fetches it again after a
    // resize, as this does).
    return framebuffer_ && window_ ? SDL_GetWindowSurface(window_) : nullptr;
}

// On a high-density display an 800x600 window may give 1600x1200 pixels; this then stays true
// until the viewport is set to that size.
bool SdlWindowRenderer::outputSizeChanged() const {
    int w = 0, h = 0;
    if (!sdl() || SDL_GetRendererOutputSize(sdl(), &w, &h) != 0) return false;
    return float(w) != getSurfaceSize().width || float(h) != getSurfaceSize().height;
}

bool SdlWindowRenderer::canDrawDamageOnly() const {
    if (!SdlRenderer::canDrawDamageOnly() || outputSizeChanged()) return false;
    return framebuffer_ || target_ != nullptr;
}

// On a false return after a failed texture creation, the window itself is the target and target_
// is null, so endFrame() skips the copy and canDrawDamageOnly() refuses partial frames.
bool SdlWindowRenderer::prepareTarget() {
    if (framebuffer_ || !sdl()) return true;
    // With a texture as target, SDL would report that texture's size here instead of the window's,
    // and a resize would go unnoticed.
    SDL_SetRenderTarget(sdl(), nullptr);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl(), &w, &h) != 0) return false;
    if (target_ == nullptr || w != targetW_ || h != targetH_) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        targetW_ = w;
        targetH_ = h;
        // A new texture holds none of the previous picture, so there is nothing to add damage to.
        forgetFrame();
        if (target_ == nullptr) {
            fw::log("SdlWindowRenderer: no %dx%d render texture (%s); every frame is drawn whole", w, h,
                    SDL_GetError());
            return false;
        }
        // The final copy must replace the screen's pixels, alpha included, not mix with what the
        // back buffer holds.
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    }
    SDL_SetRenderTarget(sdl(), target_);
    return true;
}

void SdlWindowRenderer::beginFrame(const Color4B& clear) {
    prepareTarget();
    SdlRenderer::beginFrame(clear);
}

void SdlWindowRenderer::beginDamagedFrame(const Color4B& clear, const std::vector<Rect>& damage) {
    prepareTarget();
    SdlRenderer::beginDamagedFrame(clear, damage);
}

void SdlWindowRenderer::endFrame() {
    SdlRenderer::endFrame();
    if (!sdl()) return;
    if (framebuffer_) {
        const std::vector<PixelClip>& damaged = damagedPixels();
        // No damaged rectangles means the frame was drawn whole, not that nothing changed.
        if (damaged.empty()) {
            SDL_RenderPresent(sdl());
            return;
        }
        // Only the redrawn rectangles go to the screen; the rest of it already shows them.
        std::vector<SDL_Rect> rects;
        rects.reserve(damaged.size());
        for (const PixelClip& c : damaged) rects.push_back(SDL_Rect{c.x, c.y, c.w, c.h});
        // SDL queues draw commands; without the flush the surface could be shown before they have
        // reached it.
        SDL_RenderFlush(sdl());
        if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0) SDL_RenderPresent(sdl());
        return;
    }
    if (target_) {
        SDL_SetRenderTarget(sdl(), nullptr);
        SDL_RenderCopy(sdl(), target_, nullptr, nullptr);
    }
    SDL_RenderPresent(sdl());
}

}  // namespace fw
