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

    // Set-up: randomness, language, settings store and asset pack, before any game code runs.
    uint32_t seed = options.seedGiven ? options.seed : uint32_t(std::time(nullptr)) ^ (uint32_t(getpid()) << 16);
    fw::seedRandom(seed);
    fw::log("tidepool: seed %u (repeat this run with --seed %u)", seed, seed);
    if (!options.language.empty()) fw::setLanguageOverride(options.language);
    if (!options.dataDir.empty()) {
        fw::UserDefault::setDataDirectory(options.dataDir);
        fw::FileUtils::getInstance()->setWritablePath(options.dataDir);
    }
    std::string assets = findAssetDirectory(argv0);
    if (assets.empty()) {
        fw::log("tidepool: no asset pack found (build it, or set TIDEPOOL_ASSET_DIR); screens that need art stay empty");
    } else {
        fw::FileUtils::getInstance()->addSearchPath(assets);
        fw::log("tidepool: assets from %s", assets.c_str());
    }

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

    fw::GLView* view = fw::GLView::getInstance();
    // The window's renderer: one of SDL's paths, or the GLES 2 renderer in SDL's GLES context.
    std::unique_ptr<fw::Renderer> window;
    fw::SdlGlesWindow* glesWindow = nullptr;  // the window, when it is the GLES one
    std::unique_ptr<DesktopWindow> desktop;
    if (!options.headless) {
        fw::Size size = DesktopWindow::firstSize(options);
        SDL_Window* sdlWindow = nullptr;
        std::function<void(const fw::Viewport&)> setViewport;
        if (options.renderer == kGlesPath) {
            auto gles = std::make_unique<fw::SdlGlesWindow>("Tidepool", int(size.width), int(size.height));
            if (gles->isOpen()) sdlWindow = gles->getWindow();
            glesWindow = gles.get();
            setViewport = [r = gles.get()](const fw::Viewport& v) { r->setViewport(v); };
            window = std::move(gles);
        } else {
            auto sdl = std::make_unique<fw::SdlWindowRenderer>("Tidepool", int(size.width), int(size.height),
                                                               options.renderer);
            if (sdl->isOpen()) sdlWindow = sdl->getWindow();
            setViewport = [r = sdl.get()](const fw::Viewport& v) { r->setViewport(v); };
            window = std::move(sdl);
        }
        if (sdlWindow == nullptr) {
            std::fprintf(stderr, "tidepool: cannot open a window (no display?); try --headless\n");
            return 1;
        }
        desktop = std::make_unique<DesktopWindow>(sdlWindow, std::move(setViewport), options);
        view->setFrameSize(desktop->drawableSize().width, desktop->drawableSize().height);
        // Mouse and script points are window points, origin top-left; the game works in design points.
        DesktopWindow* fit = desktop.get();
        fw::TouchDispatcher::getInstance()->setViewToDesign([fit](const fw::Vec2& point) { return fit->toDesign(point); },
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
    } else {
        view->setFrameSize(float(options.widthPixels), float(options.heightPixels));
        // Script points are surface pixels, origin top-left; the game works in design points.
        fw::TouchDispatcher::getInstance()->setViewToDesign(
            [view](const fw::Vec2& pixel) { return view->convertFrameToDesign(pixel); },
            [view](const fw::Vec2& point) { return view->convertDesignToFrame(point); });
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
    // The first screen: the one asked for, else whatever the launch sequence started, else the
    // default target.
    if (target == nullptr && !director.getRunningScene() && !director.getNextScene()) {
        target = StartTargets::getInstance().getDefault();
    }
    if (target != nullptr) {
        fw::Scene* scene = target->build();
        if (scene == nullptr) {
            fw::log("tidepool: the screen \"%s\" could not be built", target->name.c_str());
            return 1;
        }
        // The launch sequence may have queued its first screen already; the one asked for wins.
        if (director.getNextScene()) {
            director.replaceScene(scene);
        } else {
            director.runWithScene(scene);
        }
    }
    if (window) {
        desktop->settle();
        desktop->afterFrame();
        director.setRenderer(window.get());
    }

    const int total = framesToRun(options);
    // A headless scripted run without --frames lasts until the script's last line has played, its
    // waits included.
    const bool untilScriptEnds = options.frames <= 0 && options.headless && !script.actions().empty();
    std::vector<int> captures = framesToCapture(options);
    std::unique_ptr<fw::OffscreenRenderer> offscreen;
    // A picture is what the window shows (or the surface headless), redrawn off-screen at its size.
    auto pictureSize = [&] {
        return desktop ? desktop->drawableSize() : fw::Size(float(options.widthPixels), float(options.heightPixels));
    };
    auto pictureViewport = [&] { return desktop ? desktop->viewport() : viewportOfView(); };
    // With --show-damage a headless run draws every frame, in parts, into one surface, and its
    // pictures are that surface as it stands: what the last frame redrew shows tinted.
    std::unique_ptr<fw::OffscreenRenderer> damageView;
    if (options.showDamage) {
        director.setShowDamage(true);
        if (!window) {
            fw::Size size = pictureSize();
            damageView = std::make_unique<fw::OffscreenRenderer>(int(size.width), int(size.height));
            damageView->setViewport(pictureViewport());
            director.setRenderer(damageView.get());
        }
    }
    auto picture = [&](const std::string& path) {
        // The GLES window's picture is what it drew itself, read back from its kept frame.
        if (glesWindow && glesWindow->savePng(path)) {
            fw::log("tidepool: wrote %s", path.c_str());
            return true;
        }
        if (damageView) {
            bool ok = damageView->savePng(path);
            if (ok) fw::log("tidepool: wrote %s", path.c_str());
            return ok;
        }
        fw::Size size = pictureSize();
        if (!offscreen || offscreen->getSurfaceSize().width != size.width ||
            offscreen->getSurfaceSize().height != size.height) {
            offscreen = std::make_unique<fw::OffscreenRenderer>(int(size.width), int(size.height));
        }
        return capture(*offscreen, pictureViewport(), path);
    };
    bool failed = false;
    size_t nextCapture = 0;
    int frame = 0;
    bool stop = false;
    auto moreFrames = [&] { return total < 0 || frame < total || (untilScriptEnds && !script.finished()); };
    // The script's lines of run frame `at`. At a wait the script holds until what it waits for is
    // true at the start of a frame; when that takes longer than the wait allows, the run ends here
    // as failed, with its pictures and scene dump of the state it stopped in.
    using WallClock = std::chrono::steady_clock;
    WallClock::time_point waitStarted{};
    auto playScript = [&](long at) {
        std::vector<std::string> shots;
        for (;;) {
            std::vector<std::string> more = script.play(at);
            shots.insert(shots.end(), more.begin(), more.end());
            const fw::ScriptAction* wait = script.waitingOn();
            if (wait == nullptr) break;
            if (waitStarted == WallClock::time_point{}) waitStarted = WallClock::now();
            if (scriptWaitHolds(wait->text, director.getRunningScene(), pictureSize())) {
                script.endWait(at);
                waitStarted = WallClock::time_point{};
                continue;
            }
            if (WallClock::now() - waitStarted > std::chrono::seconds(wait->code)) {
                fw::log("tidepool: %s:%d: \"%s\" was still not so after %d s; the run ends at frame %d",
                        options.scriptPath.c_str(), wait->line, wait->text.c_str(), wait->code, frame);
                failed = true;
                stop = true;
            }
            break;
        }
        return shots;
    };
    // A window takes as many 1/60 s steps as real time has passed and draws once; headless runs
    // take one step per turn of the loop, as fast as the logic goes.
    fw::FramePacer pacer;
    bool started = false;
    // From here on Ctrl+C, SIGTERM and SIGHUP end the run at the next step, as the window's close does.
    QuitSignals quitSignals;
    // One logic step: the window's events and the script's lines of this step first, as if every
    // step were a frame of its own.
    auto oneStep = [&](bool draw) {
        if (stop || !moreFrames()) return;
        if (const int signal = QuitSignals::caught()) {
            fw::log("tidepool: %s; the run ends as when the window is closed", QuitSignals::name(signal));
            stop = true;
            return;
        }
        if (window && !pumpDesktopEvents(*app, *desktop, options.tv)) {
            stop = true;
            return;
        }
        std::vector<std::string> scriptShots = playScript(frame + 1);
        if (stop) return;
        for (const std::string& words : script.takeWindowActions()) {
            if (!desktop || !desktop->runScriptAction(words)) {
                fw::log("tidepool: \"window %s\" needs a window; ignored headless", words.c_str());
            }
        }
        // A step that is pictured is drawn, even inside a burst: the GLES window's picture is the
        // frame it drew last.
        const bool pictured =
            !scriptShots.empty() || (nextCapture < captures.size() && captures[nextCapture] == frame + 1);
        director.step(kFrameSec, draw || pictured);
        ++frame;
        for (const std::string& shot : scriptShots) failed |= !picture(shot);
        while (nextCapture < captures.size() && captures[nextCapture] == frame) {
            failed |= !picture(screenshotPathForFrame(options, frame));
            ++nextCapture;
        }
        stop = director.isEnded() || script.quitAsked();
        if (!stop && desktop) desktop->afterFrame();
    };
    // --speed: every 1/60 s of real time takes that many logic steps, drawn once.
    const int stepsPerTick = std::max(1, options.speed);
    auto oneTick = [&](bool draw) {
        for (int k = 0; k < stepsPerTick; ++k) oneStep(draw && k + 1 == stepsPerTick);
    };
    while (!stop && moreFrames()) {
        if (!window) {
            oneStep(true);
            continue;
        }
        pacer.runDueSteps(oneTick);
        // The first frame builds the first screen and decodes its pictures: real time starts after it.
        if (frame > 0 && !started) {
            started = true;
            pacer.restart();
        }
        double wait = pacer.secondsUntilNextStep();
        if (wait > 0.0) SDL_Delay(uint32_t(wait * 1000.0 + 0.5));
    }
    // A window closed before its frames ran out (or run with no frame count) still gets its picture.
    if (nextCapture < captures.size()) {
        fw::log("tidepool: the run ended at frame %d, before frame %d; picturing the last frame", frame,
                captures[nextCapture]);
        failed |= !picture(screenshotPathForFrame(options, captures[nextCapture]));
    } else if (captures.empty() && !options.screenshotPath.empty()) {
        failed |= !picture(options.screenshotPath);
    }

    if (!options.dumpScenePath.empty()) {
        if (fw::Scene* scene = director.getRunningScene()) {
            failed |= !writeSceneDump(*scene, options.dumpScenePath);
        } else {
            fw::log("tidepool: no scene is running; nothing to dump to \"%s\"", options.dumpScenePath.c_str());
            failed = true;
        }
    }
    if (desktop) desktop->remember();
    if (window) {
        // What the frames cost, for the window benchmarks: how many were drawn, in part or whole.
        const fw::Director::FrameCounts& counts = director.getFrameCounts();
        fw::log(
            "tidepool: %d logic steps; frames drawn whole %llu, in part %llu, not at all %llu; %llu steps "
            "dropped",
            frame, static_cast<unsigned long long>(counts.full),
            static_cast<unsigned long long>(counts.damaged), static_cast<unsigned long long>(counts.skipped),
            static_cast<unsigned long long>(pacer.getDroppedSteps() * uint64_t(stepsPerTick)));
    }
    director.setRenderer(nullptr);
    director.end();
    desktop.reset();
    window.reset();
    return failed ? 1 : 0;
}
