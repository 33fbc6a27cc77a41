#include "BoardFinders.h"

#include "MyTile.h"
#include "core/Random.h"

#include <cstdlib>

namespace {

constexpr int kCells = Board::kCells;

// The cells 0–63 to draw candidates from without repetition.
struct Candidates {
    int cells[kCells];
    int count = kCells;
    Candidates() {
        for (int i = 0; i < kCells; ++i) cells[i] = i;
    }
    // Takes the candidate at `index` out, keeping the order of the rest.
    int take(int index) {
        int cell = cells[index];
        for (int i = index; i + 1 < count; ++i) cells[i] = cells[i + 1];
        --count;
        return cell;
    }
    int takeRandom() { return take(int(fw::random32() % uint32_t(count))); }
};

template <class F>
void forNeighbours(int cell, const F& visit) {
    if (cell % 8 < 7) visit(cell + 1);
    if (cell % 8 > 0) visit(cell - 1);
    if (cell < 56) visit(cell + 8);
    if (cell >= 8) visit(cell - 8);
}

// True when a tile of `colour` in `cell` joins a group of three or more over neighbours a group can
// grow over (idle ones), the board read through `colourAt` and `idleAt`: either two such neighbours
// of its colour, or one that has another.
template <class Colour, class Idle>
bool formsGroup(int cell, int colour, const Colour& colourAt, const Idle& idleAt) {
    int alike = 0, first = -1;
    forNeighbours(cell, [&](int n) {
        if (idleAt(n) && colourAt(n) == colour) {
            ++alike;
            first = n;
        }
    });
    if (alike >= 2) return true;
    if (alike == 0) return false;
    bool further = false;
    forNeighbours(first, [&](int m) { further |= m != cell && idleAt(m) && colourAt(m) == colour; });
    return further;
}

// The board every trial starts from: no pending groups, and marked tiles (a pending group's or a
// selection) counted as dying, so no trial group grows over them. Also which colours would complete
// a group in each cell, to skip trials that cannot group.
struct Trial {
    Board view;
    uint32_t groupable[kCells];

    explicit Trial(const Board& found) : view(found) {
        view.groups.clear();
        view.cancelled.clear();
        for (int i = 0; i < kCells; ++i) {
            if (view.state[i] == MyTile::STATE_MARKED) view.state[i] = MyTile::STATE_DYING;
        }
        auto colourAt = [this](int c) { return view.color[c]; };
        auto idleAt = [this](int c) { return view.state[c] == MyTile::STATE_IDLE; };
        for (int i = 0; i < kCells; ++i) {
            groupable[i] = 0;
            forNeighbours(i, [&](int n) {
                const int colour = view.color[n];
                if (colour >= 0 && colour < 32 && formsGroup(i, colour, colourAt, idleAt)) groupable[i] |= 1u << colour;
            });
        }
    }
    int state(int cell) const { return view.state[cell]; }
    int colour(int cell) const { return view.color[cell]; }
    // False only when a tile of `colour` put in `cell` cannot complete a group, the exchange with
    // `except` included: such a trial is skipped, which changes nothing the finder answers.
    bool mayGroup(int cell, int colour, int except) const {
        // The other end of the exchange within two steps may change the answer: try it for real.
        if (except >= 0 && std::abs(except % 8 - cell % 8) + std::abs(except / 8 - cell / 8) <= 2) return true;
        if (colour < 0 || colour >= 32) return true;
        return (groupable[cell] >> colour) & 1u;
    }
};

// False only when no cell of the line `cells` turned by `k` completes a group: then the turn need
// not be tried.
bool lineMayGroup(const Trial& trial, const int* cells, int k, bool vertical) {
    const int line = vertical ? cells[0] % 8 : cells[0] / 8;
    auto indexInLine = [&](int cell) {
        return vertical ? (cell % 8 == line ? cell / 8 : -1) : (cell / 8 == line ? cell % 8 : -1);
    };
    auto source = [&](int cell) {
        const int q = indexInLine(cell);
        return q < 0 ? cell : cells[(q + k) % 8];
    };
    auto colourAt = [&](int cell) { return trial.colour(source(cell)); };
    auto idleAt = [&](int cell) { return trial.state(source(cell)) == MyTile::STATE_IDLE; };
    for (int q = 0; q < 8; ++q) {
        if (formsGroup(cells[q], colourAt(cells[q]), colourAt, idleAt)) return true;
    }
    return false;
}

bool pairFound(int mode, int a, int b, BoardMove& move) {
    move = BoardMove{};
    move.mode = mode;
    move.a = a;
    move.b = b;
    return true;
}

}  // namespace

namespace finders {

bool findClick(const Board& board, BoardMove& move) {
    const Trial trial(board);
    Candidates candidates;
    for (int attempt = 0; attempt < kCells && candidates.count > 0; ++attempt) {
        const int cell = candidates.takeRandom();
        if (trial.state(cell) != MyTile::STATE_IDLE) continue;
        Board tried = trial.view;
        if (!board::groupAt(tried, cell)) continue;
        pairFound(0, cell, -1, move);
        move.cells = tried.groups.back().cells;
        return true;
    }
    return false;
}

bool findRipples(const Board& board, bool randomOrder, BoardMove& move) {
    const Trial trial(board);
    Candidates candidates;
    for (int attempt = 0; attempt < 63 && candidates.count > 0; ++attempt) {
        const int a = randomOrder ? candidates.takeRandom() : candidates.take(0);
        if (trial.state(a) != MyTile::STATE_IDLE) continue;
        for (int i = 0; i < candidates.count; ++i) {
            const int b = candidates.cells[i];
            if (trial.state(b) != MyTile::STATE_IDLE) continue;
            const int colourA = trial.colour(a), colourB = trial.colour(b);
            // Tiles of one kind are not exchanged (the move rule refuses it): no hint of that.
            if (colourA == colourB) continue;
            if (!trial.mayGroup(a, colourB, b) && !trial.mayGroup(b, colourA, a)) continue;
            Board tried = trial.view;
            board::exchange(tried, a, b);
            if (board::groupAt(tried, a) || board::groupAt(tried, b)) return pairFound(1, a, b, move);
        }
    }
    return false;
}

bool findClassic(const Board& board, BoardMove& move) {
    const Trial trial(board);
    Candidates candidates;
    for (int attempt = 0; attempt < 63 && candidates.count > 0; ++attempt) {
        const int a = candidates.takeRandom();
        if (trial.state(a) != MyTile::STATE_IDLE) continue;
        // Right neighbour in the same row, then the one above (none above the top row).
        const int partners[2] = {a % 8 < 7 ? a + 1 : -1, a < 56 ? a + 8 : -1};
        for (int b : partners) {
            if (b < 0 || trial.state(b) != MyTile::STATE_IDLE) continue;
            if (trial.colour(b) == trial.colour(a)) continue;
            Board tried = trial.view;
            if (board::exchangeTest(tried, b, a) != 0 && board::straightLines(tried, b, a)) {
                return pairFound(2, a, b, move);
            }
        }
    }
    return false;
}

bool findJumple(const Board& board, bool idleOnly, BoardMove& move) {
    const Trial trial(board);
    Candidates candidates;
    for (int attempt = 0; attempt < 63 && candidates.count > 0; ++attempt) {
        const int a = candidates.takeRandom();
        if (idleOnly && trial.state(a) != MyTile::STATE_IDLE) continue;
        const int colourA = trial.colour(a);
        for (int i = 0; i < candidates.count; ++i) {
            const int b = candidates.cells[i];
            if (idleOnly && trial.state(b) != MyTile::STATE_IDLE) continue;
            const int colourB = trial.colour(b);
            if (colourB == colourA) continue;
            // Both ends must group: skip a pair where either end cannot.
            if (!trial.mayGroup(b, colourA, a) || !trial.mayGroup(a, colourB, b)) continue;
            Board tried = trial.view;
            board::exchange(tried, a, b);
            const bool groupA = board::groupAt(tried, a);
            const bool groupB = board::groupAt(tried, b);
            if (groupA && groupB) return pairFound(4, a, b, move);
        }
    }
    return false;
}

bool findLine(const Board& board, bool idleOnly, BoardMove& move) {
    const Trial trial(board);
    Candidates candidates;
    // Every cell of a row (or column) turns the same line: a turn already tried from another cell of
    // it found nothing then and finds nothing now, so it is not tried again. The move found is the
    // same; a board without one costs 16 lines x 8 turns instead of 63 cells x 2 x 8.
    bool tried[2][8][9] = {};
    for (int attempt = 0; attempt < 63 && candidates.count > 0; ++attempt) {
        const int p = candidates.takeRandom();
        if (idleOnly && trial.state(p) != MyTile::STATE_IDLE) continue;
        for (int pass = 0; pass < 2; ++pass) {
            const bool vertical = pass == 1;
            int cells[8];
            for (int q = 0; q < 8; ++q) cells[q] = vertical ? p % 8 + 8 * q : p / 8 * 8 + q;
            const int line = vertical ? p % 8 : p / 8;
            for (int k = 1; k <= 8; ++k) {
                if (tried[pass][line][k]) continue;
                tried[pass][line][k] = true;
                if (!lineMayGroup(trial, cells, k, vertical)) continue;
                // The line turned by k: a row k cells to the left, a column k rows down.
                Board turned = trial.view;
                for (int q = 0; q < 8; ++q) {
                    const int from = cells[(q + k) % 8];
                    turned.color[cells[q]] = trial.view.color[from];
                    turned.state[cells[q]] = trial.view.state[from];
                    turned.tile[cells[q]] = trial.view.tile[from];
                }
                for (int q = 0; q < 8; ++q) {
                    if (board::groupAt(turned, cells[q])) {
                        pairFound(3, cells[q], cells[(q + k) % 8], move);
                        move.steps = k;
                        move.column = vertical;
                        return true;
                    }
                    // A failed anchor may have changed its state: give it back.
                    turned.state[cells[q]] = trial.view.state[cells[(q + k) % 8]];
                }
            }
        }
    }
    return false;
}

void drawCellOrder(int (&order)[Board::kCells]) {
    Candidates candidates;
    for (int i = 0; i < kCells; ++i) order[i] = candidates.takeRandom();
}

}  // namespace finders
