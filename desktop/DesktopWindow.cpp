/*
 * Keeps the SDL window, its drawable pixels and the game's layout in step. A size is chosen before
 * the window exists, corrected once its real frame can be measured, and followed from then on
 * through window events. Those events end in drawableChanged, which records the new size, and
 * afterFrame, which offers it to the game, hands over the viewport and stores the size once it has
 * settled. Until the game takes a new size, the old layout is scaled to fit and centred, and
 * toDesign and toWindow apply the same fit to points. The script actions at the end drive the
 * window by request, mostly through SDL's own event queue.
 */
#include "DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "GameHooks.h"
#include "LauncherOptions.h"
#include "ScriptWords.h"
#include "core/Director.h"
#include "core/Log.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "store/UserDefault.h"

namespace {

// Settings keys of the window (the game's own keys are its business).
constexpr const char* kWidthKey = "desktopWindowWidth";
constexpr const char* kHeightKey = "desktopWindowHeight";
constexpr const char* kFullscreenKey = "desktopFullscreen";

// The game is drawn for a phone held upright.
const fw::Size kShape(9.0f, 16.0f);
// A size is stored once it has not changed for this many frames (dragging a corner sends many).
constexpr int kFramesBeforeStoring = 30;
// Room left for a frame we cannot measure before the window exists (a title bar and thin sides).
constexpr int kGuessedFrameTop = 32, kGuessedFrameSides = 8;

// The first display without the space the system keeps for bars. If that is unknown the whole
// display is used, and failing that a 540x960 area, so callers get a usable size in each case.
SDL_Rect usableArea() {
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) {
        if (SDL_GetDisplayBounds(0, &area) != 0) area = SDL_Rect{0, 0, 540, 960};
    }
    return area;
}

}  // namespace

// Largest size with the given proportions inside the room. Rounding down keeps it from spilling
// over, and the minimum of 1 keeps a tiny room from giving a zero side. For example, 9:16 in
// 1904x1000 has scales 211.5 and 62.5; the smaller gives 562.5x1000, floored to 562x1000.
fw::Size DesktopWindow::fitShape(const fw::Size& shape, const fw::Size& room) {
    const float scale = std::min(room.width / shape.width, room.height / shape.height);
    return fw::Size(std::max(1.0f, std::floor(shape.width * scale)), std::max(1.0f, std::floor(shape.height * scale)));
}

// Picks the size to open with: one given in the options, else the remembered one, else the largest
// phone shape that fits. A usable area of 1920x1040 leaves a room of 1904x1000 after the guessed
// frame.
fw::Size DesktopWindow::firstSize(const LaunchOptions& options) {
    if (options.sizeGiven) return fw::Size(float(options.widthPixels), float(options.heightPixels));
    // The display can't be asked for its size until SDL's video part runs, and this is called
    // before there is a window. If it won't start, the sizes in the options are used.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fw::Size(float(options.widthPixels), float(options.heightPixels));
    }
    SDL_Rect area = usableArea();
    fw::Size room(float(area.w - 2 * kGuessedFrameSides), float(area.h - kGuessedFrameTop - kGuessedFrameSides));
    fw::UserDefault* store = fw::UserDefault::getInstance();
    const int64_t w = store->getIntegerForKey(kWidthKey, 0), h = store->getIntegerForKey(kHeightKey, 0);
    // 0 means nothing was stored. The upper bound rejects damaged settings before they are used as
    // a size.
    if (w > 0 && h > 0 && w <= 8192 && h <= 8192) {
        fw::Size remembered{float(w), float(h)};
        if (remembered.width <= room.width && remembered.height <= room.height) return remembered;
        fw::log("tidepool: the remembered window %lldx%lld does not fit the screen; made smaller", (long long)w,
                (long long)h);
        // Shrunk in its own proportions, not forced back to 9:16, so a shape the player chose
        // survives a smaller screen.
        return fitShape(remembered, room);
    }
    return fitShape(kShape, room);
}

// The window is used but not created or destroyed here. drawableChanged can call setViewport
// before the constructor returns, so the callback must already be usable by then.
DesktopWindow::DesktopWindow(SDL_Window* window, std::function<void(const fw::Viewport&)> setViewport,
                             const LaunchOptions& options)
    : setViewport_(std::move(setViewport)), window_(window), sizeGiven_(options.sizeGiven) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Set before drawableChanged, which leaves this value alone when the window is maximised or
    // fullscreen.
    windowedSize_ = fw::Size(float(w), float(h));
    drawableChanged();
}

// Second pass over firstSize's guess, now with the frame's true measurements. A size given in the
// options is left as it is, and so is the window where the system can't report its borders.
void DesktopWindow::settle() {
    if (!window_) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!sizeGiven_ && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        SDL_Rect area = usableArea();
        fw::Size room(float(area.w - left - right), float(area.h - top - bottom));
        if (windowedSize_.width > room.width || windowedSize_.height > room.height) {
            fw::Size fitted = fitShape(windowedSize_, room);
            SDL_SetWindowSize(window_, int(fitted.width), int(fitted.height));
            // SDL places the inside of the window, so the left and top borders are added to keep
            // the frame on screen. With area.x 0, left 8, room 1904 and a width of 562, x is 8 +
            // 1342 / 2 = 679.
            SDL_SetWindowPosition(window_, area.x + left + int(room.width - fitted.width) / 2, area.y + top);
            windowedSize_ = fitted;
        }
    }
    // Last, so that windowedSize_ already holds the corrected size to come back to.
    if (!sizeGiven_ && fw::UserDefault::getInstance()->getBoolForKey(kFullscreenKey, false)) setFullscreen(true);
}

bool DesktopWindow::isFullscreen() const {
    // SDL's desktop fullscreen value has more than one bit and shares one with exclusive
    // fullscreen, so the whole mask is compared rather than tested for non-zero.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Does nothing if the window is already in the wanted state. On failure it returns before storing,
// so the setting keeps its old value.
void DesktopWindow::setFullscreen(bool on) {
    if (!window_ || on == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        fw::log("tidepool: fullscreen %s failed: %s", on ? "on" : "off", SDL_GetError());
        return;
    }
    // Back in a window, at the size it had (not every window manager puts it back by itself).
    if (!on && windowedSize_.width > 0) SDL_SetWindowSize(window_, int(windowedSize_.width), int(windowedSize_.height));
    fw::log("tidepool: fullscreen %s", on ? "on" : "off");
    fw::UserDefault::getInstance()->setBoolForKey(kFullscreenKey, on);
    drawableChanged();
}

// Stores the windowed size even in fullscreen, so leaving fullscreen in a later run has a sensible
// size to return to. The -1 stops the countdown in afterFrame until the next change.
void DesktopWindow::remember() {
    if (!window_) return;
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setIntegerForKey(kWidthKey, int64_t(windowedSize_.width));
    store->setIntegerForKey(kHeightKey, int64_t(windowedSize_.height));
    store->setBoolForKey(kFullscreenKey, isFullscreen());
    framesSinceResize_ = -1;
}

// Takes over the window's present size in both units: points, which mouse positions use, and
// pixels, which drawing uses. On a high-density display a 405x480 window may have 810x960 pixels.
void DesktopWindow::drawableChanged() {
    if (!window_) return;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A window drawn by an SDL renderer reports its pixels through it; one with a GL context through GL.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window_)) {
        if (SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0) pw = ph = 0;
    } else {
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
    }
    // With no pixel size to be had, one pixel per point is assumed.
    if (pw <= 0 || ph <= 0) {
        pw = w;
        ph = h;
    }
    if (w <= 0 || h <= 0) return;
    const fw::Size drawable{float(pw), float(ph)};
    windowPoints_ = fw::Size(float(w), float(h));
    // Fullscreen and maximised sizes are not recorded, or leaving those states would restore a
    // window as large as the screen.
    if (!isFullscreen() && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) == 0) windowedSize_ = windowPoints_;
    // SDL can report one resize through several events; only the first with new pixels goes on.
    // The point sizes above are updated even when the pixels stay the same.
    if (drawable.width == drawable_.width && drawable.height == drawable_.height) return;
    drawable_ = drawable;
    fw::log("tidepool: window %dx%d (drawable %dx%d pixels)", w, h, pw, ph);
    fw::GLView* view = fw::GLView::getInstance();
    // The game is asked to lay itself out again only if its frame differs from the new pixels.
    layoutPending_ = view->getFrameSize().width != drawable_.width || view->getFrameSize().height != drawable_.height;
    // Each new size restarts the count, so a drag is stored once, after it ends.
    framesSinceResize_ = 0;
    afterFrame();
}

// Expected once per frame, and also run at once by drawableChanged so that a new size doesn't wait
// for the next frame. That first call already counts, so a size is stored after 29 more.
void DesktopWindow::afterFrame() {
    fw::GLView* view = fw::GLView::getInstance();
    // A size that takeFrameSize turns down stays pending and is offered again on the next call;
    // viewport scales the old layout in the meantime.
    if (layoutPending_ && view->hasFrameSize()) {
        if (view->getFrameSize().width == drawable_.width && view->getFrameSize().height == drawable_.height) {
            layoutPending_ = false;
        } else if (takeFrameSize(drawable_)) {
            layoutPending_ = false;
        }
    }
    const fw::Viewport now = viewport();
    // A new size or fit moves every pixel of the window: the next frame is drawn whole, even on a
    // screen where nothing moves, which would otherwise draw nothing.
    if (now != handedOver_) fw::Director::getInstance().requestFullRedraw();
    // Kept for the next comparison, so one change asks for one full redraw and not one per frame.
    handedOver_ = now;
    setViewport_(now);
    pad_.tick();
    if (framesSinceResize_ >= 0 && ++framesSinceResize_ >= kFramesBeforeStoring) remember();
}

// Fits the layout's frame into the drawable without distorting it and centres the rest. A
// 1080x1920 layout in 810x960 pixels has ratios 0.75 and 0.5; 0.5 is used, giving 540x960 with
// margins of 135 left and right. Once the layout has the drawable's size, the fit is 1 and the
// margins are 0.
fw::Viewport DesktopWindow::viewport() const {
    fw::GLView* view = fw::GLView::getInstance();
    const fw::Size layout = view->getFrameSize();
    fw::Viewport v;
    v.framePixels = drawable_;
    if (layout.width <= 0 || drawable_.width <= 0) {
        // Without a layout or a drawable there is nothing to fit, and dividing by a zero width has
        // to be avoided.
        v.scale = view->getScaleX();
        return v;
    }
    const float fit = std::min(drawable_.width / layout.width, drawable_.height / layout.height);
    const fw::Vec2 margin((drawable_.width - layout.width * fit) / 2.0f, (drawable_.height - layout.height * fit) / 2.0f);
    v.scale = view->getScaleX() * fit;
    v.offsetPixels = view->getViewportRect().origin * fit + margin;
    return v;
}

// Undoes what viewport does to the picture, so a click lands on what is drawn under it. With the
// 1080x1920 layout in 810x960 pixels and a 405x480 point window, (200, 100) becomes pixel (400,
// 200), then ((400 - 135) / 0.5, 200 / 0.5) = (530, 400) in the frame.
fw::Vec2 DesktopWindow::toDesign(const fw::Vec2& windowPoint) const {
    fw::GLView* view = fw::GLView::getInstance();
    const fw::Size layout = view->getFrameSize();
    if (layout.width <= 0 || drawable_.width <= 0 || windowPoints_.width <= 0) return view->convertFrameToDesign(windowPoint);
    // Window points → drawable pixels (more of them on a high-density display) → the layout's frame.
    const fw::Vec2 pixel(windowPoint.x * drawable_.width / windowPoints_.width,
                         windowPoint.y * drawable_.height / windowPoints_.height);
    const float fit = std::min(drawable_.width / layout.width, drawable_.height / layout.height);
    const fw::Vec2 margin((drawable_.width - layout.width * fit) / 2.0f, (drawable_.height - layout.height * fit) / 2.0f);
    return view->convertFrameToDesign(fw::Vec2((pixel.x - margin.x) / fit, (pixel.y - margin.y) / fit));
}

// The inverse of toDesign, with the steps in reverse order: frame point (530, 400) goes back to
// pixel (400, 200) and window point (200, 100). A change to the fit or margin must be made in
// viewport, toDesign and toWindow alike.
fw::Vec2 DesktopWindow::toWindow(const fw::Vec2& designPoint) const {
    fw::GLView* view = fw::GLView::getInstance();
    const fw::Size layout = view->getFrameSize();
    const fw::Vec2 frame = view->convertDesignToFrame(designPoint);
    if (layout.width <= 0 || drawable_.width <= 0 || windowPoints_.width <= 0) return frame;
    const float fit = std::min(drawable_.width / layout.width, drawable_.height / layout.height);
    const fw::Vec2 margin((drawable_.width - layout.width * fit) / 2.0f, (drawable_.height - layout.height * fit) / 2.0f);
    const fw::Vec2 pixel(frame.x * fit + margin.x, frame.y * fit + margin.y);
    return fw::Vec2(pixel.x * windowPoints_.width / drawable_.width, pixel.y * windowPoints_.height / drawable_.height);
}

// True means the event is used up and must not reach the game's input. Key repeats are passed
// over, so holding F11 toggles once instead of flickering.
bool DesktopWindow::handleEvent(const SDL_Event& e, fw::Application& app) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            setFullscreen(!isFullscreen());
            return true;
        }
        return false;
    }
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            drawableChanged();
            break;
        // Minimised, hidden or no longer the window the player types into: the app goes to the
        // background (a game pauses behind its pause bar and stays paused until resumed there).
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            app.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            app.enterForeground();
            // The size may have changed while the window was away, so it is read again.
            drawableChanged();
            break;
        default:
            break;
    }
    // Every window event counts as handled, including kinds not listed above, since none of them
    // is game input.
    return true;
}

// Checks an action's form without carrying it out. runScriptAction indexes words and converts
// numbers without checks of its own, so only text accepted here may be passed to it.
bool DesktopWindow::checkScriptAction(const std::string& words, std::string& error) {
    std::vector<std::string> w = scriptwords::split(words);
    int side = 0;
    if (w[0] == "resize") {
        if (w.size() != 3 || !scriptwords::parseSide(w[1], side) || !scriptwords::parseSide(w[2], side)) {
            error = "expected \"window resize W H\" (each 1 to 8192 points)";
            return false;
        }
        return true;
    }
    if (w[0] == "fullscreen") {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) {
            error = "expected \"window fullscreen on\" or \"window fullscreen off\"";
            return false;
        }
        return true;
    }
    if (w[0] == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) {
            error = "expected \"window focus lost\" or \"window focus gained\"";
            return false;
        }
        return true;
    }
    if (w[0] == "key") {
        // key NAME press|down|up [alt]: NAME as SDL names keys (Left, Return, Space, F11, P, ...)
        if (w.size() < 3 || w.size() > 4 || SDL_GetKeyFromName(w[1].c_str()) == SDLK_UNKNOWN ||
            (w[2] != "press" && w[2] != "down" && w[2] != "up") || (w.size() == 4 && w[3] != "alt")) {
            error = "expected \"window key NAME press|down|up [alt]\" with a key name such as Left, Return or F11";
            return false;
        }
        return true;
    }
    if (w[0] == "pad") {
        // pad add | pad remove | pad BUTTON press|down|up | pad axis AXIS VALUE
        bool ok = false;
        // The number of words decides which form is meant: two for add or remove, three for a
        // button, four for an axis.
        if (w.size() == 2) {
            ok = w[1] == "add" || w[1] == "remove";
        } else if (w.size() == 3) {
            ok = SDL_GameControllerGetButtonFromString(w[1].c_str()) != SDL_CONTROLLER_BUTTON_INVALID &&
                 (w[2] == "press" || w[2] == "down" || w[2] == "up");
        } else if (w.size() == 4 && w[1] == "axis") {
            long value = 0;
            char* end = nullptr;
            value = std::strtol(w[3].c_str(), &end, 10);
            // The whole word must be a number: "12x" leaves the end pointer on the x and is
            // refused. The range is that of SDL's signed 16-bit axis values.
            ok = SDL_GameControllerGetAxisFromString(w[2].c_str()) != SDL_CONTROLLER_AXIS_INVALID && end && *end == '\0' &&
                 value >= -32768 && value <= 32767;
        }
        if (!ok) {
            error = "expected \"window pad add\", \"window pad remove\", \"window pad BUTTON press|down|up\" (a, b, "
                    "start, dpup, ...) or \"window pad axis AXIS VALUE\" (leftx, lefty; -32768 to 32767)";
        }
        return ok;
    }
    error = "unknown window action \"" + w[0] + "\" (expected resize, fullscreen, focus, key or pad)";
    return false;
}

// True means the action was recognised, not that it has taken effect: focus and key actions only
// queue events, which act when events are next read.
bool DesktopWindow::runScriptAction(const std::string& words) {
    std::vector<std::string> w = scriptwords::split(words);
    if (w.empty()) return false;
    if (w[0] == "resize") {
        // Asked of the window system as a player's drag would; the size comes back as an event.
        SDL_SetWindowSize(window_, std::stoi(w[1]), std::stoi(w[2]));
        return true;
    }
    if (w[0] == "fullscreen") {
        setFullscreen(w[1] == "on");
        return true;
    }
    if (w[0] == "focus") {
        // The window system's report, as it comes when the player clicks another window.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = w[1] == "lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&e);
        return true;
    }
    if (w[0] == "key") {
        // Into SDL's own queue, so the key takes the path a real one does.
        const SDL_Keycode key = SDL_GetKeyFromName(w[1].c_str());
        const bool alt = w.size() == 4;
        auto push = [&](bool down) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = SDL_GetWindowID(window_);
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            // handleEvent tests for either Alt key, so the left one is enough to make Return
            // switch fullscreen.
            e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
            SDL_PushEvent(&e);
        };
        // "press" passes both tests and sends down, then up; "down" and "up" pass one each, which
        // lets a script hold a key across frames.
        if (w[2] != "up") push(true);
        if (w[2] != "down") push(false);
        return true;
    }
    if (w[0] == "pad") {
        pad_.run(w);
        return true;
    }
    return false;
}
