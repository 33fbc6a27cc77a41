// A desktop window drawn by the GLES 2 renderer (the Android library's drawing path) inside SDL's
// OpenGL ES 2 context. Frames are kept in the renderer's own picture, so damaged frames redraw only
// their rectangles; every frame, drawn or skipped, is presented with one swap.
#pragma once

#include <string>

#include "render/GlesRenderer.h"

struct SDL_Window;

namespace fw {

// The window and its context: made before the renderer and gone after it, as the renderer deletes
// what it made in the context.
struct SdlGlesContext {
    SdlGlesContext(const std::string& title, int widthPixels, int heightPixels, bool resizable);
    ~SdlGlesContext();
    SdlGlesContext(const SdlGlesContext&) = delete;
    SdlGlesContext& operator=(const SdlGlesContext&) = delete;
    // Deletes the context and the window, and stops video if this started it.
    void close();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool startedVideo = false;
    std::string failure;  // why there is no context, for the owner to report
};

class SdlGlesWindow : private SdlGlesContext, public GlesRenderer {
public:
    // Opens a `widthPixels` × `heightPixels` window titled `title` (initialises SDL's video
    // subsystem if needed) and builds the renderer's shaders in its context. On failure (no GLES 2
    // context on this display, or shaders it does not take) isOpen() is false, nothing is left
    // open and getFailure() says why; the owner decides what to tell and where to draw instead.
    // Presents unpaced: the owner paces its frames.
    SdlGlesWindow(const std::string& title, int widthPixels, int heightPixels, bool resizable = true);

    bool isOpen() const { return context != nullptr; }
    const std::string& getFailure() const { return failure; }
    SDL_Window* getWindow() const { return window; }

    // Writes what the window shows (the renderer's kept picture) to a PNG file at `path`.
    bool savePng(const std::string& path) const;

    void endFrame() override;
    void skipFrame() override;
};

}  // namespace fw
