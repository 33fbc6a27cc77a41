// A desktop window drawn through SDL: hardware-accelerated when the machine offers it, otherwise
// SDL's software renderer into the window.
#pragma once

#include <string>

#include "render/SdlRenderer.h"

struct SDL_Window;

namespace fw {

class SdlWindowRenderer : public SdlRenderer {
public:
    // Opens a `widthPixels` × `heightPixels` window titled `title` (initialises SDL's video
    // subsystem if needed), resizable and at the display's own pixel density. On failure isOpen()
    // is false, a line is logged and drawing does nothing.
    SdlWindowRenderer(const std::string& title, int widthPixels, int heightPixels);
    ~SdlWindowRenderer() override;

    bool isOpen() const { return window_ != nullptr && sdl() != nullptr; }
    // True when the renderer in use is hardware-accelerated.
    bool isAccelerated() const { return accelerated_; }
    // The SDL window id (matches the windowID of its events).
    uint32_t getWindowId() const;
    // Presents the frame.
    void endFrame() override;

private:
    struct Opened {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        bool accelerated = false;
        bool startedVideo = false;  // this window started SDL's video subsystem and stops it
        int width = 0, height = 0;
    };
    static Opened open(const std::string& title, int w, int h);
    explicit SdlWindowRenderer(const Opened& opened);

    SDL_Window* window_;
    bool accelerated_;
    bool ownsVideo_;
};

}  // namespace fw
