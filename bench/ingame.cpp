// One frame of the gameplay scene on the null renderer (no drawing): the board at rest, and the
// busy stretch after a click removal (break effects, the column falling and refilling).
#include "AppDelegate.h"
#include "InGame.h"
#include "MyTile.h"
#include "Score.h"
#include "Swap.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "sprites/Sprite.h"
#include "store/UserDefault.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Launches the game library once (HD set, the built asset pack, a throw-away settings store) and
// opens a click game past its count-down.
InGame* openGame() {
    static InGame* game = nullptr;
    if (game) return game;
    char folder[] = "/tmp/tidepool-bench-ingame-XXXXXX";
    if (!mkdtemp(folder)) return nullptr;
    fw::UserDefault::setDataDirectory(folder);
    fw::FileUtils::getInstance()->setSearchPaths({TIDEPOOL_ASSET_DIR});
    fw::GLView::getInstance()->setFrameSize(640, 960);
    fw::LogCapture quiet;
    AppDelegate app;
    if (!app.run()) return nullptr;
    fw::TouchDispatcher::getInstance()->setViewToDesign([](const fw::Vec2& p) { return p; });
    fw::seedRandom(1);
    Score::sharedScore()->setToShowHelpIngame(false);
    fw::Scene* scene = InGame::scene(Swap::MODE_CLICK);
    game = dynamic_cast<InGame*>(scene->getChildren().front());
    fw::Director::getInstance().runWithScene(scene);
    for (int i = 0; i < 120; ++i) fw::Director::getInstance().step(kFrame);
    return game;
}

// Keeps the game in play: the clock is put back before it runs out (a game over would leave the
// frames idle and the taps ignored).
void keepPlaying(InGame* game) {
    if (game->timeLeft < 600) game->timeLeft = 1800;
}

// Makes the bottom three cells of column 0 one kind, so a tap there removes a group.
void plantGroup(InGame* game) {
    for (int cell : {0, 8, 16}) {
        game->swap->setTile(cell, MyTile::tileWithName("fish"));
        game->getContentLayer()->addChild(game->swap->getTile(cell));
        game->tileSprites[cell]->setDisplayFrameWithName("blocks_fish.png");
    }
}

void BM_frameAtRest(benchmark::State& state) {
    InGame* game = openGame();
    if (!game) {
        state.SkipWithError("the game could not be opened (asset pack built?)");
        return;
    }
    fw::LogCapture quiet;
    for (auto _ : state) {
        keepPlaying(game);
        fw::Director::getInstance().step(kFrame);
    }
}
BENCHMARK(BM_frameAtRest);

// A tap that removes a group of three, then the second of break effects, falls and landings that
// follows; items are frames.
void BM_framesAfterRemoval(benchmark::State& state) {
    InGame* game = openGame();
    if (!game) {
        state.SkipWithError("the game could not be opened (asset pack built?)");
        return;
    }
    fw::LogCapture quiet;
    constexpr int kFrames = 60;
    fw::Vec2 at = game->getBm()->convertToWorldSpace(game->cellCentre(0));
    const int32_t removedBefore = Score::sharedScore()->getTeliminated();
    for (auto _ : state) {
        state.PauseTiming();
        keepPlaying(game);
        plantGroup(game);
        state.ResumeTiming();
        fw::TouchDispatcher::getInstance()->handleTouch(fw::TouchPhase::Began, 1, at);
        fw::TouchDispatcher::getInstance()->handleTouch(fw::TouchPhase::Ended, 1, at);
        for (int i = 0; i < kFrames; ++i) fw::Director::getInstance().step(kFrame);
    }
    // items_per_second: frames per second of CPU; tiles: tiles removed per tap (3 when every tap
    // took its group).
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["tiles"] = benchmark::Counter(
        static_cast<double>(Score::sharedScore()->getTeliminated() - removedBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_framesAfterRemoval)->Unit(benchmark::kMillisecond);

}  // namespace
