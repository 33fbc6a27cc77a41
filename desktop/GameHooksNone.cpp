// Without the game library: an application that only fits the design canvas, choosing the HD
// canvas for frames taller than 480 pixels as the game does.
#include "GameHooks.h"

#include <cstdio>

#include "Simulation.h"
#include "StartTargets.h"
#include "core/Director.h"
#include "platform/GLView.h"

namespace {

class StandInApplication : public fw::Application {
public:
    bool didFinishLaunching() override {
        fw::GLView* view = fw::GLView::getInstance();
        bool large = view->getFrameSize().height > 480.0f;
        view->setDesignResolutionSize(large ? 640.0f : 320.0f, large ? 960.0f : 480.0f, fw::ResolutionPolicy::NoBorder);
        fw::Director::getInstance().setAnimationInterval(1.0 / 60.0);
        return true;
    }
    void didEnterBackground() override {
        fw::Director::getInstance().pause();
        fw::Director::getInstance().stopAnimation();
    }
    void willEnterForeground() override {
        fw::Director::getInstance().resume();
        fw::Director::getInstance().startAnimation();
    }
};

}  // namespace

std::unique_ptr<fw::Application> createGameApplication() { return std::make_unique<StandInApplication>(); }

void registerGameStartTargets(StartTargets&) {}

int runSimulation(const LaunchOptions&) {
    std::fprintf(stderr, "tidepool: --simulate plays the game, and this build has no game library\n");
    return 2;
}

bool takeFrameSize(const fw::Size& framePixels) {
    // Nothing here lays itself out from the metrics: the canvas is fitted anew at once.
    fw::GLView::getInstance()->setFrameSize(framePixels.width, framePixels.height);
    return true;
}

void pressGameKey(GameKey) {}
