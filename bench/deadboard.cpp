// The dead-board check (InGame::findMove without showing anything) on the worst board of each mode:
// one with no move at all, so every candidate cell and exchange is tried before the answer is no.
// The board is found once per mode, untimed, among boards of repeating stripes of kinds, and the
// check itself confirms it is dead before it is timed.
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
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "store/UserDefault.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool launch() {
    static bool launched = false;
    static bool ok = false;
    if (launched) return ok;
    launched = true;
    char folder[] = "/tmp/tidepool-bench-deadboard-XXXXXX";
    if (!mkdtemp(folder)) return false;
    fw::UserDefault::setDataDirectory(folder);
    fw::FileUtils::getInstance()->setSearchPaths({TIDEPOOL_ASSET_DIR});
    fw::GLView::getInstance()->setFrameSize(540, 960);
    fw::LogCapture quiet;
    static AppDelegate app;
    ok = app.run();
    Score::sharedScore()->setToShowHelpIngame(false);
    return ok;
}

// Opens a game of `mode` (replacing whatever ran before) and lets it pass its first frames.
InGame* openGame(int mode) {
    if (!launch()) return nullptr;
    fw::LogCapture quiet;
    fw::seedRandom(1);
    fw::Scene* scene = InGame::scene(mode);
    InGame* game = dynamic_cast<InGame*>(scene->getChildren().front());
    fw::Director& director = fw::Director::getInstance();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(scene);
    } else {
        director.replaceScene(scene);
    }
    for (int i = 0; i < 10; ++i) director.step(kFrame);
    return game;
}

// The creature kinds (never the bomb: a bomb is always a move).
const std::vector<std::string>& kinds() {
    static const std::vector<std::string> names = {"fish", "jellyfish", "seahorse", "shell",
                                                   "starfish", "turtle", "conch"};
    return names;
}

// Fills the board with kind (a·row + b·column) mod n and reports whether the check finds no move.
bool tryStripes(InGame* game, int a, int b, int n) {
    for (int cell = 0; cell < InGame::kCellCount; ++cell) {
        const int row = cell / 8, column = cell % 8;
        MyTile* tile = MyTile::tileWithName(kinds()[size_t((a * row + b * column) % n)]);
        if (tile->getColor() < 0) return false;
        tile->setState(MyTile::STATE_IDLE);
        game->getSwap()->setTile(cell, tile);
    }
    fw::AutoreleasePool::getInstance().clear();
    return !game->findMove(false);
}

// The board of fewest kinds, then smallest stripes, on which `mode` has no move.
bool plantDeadBoard(InGame* game) {
    for (int n = 2; n <= int(kinds().size()); ++n) {
        for (int a = 1; a < n; ++a) {
            for (int b = 1; b < n; ++b) {
                if (tryStripes(game, a, b, n)) return true;
            }
        }
    }
    return false;
}

void BM_deadBoardCheck(benchmark::State& state) {
    const int mode = int(state.range(0));
    InGame* game = openGame(mode);
    if (game == nullptr) {
        state.SkipWithError("the game could not be opened (asset pack built?)");
        return;
    }
    // The running game must not move tiles under the check: it is not stepped from here on.
    if (!plantDeadBoard(game)) {
        state.SkipWithError("no board without a move was found for this mode");
        return;
    }
    fw::LogCapture quiet;
    bool found = false;
    for (auto _ : state) {
        found = game->findMove(false);
        benchmark::DoNotOptimize(found);
    }
    if (found) state.SkipWithError("the board stopped being dead while timed");
    fw::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_deadBoardCheck)
    ->ArgName("mode")
    ->Arg(Swap::MODE_CLICK)
    ->Arg(Swap::MODE_RIPPLES)
    ->Arg(Swap::MODE_CLASSIC)
    ->Arg(Swap::MODE_LINE)
    ->Arg(Swap::MODE_JUMPLE)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
