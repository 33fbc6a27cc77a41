#include "Launcher.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "AssetLocation.h"
#include "DemoScene.h"
#include "DesktopInput.h"
#include "DesktopWindow.h"
#include "GameHooks.h"
#include "QuitSignals.h"
#include "SceneDump.h"
#include "ScriptWaits.h"
#include "Simulation.h"
#include "StartTargets.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/FramePacer.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "input/IMEDispatcher.h"
#include "input/InputQueue.h"
#include "input/InputScript.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/Language.h"
#include "render/OffscreenRenderer.h"
#include "render/SdlGlesWindow.h"
#include "render/SdlWindowRenderer.h"
#include "samples/InputDemo.h"
#include "store/UserDefault.h"

namespace {

// Every logic step is this long in game time, in a window and headless alike, so runs repeat exactly.
constexpr float kFrameSec = 1.0f / 60.0f;
// --renderer's name for the Android library's own drawing path in a desktop window.
constexpr const char* kGlesPath = "gles2";

fw::Viewport viewportOfView() { return fw::viewportOfGLView(); }

// Draws the running scene into `renderer` and writes it to `path`.
bool capture(fw::OffscreenRenderer& renderer, const fw::Viewport& viewport, const std::string& path) {
    fw::Scene* scene = fw::Director::getInstance().getRunningScene();
    renderer.setViewport(viewport);
    renderer.beginFrame(fw::Color4B(0, 0, 0, 255));
    if (scene) scene->visit(renderer, fw::AffineTransform::identity());
    renderer.endFrame();
    bool ok = renderer.savePng(path);
    if (ok) fw::log("tidepool: wrote %s", path.c_str());
    return ok;
}

// The script's window and wait lines are the launcher's words: a bad one stops the run before it starts.
bool checkLauncherWords(const std::string& name, const fw::InputScript& script, std::string& error) {
    for (const fw::ScriptAction& a : script.actions()) {
        std::string problem;
        if ((a.kind == fw::ScriptAction::Kind::Window &&
             !DesktopWindow::checkScriptAction(a.text, problem)) ||
            (a.kind == fw::ScriptAction::Kind::Wait && !checkScriptWait(a.text, problem))) {
            error = name + ":" + std::to_string(a.line) + ": " + problem;
            return false;
        }
    }
    return true;
}

// Set-up before any game code runs: randomness, language, settings store and asset pack.
void setUpProcess(const LaunchOptions& options, const std::string& argv0) {
    uint32_t seed =
        options.seedGiven ? options.seed : uint32_t(std::time(nullptr)) ^ (uint32_t(getpid()) << 16);
    fw::seedRandom(seed);
    fw::log("tidepool: seed %u (repeat this run with --seed %u)", seed, seed);
    if (!options.language.empty()) fw::setLanguageOverride(options.language);
    if (!options.dataDir.empty()) {
        fw::UserDefault::setDataDirectory(options.dataDir);
        fw::FileUtils::getInstance()->setWritablePath(options.dataDir);
    }
    std::string assets = findAssetDirectory(argv0);
    if (assets.empty()) {
        fw::log(
            "tidepool: no asset pack found (build it, or set TIDEPOOL_ASSET_DIR); screens that need art stay "
            "empty");
    } else {
        fw::FileUtils::getInstance()->addSearchPath(assets);
        fw::log("tidepool: assets from %s", assets.c_str());
    }
}

// What the run draws into: a window, or nothing (headless, pictures only).
struct Surface {
    // The window's renderer: one of SDL's paths, or the GLES 2 renderer in SDL's GLES context.
    std::unique_ptr<fw::Renderer> window;
    fw::SdlGlesWindow* glesWindow = nullptr;  // the window, when it is the GLES one
    std::unique_ptr<DesktopWindow> desktop;
};

// Opens the window, sizes the view to it and routes the mouse, audio and typed text through it.
// False when no window opens (said on stderr).
bool openWindow(const LaunchOptions& options, Surface& surface) {
    fw::GLView* view = fw::GLView::getInstance();
    fw::Size size = DesktopWindow::firstSize(options);
    SDL_Window* sdlWindow = nullptr;
    std::function<void(const fw::Viewport&)> setViewport;
    std::string path = options.renderer;
    if (path == kGlesPath) {
        auto gles = std::make_unique<fw::SdlGlesWindow>("Tidepool", int(size.width), int(size.height));
        if (gles->isOpen()) {
            sdlWindow = gles->getWindow();
            surface.glesWindow = gles.get();
            setViewport = [r = gles.get()](const fw::Viewport& v) { r->setViewport(v); };
            surface.window = std::move(gles);
        } else {
            // A display without GLES 2 still gets the game, on the path it would have by default.
            path = fw::SdlWindowRenderer::defaultPath();
            fw::logAt(fw::LogLevel::Warning,
                      "tidepool: no GLES 2 context for the window (%s); drawing on the %s path",
                      gles->getFailure().c_str(), path.c_str());
        }
    }
    if (!surface.window) {
        auto sdl =
            std::make_unique<fw::SdlWindowRenderer>("Tidepool", int(size.width), int(size.height), path);
        if (sdl->isOpen()) sdlWindow = sdl->getWindow();
        setViewport = [r = sdl.get()](const fw::Viewport& v) { r->setViewport(v); };
        surface.window = std::move(sdl);
    }
    if (sdlWindow == nullptr) {
        std::fprintf(stderr, "tidepool: cannot open a window (no display?); try --headless\n");
        return false;
    }
    surface.desktop = std::make_unique<DesktopWindow>(sdlWindow, std::move(setViewport), options);
    DesktopWindow* fit = surface.desktop.get();
    view->setFrameSize(fit->drawableSize().width, fit->drawableSize().height);
    // Mouse and script points are window points, origin top-left; the game works in design points.
    fw::TouchDispatcher::getInstance()->setViewToDesign(
        [fit](const fw::Vec2& point) { return fit->toDesign(point); },
        [fit](const fw::Vec2& point) { return fit->toWindow(point); });
    fw::AudioEngine::getInstance()->useSdlMixer();
    // Typed text is collected only while a text field has the keyboard.
    SDL_StopTextInput();
    fw::IMEDispatcher::getInstance()->setKeyboardHook([](bool open) {
        if (open) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    });
    return true;
}

// A headless run: the view takes the surface's size.
void useHeadlessSurface(const LaunchOptions& options) {
    fw::GLView* view = fw::GLView::getInstance();
    view->setFrameSize(float(options.widthPixels), float(options.heightPixels));
    // Script points are surface pixels, origin top-left; the game works in design points.
    fw::TouchDispatcher::getInstance()->setViewToDesign(
        [view](const fw::Vec2& pixel) { return view->convertFrameToDesign(pixel); },
        [view](const fw::Vec2& point) { return view->convertDesignToFrame(point); });
}

// The first screen: the one asked for, else whatever the launch sequence started, else the default
// target. False when it cannot be built (logged).
bool startFirstScreen(const StartTarget* target) {
    fw::Director& director = fw::Director::getInstance();
    if (target == nullptr && !director.getRunningScene() && !director.getNextScene()) {
        target = StartTargets::getInstance().getDefault();
    }
    if (target == nullptr) return true;
    fw::Scene* scene = target->build();
    if (scene == nullptr) {
        fw::log("tidepool: the screen \"%s\" could not be built", target->name.c_str());
        return false;
    }
    // The launch sequence may have queued its first screen already; the one asked for wins.
    if (director.getNextScene()) {
        director.replaceScene(scene);
    } else {
        director.runWithScene(scene);
    }
    return true;
}

// The frame loop of a run and the pictures it takes on the way.
class FrameLoop {
public:
    FrameLoop(const LaunchOptions& options, Surface& surface, fw::Application& app, fw::InputScript& script)
        : options_(options), surface_(surface), app_(app), script_(script) {}

    // Runs the frames (a window paced by real time, headless as fast as the logic goes), then takes
    // the pictures still due. False when a picture could not be written.
    bool run();
    // Logs what the window's frames cost, for the window benchmarks.
    void logFrameCounts() const;

private:
    using WallClock = std::chrono::steady_clock;

    fw::Size pictureSize() const;
    fw::Viewport pictureViewport() const;
    void showDamage();
    bool picture(const std::string& path);
    bool moreFrames() const;
    std::vector<std::string> playScript(long at);
    void oneStep(bool draw);
    void pictureWhatIsLeft();

    const LaunchOptions& options_;
    Surface& surface_;
    fw::Application& app_;
    fw::InputScript& script_;
    fw::Director& director_ = fw::Director::getInstance();
    int total_ = 0;
    // A headless scripted run without --frames lasts until the script's last line has played, its
    // waits included.
    bool untilScriptEnds_ = false;
    // --speed: every 1/60 s of real time takes that many logic steps, drawn once.
    int stepsPerTick_ = 1;
    WallClock::time_point waitStarted_{};
    std::vector<int> captures_;
    size_t nextCapture_ = 0;
    std::unique_ptr<fw::OffscreenRenderer> offscreen_;
    std::unique_ptr<fw::OffscreenRenderer> damageView_;
    // A window takes as many 1/60 s steps as real time has passed and draws once; headless runs
    // take one step per turn of the loop, as fast as the logic goes.
    fw::FramePacer pacer_;
    int frame_ = 0;
    bool stop_ = false;
    bool failed_ = false;
};

// A picture is what the window shows (or the surface headless), redrawn off-screen at its size.
fw::Size FrameLoop::pictureSize() const {
    return surface_.desktop ? surface_.desktop->drawableSize()
                            : fw::Size(float(options_.widthPixels), float(options_.heightPixels));
}

fw::Viewport FrameLoop::pictureViewport() const {
    return surface_.desktop ? surface_.desktop->viewport() : viewportOfView();
}

// With --show-damage a headless run draws every frame, in parts, into one surface, and its
// pictures are that surface as it stands: what the last frame redrew shows tinted.
void FrameLoop::showDamage() {
    director_.setShowDamage(true);
    if (!surface_.window) {
        fw::Size size = pictureSize();
        damageView_ = std::make_unique<fw::OffscreenRenderer>(int(size.width), int(size.height));
        damageView_->setViewport(pictureViewport());
        director_.setRenderer(damageView_.get());
    }
}

bool FrameLoop::picture(const std::string& path) {
    // The GLES window's picture is what it drew itself, read back from its kept frame.
    if (surface_.glesWindow && surface_.glesWindow->savePng(path)) {
        fw::log("tidepool: wrote %s", path.c_str());
        return true;
    }
    if (damageView_) {
        bool ok = damageView_->savePng(path);
        if (ok) fw::log("tidepool: wrote %s", path.c_str());
        return ok;
    }
    fw::Size size = pictureSize();
    if (!offscreen_ || offscreen_->getSurfaceSize().width != size.width ||
        offscreen_->getSurfaceSize().height != size.height) {
        offscreen_ = std::make_unique<fw::OffscreenRenderer>(int(size.width), int(size.height));
    }
    return capture(*offscreen_, pictureViewport(), path);
}

bool FrameLoop::moreFrames() const {
    return total_ < 0 || frame_ < total_ || (untilScriptEnds_ && !script_.finished());
}

// The script's lines of run frame `at`. At a wait the script holds until what it waits for is true
// at the start of a frame; when that takes longer than the wait allows, the run ends here as failed,
// with its pictures and scene dump of the state it stopped in.
std::vector<std::string> FrameLoop::playScript(long at) {
    std::vector<std::string> shots;
    for (;;) {
        std::vector<std::string> more = script_.play(at);
        shots.insert(shots.end(), more.begin(), more.end());
        const fw::ScriptAction* wait = script_.waitingOn();
        if (wait == nullptr) break;
        if (waitStarted_ == WallClock::time_point{}) waitStarted_ = WallClock::now();
        if (scriptWaitHolds(wait->text, director_.getRunningScene(), pictureSize())) {
            script_.endWait(at);
            waitStarted_ = WallClock::time_point{};
            continue;
        }
        if (WallClock::now() - waitStarted_ > std::chrono::seconds(wait->code)) {
            fw::log("tidepool: %s:%d: \"%s\" was still not so after %d s; the run ends at frame %d",
                    options_.scriptPath.c_str(), wait->line, wait->text.c_str(), wait->code, frame_);
            failed_ = true;
            stop_ = true;
        }
        break;
    }
    return shots;
}

// One logic step: the window's events and the script's lines of this step first, as if every step
// were a frame of its own.
void FrameLoop::oneStep(bool draw) {
    if (stop_ || !moreFrames()) return;
    if (const int signal = QuitSignals::caught()) {
        fw::log("tidepool: %s; the run ends as when the window is closed", QuitSignals::name(signal));
        stop_ = true;
        return;
    }
    if (surface_.window && !pumpDesktopEvents(app_, *surface_.desktop, options_.tv)) {
        stop_ = true;
        return;
    }
    std::vector<std::string> scriptShots = playScript(frame_ + 1);
    if (stop_) return;
    for (const std::string& words : script_.takeWindowActions()) {
        if (!surface_.desktop || !surface_.desktop->runScriptAction(words)) {
            fw::log("tidepool: \"window %s\" needs a window; ignored headless", words.c_str());
        }
    }
    // A step that is pictured is drawn, even inside a burst: the GLES window's picture is the frame
    // it drew last.
    const bool pictured =
        !scriptShots.empty() || (nextCapture_ < captures_.size() && captures_[nextCapture_] == frame_ + 1);
    director_.step(kFrameSec, draw || pictured);
    ++frame_;
    for (const std::string& shot : scriptShots) failed_ |= !picture(shot);
    while (nextCapture_ < captures_.size() && captures_[nextCapture_] == frame_) {
        failed_ |= !picture(screenshotPathForFrame(options_, frame_));
        ++nextCapture_;
    }
    stop_ = director_.isEnded() || script_.quitAsked();
    if (!stop_ && surface_.desktop) surface_.desktop->afterFrame();
}

bool FrameLoop::run() {
    total_ = framesToRun(options_);
    untilScriptEnds_ = options_.frames <= 0 && options_.headless && !script_.actions().empty();
    stepsPerTick_ = std::max(1, options_.speed);
    captures_ = framesToCapture(options_);
    if (options_.showDamage) showDamage();
    bool started = false;
    const std::function<void(bool)> oneTick = [this](bool draw) {
        for (int k = 0; k < stepsPerTick_; ++k) oneStep(draw && k + 1 == stepsPerTick_);
    };
    while (!stop_ && moreFrames()) {
        if (!surface_.window) {
            oneStep(true);
            continue;
        }
        pacer_.runDueSteps(oneTick);
        // The first frame builds the first screen and decodes its pictures: real time starts after it.
        if (frame_ > 0 && !started) {
            started = true;
            pacer_.restart();
        }
        double wait = pacer_.secondsUntilNextStep();
        if (wait > 0.0) SDL_Delay(uint32_t(wait * 1000.0 + 0.5));
    }
    pictureWhatIsLeft();
    return !failed_;
}

// A window closed before its frames ran out (or run with no frame count) still gets its picture.
void FrameLoop::pictureWhatIsLeft() {
    if (nextCapture_ < captures_.size()) {
        fw::log("tidepool: the run ended at frame %d, before frame %d; picturing the last frame", frame_,
                captures_[nextCapture_]);
        failed_ |= !picture(screenshotPathForFrame(options_, captures_[nextCapture_]));
    } else if (captures_.empty() && !options_.screenshotPath.empty()) {
        failed_ |= !picture(options_.screenshotPath);
    }
}

void FrameLoop::logFrameCounts() const {
    // How many frames were drawn, in part or whole.
    const fw::Director::FrameCounts& counts = director_.getFrameCounts();
    fw::log(
        "tidepool: %d logic steps; frames drawn whole %llu, in part %llu, not at all %llu; %llu steps "
        "dropped",
        frame_, static_cast<unsigned long long>(counts.full), static_cast<unsigned long long>(counts.damaged),
        static_cast<unsigned long long>(counts.skipped),
        static_cast<unsigned long long>(pacer_.getDroppedSteps() * uint64_t(stepsPerTick_)));
}

// --dump-scene: the running scene written as text. False when there is none or it cannot be written.
bool dumpRunningScene(const std::string& path) {
    if (fw::Scene* scene = fw::Director::getInstance().getRunningScene()) return writeSceneDump(*scene, path);
    fw::log("tidepool: no scene is running; nothing to dump to \"%s\"", path.c_str());
    return false;
}

}  // namespace

void registerStartTargets() {
    StartTargets& targets = StartTargets::getInstance();
    targets.add({"demo", "a small scene of the engine's sprites, layers, clipping and lines", createDemoScene});
    targets.add({"sample:input", "labels of both kinds, a button, a text field and a scrolling list", [] {
                     // The counter line takes the first bitmap font of the asset pack it finds.
                     std::string font = "policy/to_white_64.fnt";
                     for (const char* f : {"policy/to_white_64.fnt", "TP/font_out/font_title-hd.fnt",
                                           "TP/font_out/font_title.fnt"}) {
                         if (fw::FileUtils::getInstance()->isFileExist(f)) {
                             font = f;
                             break;
                         }
                     }
                     return fw::InputDemoLayer::scene(font);
                 }});
    registerGameStartTargets(targets);
}

int runLauncher(const LaunchOptions& options, const std::string& argv0) {
    fw::setDebugLogging(options.verbose);
    // The quit signals are the frame loop's own (QuitSignals): SDL would hook them only where they
    // were left at their default when it started.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    registerStartTargets();
    StartTargets::getInstance().setOptions(options);
    const StartTarget* target = nullptr;
    if (!options.start.empty()) {
        target = StartTargets::getInstance().find(options.start);
        if (target == nullptr) {
            std::fprintf(stderr, "tidepool: no screen called \"%s\"; these exist:\n%s", options.start.c_str(),
                         StartTargets::getInstance().describe().c_str());
            return 2;
        }
    }
    setUpProcess(options, argv0);

    // A script is read whole before anything runs: a bad line stops the run here.
    fw::InputScript script;
    if (!options.scriptPath.empty()) {
        std::string error;
        if (!fw::InputScript::load(options.scriptPath, script, error) ||
            !checkLauncherWords(options.scriptPath, script, error)) {
            std::fprintf(stderr, "tidepool: bad input script: %s\n", error.c_str());
            return 2;
        }
    }

    Surface surface;
    if (!options.headless) {
        if (!openWindow(options, surface)) return 1;
    } else {
        useHeadlessSurface(options);
    }

    fw::Director& director = fw::Director::getInstance();
    std::unique_ptr<fw::Application> app = createGameApplication();
    app->run();
    if (options.simulate > 0) {
        // Whole games with the bot instead of the screens: no first screen, no frame loop here.
        const int code = runSimulation(options);
        director.end();
        return code;
    }
    if (!startFirstScreen(target)) return 1;
    if (surface.window) {
        surface.desktop->settle();
        surface.desktop->afterFrame();
        director.setRenderer(surface.window.get());
    }

    // From here on Ctrl+C, SIGTERM and SIGHUP end the run at the next step, as the window's close does.
    QuitSignals quitSignals;
    FrameLoop loop(options, surface, *app, script);
    bool failed = !loop.run();
    if (!options.dumpScenePath.empty()) failed |= !dumpRunningScene(options.dumpScenePath);
    if (surface.desktop) surface.desktop->remember();
    if (surface.window) loop.logFrameCounts();
    director.setRenderer(nullptr);
    director.end();
    surface.desktop.reset();
    surface.window.reset();
    return failed ? 1 : 0;
}
