// The main menu's cost: one idle frame after its intro on the null renderer (timers and actions
// only) and drawn by the software renderer, and building the menu with its atlases.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "AppDelegate.h"
#include "MainMenu.h"
#include "UserEncrytionUtil.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "render/OffscreenRenderer.h"
#include "render/Viewport.h"
#include "store/UserDefault.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Launches the game library once (HD set on a 540 × 960 frame, the built asset pack, a throw-away
// settings store with the privacy notice accepted).
bool launch() {
    static bool launched = false;
    if (launched) return true;
    char folder[] = "/tmp/tidepool-bench-menu-XXXXXX";
    if (!mkdtemp(folder)) return false;
    fw::UserDefault::setDataDirectory(folder);
    fw::FileUtils::getInstance()->setSearchPaths({TIDEPOOL_ASSET_DIR});
    fw::GLView::getInstance()->setFrameSize(540, 960);
    fw::LogCapture quiet;
    static AppDelegate app;
    if (!app.run()) return false;
    UserEncrytionUtil::setIntegerForKey(fw::UserDefault::getInstance(), "policyKey", 1, "");
    fw::seedRandom(1);
    launched = true;
    return true;
}

// The menu as the player sees it once the intro is over.
bool openMenu() {
    if (!launch()) return false;
    fw::LogCapture quiet;
    fw::Director::getInstance().runWithScene(MainMenu::scene(false));
    for (int i = 0; i < 330; ++i) fw::Director::getInstance().step(kFrame);
    return true;
}

// The renderer maps the design canvas as the launched game's view does.
void fitToView(fw::OffscreenRenderer& renderer) {
    renderer.setViewport(fw::viewportOfGLView());
}

void BM_menuFrameIdle(benchmark::State& state) {
    if (!openMenu()) {
        state.SkipWithError("the menu could not be opened (asset pack built?)");
        return;
    }
    for (auto _ : state) fw::Director::getInstance().step(kFrame);
}
BENCHMARK(BM_menuFrameIdle);

// The same frame drawn into a 540 × 960 picture by the software renderer.
void BM_menuFrameDrawnInSoftware(benchmark::State& state) {
    if (!openMenu()) {
        state.SkipWithError("the menu could not be opened (asset pack built?)");
        return;
    }
    fw::OffscreenRenderer renderer(540, 960);
    fitToView(renderer);
    fw::Director::getInstance().setRenderer(&renderer);
    for (auto _ : state) fw::Director::getInstance().step(kFrame);
    fw::Director::getInstance().setRenderer(nullptr);
}
BENCHMARK(BM_menuFrameDrawnInSoftware)->Unit(benchmark::kMillisecond);

// A second of menu frames (60 steps of 1/60 s) drawn into a 540 × 960 picture by the software
// renderer, drawing only what changed as the window does: what the window's drawing costs, without
// the present. Argument 1: with the privacy notice up, as on the first start. Counters: the frames
// drawn whole and in part a second, the share of the picture a partial frame redraws, and the time
// each kind takes.
void BM_menuSecondDrawnInSoftware(benchmark::State& state) {
    if (!launch()) {
        state.SkipWithError("the game could not be launched (asset pack built?)");
        return;
    }
    UserEncrytionUtil::setIntegerForKey(fw::UserDefault::getInstance(), "policyKey", state.range(0) ? 0 : 1,
                                        "");
    bool opened = openMenu();
    UserEncrytionUtil::setIntegerForKey(fw::UserDefault::getInstance(), "policyKey", 1, "");
    if (!opened) {
        state.SkipWithError("the menu could not be opened (asset pack built?)");
        return;
    }
    fw::OffscreenRenderer renderer(540, 960);
    fitToView(renderer);
    fw::Director& director = fw::Director::getInstance();
    director.setRenderer(&renderer);
    // A warm second: every picture uploaded, every stretched copy made.
    for (int i = 0; i < 60; ++i) director.step(kFrame);
    double wholeSec = 0, partSec = 0, partShare = 0;
    int64_t whole = 0, part = 0;
    const fw::Size visible = fw::GLView::getInstance()->getVisibleSize();
    const double visibleArea = double(visible.width) * visible.height;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            auto start = std::chrono::steady_clock::now();
            director.step(kFrame);
            double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (director.getLastFrameKind() == fw::Director::FrameKind::Full) {
                ++whole;
                wholeSec += sec;
            } else if (director.getLastFrameKind() == fw::Director::FrameKind::Damaged) {
                ++part;
                partSec += sec;
                double area = 0;
                for (const fw::Rect& r : director.getLastDamage())
                    area += double(r.size.width) * r.size.height;
                partShare += area / visibleArea;
            }
        }
    }
    director.setRenderer(nullptr);
    const double seconds = double(state.iterations());
    state.counters["whole/s"] = double(whole) / seconds;
    state.counters["part/s"] = double(part) / seconds;
    state.counters["part share %"] = part ? 100.0 * partShare / double(part) : 0.0;
    state.counters["whole ms"] = whole ? 1000.0 * wholeSec / double(whole) : 0.0;
    state.counters["part ms"] = part ? 1000.0 * partSec / double(part) : 0.0;
}
BENCHMARK(BM_menuSecondDrawnInSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Building the menu scene and entering it: frame caches cleared, the ten atlases loaded, the
// scenery placed.
void BM_menuBuildAndEnter(benchmark::State& state) {
    if (!launch()) {
        state.SkipWithError("the game could not be launched (asset pack built?)");
        return;
    }
    fw::LogCapture quiet;
    for (auto _ : state) {
        fw::Director::getInstance().runWithScene(MainMenu::scene(false));
        fw::Director::getInstance().step(kFrame);
    }
}
BENCHMARK(BM_menuBuildAndEnter)->Unit(benchmark::kMillisecond);

}  // namespace
