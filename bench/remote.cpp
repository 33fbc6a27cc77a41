// The TV remote's cost: a main-menu frame on a TV box while the hand glides over the ring (codes
// dispatched to screen and cursor, the per-frame hit test over the registered items and the menu's
// own touch areas), next to the same menu frame without a remote.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AppDelegate.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "MainMenu.h"
#include "RemoteKeyCodes.h"
#include "UserEncrytionUtil.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "store/UserDefault.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool launch() {
    static bool launched = false;
    if (launched) return true;
    char folder[] = "/tmp/tidepool-bench-remote-XXXXXX";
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

// The menu after its intro, on a TV box or not; the running menu layer, or null.
MainMenu* openMenu(bool tv) {
    if (!launch()) return nullptr;
    Helper::setIsAndroidTV(tv);
    fw::LogCapture quiet;
    fw::Director::getInstance().runWithScene(MainMenu::scene(false));
    for (int i = 0; i < 330; ++i) fw::Director::getInstance().step(kFrame);
    fw::Scene* scene = fw::Director::getInstance().getRunningScene();
    for (fw::Node* child : scene ? scene->getChildren() : std::vector<fw::Node*>{}) {
        if (auto* menu = dynamic_cast<MainMenu*>(child)) return menu;
    }
    return nullptr;
}

void BM_menuFrameWithoutRemote(benchmark::State& state) {
    if (!openMenu(false)) {
        state.SkipWithError("the menu could not be opened (asset pack built?)");
        return;
    }
    for (auto _ : state) fw::Director::getInstance().step(kFrame);
}
BENCHMARK(BM_menuFrameWithoutRemote);

// The hand glides right and left across the ring, lighting up over buttons and creatures.
void BM_menuFrameWithGlidingHand(benchmark::State& state) {
    MainMenu* menu = openMenu(true);
    if (!menu || !menu->getRemoteController()) {
        state.SkipWithError("the TV menu has no remote controller");
        return;
    }
    FireTVController* remote = menu->getRemoteController();
    int frame = 0;
    for (auto _ : state) {
        if (frame % 240 == 0) remote->addKeypadEvent(RemoteKeyCode::kRightPressed);
        if (frame % 240 == 120) remote->addKeypadEvent(RemoteKeyCode::kLeftPressed);
        fw::Director::getInstance().step(kFrame);
        ++frame;
    }
    Helper::setIsAndroidTV(false);
}
BENCHMARK(BM_menuFrameWithGlidingHand);

}  // namespace
