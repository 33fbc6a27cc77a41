// A desktop window drawn through SDL, on one of several paths: an accelerated SDL renderer (OpenGL
// and the like) drawing into a texture that keeps the frame, or SDL's software renderer drawing
// straight into the window's framebuffer, which keeps its pixels by itself.
#pragma once

#include <string>
#include <vector>

#include "render/SdlRenderer.h"

struct SDL_Window;
struct SDL_Texture;

namespace fw {

class SdlWindowRenderer : public SdlRenderer {
public:
    // The drawing paths a window can take, by name: "framebuffer" (SDL's software renderer into the
    // window's own framebuffer), "software" (the software renderer into the framebuffer SDL picks,
    // which may be a texture of an accelerated renderer), or the name of an SDL render driver
    // ("opengl", "opengles2", ...). "" means the default: the fastest we measured.
    static const char* defaultPath() { return "framebuffer"; }
    static std::vector<std::string> pathNames();

    // Opens a `widthPixels` × `heightPixels` window titled `title` on `path` (initialises SDL's
    // video subsystem if needed), resizable and at the display's own pixel density. On failure
    // isOpen() is false, a line is logged and drawing does nothing.
    SdlWindowRenderer(const std::string& title, int widthPixels, int heightPixels, const std::string& path = "");
    ~SdlWindowRenderer() override;

    bool isOpen() const { return window_ != nullptr && sdl() != nullptr; }
    // True when the renderer in use is hardware-accelerated.
    bool isAccelerated() const { return accelerated_; }
    // The path in use ("framebuffer", "software", "opengl", ...).
    const std::string& getPath() const { return path_; }
    // The SDL window id (matches the windowID of its events).
    uint32_t getWindowId() const;
    SDL_Window* getWindow() const { return window_; }

    void beginFrame(const Color4B& clear) override;
    void beginDamagedFrame(const Color4B& clear, const std::vector<Rect>& damage) override;
    // False as well when the window's pixel size changed since the last frame.
    bool canDrawDamageOnly() const override;
    // Presents the frame: a damaged frame on the framebuffer path sends only its rectangles.
    void endFrame() override;

protected:
    // The window surface, on the software paths.
    SDL_Surface* softwareTarget() const override;

private:
    struct Opened {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        bool accelerated = false;
        bool framebuffer = false;   // the software renderer drawing into the window surface
        bool startedVideo = false;  // this window started SDL's video subsystem and stops it
        int width = 0, height = 0;
        std::string path;
    };
    static Opened open(const std::string& title, int w, int h, const std::string& path);
    explicit SdlWindowRenderer(const Opened& opened);
    // The accelerated paths draw into a texture of the window's size that keeps the frame.
    bool prepareTarget();
    bool outputSizeChanged() const;

    SDL_Window* window_;
    bool accelerated_;
    bool framebuffer_;
    bool ownsVideo_;
    std::string path_;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
};

}  // namespace fw
