// One frame of the gameplay scene on the null renderer (no drawing): the board at rest, and the
// busy stretch after a click removal (break effects, the column falling and refilling).
#include "InGame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "AchievementType.h"
#include "AppDelegate.h"
#include "InGameInspector.h"
#include "MyTile.h"
#include "Score.h"
#include "Swap.h"
#include "Task.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "render/NullRenderer.h"
#include "sprites/Sprite.h"
#include "store/UserDefault.h"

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
    if (game->getTimeLeft() < 600) inspect(game).setTimeLeft(1800);
}

// Makes the bottom three cells of column 0 one kind, so a tap there removes a group.
void plantGroup(InGame* game) {
    for (int cell : {0, 8, 16}) {
        game->getSwap()->setTile(cell, MyTile::tileWithName("fish"));
        game->getContentLayer()->addChild(game->getSwap()->getTile(cell));
        inspect(game).cellSprite(cell)->setDisplayFrameWithName("blocks_fish.png");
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

// ---- the busiest moment, and the move finders on boards without a move ----

// A game of `mode` past its count-down, in a scene of its own (the launch is shared).
InGame* openGameOfMode(int mode) {
    if (!openGame()) return nullptr;
    fw::LogCapture quiet;
    Score::sharedScore()->setToShowHelpIngame(false);
    fw::Scene* scene = InGame::scene(mode);
    InGame* game = dynamic_cast<InGame*>(scene->getChildren().front());
    fw::Director::getInstance().replaceScene(scene);
    for (int i = 0; i < 120; ++i) fw::Director::getInstance().step(kFrame);
    return game;
}

// Everything at once on a classic board: hot mode with its border lights, a combo with its
// bubbles, a level-up banner and its bonus flight, a mission tip, an achievement banner, floating
// points and badges, and two groups shaking towards a cascade.
void armBusiest(InGame* game) {
    Score* score = Score::sharedScore();
    inspect(game).setTimeLeft(900);
    inspect(game).setHotTime(100);
    score->setComboCount(5);
    inspect(game).comboAction(5);
    score->setLevel(score->getLevel() + 1);
    inspect(game).levelUp();
    inspect(game).taskTip(Task::kRowCombo);
    InGameInspector::forgetReportedAchievements();
    inspect(game).saveUnlockAchievementType(achievementTypeFor(Swap::MODE_CLASSIC, 1));
    inspect(game).checkShowAchievement();
    score->setEliminateAmount(5);
    for (int cell : {3, 27, 45}) inspect(game).addScoreAnim(cell);
    for (int id : {2, 36}) {
        if (game->getSwap()->allowClick(id)) inspect(game).createDie(id);
    }
}

void BM_busiestFrameNullRenderer(benchmark::State& state) {
    InGame* game = openGameOfMode(Swap::MODE_CLASSIC);
    if (!game) {
        state.SkipWithError("the game could not be opened (asset pack built?)");
        return;
    }
    fw::LogCapture quiet;
    fw::NullRenderer renderer;
    fw::Director& director = fw::Director::getInstance();
    director.setRenderer(&renderer);
    // The busy stretch lasts about a second: re-arm it every 40 frames (not timed).
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 40 == 0) {
            state.PauseTiming();
            armBusiest(game);
            state.ResumeTiming();
        }
        director.step(kFrame);
    }
    director.setRenderer(nullptr);
}
BENCHMARK(BM_busiestFrameNullRenderer)->Unit(benchmark::kMicrosecond);

// Eight kinds laid (3 × row + column) mod 8: no two neighbours alike and no cell with two
// neighbours alike, so no exchange, jump or turn of a line makes a group — every finder searches
// all the way.
void paintDeadBoard(InGame* game) {
    static const char* const kinds[8] = {"fish", "jellyfish", "seahorse", "shell", "starfish", "turtle", "conch", "crab"};
    for (int cell = 0; cell < InGame::kCellCount; ++cell) {
        const char* kind = kinds[(3 * (cell / 8) + cell % 8) % 8];
        game->getSwap()->setTile(cell, MyTile::tileWithName(kind));
        game->getContentLayer()->addChild(game->getSwap()->getTile(cell));
        inspect(game).cellSprite(cell)->setDisplayFrameWithName(std::string("blocks_") + kind + ".png");
    }
}

// The finder of `mode` on the board above, asked without showing (the dead-board check).
void runFinderOnDeadBoard(benchmark::State& state, int mode) {
    InGame* game = openGameOfMode(mode);
    if (!game) {
        state.SkipWithError("the game could not be opened (asset pack built?)");
        return;
    }
    fw::LogCapture quiet;
    paintDeadBoard(game);
    if (game->findMove(false)) {
        state.SkipWithError("the board has a move after all");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(game->findMove(false));
}

void BM_hintJump(benchmark::State& state) {
    runFinderOnDeadBoard(state, Swap::MODE_JUMPLE);
}
BENCHMARK(BM_hintJump)->Unit(benchmark::kMicrosecond);
void BM_hintLine(benchmark::State& state) {
    runFinderOnDeadBoard(state, Swap::MODE_LINE);
}
BENCHMARK(BM_hintLine)->Unit(benchmark::kMicrosecond);
void BM_hintAttach(benchmark::State& state) {
    runFinderOnDeadBoard(state, Swap::MODE_RIPPLES);
}
BENCHMARK(BM_hintAttach)->Unit(benchmark::kMicrosecond);
void BM_hintSwap(benchmark::State& state) {
    runFinderOnDeadBoard(state, Swap::MODE_CLASSIC);
}
BENCHMARK(BM_hintSwap)->Unit(benchmark::kMicrosecond);
void BM_hintClick(benchmark::State& state) {
    runFinderOnDeadBoard(state, Swap::MODE_CLICK);
}
BENCHMARK(BM_hintClick)->Unit(benchmark::kMicrosecond);

}  // namespace
