// The game's desktop window: its first size, resizing and fullscreen (remembered in the settings
// store), focus, and the mapping between the window and the game's layout.
//
// The drawable follows the window at once. The game's layout (art set, design canvas, visible
// area) follows when the running screen allows it (GameHooks: takeFrameSize); until then the
// layout the screen was built for is drawn whole, as large as fits, centred in the window, and the
// mouse is mapped through the same fit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "VirtualPad.h"
#include "render/Viewport.h"

struct LaunchOptions;
struct SDL_Window;
union SDL_Event;

namespace fw {
class Application;
}  // namespace fw

class DesktopWindow {
public:
    // The size of the first window in window points: --size when given; else the size remembered
    // from the last run; else the largest 9:16 window that fits the usable screen area. A
    // remembered size that no longer fits is shrunk to fit (keeping its shape). Starts SDL's video.
    static fw::Size firstSize(const LaunchOptions& options);
    // The largest `shape`-proportioned size that fits in `room`, in whole points (at least 1 × 1).
    static fw::Size fitShape(const fw::Size& shape, const fw::Size& room);

    // `window` is drawn by a renderer that takes its viewport through `setViewport`.
    DesktopWindow(SDL_Window* window, std::function<void(const fw::Viewport&)> setViewport, const LaunchOptions& options);

    // Once the window is shown: with its frame known, a window that does not fit the usable area
    // with it is made smaller; the remembered fullscreen state comes back.
    void settle();

    // Handles the window's own events (size, focus, minimise, F11 and Alt+Enter). True when the
    // event was one of them.
    bool handleEvent(const SDL_Event& event, fw::Application& app);

    // After each frame: lets the game take the new size when it can, and stores a size that has
    // stayed the same for half a second.
    void afterFrame();

    // Desktop fullscreen on or off (the window size before it is kept for when it ends).
    void setFullscreen(bool on);
    bool isFullscreen() const;
    // Stores the windowed size and the fullscreen state (also done when they change).
    void remember();

    // What the renderer draws with: the game's layout fitted into the drawable.
    fw::Viewport viewport() const;
    // A window point (origin top-left, as SDL reports the mouse) in design points.
    fw::Vec2 toDesign(const fw::Vec2& windowPoint) const;
    // The way back: a design point as a window point (where the bot's finger is).
    fw::Vec2 toWindow(const fw::Vec2& designPoint) const;
    fw::Size drawableSize() const { return drawable_; }

    // Script words ("resize W H", "fullscreen", "focus lost", ...): checked before the run starts.
    // The keyboard and controller words are checked by their own module; see DesktopInput.
    static bool checkScriptAction(const std::string& words, std::string& error);
    // Runs checked window words; false when they are not window words.
    bool runScriptAction(const std::string& words);

private:
    void drawableChanged();

    std::function<void(const fw::Viewport&)> setViewport_;
    fw::Viewport handedOver_;  // the viewport the renderer has
    SDL_Window* window_;
    fw::Size drawable_;
    fw::Size windowPoints_;
    fw::Size windowedSize_;  // the size outside fullscreen, the one remembered
    bool sizeGiven_;
    bool layoutPending_ = false;
    int framesSinceResize_ = -1;  // counting towards storing the size; -1 when stored
    VirtualPad pad_;              // a script's controller
};
