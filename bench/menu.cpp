// The main menu's cost: one idle frame after its intro on the null renderer (timers and actions
// only) and drawn by the software renderer, and building the menu with its atlases.
#include <benchmark/benchmark.h>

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
    fw::GLView* view = fw::GLView::getInstance();
    fw::Viewport viewport;
    viewport.framePixels = view->getFrameSize();
    viewport.scale = view->getScaleX();
    viewport.offsetPixels = view->getViewportRect().origin;
    renderer.setViewport(viewport);
    fw::Director::getInstance().setRenderer(&renderer);
    for (auto _ : state) fw::Director::getInstance().step(kFrame);
    fw::Director::getInstance().setRenderer(nullptr);
}
BENCHMARK(BM_menuFrameDrawnInSoftware)->Unit(benchmark::kMillisecond);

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
