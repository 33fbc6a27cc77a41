// The rules and the finders on value boards drawn as pictures: no tile objects, no scene.
#include "Board.h"
#include "BoardFinders.h"
#include "BoardPicture.h"
#include "MyTile.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace board_picture;

namespace {

// Every kind runs along a diagonal: no two neighbours match; no tap, neighbour exchange or line turn
// groups.
const Picture kDead = {"PJHSTUCR", "RPJHSTUC", "CRPJHSTU", "UCRPJHST",
                       "TUCRPJHS", "STUCRPJH", "HSTUCRPJ", "JHSTUCRP"};

// `picture` with `letter` at `cells`; `storage` keeps the strings.
Picture with(Picture picture, const std::vector<int>& cells, char letter, std::vector<std::string>& storage) {
    // The returned picture only points into `storage`, so the strings must outlive it. A second
    // call on the same storage would rewrite letters an earlier picture still points at, which is
    // why nested calls take one storage each.
    storage.assign(picture.begin(), picture.end());
    // Cells count up from the bottom row while strings start at the top: cell 20 is row 2, column
    // 4, so it becomes letter 4 of string 5.
    for (int cell : cells) storage[size_t(7 - cell / 8)][size_t(cell % 8)] = letter;
    for (size_t line = 0; line < 8; ++line) picture[line] = storage[line].c_str();
    return picture;
}

// Size of the connected area of one colour around `cell`, counted by a plain flood fill.
int area(const Board& b, int cell) {
    // `seen` is both the visited set and the queue: the loop rereads its size, so cells appended
    // on the way are expanded in their turn until no new one is found.
    std::vector<int> seen{cell};
    for (size_t i = 0; i < seen.size(); ++i) {
        const int v = seen[i], row = v / 8, column = v % 8;
        const int around[4][2] = {{row, column + 1}, {row, column - 1}, {row + 1, column}, {row - 1, column}};
        for (const auto& rc : around) {
            // Row and column are checked before they are joined into an index. Without this,
            // column 8 of row 0 would become cell 8 and the area would leak round the edge into
            // row 1.
            if (rc[0] < 0 || rc[0] > 7 || rc[1] < 0 || rc[1] > 7) continue;
            const int n = rc[0] * 8 + rc[1];
            if (b.color[n] == b.color[cell] && std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
        }
    }
    return int(seen.size());
}

// The longest straight run of one colour through `cell`.
int run(const Board& b, int cell) {
    // Both counts start at 1 for `cell` itself; each pair of walks then adds the matching cells on
    // either side of it.
    int across = 1, up = 1;
    for (int c = cell + 1; c / 8 == cell / 8 && b.color[c] == b.color[cell]; ++c) ++across;
    // The test for `c >= 0` is needed besides the row test: in row 0 the walk reaches -1, and -1 /
    // 8 is also 0, so the row test alone would let it read before the array.
    for (int c = cell - 1; c >= 0 && c / 8 == cell / 8 && b.color[c] == b.color[cell]; --c) ++across;
    for (int c = cell + 8; c < 64 && b.color[c] == b.color[cell]; c += 8) ++up;
    for (int c = cell - 8; c >= 0 && b.color[c] == b.color[cell]; c -= 8) ++up;
    return std::max(across, up);
}

// The board after `move` is played, worked out without the rules.
Board played(Board b, const BoardMove& move) {
    if (move.mode == 3) {
        int cells[8];
        // Lists the line from its low end to its high end: a column steps by 8 from `a`'s column,
        // a row by 1 from the start of `a`'s row.
        for (int q = 0; q < 8; ++q) cells[q] = move.column ? move.a % 8 + 8 * q : move.a / 8 * 8 + q;
        Board before = b;
        // Colours are read from the copy because `b` is overwritten as the loop goes. With `steps`
        // 1, cell 0 of the line takes the colour of cell 1, and cell 7 takes that of cell 0.
        // `steps` must not be negative, since the remainder would then be a negative index.
        for (int q = 0; q < 8; ++q) b.color[cells[q]] = before.color[cells[(q + move.steps) % 8]];
    } else if (move.b >= 0) {
        // Swapping colours is enough, as `area` and `run` read nothing else. A move whose `b` is
        // below 0 has no second end and leaves the board as it is.
        std::swap(b.color[move.a], b.color[move.b]);
    }
    return b;
}

// The case numbers must agree with the mode constants of Swap, which the tests pass in. A mode
// outside 0 to 3 goes to the jump finder.
bool find(int mode, const Board& board, BoardMove& move) {
    switch (mode) {
        case 0: return finders::findClick(board, move);
        case 1: return finders::findRipples(board, true, move);
        case 2: return finders::findClassic(board, move);
        case 3: return finders::findLine(board, true, move);
        default: return finders::findJumple(board, true, move);
    }
}

}  // namespace

TEST(BoardTest, anAcceptedExchangeMovesTheTilesWithTheirColours) {
    std::vector<std::string> storage;
    // The dead board holds no fish, so the three placed here are the only ones. That makes the
    // expected group exact.
    Board b = valuesOf(with(kDead, {0, 1, 20}, 'F', storage), Swap::MODE_RIPPLES);
    ASSERT_EQ(board::exchangeTest(b, 2, 20), 2) << "the fish reaching 2 completes 0, 1, 2";
    // `tile[c]` names the cell whose tile now lies at `c`, so an accepted exchange leaves the two
    // entries crossed.
    EXPECT_EQ(b.tile[2], 20);
    EXPECT_EQ(b.tile[20], 2);
    EXPECT_EQ(b.color[2], MyTile::getColor("fish"));
    ASSERT_EQ(b.groups.size(), 1u);
    EXPECT_EQ(sorted(b.groups[0].cells), (std::vector<int>{0, 1, 2}));
    for (int cell : {0, 1, 2}) EXPECT_EQ(b.state[cell], MyTile::STATE_MARKED) << cell;

    // Here the crab from 20 would land among a seahorse and two starfish, and the shell from 2
    // among conches and shrimps. Neither end groups, so both tiles go back.
    Board refused = valuesOf(kDead, Swap::MODE_RIPPLES);
    EXPECT_EQ(board::exchangeTest(refused, 2, 20), 0);
    EXPECT_EQ(refused.tile[2], 2) << "a refused exchange is undone";
    EXPECT_TRUE(refused.groups.empty());
}

TEST(BoardTest, aMergeCallsOffTheRemovalOfTheGroupItTakesInAndTimesWhatItHadLeft) {
    std::vector<std::string> storage;
    Board b = valuesOf(with(kDead, {0, 1, 2, 3}, 'F', storage), Swap::MODE_RIPPLES);
    BoardGroup shaking;
    shaking.id = 1;
    shaking.color = MyTile::getColor("fish");
    shaking.cells = {1, 2, 0};
    shaking.shakingTime = 1.5f;
    shaking.shakenSec = 1.1f;  // 0.4 s left: the merged group shakes the shortest step, 1.0 s
    shaking.source = 0;
    // The group is built by hand, so its tiles must be marked by hand too, matching the state an
    // accepted group leaves on its cells.
    for (int cell : shaking.cells) b.state[cell] = MyTile::STATE_MARKED;
    b.groups.push_back(shaking);

    ASSERT_TRUE(board::groupAt(b, 3));
    ASSERT_TRUE(board::mergeInto(b, 3));
    ASSERT_EQ(b.groups.size(), 1u);
    // The survivor is the group anchored at 3, the cell given to both calls; the old id 1 is gone
    // with the group it named.
    EXPECT_EQ(b.groups[0].id, 3);
    EXPECT_FALSE(b.groups[0].isNew);
    EXPECT_FLOAT_EQ(b.groups[0].shakingTime, 1.0f);
    EXPECT_EQ(b.cancelled, (std::vector<int>{0})) << "the group read from the list at 0 stops its removal";
    EXPECT_FALSE(board::mergeInto(b, 40)) << "no group anchored there";
}

TEST(BoardTest, aPartialBlastTakesInTheWholePendingGroupOfAMarkedTile) {
    std::vector<std::string> storage;
    Board b = valuesOf(with(kDead, {12, 4, 20}, 'J', storage), Swap::MODE_CLASSIC);
    // `with` lays down a single kind, so the bomb is written straight into the colours. Its cell,
    // row 1 and column 5, lies beside the jellyfish column.
    b.color[13] = MyTile::BOMB_COLOR;
    // The group has to exist before the blast, so that its tiles are already marked. Its `source`
    // is then set by hand to give the blast a removal to call off.
    ASSERT_TRUE(board::groupAt(b, 12));
    b.groups[0].source = 0;
    // Cell 6 touches the bomb's cell at a corner, so it is its state and not its distance that
    // must keep it out of the blast.
    b.state[6] = MyTile::STATE_FALLING;
    board::bombBlast(b, 13, false);
    ASSERT_EQ(b.groups.size(), 1u) << "the jellyfish group went into the blast";
    EXPECT_EQ(b.cancelled, (std::vector<int>{0}));
    const std::vector<int> blast = sorted(b.groups[0].cells);
    EXPECT_EQ(std::count(blast.begin(), blast.end(), 6), 0) << "a falling tile is left out";
    // Cell 0 is five columns from the bomb and cell 61 six rows above it, so the blast is checked
    // far beyond the cells that touch it.
    for (int cell : {0, 4, 12, 20, 21, 61}) {
        EXPECT_EQ(std::count(blast.begin(), blast.end(), cell), 1) << cell << "\n" << drawCells(blast);
    }
}

TEST(BoardTest, eachFinderFindsAMoveThatGroupsAndNoneOnADiagonalBoard) {
    struct Case {
        int mode;
        std::vector<int> fish;
        std::vector<int> jelly;
    };
    // Each layout is one move short of a group, except the click one, which is ready. In ripples
    // the fish at 45 can jump to 2 from afar; in classic the one at 10 drops onto 2 below it; in
    // line, turning row 1 by 4 steps takes 13 to 9, right above 1.
    const Case cases[] = {
        {Swap::MODE_CLICK, {0, 1, 2}, {}},
        {Swap::MODE_RIPPLES, {0, 1, 45}, {}},
        {Swap::MODE_CLASSIC, {0, 1, 10}, {}},
        {Swap::MODE_LINE, {0, 1, 13}, {}},
        // A jump must group at both ends: the fish goes to 2 beside 0, 1 and the jellyfish from 2
        // to 45 beside 46, 47.
        {Swap::MODE_JUMPLE, {0, 1, 45}, {2, 46, 47}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // Seeding inside the loop gives each case the same random sequence, whatever the cases
        // before it drew.
        fw::seedRandom(11);
        std::vector<std::string> a, b;
        const Board board = valuesOf(with(with(kDead, c.fish, 'F', a), c.jelly, 'J', b), c.mode);
        BoardMove move;
        ASSERT_TRUE(find(c.mode, board, move));
        EXPECT_EQ(move.mode, c.mode);
        const Board after = played(board, move);
        if (c.mode == Swap::MODE_CLICK) {
            EXPECT_EQ(sorted(move.cells), (std::vector<int>{0, 1, 2}));
        } else if (c.mode == Swap::MODE_CLASSIC) {
            // Classic needs a straight run: three tiles in an L have an area of 3 but a run of
            // only 2. Either end of the exchange may complete it, so the longer run counts.
            EXPECT_GE(std::max(run(after, move.a), run(after, move.b)), 3);
        } else if (c.mode == Swap::MODE_JUMPLE) {
            EXPECT_GE(area(after, move.a), 3);
            EXPECT_GE(area(after, move.b), 3);
        } else {
            // A line move has no second end, so its group must be at `a`. For an exchange either
            // end will do, and `b` is checked only when `a` has fewer than three.
            const int grouped = c.mode == Swap::MODE_LINE ? move.a : (area(after, move.a) >= 3 ? move.a : move.b);
            EXPECT_GE(area(after, grouped), 3) << "move " << move.a << ", " << move.b << " by " << move.steps;
        }
        // An exchange of any two tiles finds a move even there (a kind put between two of its
        // diagonal neighbours); the other modes find none.
        if (c.mode != Swap::MODE_RIPPLES && c.mode != Swap::MODE_JUMPLE) {
            EXPECT_FALSE(find(c.mode, valuesOf(kDead, c.mode), move));
        }
    }
}

TEST(BoardTest, findersTryNothingOverAPendingGroupOrTheSelection) {
    std::vector<std::string> storage;
    const Picture three = with(kDead, {0, 1, 2}, 'F', storage);
    BoardMove move;
    Board pending = valuesOf(three, Swap::MODE_CLICK);
    ASSERT_TRUE(board::groupAt(pending, 0));
    EXPECT_FALSE(finders::findClick(pending, move)) << "the group already waits to go";
    EXPECT_EQ(pending.groups.size(), 1u) << "the board asked is left as it was";

    Board selected = valuesOf(three, Swap::MODE_CLICK);
    // Only the mark is set, with no group listed, so the state alone must stop the finder. Without
    // cell 1, the fish at 0 and 2 no longer touch.
    selected.state[1] = MyTile::STATE_MARKED;
    EXPECT_FALSE(finders::findClick(selected, move)) << "a selected tile joins no trial group";
}

TEST(BoardTest, theFallGivesEachEmptiedCellTheNextTileAboveThatMayFall) {
    struct Case {
        const char* name;
        std::vector<int> removed;          // dying cells, column 0
        int selected;                      // the selected cell, -1 for none
        std::vector<int> marked;           // tiles of a pending group
        std::vector<int> column;           // afterwards: the tile in cells 0, 8, … 56 (-1 new)
    };
    // Read a column as the survivors in their old order, with held tiles fixed. In the fourth case
    // 16 stays, so 24 and 32 fall past it to 0 and 8, then 40, 48 and 56 follow. There are as many
    // -1 entries as removed cells.
    const Case cases[] = {
        {"three at the bottom", {0, 8, 16}, -1, {}, {24, 32, 40, 48, 56, -1, -1, -1}},
        {"one in the middle", {24}, -1, {}, {0, 8, 16, 32, 40, 48, 56, -1}},
        {"the selected tile stays, the one above falls past it", {0}, 8, {}, {16, 8, 24, 32, 40, 48, 56, -1}},
        {"a pending group's tile stays too", {0, 8}, -1, {16}, {24, 32, 16, 40, 48, 56, -1, -1}},
        {"the top cell", {56}, -1, {}, {0, 8, 16, 24, 32, 40, 48, -1}},
    };
    for (const Case& c : cases) {
        Board b = valuesOf(kDead, Swap::MODE_CLICK);
        for (int cell : c.removed) b.state[cell] = MyTile::STATE_DYING;
        for (int cell : c.marked) b.state[cell] = MyTile::STATE_MARKED;
        if (c.selected >= 0) b.state[c.selected] = MyTile::STATE_MARKED;
        const Board before = b;
        const std::vector<FallStep> steps = board::fallAndRefill(b, c.removed, c.selected);
        std::vector<int> column;
        for (int cell = 0; cell < 64; cell += 8) column.push_back(b.tile[cell]);
        EXPECT_EQ(column, c.column) << c.name;
        for (int cell = 0; cell < 64; cell += 8) {
            if (b.tile[cell] == -1) {
                EXPECT_EQ(b.color[cell], Board::kNone) << c.name << ": a new tile's kind is drawn when it is made";
            } else {
                // The colour is looked up through the tile's old cell on the untouched copy, which
                // shows that tile and colour moved together.
                EXPECT_EQ(b.color[cell], before.color[b.tile[cell]]) << c.name << " cell " << cell;
            }
        }
        // Each step falls from where the tile was, and starts its walk past it.
        for (const FallStep& step : steps) {
            if (step.kind == FallStep::kFall) {
                // In the first case cell 0 takes the tile of 24, so the next search starts at 32
                // and no tile is handed out twice. A refill starts at 64 or beyond, as nothing is
                // left above.
                EXPECT_EQ(step.start, step.from + 8) << c.name;
            } else if (step.kind == FallStep::kRefill) {
                EXPECT_GE(step.start, 64) << c.name;
            }
        }
        for (int cell = 1; cell < 64; ++cell) {
            if (cell % 8 == 0) continue;
            EXPECT_EQ(b.tile[cell], cell) << c.name << ": other columns stay";
        }
    }
}

TEST(BoardTest, aDyingTileAboveIsPassedOnceAndBreaksInItsOwnTurn) {
    Board b = valuesOf(kDead, Swap::MODE_CLICK);
    for (int cell : {0, 8, 16}) b.state[cell] = MyTile::STATE_DYING;
    const std::vector<FallStep> steps = board::fallAndRefill(b, {0, 8, 16}, -1);
    std::vector<int> cleared, dying, orders;
    for (const FallStep& step : steps) {
        if (step.kind == FallStep::kCleared) cleared.push_back(step.cell);
        // Cells 8 and 16 appear in two steps each: once as passed by the walk from 0, once as
        // filled themselves. Leaving out the passing step keeps each break counted once.
        if (step.kind != FallStep::kCleared && step.dying) dying.push_back(step.cell);
        if (step.kind != FallStep::kCleared) orders.push_back(step.order);
    }
    EXPECT_EQ(cleared, (std::vector<int>{8, 16})) << "the walk from 0 passes them";
    EXPECT_EQ(dying, (std::vector<int>{0, 8, 16})) << "each breaks once, in its own cell's step";
    // Eight orders are five falls, from 24 to 56, and three refills; passed cells take no number,
    // so the stagger has no gaps.
    EXPECT_EQ(orders, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "one walk staggers the whole column";
}
