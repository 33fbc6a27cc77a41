/*
 * Searches boards for a move with findMove and checks the answer, the hint markers and the board
 * that is left behind. Most boards start from a diagonal picture with no group and no straight
 * line, into which a few fish are painted so that the expected move is known. findMove(false) only
 * answers, while findMove(true) also puts up the hint; both leave their result in getLastMove.
 * BoardState is compared before and after a search to show that nothing moved. Tests that play
 * several modes end the Director after each round, so the next play starts anew.
 */
#include "PlayTestSupport.h"

#include "actions/Actions.h"

namespace {

// Everything about the board a finder could disturb.
struct BoardState {
    // Tiles and groups are compared by address, so two tiles of one colour that change places
    // still count as a difference.
    std::vector<MyTile*> tiles;
    std::vector<int> states;
    std::vector<DieTiles*> groups;
    std::vector<std::vector<int>> groupCells;
    // Compared exactly, which works because no frame runs between the two snapshots; a single step
    // could change the shaking time and fail the comparison.
    std::vector<float> shaking;
    int selected = -1;

    explicit BoardState(Swap* swap) {
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            tiles.push_back(swap->getTile(cell));
            states.push_back(swap->getTile(cell)->getState());
        }
        for (const fw::RefPtr<DieTiles>& group : swap->getDieTiles()) {
            groups.push_back(group.get());
            groupCells.push_back(group->getTilesI());
            shaking.push_back(group->getShakingTime());
        }
        selected = swap->getFirstTouchedIndex();
    }
    bool operator==(const BoardState& o) const {
        return tiles == o.tiles && states == o.states && groups == o.groups && groupCells == o.groupCells &&
               shaking == o.shaking && selected == o.selected;
    }
};

class FinderTest : public playtest::PlayTest {
protected:
    // A board in the middle of play: a group waiting with its removal running, a tile falling, one
    // moving, one selected.
    fw::RefPtr<DieTiles> busyBoard() {
        // Cells count row by row from the bottom, eight to a row, so 9 and 10 are neighbours and
        // 17 lies directly above 9. The cells 40, 44 and 30 used further down are outside the
        // group, so each special state has a tile of its own.
        Swap* swap = game->getSwap();
        fw::RefPtr<DieTiles> group(DieTiles::create());
        group->initWith(9);
        group->setColor(swap->getTile(9)->getColor());
        for (int cell : {9, 10, 17}) {
            group->addTileI(cell);
            swap->getTile(cell)->setState(MyTile::STATE_MARKED);
        }
        group->setShakingTime(1.3f);
        // The same sequence is held by the group and run on the sprite of cell 9, so a finder that
        // stops it can be noticed from either side. No time is stepped while the finders run, so
        // the 5 s delay cannot end by itself.
        fw::Action* seq = fw::Sequence::create(fw::DelayTime::create(5.0f), fw::CallFunc::create([] {}));
        group->setSeq(seq);
        inspect(game).cellSprite(9)->runAction(seq);
        swap->getDieTiles().push_back(group);
        swap->getTile(40)->setState(MyTile::STATE_FALLING);
        swap->getTile(44)->setState(MyTile::STATE_MOVING);
        inspect(game).select(30);
        return group;
    }
};

}  // namespace

TEST_F(FinderTest, everyFinderLeavesTheBoardExactlyAsItFoundIt) {
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        play(mode);
        fw::RefPtr<DieTiles> group = busyBoard();
        const BoardState before(game->getSwap());
        // The last search runs after a hint has been shown, so it also covers a board that already
        // carries markers.
        for (bool show : {false, true, false}) {
            // A new capture for each search ties a logged message to the search that caused it.
            fw::LogCapture log;
            game->findMove(show);
            EXPECT_TRUE(BoardState(game->getSwap()) == before) << (show ? "shown" : "asked") << "\n"
                                                               << board();
            // This text is logged for a cell outside the board, so its absence means that no
            // neighbour beyond an edge was asked for.
            EXPECT_EQ(log.text().find("not in(0-63)"), std::string::npos) << log.text();
        }
        EXPECT_FALSE(group->getSeq()->isDone()) << "the waiting group's removal still runs";
        EXPECT_GT(inspect(game).cellSprite(9)->getNumberOfRunningActions(), 0);
        fw::Director::getInstance().end();
    }
}

TEST_F(FinderTest, aDeadClassicBoardIsSearchedWithoutReachingAboveTheTopRow) {
    play(Swap::MODE_CLASSIC, playtest::kDiagonals);
    for (int i = 0; i < 20; ++i) {
        fw::LogCapture log;
        // With no move to find, the search cannot stop early and also reaches the top row, cells
        // 56 to 63, where a partner one row up would be 64 to 71.
        EXPECT_FALSE(game->findMove(false));
        EXPECT_EQ(log.text(), "") << "every partner asked for is on the board";
    }
}

TEST_F(FinderTest, eachFinderFindsTheOneMoveOfItsBoard) {
    struct Case {
        int mode;
        std::vector<int> fish;  // cells painted as fish on the dead diagonal board
        std::vector<int> jelly;
        std::vector<int> move;  // the cells of the move found, in any order
    };
    // In the click case the fish in 0, 1 and 2 already form a group. In the classic case fish lie
    // in 0 and 1, and a third in 10 sits right above 2: exchanging 2 and 10 brings it down and
    // completes the row 0, 1, 2.
    const Case cases[] = {
        {Swap::MODE_CLICK, {0, 1, 2}, {}, {0}},
        {Swap::MODE_CLASSIC, {0, 1, 10}, {}, {2, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        std::vector<std::string> a, b;
        play(c.mode, playtest::with(playtest::with(playtest::kDiagonals, c.fish, 'F', a), c.jelly, 'J', b));
        // Clears the list first, so the hint cells read below can only come from this search.
        inspect(game).forgetHintTiles();
        ASSERT_TRUE(game->findMove(true));
        std::vector<int> found = {game->getLastMove().a};
        // A negative b means that the move has one cell only, as a click does.
        if (game->getLastMove().b >= 0) found.push_back(game->getLastMove().b);
        // A click takes the whole group, so the hint has to cover all three fish, whichever of
        // them the move names.
        if (c.mode == Swap::MODE_CLICK) {
            EXPECT_EQ(board_picture::sorted(inspect(game).hintTiles()), (std::vector<int>{0, 1, 2}));
        } else {
            EXPECT_EQ(board_picture::sorted(found), c.move);
            EXPECT_EQ(board_picture::sorted(inspect(game).hintTiles()), c.move);
        }
        // Exactly one child: none would mean a missing marker, two a marker put up twice.
        for (int cell : inspect(game).hintTiles()) {
            EXPECT_EQ(inspect(game).cellSprite(cell)->getChildrenCount(), 1u) << "a marker on cell " << cell;
        }
        fw::Director::getInstance().end();
    }
}

TEST_F(FinderTest, theLineFinderTurnsTheLineAndMarksWhereTheTileGoes) {
    // Two fish in the bottom row and one in the row above: turning that row brings it over them.
    std::vector<std::string> a;
    // Cell 12 is the fifth of the second row. Turning that row two cells one way, or six the
    // other, brings its fish to 10, above the one in 2.
    play(Swap::MODE_LINE, playtest::with(playtest::kDiagonals, {1, 2, 12}, 'F', a));
    ASSERT_TRUE(game->findMove(true));
    const InGame::HintMove move = game->getLastMove();
    // A row of eight is back where it began after eight steps, so a useful turn is 1 to 7 steps.
    EXPECT_GE(move.steps, 1);
    EXPECT_LE(move.steps, 7);
    fw::Node* moving = game->getBm()->getChildByTag(InGame::kLineHintTagA);
    fw::Node* still = game->getBm()->getChildByTag(InGame::kLineHintTagB);
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getColor(), fw::Color3B(255, 0, 0));
    // The moving marker starts on b, where the tile is now, and has to reach a, where the turn
    // takes it, within the 1.05 s stepped below.
    EXPECT_EQ(moving->getPosition(), inspect(game).cellSprite(move.b)->getPosition());
    step(1.05f);
    EXPECT_TRUE(moving->getPosition().fuzzyEquals(inspect(game).cellSprite(move.a)->getPosition(), 0.01f));
    EXPECT_TRUE(inspect(game).hintTiles().empty()) << "the line finder leaves the hint list alone";
}

TEST_F(FinderTest, ripplesAskedWithoutShowingSearchesInCellOrder) {
    std::vector<std::string> a;
    play(Swap::MODE_RIPPLES, playtest::with(playtest::kDiagonals, {0, 1, 40, 50, 51}, 'F', a));
    ASSERT_TRUE(game->findMove(false));
    const InGame::HintMove first = game->getLastMove();
    // Nothing on the board changes between these searches, so a fixed order must give the same
    // pair each time; a random starting cell would show up as another a or b.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(game->findMove(false));
        EXPECT_EQ(game->getLastMove().a, first.a);
        EXPECT_EQ(game->getLastMove().b, first.b);
    }
    EXPECT_EQ(first.a, 0) << "cell 0 with a fish from elsewhere completes a group";
}

TEST_F(FinderTest, theDeadBoardCheckRecoloursClickAndShufflesTheOthers) {
    // The diagonal board has no group (click) and no straight line (classic) anywhere.
    for (int mode : {Swap::MODE_CLICK, Swap::MODE_CLASSIC}) {
        SCOPED_TRACE(mode);
        play(mode, playtest::kDiagonals);
        ASSERT_FALSE(game->findMove(false));
        // Keeps the tile in each cell by address, so a single tile in another cell is enough to
        // make the two lists differ.
        std::vector<MyTile*> before;
        for (int cell = 0; cell < InGame::kCellCount; ++cell)
            before.push_back(game->getSwap()->getTile(cell));
        step(1.2f);  // the board has rested for a second
        std::vector<MyTile*> after;
        for (int cell = 0; cell < InGame::kCellCount; ++cell) after.push_back(game->getSwap()->getTile(cell));
        // New colours can leave the tiles where they are, so comparing addresses would prove
        // nothing here; what counts is that a move now exists.
        if (mode == Swap::MODE_CLICK) {
            EXPECT_TRUE(game->findMove(false)) << "click is recoloured into a group\n" << board();
        } else {
            EXPECT_NE(after, before) << "the others are shuffled";
        }
        fw::Director::getInstance().end();
    }
}

TEST_F(FinderTest, ripplesNeverHintsAnExchangeOfTwoTilesOfOneKind) {
    // Three fish standing in a row (a refill can leave that in ripples): exchanging two of them
    // changes nothing and is refused by the move rule, so it is no hint.
    std::vector<std::string> a;
    play(Swap::MODE_RIPPLES, playtest::with(playtest::kDiagonals, {0, 1, 2}, 'F', a));
    // Both ways of asking are tried, and the move is read right after each search because
    // getLastMove holds the latest result.
    for (bool show : {false, true}) {
        ASSERT_TRUE(game->findMove(show));
        const InGame::HintMove move = game->getLastMove();
        EXPECT_NE(game->getSwap()->getTile(move.a)->getColor(), game->getSwap()->getTile(move.b)->getColor())
            << move.a << " and " << move.b;
    }
}
