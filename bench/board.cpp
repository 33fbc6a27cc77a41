// The board rules the move handlers call on every touch: ns per call on a full 8 × 8 board.
#include "DieTiles.h"
#include "MyTile.h"
#include "Swap.h"
#include "core/AutoreleasePool.h"
#include "core/Random.h"
#include "core/RefPtr.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A board of `mode` for seed 1, retained for the whole benchmark.
fw::RefPtr<Swap> makeBoard(int mode) {
    fw::seedRandom(1);
    fw::RefPtr<Swap> swap = Swap::create();
    swap->initWithSwap(mode);
    fw::AutoreleasePool::getInstance().clear();
    return swap;
}

// Puts every tile back to idle and drops the groups a call made, as the removal would.
void settle(Swap* swap) {
    swap->getDieTiles().clear();
    for (int cell = 0; cell < 64; ++cell) swap->getTile(cell)->setState(MyTile::STATE_IDLE);
}

// allowClick on every cell of a click board in turn: the mix of refused single tiles and real
// groups a player's taps produce.
void BM_allowClick(benchmark::State& state) {
    fw::RefPtr<Swap> swap = makeBoard(Swap::MODE_CLICK);
    int cell = 0;
    int64_t groups = 0;
    for (auto _ : state) {
        bool grouped = swap->allowClick(cell);
        benchmark::DoNotOptimize(grouped);
        if (grouped) {
            ++groups;
            settle(swap);
        }
        cell = (cell + 1) % 64;
        if (cell == 0) fw::AutoreleasePool::getInstance().clear();
    }
    state.counters["grouped"] = benchmark::Counter(static_cast<double>(groups), benchmark::Counter::kAvgIterations);
    settle(swap);
    fw::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_allowClick);

// allowSwap over neighbouring pairs of a ripples board (no ready group at the start): mostly
// refused exchanges that are undone, now and then one that forms a group and is put back.
void BM_allowSwap(benchmark::State& state) {
    fw::RefPtr<Swap> swap = makeBoard(Swap::MODE_RIPPLES);
    int a = 0;
    for (auto _ : state) {
        int b = (a % 8 == 7) ? a + 8 : a + 1;
        if (b > 63) b = a - 8;
        int r = swap->allowSwap(a, b);
        benchmark::DoNotOptimize(r);
        if (r != 0) {
            swap->exchange(a, b);
            settle(swap);
        }
        a = (a + 1) % 64;
        if (a == 0) fw::AutoreleasePool::getInstance().clear();
    }
    settle(swap);
    fw::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_allowSwap);

// The classic line test after an accepted exchange: one pending group of seven fish (an L through
// 27 with two more attached) cut down to its two lines.
void BM_swapAllowExchange(benchmark::State& state) {
    fw::RefPtr<Swap> swap = makeBoard(Swap::MODE_CLASSIC);
    for (int cell : {25, 26, 27, 35, 43, 34, 18}) swap->setTile(cell, MyTile::tileWithName("fish"));
    fw::AutoreleasePool::getInstance().clear();
    if (!swap->allowClick(27)) {
        state.SkipWithError("the fish do not group");
        return;
    }
    DieTiles* group = swap->getDieTiles()[0];
    const std::vector<int> connected = group->getTilesI();
    for (auto _ : state) {
        group->setTilesI(connected);  // what allowClick found; the test keeps only the lines
        bool kept = swap->swapAllowExchange(-1, -1);
        benchmark::DoNotOptimize(kept);
    }
    settle(swap);
    fw::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_swapAllowExchange);

// One recolour of a click board, as after a removal from a board without a move.
void BM_changeOneTileColor(benchmark::State& state) {
    fw::RefPtr<Swap> swap = makeBoard(Swap::MODE_CLICK);
    int calls = 0;
    for (auto _ : state) {
        swap->changeOneTileColor(nullptr, 64);
        if (++calls % 64 == 0) fw::AutoreleasePool::getInstance().clear();
    }
    fw::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_changeOneTileColor);

// The worst case of the recolour: no tile can complete a group, so all 32 candidates are tried
// before three cells are recoloured (the three are put back after each call).
void BM_changeOneTileColorNoDonor(benchmark::State& state) {
    fw::RefPtr<Swap> swap = makeBoard(Swap::MODE_CLICK);
    const char* kinds[] = {"fish", "jellyfish", "seahorse", "shell", "starfish"};
    std::vector<fw::RefPtr<MyTile>> layout;
    for (int cell = 0; cell < 64; ++cell) {
        layout.emplace_back(MyTile::tileWithName(kinds[(cell % 8 + 2 * (cell / 8)) % 5]));
        swap->setTile(cell, layout[cell]);
    }
    int calls = 0;
    for (auto _ : state) {
        swap->changeOneTileColor(nullptr, 64);
        for (int cell = 0; cell < 64; ++cell) {
            if (swap->getTile(cell) != layout[cell].get()) swap->setTile(cell, layout[cell]);
        }
        if (++calls % 64 == 0) fw::AutoreleasePool::getInstance().clear();
    }
    fw::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_changeOneTileColorNoDonor);

}  // namespace
