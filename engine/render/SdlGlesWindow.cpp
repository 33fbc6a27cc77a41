/*
 * Opens an SDL window with a GLES 2 context and presents what GlesRenderer draws in it. The
 * constructors run in order: video, window and context, then the renderer, then its shaders. A
 * failed step records its reason in failure and closes what was opened, and the null context left
 * behind marks the window as not open and stops later swaps.
 */
#include "render/SdlGlesWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "core/Log.h"

namespace fw {

SdlGlesContext::SdlGlesContext(const std::string& title, int w, int h, bool resizable) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure = std::string("no video: ") + SDL_GetError();
            return;
        }
        startedVideo = true;
    }
    // SDL reads these attributes while creating the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        // Copied before close(), whose own SDL calls could replace the error text.
        failure = std::string(SDL_GetError());
        if (failure.empty()) failure = "SDL gave no reason";
        close();
        return;
    }
    // Swaps do not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
}

SdlGlesContext::~SdlGlesContext() {
    close();
}

void SdlGlesContext::close() {
    // The context goes before its window. Pointers and startedVideo are reset below, so the
    // destructor can call this again after a failed opening.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    // Whatever opens a window next asks for the context it wants, not a GLES one.
    SDL_GL_ResetAttributes();
    // Video that was already running is left to whoever started it.
    if (startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    startedVideo = false;
}

SdlGlesWindow::SdlGlesWindow(const std::string& title, int widthPixels, int heightPixels, bool resizable)
    : SdlGlesContext(title, widthPixels, heightPixels, resizable),
      GlesRenderer(Size(float(widthPixels), float(heightPixels))) {
    if (context == nullptr) return;
    // A context whose GLES 2 cannot build our shaders would draw nothing: as good as none.
    if (!prepare()) {
        failure = "the GLES 2 context builds no shaders";
        close();
        return;
    }
    fw::log("SdlGlesWindow: drawing with GLES 2 (%s)", SDL_GetCurrentVideoDriver());
}

bool SdlGlesWindow::savePng(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPicture(rgba, w, h)) {
        fw::log("SdlGlesWindow: no frame drawn yet to save to \"%s\"", path.c_str());
        return false;
    }
    // The surface borrows the pixels of rgba instead of copying them, so rgba must outlive it.
    // Rows are packed, four bytes a pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = surface != nullptr && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) fw::log("SdlGlesWindow: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
    // Also reached with a null surface, which SDL accepts here.
    SDL_FreeSurface(surface);
    return ok;
}

void SdlGlesWindow::endFrame() {
    GlesRenderer::endFrame();
    if (context) SDL_GL_SwapWindow(window);
}

void SdlGlesWindow::skipFrame() {
    GlesRenderer::skipFrame();
    if (context) SDL_GL_SwapWindow(window);
}

}  // namespace fw
