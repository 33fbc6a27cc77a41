/*
 * Checks the puzzle board of 64 cells: how it is filled, how connected tiles become groups, how an
 * exchange is accepted or undone in each mode, and how groups merge, blast and recolour. Most
 * tests draw a board as text, act on cell numbers, then compare group ids, member lists, tile
 * states and the redrawn picture. Cells count from the bottom left, eight to a row, so the last
 * line of a picture holds cells 0 to 7. A group is known by the cell that formed it, its anchor,
 * and merging depends on that anchor. Random behaviour is pinned by seeding before the board is
 * built; the shaking tests also run a scene in steps of 1/60 s.
 */
#include "BoardPicture.h"
#include "DieTiles.h"
#include "MyTile.h"
#include "Swap.h"
#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Node.h"
#include "core/Random.h"
#include "core/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace board_picture;

namespace {

// No two neighbours share a kind: a board on which nothing groups.
const Picture kQuiet = {
    "12121212",  //
    "3L3L3L3L",  //
    "12121212",  //
    "3L3L3L3L",  //
    "12121212",  //
    "3L3L3L3L",  //
    "12121212",  //
    "3L3L3L3L",  //
};

// F: three connected at 26, 34, 35. J: three connected at 20, 21, 29. H: a pair at 1, 9 and a lone
// one at 11. L: a pair at 2, 3.
const Picture kGroups = {
    "12121212",  //
    "3L3L3L3L",  //
    "12121212",  //
    "3LFF3L3L",  //
    "12F21J12",  //
    "3L3LJJ3L",  //
    "1H1H1212",  //
    "3HLL3L3L",  //
};

// Every tile idle.
const std::string kAllIdle = "00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n";

// Builds a group without touching a board: tile states stay as they are, and the group is not
// registered until the caller adds it to `getDieTiles()`. The colour is not set either, so a test
// that relies on it calls `setColor`. Callers here pass the anchor both as `id` and as the first
// cell, because merging looks for the anchor among the cells.
DieTiles* makeGroup(int id, const std::vector<int>& cells) {
    DieTiles* group = DieTiles::create();
    group->initWith(id);
    for (int cell : cells) group->addTileI(cell);
    return group;
}

}  // namespace

TEST(SwapTest, setUpLeavesNoReadyGroupOutsideClick) {
    // Walks the modes by number, so it covers whatever lies between the two constants. Inserting a
    // mode there puts it under these rules as well.
    for (int mode = Swap::MODE_RIPPLES; mode <= Swap::MODE_JUMPLE; ++mode) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // The seed has to come before the board, since building the board draws the tiles.
            fw::seedRandom(seed);
            TestBoard board(mode);
            ASSERT_TRUE(board->getDieTiles().empty()) << "mode " << mode << " seed " << seed;
            EXPECT_EQ(board->getFirstTouchedIndex(), -1);
            EXPECT_FALSE(board->getHaveBomb());
            EXPECT_EQ(board->getIsSwap(), mode);
            ASSERT_EQ(MyTile::getShownCount(), 7) << "bomb and six creatures in play";
            const auto& shown = MyTile::getTilesTotleShow();
            for (int cell = 0; cell < 64; ++cell) {
                MyTile* tile = board.tile(cell);
                ASSERT_NE(tile, nullptr);
                // The bomb counts among the seven names in play, yet it must not appear on a fresh
                // board. That is why being in the shown list is not enough and this check is
                // separate.
                EXPECT_NE(tile->getName(), "bomb");
                EXPECT_NE(std::find(shown.begin(), shown.end(), tile->getName()), shown.end());
                EXPECT_EQ(tile->getState(), MyTile::STATE_IDLE);
                // Measures the connected area around the cell. A pair is allowed and three would
                // be a ready group, so the limit is strictly below 3.
                ASSERT_LT(areaSize(board.get(), cell), 3)
                    << "mode " << mode << " seed " << seed << " cell " << cell << "\n" << board.picture();
            }
        }
    }
}

TEST(SwapTest, clickSetUpUsesFiveKindsAndMayStartWithGroups) {
    // Collected over all twenty seeds, because a single board may happen to hold no area of three.
    // Only the existence of one such board is required.
    bool sawReadyGroup = false;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        fw::seedRandom(seed);
        TestBoard board(Swap::MODE_CLICK);
        EXPECT_TRUE(board->getDieTiles().empty()) << "set-up records no group in click";
        ASSERT_EQ(MyTile::getShownCount(), 6) << "bomb and five creatures in play";
        for (int cell = 0; cell < 64; ++cell) {
            EXPECT_NE(board.tile(cell)->getName(), "bomb");
            EXPECT_EQ(board.state(cell), MyTile::STATE_IDLE);
            if (areaSize(board.get(), cell) >= 3) sawReadyGroup = true;
        }
    }
    EXPECT_TRUE(sawReadyGroup) << "five kinds on 64 cells should leave some ready group";
}

// Building from a seed must depend on the random stream alone. Any state carried over from the
// first board would make the second picture differ.
TEST(SwapTest, sameSeedBuildsTheSameBoard) {
    fw::seedRandom(99);
    TestBoard first(Swap::MODE_CLASSIC);
    std::string picture = first.picture();
    fw::seedRandom(99);
    TestBoard second(Swap::MODE_CLASSIC);
    EXPECT_EQ(second.picture(), picture);
    fw::seedRandom(100);
    TestBoard third(Swap::MODE_CLASSIC);
    EXPECT_NE(third.picture(), picture);
}

TEST(SwapTest, getTileGuardsItsCell) {
    TestBoard board(Swap::MODE_CLICK, kQuiet);
    struct Case {
        int cell;
        bool valid;
    };
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{63, true}, Case{64, false}, Case{-100, false},
                          Case{1000, false}}) {
        // Created anew for each case and after the board, so the count covers this one `getTile`
        // call. The cases on both sides of the range, -1 and 64, show that the bounds are exactly
        // 0 to 63.
        fw::LogCapture capture;
        MyTile* tile = board->getTile(c.cell);
        if (c.valid) {
            EXPECT_NE(tile, nullptr) << c.cell;
            EXPECT_EQ(capture.count(), 0) << c.cell;
        } else {
            EXPECT_EQ(tile, nullptr) << c.cell;
            EXPECT_TRUE(capture.contains("get tile from swap.tiles error:the index:" + std::to_string(c.cell) +
                                         " not in(0-63)."))
                << capture.text();
        }
    }
}

TEST(SwapTest, setTileAndExchangeMoveTileObjects) {
    TestBoard board(Swap::MODE_CLICK, kQuiet);
    MyTile* a = board.tile(10);
    MyTile* b = board.tile(50);
    a->setState(MyTile::STATE_MARKED);
    // The pointers are compared, not the kinds, which shows that the tile objects themselves
    // change places instead of swapping names. State stored in a tile therefore moves along with
    // it.
    board->exchange(10, 50);
    EXPECT_EQ(board.tile(10), b);
    EXPECT_EQ(board.tile(50), a);
    EXPECT_EQ(a->getState(), MyTile::STATE_MARKED) << "states travel with the tiles";

    // Holds a reference of its own, so the old tile survives being replaced and its count can
    // still be read. `before` is taken with this reference included, which makes the expected drop
    // exactly one.
    fw::RefPtr<MyTile> replaced = board.tile(5);
    unsigned before = replaced->getReferenceCount();
    board->setTile(5, MyTile::tileWithName("crab"));
    EXPECT_EQ(board.tile(5)->getName(), "crab");
    EXPECT_EQ(replaced->getReferenceCount(), before - 1) << "the board lets go of the old tile";

    fw::LogCapture capture;
    board->setTile(64, MyTile::tileWithName("crab"));
    board->exchange(-1, 3);
    // One message per refused call. An exchange with one bad cell logs once and stops there,
    // although it names two cells.
    EXPECT_EQ(capture.count(), 2) << capture.text();
}

// Clicks cells on the groups picture and compares the order in which tiles join. From 26 the only
// fish neighbour is 34 above, and 34 then brings in 35 to its right, giving 26, 34, 35. Cells 1
// and 2 belong to pairs and 11 stands alone, so those clicks are refused.
TEST(SwapTest, allowClickGroupsConnectedTilesOfOneColour) {
    struct Case {
        int cell;
        bool grouped;
        std::vector<int> cells;  // in joining order: right, left, below, above
    };
    const Case cases[] = {
        {26, true, {26, 34, 35}}, {35, true, {35, 34, 26}}, {21, true, {21, 20, 29}}, {29, true, {29, 21, 20}},
        {1, false, {}},           {9, false, {}},           {11, false, {}},          {2, false, {}},
    };
    for (const Case& c : cases) {
        TestBoard board(Swap::MODE_CLICK, kGroups);
        EXPECT_EQ(board->allowClick(c.cell), c.grouped) << "cell " << c.cell;
        if (c.grouped) {
            ASSERT_EQ(board->getDieTiles().size(), 1u);
            DieTiles* group = board->getDieTiles()[0];
            // The clicked cell becomes the anchor. Clicking 35 gives the same three tiles as
            // clicking 26 but a different id and order, which matters to code that finds groups by
            // anchor.
            EXPECT_EQ(group->getActionCtl(), c.cell);
            EXPECT_EQ(group->getColor(), board.tile(c.cell)->getColor());
            EXPECT_EQ(group->getTilesI(), c.cells);
            for (int cell : c.cells) EXPECT_EQ(board.state(cell), MyTile::STATE_MARKED) << cell;
        } else {
            EXPECT_TRUE(board->getDieTiles().empty());
            EXPECT_EQ(board.states(), kAllIdle) << "a refused click leaves every tile idle\n"
                << board.states();
        }
    }
}

TEST(SwapTest, allowClickTakesIdleAndMarkedTilesOnly) {
    struct Case {
        int neighbourState;
        bool grouped;
    };
    const Case cases[] = {
        {MyTile::STATE_IDLE, true},     {MyTile::STATE_MARKED, true},  {MyTile::STATE_DYING, false},
        {MyTile::STATE_FALLING, false}, {MyTile::STATE_MOVING, false},
    };
    for (const Case& c : cases) {
        // A new board for each state, since a successful click marks tiles and leaves a group
        // behind.
        TestBoard board(Swap::MODE_CLICK, kGroups);
        // With 34 left out, the search from 26 cannot get to 35 and finds one tile only, so the
        // click is refused. A marked tile still joins, so tiles chosen by a touch can be grouped.
        board.tile(34)->setState(c.neighbourState);  // the only link from 26 to the rest
        EXPECT_EQ(board->allowClick(26), c.grouped) << "neighbour state " << c.neighbourState;
        if (!c.grouped) {
            EXPECT_EQ(board.state(26), MyTile::STATE_IDLE);
            EXPECT_EQ(board.state(34), c.neighbourState) << "a tile left out keeps its state";
            EXPECT_EQ(board.state(35), MyTile::STATE_IDLE);
        }
    }
}

// Grows a group that the caller built and that the board does not list. The search takes its start
// from the cells in the group and its kind from the group's colour, hence the `setColor` call
// beforehand. From 34 it adds 35 on the right before 26 below.
TEST(SwapTest, addSameLinkToGrowsAGivenGroup) {
    TestBoard board(Swap::MODE_CLICK, kGroups);
    fw::RefPtr<DieTiles> group = makeGroup(34, {34});
    group->setColor(MyTile::getColor("fish"));
    board->addSameLinkTo(group);
    EXPECT_EQ(group->getTilesI(), (std::vector<int>{34, 35, 26}));
    EXPECT_EQ(board.state(35), MyTile::STATE_MARKED);
    EXPECT_EQ(board.state(26), MyTile::STATE_MARKED);
}

namespace {

// Exchanging 27 (J) and 28 (F) on row 3: F completes at 27 with 25, 26; J completes at 28 with 29, 30.
Picture rowThree(const char* row3) {
    // Row 3 is the fifth string from the top, so character k of `row3` is cell 24 + k. The other
    // rows repeat the quiet pattern and add nothing to the groups under test.
    return {"12121212", "3L3L3L3L", "12121212", "3L3L3L3L", row3, "3L3L3L3L", "12121212", "3L3L3L3L"};
}

}  // namespace

// In ripples and classic the answer adds 2 when the first cell formed a group and 1 when the
// second did. "1FFJFJ12" puts F at 27 beside 25 and 26 but leaves J at 28 with 29 alone, hence 2.
// Jumple answers 1 when both ends group and 0 otherwise, so one good end is refused there.
TEST(SwapTest, allowSwapAnswersByModeWhichEndsFormedAGroup) {
    struct Case {
        int mode;
        const char* row3;
        int result;
        std::vector<int> groups;
    };
    const Case cases[] = {
        {Swap::MODE_RIPPLES, "1FFJFJJ2", 3, {27, 28}}, {Swap::MODE_RIPPLES, "1FFJFJ12", 2, {27}},
        {Swap::MODE_RIPPLES, "12FJFJJ2", 1, {28}},     {Swap::MODE_RIPPLES, "12FJFJ12", 0, {}},
        {Swap::MODE_CLASSIC, "1FFJFJJ2", 3, {27, 28}}, {Swap::MODE_CLASSIC, "12FJFJJ2", 1, {28}},
        {Swap::MODE_CLASSIC, "12FJFJ12", 0, {}},       {Swap::MODE_JUMPLE, "1FFJFJJ2", 1, {27, 28}},
        {Swap::MODE_JUMPLE, "1FFJFJ12", 0, {}},        {Swap::MODE_JUMPLE, "12FJFJJ2", 0, {}},
        {Swap::MODE_JUMPLE, "12FJFJ12", 0, {}},
    };
    for (const Case& c : cases) {
        TestBoard board(c.mode, rowThree(c.row3));
        std::string before = board.picture();
        MyTile* j = board.tile(27);
        MyTile* f = board.tile(28);
        j->setState(MyTile::STATE_MARKED);  // both ends are marked by the touches that chose them
        f->setState(MyTile::STATE_MARKED);
        int result = board->allowSwap(27, 28);
        EXPECT_EQ(result, c.result) << "mode " << c.mode << " row " << c.row3;
        EXPECT_EQ(board.groupIds(), c.groups) << "mode " << c.mode << " row " << c.row3;
        // A refusal has to clear the marks as well as move the tiles back. The group that one end
        // may have formed in jumple must vanish too, which the empty id list above checks.
        if (result == 0) {
            EXPECT_EQ(board.tile(27), j) << "a refused exchange is undone";
            EXPECT_EQ(board.tile(28), f);
            EXPECT_EQ(board.picture(), before);
            EXPECT_EQ(board.states(), kAllIdle) << "nothing stays marked after a refusal\n"
                << board.states();
        } else {
            EXPECT_EQ(board.tile(27), f);
            EXPECT_EQ(board.tile(28), j);
        }
    }
}

TEST(SwapTest, allowSwapOfOneColourAnswersZeroWithoutExchanging) {
    // Cells 25 to 28 already form a connected four, so a check for groups alone would accept this.
    // Equal colours are refused all the same, and both marks are cleared.
    TestBoard board(Swap::MODE_RIPPLES, rowThree("1FFFF212"));
    MyTile* a = board.tile(27);
    MyTile* b = board.tile(28);
    a->setState(MyTile::STATE_MARKED);
    b->setState(MyTile::STATE_MARKED);
    EXPECT_EQ(board->allowSwap(27, 28), 0);
    EXPECT_EQ(board.tile(27), a);
    EXPECT_EQ(board.tile(28), b);
    EXPECT_EQ(a->getState(), MyTile::STATE_IDLE);
    EXPECT_EQ(b->getState(), MyTile::STATE_IDLE);
    EXPECT_TRUE(board->getDieTiles().empty());
}

// The cells are far apart, so this also shows that jumple does not ask for neighbours. Putting
// another kind at 55 leaves H at 54 with 53 only; the F end at 9 would still complete three, yet
// the whole exchange is undone.
TEST(SwapTest, jumpleExchangesAnyTwoCellsWhenBothEndsGroup) {
    // 9 (H) and 54 (F) far apart: H completes at 54 with 53, 55; F completes at 9 with 8, 10.
    const Picture picture = {
        "12121212",  //
        "3L3L3HFH",  //
        "12121212",  //
        "3L3L3L3L",  //
        "12121212",  //
        "3L3L3L3L",  //
        "FHF21212",  //
        "3L3L3L3L",  //
    };
    TestBoard board(Swap::MODE_JUMPLE, picture);
    EXPECT_EQ(board->allowSwap(9, 54), 1);
    EXPECT_EQ(board.groupIds(), (std::vector<int>{9, 54}));
    // Sorted because only membership matters here. The index follows the order in which the ids
    // were listed, 9 before 54.
    EXPECT_EQ(sorted(board->getDieTiles()[0]->getTilesI()), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(sorted(board->getDieTiles()[1]->getTilesI()), (std::vector<int>{53, 54, 55}));

    TestBoard oneEnd(Swap::MODE_JUMPLE, picture);
    oneEnd->setTile(55, MyTile::tileWithName("fish2"));
    std::string before = oneEnd.picture();
    EXPECT_EQ(oneEnd->allowSwap(9, 54), 0);
    EXPECT_TRUE(oneEnd->getDieTiles().empty());
    EXPECT_EQ(oneEnd.picture(), before);
}

// Classic accepts an exchange in two steps that must run in this order. `allowSwap` moves the
// tiles and forms groups by mere connection; `swapAllowExchange` then keeps only runs of three or
// more through the moved tile. In "line of three", 34 touches 26 and so joins at first, but it is
// not in line with 27 and is dropped. In "bent four" no run through 27 is longer than two, so the
// move is undone.
TEST(SwapTest, classicKeepsOnlyStraightLinesThroughTheMovedTile) {
    struct Case {
        const char* name;
        Picture picture;
        int a, b;  // the fish at b moves to a
        bool kept;
        std::vector<int> cells;  // the group at a after the line test, in order
    };
    const Case cases[] = {
        {"L of five",
         {"12121212", "3L3L3L3L", "121F1212", "3L3F3L3L", "1FFJF212", "3L3L3L3L", "12121212", "3L3L3L3L"},
         27,
         28,
         true,
         {27, 26, 25, 35, 43}},
        {"T of five",
         {"12121212", "3L3L3L3L", "121F1212", "3L3F3L3L", "12FJF212", "3L3F3L3L", "12121212", "3L3L3L3L"},
         27,
         19,
         true,
         {27, 28, 26, 35, 43}},
        {"line of three, the rest stays",
         {"12121212", "3L3L3L3L", "12121212", "3LF13L3L", "1FFJF212", "3L3L3L3L", "12121212", "3L3L3L3L"},
         27,
         28,
         true,
         {27, 26, 25}},
        {"line of five through the moved tile",
         {"12121212", "3L3L3L3L", "12121212", "3L3F3L3L", "1FFJFF12", "3L3L3L3L", "12121212", "3L3L3L3L"},
         27,
         35,
         true,
         {27, 28, 29, 26, 25}},
        {"bent three: no line",
         {"12121212", "3L3L3L3L", "12121212", "3L3F3L3L", "12FJF212", "3L3L3L3L", "12121212", "3L3L3L3L"},
         27,
         28,
         false,
         {}},
        {"bent four: no line",
         {"12121212", "3L3L3L3L", "12121212", "3L3F3L3L", "12FJF212", "3LF13L3L", "12121212", "3L3L3L3L"},
         27,
         28,
         false,
         {}},
    };
    for (const Case& c : cases) {
        TestBoard board(Swap::MODE_CLASSIC, c.picture);
        std::string before = board.picture();
        int r = board->allowSwap(c.a, c.b);
        ASSERT_NE(r, 0) << c.name << ": the exchange forms a connected group first";
        EXPECT_EQ(board->swapAllowExchange(c.a, c.b), c.kept) << c.name;
        if (c.kept) {
            ASSERT_EQ(board.groupIds(), (std::vector<int>{c.a})) << c.name;
            // The order is part of the check: the moved tile, then the run to the right, to the
            // left, above and below, each from the centre outwards. In the L of five that gives
            // 27, 26, 25, 35, 43.
            EXPECT_EQ(board->getDieTiles()[0]->getTilesI(), c.cells) << c.name << "\n"
                                                                  << drawCells(board->getDieTiles()[0]->getTilesI());
            for (int cell = 0; cell < 64; ++cell) {
                // Goes over the whole board, so a tile that was marked by the connected search and
                // then dropped by the line test must be idle again.
                bool inLine = std::find(c.cells.begin(), c.cells.end(), cell) != c.cells.end();
                EXPECT_EQ(board.state(cell), inLine ? MyTile::STATE_MARKED : MyTile::STATE_IDLE)
                    << c.name << " cell " << cell << "\n"
                    << board.states();
            }
        } else {
            EXPECT_TRUE(board->getDieTiles().empty()) << c.name;
            EXPECT_EQ(board.picture(), before) << c.name << ": the exchange is undone";
            EXPECT_EQ(board.state(c.a), MyTile::STATE_IDLE);
            EXPECT_EQ(board.state(c.b), MyTile::STATE_IDLE);
        }
    }
}

TEST(SwapTest, classicLineTestKeepsACrossForTheCascadeCheck) {
    // A landing tile at 27 in the middle of a cross with arms of two.
    const Picture picture = {
        "12121212",  //
        "3L3L3L3L",  //
        "121F1212",  //
        "3L3F3L3L",  //
        "1FFFFF12",  //
        "3L3F3L3L",  //
        "121F1212",  //
        "3L3L3L3L",  //
    };
    TestBoard board(Swap::MODE_CLASSIC, picture);
    ASSERT_TRUE(board->allowClick(27));
    std::string before = board.picture();
    // -1 for both cells means that no pair was exchanged, as when tiles have landed by themselves.
    // The line test then works on the groups already listed. Here both runs through 27 have five
    // cells and share the centre, which gives nine.
    EXPECT_TRUE(board->swapAllowExchange(-1, -1));
    ASSERT_EQ(board.groupIds(), (std::vector<int>{27}));
    EXPECT_EQ(board->getDieTiles()[0]->getTilesI(), (std::vector<int>{27, 28, 29, 26, 25, 35, 43, 19, 11}));
    EXPECT_EQ(board.picture(), before) << "a = -1 exchanges nothing";
}

// Both groups have three tiles but bend: 26 and 34 stand in a column with 35 to the side, and 20
// and 21 lie in a row with 29 above. Neither has three in line, so both go and their six tiles
// become idle. With -1 there is no pair to move back.
TEST(SwapTest, classicLineTestWithoutLinesUndoesTheMoveAndDropsEveryGroup) {
    TestBoard board(Swap::MODE_CLASSIC, kGroups);
    ASSERT_TRUE(board->allowClick(26));
    ASSERT_TRUE(board->allowClick(21));
    EXPECT_FALSE(board->swapAllowExchange(-1, -1));
    EXPECT_TRUE(board->getDieTiles().empty());
    for (int cell : {26, 34, 35, 20, 21, 29}) EXPECT_EQ(board.state(cell), MyTile::STATE_IDLE) << cell;
}

// A group that absorbed nothing gets its time from its size: 1.2 s for three tiles, 0.1 s more for
// each further one, and 1.6 s from seven upwards. The cells are simply numbered from 0; their
// kinds do not match, as only the length of the list counts.
TEST(SwapTest, deleteSameDieTimesANewGroupBySize) {
    struct Case {
        int size;
        float shaking;
    };
    const Case cases[] = {{3, 1.2f}, {4, 1.3f}, {5, 1.4f}, {6, 1.5f}, {7, 1.6f}, {9, 1.6f}, {20, 1.6f}};
    for (const Case& c : cases) {
        TestBoard board(Swap::MODE_RIPPLES, kQuiet);
        std::vector<int> cells;
        for (int i = 0; i < c.size; ++i) cells.push_back(i);
        board->getDieTiles().emplace_back(makeGroup(0, cells));
        board->deleteSameDie(0);
        DieTiles* group = board->getDieTiles()[0];
        EXPECT_TRUE(group->getIsNew());
        EXPECT_NEAR(group->getShakingTime(), c.shaking, 1e-5) << "size " << c.size;
    }
}

TEST(SwapTest, deleteSameDieRoundsUpWhatAnAbsorbedGroupHadLeft) {
    struct Case {
        float left;
        float shaking;
    };
    const Case cases[] = {{0.4f, 1.0f},  {0.99f, 1.0f}, {1.0f, 1.3f}, {1.1f, 1.3f},
                          {1.45f, 1.6f}, {1.6f, 1.6f},  {2.0f, 2.0f}, {2.5f, 2.5f}};
    for (const Case& c : cases) {
        TestBoard board(Swap::MODE_RIPPLES, kQuiet);
        DieTiles* pending = makeGroup(12, {12, 13, 14});
        pending->setShakingTime(c.left);  // has not started shaking: no time has run
        board->getDieTiles().emplace_back(pending);
        board->getDieTiles().emplace_back(makeGroup(20, {20, 12, 13, 14}));
        board->deleteSameDie(20);
        ASSERT_EQ(board.groupIds(), (std::vector<int>{20})) << "the pending group is taken in";
        DieTiles* merged = board->getDieTiles()[0];
        EXPECT_FALSE(merged->getIsNew());
        EXPECT_NEAR(merged->getShakingTime(), c.shaking, 1e-5) << "left " << c.left;
        // The new group already held 12, 13 and 14, so taking in the pending group must not list
        // them twice.
        EXPECT_EQ(merged->getTilesI(), (std::vector<int>{20, 12, 13, 14}));
    }
}

TEST(SwapTest, deleteSameDieAbsorbsOnlyGroupsWhoseAnchorItHolds) {
    TestBoard board(Swap::MODE_RIPPLES, kQuiet);
    board->getDieTiles().emplace_back(makeGroup(12, {12, 13, 14}));
    board->getDieTiles().emplace_back(makeGroup(40, {40, 41, 42}));
    // Sharing tiles is not enough to merge. This group holds 13 and 14 but not 12, so the group
    // anchored at 12 stays, and the third one still counts as new.
    board->getDieTiles().emplace_back(makeGroup(20, {20, 13, 14}));  // 12's tiles, not its anchor
    board->deleteSameDie(20);
    EXPECT_EQ(board.groupIds(), (std::vector<int>{12, 40, 20}));
    EXPECT_TRUE(board->getDieTiles()[2]->getIsNew());
}

TEST(SwapTest, deleteSameDieInLineModeMergesWithoutRetiming) {
    TestBoard board(Swap::MODE_LINE, kQuiet);
    DieTiles* pending = makeGroup(12, {12, 13, 14});
    // With 0.3 s left, the rounding used in ripples would give 1.0 s. The default time at the end
    // shows that line mode skips the timing step although it still merges and clears the new flag.
    pending->setShakingTime(0.3f);
    board->getDieTiles().emplace_back(pending);
    board->getDieTiles().emplace_back(makeGroup(20, {20, 12}));
    board->deleteSameDie(20);
    ASSERT_EQ(board.groupIds(), (std::vector<int>{20}));
    EXPECT_FALSE(board->getDieTiles()[0]->getIsNew());
    EXPECT_FLOAT_EQ(board->getDieTiles()[0]->getShakingTime(), DieTiles::DEFAULT_SHAKING_TIME);
}

TEST(SwapTest, deleteSameDieTakesTheLatestGroupWithTheId) {
    TestBoard board(Swap::MODE_RIPPLES, kQuiet);
    board->getDieTiles().emplace_back(makeGroup(5, {5, 6, 7}));
    board->getDieTiles().emplace_back(makeGroup(5, {5, 6, 7, 13}));
    board->deleteSameDie(5);
    EXPECT_FLOAT_EQ(board->getDieTiles()[0]->getShakingTime(), DieTiles::DEFAULT_SHAKING_TIME);
    EXPECT_NEAR(board->getDieTiles()[1]->getShakingTime(), 1.3f, 1e-5);
}

// The id must match a listed group. Cell 9 anchors none, so the call reports the problem and
// returns before any time is set.
TEST(SwapTest, deleteSameDieWithoutSuchGroupLogsAndChangesNothing) {
    TestBoard board(Swap::MODE_RIPPLES, kQuiet);
    board->getDieTiles().emplace_back(makeGroup(5, {5, 6, 7}));
    fw::LogCapture capture;
    board->deleteSameDie(9);
    EXPECT_TRUE(capture.contains("程序出错！位于：Swap.deleteSameDie:处。")) << capture.text();
    EXPECT_EQ(board.groupIds(), (std::vector<int>{5}));
    EXPECT_FLOAT_EQ(board->getDieTiles()[0]->getShakingTime(), DieTiles::DEFAULT_SHAKING_TIME);
}

// The row is the bottom row of the board, not the bomb's own row: a bomb at 21 leaves 20 and 22
// alone. Its column is 21 mod 8 = 5, and cell 5 lies in both lines but is listed once, so a blast
// has 8 + 7 = 15 cells, in ascending order.
TEST(SwapTest, bombBlastCoversBottomRowAndColumn) {
    struct Case {
        int cell;
        std::vector<int> cells;
    };
    const Case cases[] = {
        {21, {0, 1, 2, 3, 4, 5, 6, 7, 13, 21, 29, 37, 45, 53, 61}},
        {3, {0, 1, 2, 3, 4, 5, 6, 7, 11, 19, 27, 35, 43, 51, 59}},
        {63, {0, 1, 2, 3, 4, 5, 6, 7, 15, 23, 31, 39, 47, 55, 63}},
    };
    for (const Case& c : cases) {
        // On a board of idle tiles both settings give the same cells. They part only when some
        // tiles are busy, which the next test sets up.
        for (bool all : {true, false}) {
            TestBoard board(Swap::MODE_CLICK, kQuiet);
            board->setTile(c.cell, MyTile::tileWithName("bomb"));
            fw::LogCapture capture;
            board->addLinkBombTo(c.cell, all);
            // Matches the text up to the line number but not the number itself, so edits that
            // shift lines in the source do not fail the test.
            EXPECT_TRUE(capture.contains("file: Swap.cpp line: ")) << capture.text();
            ASSERT_EQ(board.groupIds(), (std::vector<int>{c.cell}));
            DieTiles* blast = board->getDieTiles()[0];
            EXPECT_EQ(blast->getColor(), MyTile::BOMB_COLOR);
            EXPECT_EQ(blast->getTilesI(), c.cells) << "bomb " << c.cell << " all " << all;
            for (int cell : c.cells) EXPECT_EQ(board.state(cell), MyTile::STATE_MARKED);
        }
    }
}

// Starts from the 15 cells of a full blast at 21. The dying 5, the moving 6, the falling 45 and
// the marked 53 drop out. 29 is marked as well but belongs to a pending group, so that group is
// taken in whole and adds 30 and 31: 15 - 4 + 2 = 13 cells.
TEST(SwapTest, partialBombBlastSkipsBusyTilesAndTakesInPendingGroups) {
    TestBoard board(Swap::MODE_CLASSIC, kQuiet);
    board->setTile(21, MyTile::tileWithName("bomb"));
    board.tile(5)->setState(MyTile::STATE_DYING);
    board.tile(6)->setState(MyTile::STATE_MOVING);
    board.tile(45)->setState(MyTile::STATE_FALLING);
    board.tile(53)->setState(MyTile::STATE_MARKED);  // the selection: in no group
    DieTiles* pending = makeGroup(29, {29, 30, 31});
    board->getDieTiles().emplace_back(pending);
    for (int cell : {29, 30, 31}) board.tile(cell)->setState(MyTile::STATE_MARKED);

    board->addLinkBombTo(21, false);
    ASSERT_EQ(board.groupIds(), (std::vector<int>{21})) << "the pending group went into the blast";
    EXPECT_EQ(board->getDieTiles()[0]->getTilesI(),
              (std::vector<int>{0, 1, 2, 3, 4, 7, 13, 21, 29, 30, 31, 37, 61}));
    EXPECT_EQ(board.state(5), MyTile::STATE_DYING);
    EXPECT_EQ(board.state(45), MyTile::STATE_FALLING);

    TestBoard everything(Swap::MODE_CLICK, kQuiet);
    everything->setTile(21, MyTile::tileWithName("bomb"));
    everything.tile(5)->setState(MyTile::STATE_DYING);
    everything->addLinkBombTo(21, true);
    EXPECT_EQ(everything->getDieTiles()[0]->getTilesI().size(), 15u) << "all = true takes every cell";
    // With all = true the state of a tile is overwritten, so the dying tile at 5 is marked like
    // the rest.
    EXPECT_EQ(everything.state(5), MyTile::STATE_MARKED);
}

// Collects by colour and returns the lowest matching cell, which becomes the id. Only falling
// tiles are passed over: 35 is left out, while the dying 34 is taken, although a click would
// refuse it. No tile is marked, so a caller that needs marks has to set them.
TEST(SwapTest, createDieWithGathersOneColourExceptFallingTiles) {
    TestBoard board(Swap::MODE_CLICK, kGroups);
    int fish = MyTile::getColor("fish");
    board.tile(35)->setState(MyTile::STATE_FALLING);
    board.tile(34)->setState(MyTile::STATE_DYING);
    EXPECT_EQ(board->createDieWith(fish), 26);
    ASSERT_EQ(board.groupIds(), (std::vector<int>{26}));
    EXPECT_EQ(board->getDieTiles()[0]->getTilesI(), (std::vector<int>{26, 34}));
    EXPECT_EQ(board->getDieTiles()[0]->getColor(), fish);
    EXPECT_EQ(board.state(26), MyTile::STATE_IDLE) << "states are not changed";
    EXPECT_EQ(board.state(34), MyTile::STATE_DYING);

    // -1 tells the caller that no tile of that colour was found. The list of groups must stay as
    // it was, without an empty group added.
    EXPECT_EQ(board->createDieWith(MyTile::getColor("shrimp")), -1);
    EXPECT_EQ(board.groupIds(), (std::vector<int>{26})) << "no group for an absent colour";
}

TEST(SwapTest, destroyedBoardLogsAndDetachesItsTiles) {
    fw::RefPtr<fw::Node> parent = fw::Node::create();
    fw::RefPtr<MyTile> kept;
    // Declared outside the inner block, so it is still recording when the board is destroyed at
    // the closing brace.
    fw::LogCapture capture;
    char line[64];
    {
        TestBoard board(Swap::MODE_CLICK, kQuiet);
        // This reference keeps the tile alive past its board, so its parent can be examined
        // afterwards. Without it the last checks could read a released object.
        kept = board.tile(0);
        parent->addChild(kept);
        // The expected text contains the board's address, so it is composed while the board still
        // exists.
        std::snprintf(line, sizeof line, "dealloc swap: %p.", static_cast<void*>(board.get()));
    }
    EXPECT_TRUE(capture.contains(line)) << capture.text();
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// Cell numbers that follow each other are not neighbours across a row end: 7 has no right
// neighbour 8, and 8 has no left neighbour 7. The order here is right, left, above, below, while
// groups grow with below before above, so the two lists cannot stand in for each other.
TEST(SwapTest, neighbourListsFollowTheBoardEdges) {
    struct Case {
        int cell;
        std::vector<int> linked;  // right, left, above, below
    };
    const Case cases[] = {
        {0, {1, 8}}, {7, {6, 15}}, {8, {9, 16, 0}}, {27, {28, 26, 35, 19}}, {56, {57, 48}}, {63, {62, 55}},
    };
    for (const Case& c : cases) {
        // The 99 in front shows that neighbours are appended and earlier content is kept. The
        // donor count relies on this when it adds a second set to a list that is already filled.
        std::vector<int> list{99};
        addIndexsLinked(c.cell, list);
        std::vector<int> expected{99};
        expected.insert(expected.end(), c.linked.begin(), c.linked.end());
        EXPECT_EQ(list, expected) << "cell " << c.cell;
    }
    fw::RefPtr<DieTiles> group = makeGroup(3, {3, 11, 19});
    EXPECT_TRUE(indexInDieTiles(11, group));
    EXPECT_FALSE(indexInDieTiles(4, group));
    EXPECT_FALSE(indexInDieTiles(3, nullptr));
}

namespace {

// Five kinds laid out so that no cell can take a neighbour's kind and complete a group: any two
// cells at most two steps apart differ (kind = (column + 2 × row) mod 5).
const Picture kNoDonor = {
    "TFJHSTFJ",  //
    "HSTFJHST",  //
    "FJHSTFJH",  //
    "STFJHSTF",  //
    "JHSTFJHS",  //
    "TFJHSTFJ",  //
    "HSTFJHST",  //
    "FJHSTFJH",  //
};

// A pair of crabs at 10 and 11 on the no-donor board: only their free neighbours can be recoloured.
Picture crabPair() {
    Picture picture = kNoDonor;
    static std::string row1;
    row1 = picture[6];
    row1[2] = 'R';
    row1[3] = 'R';
    picture[6] = row1.c_str();
    return picture;
}

// Takes a snapshot of object addresses. Recolouring puts a new tile in the cell, so a changed
// pointer marks the cell even when the new kind equals the old one. Use the pointers for
// comparison only, as the board may have released the old tiles.
std::vector<MyTile*> tileObjects(const TestBoard& board) {
    std::vector<MyTile*> tiles;
    for (int cell = 0; cell < 64; ++cell) tiles.push_back(board.tile(cell));
    return tiles;
}

}  // namespace

// The caller fills the list with the cell's neighbours apart from the donor; the method appends
// the donor's neighbours and counts those of the donor's kind. Three matches mean that a
// recoloured 27 would connect with its donor and three more. In the second call 29 is the cell
// itself, so although it is a fish it is not counted.
TEST(SwapTest, countSameColorAndLinkedWithCountsTheDonorsKindAroundBoth) {
    // Recolouring 27 with the fish at 28: 29 (beside the donor) and 35 (beside 27) are fish too.
    const Picture picture = {
        "12121212", "3L3L3L3L", "12121212", "3L3F3L3L", "12FJFF12", "3L3L3L3L", "12121212", "3L3L3L3L",
    };
    TestBoard board(Swap::MODE_CLICK, picture);
    std::vector<int> list{26, 35, 19};
    EXPECT_EQ(board->countSameColorAndLinkedWith(28, 27, list), 3) << "26, 35 and 29";
    EXPECT_EQ(list, (std::vector<int>{26, 35, 19, 29, 27, 36, 20})) << "the donor's neighbours are appended";
    std::vector<int> none;
    EXPECT_EQ(board->countSameColorAndLinkedWith(28, 29, none), 0) << "the cell itself does not count";
}

// A cell qualifies when one neighbour's kind would give it a group of three. Recolouring 9 from 10
// joins it to the crabs at 10 and 11; 2 and 18 touch 10, while 3, 12 and 19 touch 11. The crabs
// themselves gain nothing, and 1 and 27 have no crab beside them.
TEST(SwapTest, getIndexColorFindsADonorThatCompletesAGroup) {
    struct Case {
        int cell;
        std::set<int> donors;  // empty: none
    };
    const Case cases[] = {
        {9, {10}}, {12, {11}}, {2, {10}}, {3, {11}}, {18, {10}}, {19, {11}}, {10, {}}, {11, {}}, {1, {}}, {27, {}},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            fw::seedRandom(seed);
            TestBoard board(Swap::MODE_CLICK, crabPair());
            int donor = board->getIndexColor(c.cell);
            if (c.donors.empty()) {
                EXPECT_EQ(donor, -1) << "cell " << c.cell;
            } else {
                EXPECT_EQ(c.donors.count(donor), 1u) << "cell " << c.cell << " donor " << donor;
            }
        }
    }
}

TEST(SwapTest, getIndexWillChangeColorSearchesOnlyTheFirstCells) {
    const std::set<int> recolourable = {2, 3, 9, 12, 18, 19};
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        fw::seedRandom(seed);
        TestBoard board(Swap::MODE_CLICK, crabPair());
        int donor = -7;
        // The second argument limits the search to cells below it. All six candidates lie below
        // 32, so each seed must find one; with a limit of 2 only cells 0 and 1 remain, and neither
        // works.
        int cell = board->getIndexWillChangeColor(&donor, 32);
        ASSERT_EQ(recolourable.count(cell), 1u) << "cell " << cell;
        EXPECT_TRUE(MyTile::isLink(cell, donor)) << cell << " " << donor;
        EXPECT_EQ(board.tile(donor)->getName(), "crab");
        seen.insert(cell);

        // -7 is no valid result, so finding it again shows that the output is not written on
        // failure. Callers must test the returned cell before using the donor.
        donor = -7;
        EXPECT_EQ(board->getIndexWillChangeColor(&donor, 2), -1) << "cells 0 and 1 cannot be recoloured";
        EXPECT_EQ(donor, -7) << "no donor is reported when there is none";
    }
    EXPECT_EQ(seen, recolourable) << "every candidate is reachable";

    TestBoard board(Swap::MODE_CLICK, kNoDonor);
    int donor = -7;
    EXPECT_EQ(board->getIndexWillChangeColor(&donor, 64), -1);
}

// Exactly one tile object is replaced when a donor exists, and the new tile is idle so that the
// following click can group it. The cell stays below 32 although 64 is passed in. The three tiles
// of the group are the new crab and the pair at 10 and 11.
TEST(SwapTest, changeOneTileColorCompletesAGroupInTheLowerHalf) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        fw::seedRandom(seed);
        TestBoard board(Swap::MODE_CLICK, crabPair());
        std::vector<MyTile*> before = tileObjects(board);
        board->changeOneTileColor(nullptr, 64);
        std::vector<int> changed;
        for (int cell = 0; cell < 64; ++cell) {
            if (board.tile(cell) != before[cell]) changed.push_back(cell);
        }
        ASSERT_EQ(changed.size(), 1u) << "seed " << seed << "\n" << board.picture();
        int cell = changed[0];
        EXPECT_LT(cell, 32);
        EXPECT_EQ(board.tile(cell)->getName(), "crab");
        EXPECT_EQ(board.state(cell), MyTile::STATE_IDLE);
        EXPECT_TRUE(board->allowClick(cell)) << "seed " << seed << "\n" << board.picture();
        EXPECT_EQ(board->getDieTiles()[0]->getTilesI().size(), 3u);
    }
}

// No cell on this board has a suitable donor, so three cells are recoloured together to a kind
// that is in play. All three objects are replaced, which the pointer comparison notices even where
// a cell already had the chosen kind. The group found by the click may exceed three when a
// neighbour has that kind as well.
TEST(SwapTest, changeOneTileColorFallsBackToRecolouringAGroupOfThree) {
    std::set<int> centres;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        fw::seedRandom(seed);
        TestBoard board(Swap::MODE_CLICK, kNoDonor);
        std::vector<MyTile*> before = tileObjects(board);
        board->changeOneTileColor(nullptr, 64);
        std::vector<int> changed;
        for (int cell = 0; cell < 64; ++cell) {
            if (board.tile(cell) != before[cell]) changed.push_back(cell);
        }
        ASSERT_EQ(changed.size(), 3u) << "seed " << seed << "\n" << board.picture();
        const std::string& kind = board.tile(changed[0])->getName();
        EXPECT_NE(kind, "bomb");
        const auto& shown = MyTile::getTilesTotleShow();
        EXPECT_NE(std::find(shown.begin(), shown.end(), kind), shown.end()) << kind << " is in play";
        for (int cell : changed) EXPECT_EQ(board.tile(cell)->getName(), kind);
        // One of the three touches the other two: the centre, always in the lower half.
        int centre = -1;
        for (int cell : changed) {
            int links = 0;
            // Each cell is also paired with itself, so this works only while `isLink(x, x)` is
            // false. The centre then has two links and each end has one, as two neighbours of the
            // same cell do not touch each other.
            for (int other : changed) links += MyTile::isLink(cell, other) ? 1 : 0;
            if (links == 2) centre = cell;
        }
        ASSERT_NE(centre, -1) << drawCells(changed);
        EXPECT_LT(centre, 32);
        centres.insert(centre);
        EXPECT_TRUE(board->allowClick(centre)) << "seed " << seed << "\n" << board.picture();
        EXPECT_GE(board->getDieTiles()[0]->getTilesI().size(), 3u);
    }
    EXPECT_GT(centres.size(), 10u) << "the centre is chosen at random";
}

TEST(SwapTest, recolouringIsExactForASeed) {
    // Covers the whole chain in one run: filling a random board and five recolourings that build
    // on each other. One draw taken from outside the seeded stream would make the two runs with
    // seed 17 differ.
    auto recolour = [](uint32_t seed) {
        fw::seedRandom(seed);
        TestBoard board(Swap::MODE_CLICK);
        for (int i = 0; i < 5; ++i) board->changeOneTileColor(nullptr, 64);
        return board.picture();
    };
    EXPECT_EQ(recolour(17), recolour(17));
    EXPECT_NE(recolour(17), recolour(18));
}

TEST(SwapTest, groupRecolourCellsAreACentreAndTwoOfItsNeighbours) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        fw::seedRandom(seed);
        // The 42 must be gone afterwards, so this function replaces the content of the list
        // instead of adding to it. A leftover could not pass for a result, since the neighbours of
        // 42 are 34, 41, 43 and 50, none of them below 32.
        std::vector<int> cells{42};
        getIndexsForGroupWillChangeColor(32, cells, Swap::MODE_CLICK);
        ASSERT_EQ(cells.size(), 3u);
        // The centre comes last, after its two neighbours. Only the centre is limited to cells
        // below 32: for a centre at 24 or higher, the cell above it lies in the upper half.
        int centre = cells[2];
        EXPECT_GE(centre, 0);
        EXPECT_LT(centre, 32);
        EXPECT_TRUE(MyTile::isLink(centre, cells[0])) << centre << " " << cells[0];
        EXPECT_TRUE(MyTile::isLink(centre, cells[1])) << centre << " " << cells[1];
        EXPECT_NE(cells[0], cells[1]);
    }
}

namespace {

// A running scene for groups whose removal sequence really runs.
struct ShakingSwapTest : ::testing::Test {
    fw::Scene* scene = nullptr;
    void SetUp() override {
        // Ends whatever run an earlier test left in the shared director, so each test begins with
        // its own scene and no foreign actions.
        fw::Director::getInstance().end();
        scene = fw::Scene::create();
        fw::Director::getInstance().runWithScene(scene);
        step(1);
    }
    void TearDown() override {
        fw::Director::getInstance().end();
        fw::AutoreleasePool::getInstance().clear();
    }
    // Advances time by hand in fixed steps, so 60 frames are one second whatever the speed of the
    // machine.
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) fw::Director::getInstance().step(1.0f / 60.0f);
    }
    // Starts the group's removal as the scene does: its wait, then the removal call, on a sprite.
    void startShaking(DieTiles* group, int* removals) {
        fw::Node* sprite = fw::Node::create();
        scene->addChild(sprite);
        // The group must hold the very sequence that runs, because merging reads the elapsed time
        // from it and stops it. `removals` is captured as a pointer, so the counter has to live as
        // long as the sequence can still fire.
        group->setSeq(fw::Sequence::create(group->getWait(), fw::CallFunc::create([removals] { ++*removals; })));
        sprite->runAction(group->getSeq());
    }
};

}  // namespace

TEST_F(ShakingSwapTest, absorbingAShakingGroupCountsTheTimeItHasShaken) {
    struct Case {
        int shakenFrames;  // of 1/60 s, out of the pending group's 2.5 s
        float shaking;
    };
    // Elapsed time is taken from 2.5 s before rounding: 60 frames leave 1.5 s and give 1.6, 30
    // leave 2.0 s, which is kept, 120 leave 0.5 s and give 1.0, and 84 leave 1.1 s and give 1.3.
    const Case cases[] = {{60, 1.6f}, {30, 2.0f}, {120, 1.0f}, {84, 1.3f}};
    for (const Case& c : cases) {
        TestBoard board(Swap::MODE_RIPPLES, kQuiet);
        DieTiles* pending = makeGroup(12, {12, 13, 14});
        board->getDieTiles().emplace_back(pending);
        int removals = 0;
        startShaking(pending, &removals);
        step(c.shakenFrames);
        board->getDieTiles().emplace_back(makeGroup(20, {20, 12, 13, 14}));
        board->deleteSameDie(20);
        ASSERT_EQ(board.groupIds(), (std::vector<int>{20}));
        // The tolerance is slightly more than one frame of about 0.017 s. It matters for the
        // 30-frame case, where the time left is passed on unrounded and a difference of one frame
        // would show.
        EXPECT_NEAR(board->getDieTiles()[0]->getShakingTime(), c.shaking, 0.02f) << c.shakenFrames << " frames";
        // Four seconds is well beyond the 2.5 s wait, so a sequence that was still running would
        // have raised the counter by now.
        step(240);
        EXPECT_EQ(removals, 0) << "the absorbed group's own removal was stopped";
    }
}

TEST_F(ShakingSwapTest, absorbingAGroupThatHasNotStartedShakingTouchesNoSequence) {
    // A classic group waiting for the slide, or a jumple group waiting for the jump: no sequence.
    TestBoard board(Swap::MODE_CLASSIC, kQuiet);
    DieTiles* waiting = makeGroup(12, {12, 13, 14});
    board->getDieTiles().emplace_back(waiting);
    // States the precondition: merging has to cope with a group whose sequence is null and count
    // its elapsed time as zero. The full 2.5 s is above 1.6 and so passes through unrounded; the
    // cleared new flag is what shows that a merge took place.
    ASSERT_EQ(waiting->getSeq(), nullptr);
    board->getDieTiles().emplace_back(makeGroup(20, {20, 12}));
    board->deleteSameDie(20);
    ASSERT_EQ(board.groupIds(), (std::vector<int>{20}));
    EXPECT_FALSE(board->getDieTiles()[0]->getIsNew());
    EXPECT_FLOAT_EQ(board->getDieTiles()[0]->getShakingTime(), DieTiles::DEFAULT_SHAKING_TIME)
        << "none of its 2.5 s has run";

    // One whose sequence exists but was never run has not run either.
    TestBoard other(Swap::MODE_RIPPLES, kQuiet);
    DieTiles* built = makeGroup(12, {12, 13, 14});
    built->setShakingTime(1.1f);
    built->setSeq(fw::Sequence::create(built->getWait(), fw::CallFunc::create([] {})));
    other->getDieTiles().emplace_back(built);
    other->getDieTiles().emplace_back(makeGroup(20, {20, 12}));
    other->deleteSameDie(20);
    // The sequence was built but not run, so the full 1.1 s is still left and becomes 1.3. Were it
    // treated as finished, the result would be 1.0.
    EXPECT_NEAR(other->getDieTiles()[0]->getShakingTime(), 1.3f, 1e-5);
}
