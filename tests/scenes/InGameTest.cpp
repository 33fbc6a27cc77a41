// The gameplay scene driven headless: touches through the touch dispatcher, time by fixed steps,
// boards painted from pictures. Each test looks at the board model and at the sprites.
#include "SceneTestSupport.h"

#include "../game/BoardPicture.h"

#include "DieTiles.h"
#include "ExchangeFail.h"
#include "InGame.h"
#include "LocalLists.h"
#include "MyTile.h"
#include "StartGame.h"
#include "Swap.h"
#include "Task.h"

#include "core/RefPtr.h"
#include "core/TransitionFade.h"
#include "input/KeypadDispatcher.h"
#include "store/UserDefault.h"
#include "ui/Menu.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrame.h"
#include "sprites/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using board_picture::Picture;

// Eight kinds on diagonals: no two orthogonal neighbours alike, so no group anywhere, and any
// rotation of one row makes pairs at most. Rows from the top (row 7) down.
constexpr Picture kDiagonals = {"PJHSTUCR", "RPJHSTUC", "CRPJHSTU", "UCRPJHST",
                                "TUCRPJHS", "STUCRPJH", "HSTUCRPJ", "JHSTUCRP"};

// Shared ground for the gameplay tests. start opens a game and replaces its dealt board with a
// picture, the touch helpers turn cell numbers into world points, and the query helpers compare
// the board model from getSwap with the sprites from inspect(game). Cells are numbered row * 8 +
// column from the bottom left, so cell 27 is row 3, column 3.
class InGameTest : public scenetest::SceneTest {
protected:
    // A game of `mode`, past its count-down, with the board painted from `picture`.
    InGame* start(int mode, const Picture& picture) {
        // With the help flag on, the game would wait on its help card and the fixed 1.6 s below
        // would not get past the count-down.
        score->setToShowHelpIngame(false);
        fw::Scene* scene = InGame::scene(mode);
        // The game layer is taken to be the first child of its scene. A different first child
        // gives null here, which the check below reports without stopping the test.
        game = dynamic_cast<InGame*>(scene->getChildren().front());
        EXPECT_NE(game, nullptr);
        run(scene);
        step(1.6f);
        paint(picture);
        return game;
    }

    // Puts the picture on the board and shows it, every tile idle on its cell centre.
    void paint(const Picture& picture) {
        // The model changes first, and the loop then brings the scene into line with it: each tile
        // joins the content layer and each cell's existing sprite takes the frame of the new kind.
        board_picture::paint(game->getSwap(), picture);
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            MyTile* tile = game->getSwap()->getTile(cell);
            game->getContentLayer()->addChild(tile);
            fw::Sprite* sprite = inspect(game).cellSprite(cell);
            // An action left from the opening could go on moving the sprite after it has been put
            // on its centre.
            sprite->stopAllActions();
            sprite->setDisplayFrameWithName("blocks_" + tile->getName() + ".png");
            sprite->setPosition(game->cellCentre(cell));
        }
        step(scenetest::kFrameSec);
    }

    // Cell centres are given in the space of the bm node, while touches are sent as world points.
    fw::Vec2 worldOf(int cell) const { return game->getBm()->convertToWorldSpace(game->cellCentre(cell)); }
    // A point `cells` pitches from the centre of `cell` along x (row) or y (column), in world points.
    fw::Vec2 worldOffset(int cell, float cells, bool row) const {
        // The distance may be a fraction or negative: worldOffset(27, -1.6, true) is 1.6 pitches
        // to the left of cell 27, and with row false a positive value goes up.
        float c = game->cellPitch();
        fw::Vec2 at = game->cellCentre(cell) + (row ? fw::Vec2(cells * c, 0.0f) : fw::Vec2(0.0f, cells * c));
        return game->getBm()->convertToWorldSpace(at);
    }
    void tapCell(int cell) { tap(worldOf(cell)); }

    std::string board() const { return board_picture::draw(game->getSwap()); }
    std::string states() const { return board_picture::drawStates(game->getSwap()); }

    // Cells whose sprite is not on its cell centre.
    std::vector<int> offCentre() const {
        // An empty result means that the whole board is at rest on its centres. The tolerance of
        // 0.01 points absorbs rounding at the end of a movement.
        std::vector<int> cells;
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            fw::Vec2 at = inspect(game).cellSprite(cell)->getPosition();
            fw::Vec2 centre = game->cellCentre(cell);
            if (std::fabs(at.x - centre.x) > 0.01f || std::fabs(at.y - centre.y) > 0.01f) cells.push_back(cell);
        }
        return cells;
    }
    // Cells whose sprite does not show its tile's kind (a tile swimming shows its swim frames).
    std::vector<int> wrongPictures() const {
        std::vector<int> cells;
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            if (game->getSwap()->getTile(cell)->getSwimAction()) continue;
            std::string want = "blocks_" + game->getSwap()->getTile(cell)->getName() + ".png";
            // A frame name missing from the cache counts as a wrong picture instead of being
            // passed over.
            fw::SpriteFrame* frame = fw::SpriteFrameCache::getInstance()->spriteFrameByName(want);
            if (!frame || !inspect(game).cellSprite(cell)->isFrameDisplayed(frame)) cells.push_back(cell);
        }
        return cells;
    }
    // The references keep removed tiles alive. Without them a new tile could be created at the
    // address of a freed one, and the pointer comparisons in the tests would take it for the old
    // tile.
    std::vector<fw::RefPtr<MyTile>> tiles(const std::vector<int>& cells) const {
        std::vector<fw::RefPtr<MyTile>> out;
        for (int cell : cells) out.emplace_back(game->getSwap()->getTile(cell));
        return out;
    }
    // Looks at the direct children of the content layer, where a refused exchange puts its
    // ExchangeFail node; each match adds one.
    int wobbles() const {
        int n = 0;
        for (fw::Node* child : game->getContentLayer()->getChildren()) n += dynamic_cast<ExchangeFail*>(child) != nullptr;
        return n;
    }

    // True when `cell`'s sprite shows the cached frame `frame`.
    bool shows(int cell, const std::string& frame) const {
        // A frame that is not in the cache gives false, the same answer as a sprite showing
        // something else.
        fw::SpriteFrame* f = fw::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        return f && inspect(game).cellSprite(cell)->isFrameDisplayed(f);
    }
    // The cells holding one of `gone`.
    std::vector<int> cellsHolding(const std::vector<fw::RefPtr<MyTile>>& gone) const {
        // Compares tiles by identity and not by kind, because a refill may bring a new tile of the
        // kind just removed. An empty result means that all the given tiles have left the board.
        std::vector<int> cells;
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            for (const auto& tile : gone) {
                if (game->getSwap()->getTile(cell) == tile.get()) cells.push_back(cell);
            }
        }
        return cells;
    }

    InGame* game = nullptr;
};

// Picture with one change: `letter` at the given cells.
Picture with(Picture picture, std::vector<int> cells, char letter, std::vector<std::string>& storage) {
    // The returned picture points into storage, which must therefore outlive it. A second change
    // to the same picture needs a storage of its own, since assigning to the first would overwrite
    // the strings that the picture still points to.
    storage.assign(picture.begin(), picture.end());
    for (int cell : cells) storage[static_cast<std::size_t>(7 - cell / 8)][static_cast<std::size_t>(cell % 8)] = letter;
    // The pointers are taken after the last letter is written, because changing a string can
    // invalidate a pointer obtained from it earlier.
    for (std::size_t line = 0; line < 8; ++line) picture[line] = storage[line].c_str();
    return picture;
}

TEST_F(InGameTest, boardPointsFallInTheirCells) {
    start(Swap::MODE_CLICK, kDiagonals);
    const fw::Rect area = inspect(game).boardRect();
    const float c = game->cellPitch();
    EXPECT_NEAR(area.size.width, 8.0f * c, 0.001f);
    struct Case {
        const char* name;
        fw::Vec2 point;  // bm space
        int cell;
    };
    // Both extreme corners belong to the board: the lower one to cell 0 and the upper one to cell
    // 63. Half a point outside an edge already gives -1, so a touch there must not be pulled into
    // the nearest cell.
    const Case cases[] = {
        {"bottom-left corner", fw::Vec2(area.getMinX(), area.getMinY()), 0},
        {"top-right corner", fw::Vec2(area.getMaxX(), area.getMaxY()), 63},
        {"centre of cell 27", game->cellCentre(27), 27},
        {"just inside the right edge of row 2", fw::Vec2(area.getMaxX() - 0.5f, game->cellCentre(16).y), 23},
        {"just left of the board", fw::Vec2(area.getMinX() - 0.5f, game->cellCentre(8).y), -1},
        {"just above the board", fw::Vec2(game->cellCentre(60).x, area.getMaxY() + 0.5f), -1},
    };
    for (const Case& k : cases) EXPECT_EQ(inspect(game).cellAtPoint(k.point), k.cell) << k.name;
}

TEST_F(InGameTest, clickOnAPairGreysBothUntilReleaseAndCostsHalfAPointOfHeat) {
    std::vector<std::string> storage;
    const Picture picture = with(kDiagonals, {27, 28}, 'F', storage);
    start(Swap::MODE_CLICK, picture);
    // The starting heat is set without the effects of setHotTime, so the drop to 39.5 comes from
    // the touch alone.
    inspect(game).setHotTimeOnly(40.0f);
    const std::string before = board();

    // Press and release are sent separately here because the grey frames are shown only while the
    // finger is down; tapCell would leave no moment to look at them.
    touch(fw::TouchPhase::Began, worldOf(27));
    EXPECT_FLOAT_EQ(inspect(game).hotTime(), 39.5f);
    EXPECT_EQ(inspect(game).failedTouchIndex(), 27);
    EXPECT_TRUE(game->getSwap()->getDieTiles().empty());
    auto shows = [this](int cell, const std::string& frame) {
        fw::SpriteFrame* f = fw::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        return f && inspect(game).cellSprite(cell)->isFrameDisplayed(f);
    };
    EXPECT_TRUE(shows(27, "blocks_fish_gray.png"));
    EXPECT_TRUE(shows(28, "blocks_fish_gray.png"));
    EXPECT_FALSE(shows(26, "blocks_" + game->getSwap()->getTile(26)->getName() + "_gray.png"))
        << "other kinds stay";

    touch(fw::TouchPhase::Ended, worldOf(27));
    // -1 stands for no failed touch being held.
    EXPECT_EQ(inspect(game).failedTouchIndex(), -1);
    EXPECT_TRUE(shows(27, "blocks_fish.png"));
    EXPECT_TRUE(shows(28, "blocks_fish.png"));
    EXPECT_EQ(board(), before);
}

TEST_F(InGameTest, clickRemovesAGroupOfThreeAndRefillsItsColumnFromTheTop) {
    std::vector<std::string> storage;
    const Picture picture = with(kDiagonals, {0, 8, 16}, 'F', storage);
    start(Swap::MODE_CLICK, picture);
    // These are rows 3 to 7 of column 0. With three tiles gone from below, each should drop three
    // rows, so the tile of 24 ends in 0 and the tile of 56 in 32.
    const std::vector<fw::RefPtr<MyTile>> above = tiles({24, 32, 40, 48, 56});
    // The sprites are retained so that their parent can still be read once the removal has taken
    // them out of the scene.
    std::vector<fw::RefPtr<fw::Sprite>> removed;
    for (int cell : {0, 8, 16}) removed.emplace_back(inspect(game).cellSprite(cell));

    tapCell(0);

    for (const auto& sprite : removed) EXPECT_EQ(sprite->getParent(), nullptr) << "a removed tile's sprite stays";
    EXPECT_TRUE(game->getSwap()->getDieTiles().empty());
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(game->getSwap()->getTile(row * 8), above[static_cast<std::size_t>(row)].get())
            << "row " << row << " of column 0 should hold the tile from row " << row + 3 << "\n"
            << board();
    }
    std::vector<fw::Sprite*> fresh;
    // The five old tiles fill rows 0 to 4, which leaves rows 5 to 7 for new ones. Nothing has been
    // stepped since the tap, so these still wait, invisible, above the board.
    for (int cell : {40, 48, 56}) {
        MyTile* tile = game->getSwap()->getTile(cell);
        for (const auto& old : above) EXPECT_NE(tile, old.get()) << "cell " << cell << " should get a new tile";
        EXPECT_EQ(tile->getState(), MyTile::STATE_FALLING);
        EXPECT_NE(tile->getParent(), nullptr) << "a new tile joins the scene";
        fresh.push_back(inspect(game).cellSprite(cell));
        EXPECT_EQ(fresh.back()->getOpacity(), 0);
        EXPECT_GT(fresh.back()->getPositionY(), game->cellCentre(63).y) << "new tiles start above the board";
    }

    // The three new tiles start falling (and fading in) one after another, 0.05 s apart.
    const float dt = 0.005f;
    // -1 marks a tile that has not started. A start is the first step at which the opacity is
    // above zero, and it is recorded once.
    float started[3] = {-1.0f, -1.0f, -1.0f};
    for (int frame = 1; frame <= 200; ++frame) {
        // Steps of 5 ms are a tenth of the 0.05 s between two starts, so a start time is known
        // closely enough for the tolerance of two steps. The loop covers one second in all.
        step(dt, dt);
        for (int k = 0; k < 3; ++k) {
            if (started[k] < 0.0f && fresh[static_cast<std::size_t>(k)]->getOpacity() > 0) started[k] = frame * dt;
        }
    }
    for (int k = 0; k < 3; ++k) ASSERT_GE(started[k], 0.0f) << "new tile " << k << " never started";
    EXPECT_NEAR(started[1] - started[0], 0.05f, 2 * dt);
    EXPECT_NEAR(started[2] - started[1], 0.05f, 2 * dt);
    // They are the sixth to eighth tiles of the column's walk: 0.17 s + 5 × 0.05 s for the first.
    EXPECT_NEAR(started[0], 0.42f, 2 * dt);

    // Together with the second stepped above this leaves 1.3 s for the last tile to land and turn
    // idle.
    step(0.3f);
    EXPECT_EQ(offCentre(), std::vector<int>{});
    EXPECT_EQ(wrongPictures(), std::vector<int>{});
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(game->getSwap()->getTile(row * 8)->getState(), MyTile::STATE_IDLE);
}

TEST_F(InGameTest, classicExchangeMakingAnLOfFiveRemovesItAsOneGroupOfFive) {
    // F below cell 18 comes up into it: then 18, 19, 20 and 18, 26, 34 are both lines through 18.
    std::vector<std::string> storage;
    Picture picture = with(kDiagonals, {10, 19, 20, 26, 34}, 'F', storage);
    start(Swap::MODE_CLASSIC, picture);
    // This tile trades places with the F of cell 10. It belongs to no group and must survive in
    // cell 10, even after the L has gone.
    fw::RefPtr<MyTile> comingDown = game->getSwap()->getTile(18);
    // The F of cell 10 is recorded at its old place; by the time of the removal it stands in 18.
    const std::vector<fw::RefPtr<MyTile>> lShape = tiles({10, 19, 20, 26, 34});

    // The first tap selects a cell and the second one asks for the exchange. An accepted exchange
    // clears the selection, so the index goes from 10 back to -1.
    tapCell(10);
    EXPECT_EQ(game->getSwap()->getFirstTouchedIndex(), 10);
    tapCell(18);
    EXPECT_EQ(game->getSwap()->getFirstTouchedIndex(), -1);
    // The test stops here if the list is not of size one, because front on an empty list is
    // undefined.
    ASSERT_EQ(game->getSwap()->getDieTiles().size(), 1u) << states();
    EXPECT_EQ(board_picture::sorted(game->getSwap()->getDieTiles().front()->getTilesI()),
              (std::vector<int>{18, 19, 20, 26, 34}));
    EXPECT_EQ(game->getSwap()->getTile(10), comingDown.get());

    // The slide takes 0.3 s; the removal follows 0.3 s after the move.
    step(0.25f);
    // At 0.25 s the tiles are still sliding and nothing is counted. At 0.35 s the removal is done
    // and counts once under five, so the two crossing lines of three were merged with their shared
    // cell taken once.
    EXPECT_EQ(score->getGroups5z(), 0);
    step(0.1f);
    EXPECT_EQ(score->getGroups5z(), 1);
    EXPECT_EQ(score->getGroups4z(), 0);
    EXPECT_EQ(score->getGroups6z(), 0);
    for (int cell = 0; cell < InGame::kCellCount; ++cell) {
        for (const auto& gone : lShape)
            EXPECT_NE(game->getSwap()->getTile(cell), gone.get()) << "cell " << cell;
    }
    EXPECT_EQ(game->getSwap()->getTile(10), comingDown.get()) << "the tile that moved down stays";
}

TEST_F(InGameTest, jumpleRefusesAnExchangeThatGroupsOnlyOneEnd) {
    struct Case {
        const char* name;
        int partner;      // exchanged with cell 0, whose F would complete 0, 1, 2
        bool neighbours;  // a refused neighbour pair wobbles
    };
    // In both cases the F from the partner would complete 0, 1, 2, while the tile sent back from
    // cell 0 finds no group at the partner's end. Jumple asks for a group at both ends, so the
    // exchange is refused.
    const Case cases[] = {{"far apart", 45, false}, {"neighbours", 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> storage;
        Picture picture = with(kDiagonals, {1, 2, c.partner}, 'F', storage);
        start(Swap::MODE_JUMPLE, picture);
        const std::string before = board();
        // The positions are kept so that the sprites can be checked to end exactly where they
        // began, with no leftover from the wobble.
        fw::Vec2 at0 = inspect(game).cellSprite(0)->getPosition();
        fw::Vec2 atPartner = inspect(game).cellSprite(c.partner)->getPosition();

        tapCell(0);
        tapCell(c.partner);

        EXPECT_EQ(board(), before);
        EXPECT_TRUE(game->getSwap()->getDieTiles().empty());
        EXPECT_EQ(game->getSwap()->getFirstTouchedIndex(), -1);
        EXPECT_EQ(wobbles(), c.neighbours ? 1 : 0);
        if (c.neighbours) {
            EXPECT_EQ(game->getSwap()->getTile(0)->getState(), MyTile::STATE_MOVING);
            // Half a second falls within the wobble, when the squash has shifted the sprites.
            // Another 0.6 s takes the total to 1.1 s, by which time the node must be gone.
            step(0.5f);
            EXPECT_NE(inspect(game).cellSprite(c.partner)->getPosition().y, atPartner.y)
                << "the pair should squash";
        }
        // The capture starts only now, so the message it is searched for must come from the steps
        // that follow, when the wobble ends.
        fw::LogCapture log;
        step(0.6f);
        EXPECT_EQ(wobbles(), 0);
        if (c.neighbours) {
            EXPECT_TRUE(log.contains("dealloc exchangefail.")) << "the wobble should be gone";
        }
        EXPECT_EQ(board(), before);
        EXPECT_EQ(inspect(game).cellSprite(0)->getPosition(), at0) << "no jump";
        EXPECT_EQ(inspect(game).cellSprite(c.partner)->getPosition(), atPartner);
        EXPECT_EQ(inspect(game).cellSprite(0)->getScaleY(), 1.0f);
        EXPECT_EQ(inspect(game).cellSprite(c.partner)->getScaleY(), 1.0f);
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            ASSERT_EQ(game->getSwap()->getTile(cell)->getState(), MyTile::STATE_IDLE)
                << "cell " << cell << "\n"
                << states();
        }
        // Each case gets a fresh scene setup. The framework calls these two once per test, not
        // once per turn of this loop.
        TearDown();
        SetUp();
    }
}

TEST_F(InGameTest, lineDragWithoutAMatchSlidesBackByTheRoundedCellCount) {
    struct Case {
        float cells;      // dragged to the right
        int wraps;        // model rotations while dragged
        size_t sliding;   // sprites moving back after release: 8 plus the copies
    };
    // The distance is rounded to whole cells: 2.4 gives 2, 0.4 gives 0 and -1.6 gives -2. Two
    // cells back need two copies besides the eight sprites of the row, hence 10; a drag that
    // rounds to 0 leaves nothing to slide.
    const Case cases[] = {{2.4f, 2, 10u}, {0.4f, 0, 0u}, {-1.6f, -2, 10u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag of " << c.cells << " cells");
        start(Swap::MODE_LINE, kDiagonals);
        const std::vector<int> row = {24, 25, 26, 27, 28, 29, 30, 31};
        const std::vector<fw::RefPtr<MyTile>> before = tiles(row);
        // Taken before the drag adds its extra sprites, so an equal count at the end shows that
        // they were all removed.
        const size_t bmChildren = game->getBm()->getChildrenCount();

        touch(fw::TouchPhase::Began, worldOf(27));
        // The drag is cut into moves of 0.2 cells, as a finger would make it: 12 moves for 2.4
        // cells and 8 for -1.6. The last one lands on the full distance.
        const int steps = static_cast<int>(std::lround(std::fabs(c.cells) / 0.2f));
        for (int s = 1; s <= steps; ++s) {
            touch(fw::TouchPhase::Moved, worldOffset(27, c.cells * static_cast<float>(s) / static_cast<float>(steps), true));
            step(scenetest::kFrameSec);
        }
        // While dragged, the model follows the sprites inside the board.
        for (int k = 0; k < 8; ++k) {
            // Finds which old column a place now shows. After two turns to the right, column 0 has
            // the tile of column 6: (0 - 2) % 8 is -2 in C++, and adding 8 gives 6. The second
            // remainder brings positive results back below 8.
            int from = ((k - c.wraps) % 8 + 8) % 8;
            EXPECT_EQ(game->getSwap()->getTile(row[static_cast<std::size_t>(k)]),
                      before[static_cast<std::size_t>(from)].get())
                << "column " << k;
        }
        touch(fw::TouchPhase::Ended, worldOffset(27, c.cells, true));
        EXPECT_EQ(inspect(game).lineTiles().size(), c.sliding);
        if (c.sliding == 0) {
            EXPECT_EQ(offCentre(), std::vector<int>{}) << "a short drag snaps back at once";
        } else {
            // This is halfway through the 0.4 s slide, so some sprites must be off their centres.
            // The 0.3 s stepped next take it past the end.
            step(0.2f);
            EXPECT_FALSE(offCentre().empty()) << "the line slides back over 0.4 s";
        }
        step(0.3f);
        EXPECT_TRUE(inspect(game).lineTiles().empty());
        EXPECT_EQ(tiles(row), before) << "the row is as it was\n" << board();
        EXPECT_EQ(offCentre(), std::vector<int>{});
        EXPECT_EQ(wrongPictures(), std::vector<int>{});
        EXPECT_EQ(game->getBm()->getChildrenCount(), bmChildren) << "spare and copy sprites are gone";
        EXPECT_TRUE(game->checkAllowTouchandMove());
        TearDown();
        SetUp();
    }
}

TEST_F(InGameTest, lineHoldBeforeADirectionPreviewsNothing) {
    // Column 3 holds a group of three (cells 3, 11, 19); holding a finger there without moving
    // has chosen no line yet.
    std::vector<std::string> storage;
    Picture picture = with(kDiagonals, {3, 11, 19}, 'F', storage);
    start(Swap::MODE_LINE, picture);
    const std::string before = board();
    touch(fw::TouchPhase::Began, worldOf(11));
    // Longer than the 0.58 s after which a line that has been moved shows its preview, so the
    // missing direction and not the time is what keeps the group from flashing.
    step(0.7f);
    EXPECT_TRUE(game->getSwap()->getDieTiles().empty());
    for (int cell : {3, 11, 19}) {
        EXPECT_EQ(game->getSwap()->getTile(cell)->getState(), MyTile::STATE_IDLE);
        // White is the colour of a sprite that is not flashing.
        EXPECT_EQ(inspect(game).cellSprite(cell)->getColor(), fw::Color3B::white());
    }
    touch(fw::TouchPhase::Ended, worldOf(11));
    EXPECT_FALSE(inspect(game).lineDragging());
    EXPECT_EQ(board(), before) << "nothing was removed";
}

TEST_F(InGameTest, lineDragReleasedOverTheBuyTimeButtonStillEndsTheDrag) {
    start(Swap::MODE_LINE, kDiagonals);
    const std::vector<int> row = {8, 9, 10, 11, 12, 13, 14, 15};
    const std::vector<fw::RefPtr<MyTile>> before = tiles(row);
    const int coins = score->getCoin();
    touch(fw::TouchPhase::Began, worldOf(10));
    // Six moves of 0.2 cells carry the row 1.2 cells to the right, so a line is chosen and already
    // turned before the finger leaves for the button.
    for (int s = 1; s <= 6; ++s) {
        touch(fw::TouchPhase::Moved, worldOffset(10, 0.2f * static_cast<float>(s), true));
        step(scenetest::kFrameSec);
    }
    // The icon stands in the content layer and not in the bm node, so its position is converted
    // through that layer.
    fw::Vec2 button =
        game->getContentLayer()->convertToWorldSpace(inspect(game).addTimeIcon()->getPosition());
    touch(fw::TouchPhase::Moved, button);
    touch(fw::TouchPhase::Ended, button);
    EXPECT_FALSE(inspect(game).lineDragging());
    step(0.5f);
    EXPECT_EQ(tiles(row), before);
    EXPECT_TRUE(game->checkAllowTouchandMove()) << "the board must take the next move";
    EXPECT_EQ(score->getCoin(), coins) << "a drag that ends on the button buys nothing";
}

TEST_F(InGameTest, leavingFromInsideTheGamesOwnTimerOpensTheWaitingScreen) {
    struct Case {
        const char* name;
        bool restart;
        int target;
    };
    // The target is the code that the waiting screen holds for the scene to open next: 5 brings a
    // new game, 6 the versus screen.
    const Case cases[] = {{"restart", true, 5}, {"quit", false, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(Swap::MODE_RIPPLES, kDiagonals);
        // The callback keeps its own pointer to this game. It is used only inside that callback,
        // since the game is gone after the next step.
        InGame* old = game;
        fw::LogCapture log;
        // No interstitial is due once an advert was clicked, so a restart goes straight on.
        fw::UserDefault::getInstance()->setBoolForKey("AdmobHidden", true);
        // Both remove the game's layer from inside the game's own callback.
        game->scheduleOnce(
            [old, restart = c.restart](float) {
                // Leaving drops the layer whose timer is running this very callback, so the game
                // has to stay alive until the call returns.
                if (restart) {
                    old->restartGame(nullptr);
                } else {
                    old->outGame();
                }
            },
            "leave", 0.0f);
        step(0.1f);
        EXPECT_TRUE(log.contains("dealloc swap")) << "the old game is gone";
        EXPECT_EQ(InGame::runningOne, nullptr);
        // The change goes in stages: the old game is gone within 0.1 s, the waiting screen is up
        // 1.1 s later, and 3.2 s after that it has opened its target.
        step(1.1f);
        fw::Scene* running = fw::Director::getInstance().getRunningScene();
        ASSERT_NE(running, nullptr);
        auto* lists = dynamic_cast<LocalLists*>(running->getChildByTag(LocalLists::kLayerTag));
        ASSERT_NE(lists, nullptr) << "the waiting screen follows";
        EXPECT_EQ(lists->getToScene(), c.target);
        step(3.2f);
        if (c.restart) {
            ASSERT_NE(InGame::runningOne, nullptr) << "a restart opens a new game";
            // The new game must take over the mode of the old one, which was ripples and is not
            // the mode numbered 0 by default.
            EXPECT_EQ(InGame::runningOne->getSwap()->getIsSwap(), Swap::MODE_RIPPLES);
        } else {
            EXPECT_NE(StartGame::runningOne, nullptr) << "quitting leads to the versus screen";
            EXPECT_EQ(InGame::runningOne, nullptr);
        }
        TearDown();
        SetUp();
    }
}

// Screenshots of every mode in play, for a person to look at.
TEST_F(InGameTest, screenshotsOfEachModeMidGame) {
    for (int mode = 0; mode < 5; ++mode) {
        // The scene is opened here without start, so the shot shows the board that the game dealt
        // and not a painted one.
        score->setToShowHelpIngame(false);
        fw::Scene* scene = InGame::scene(mode);
        game = dynamic_cast<InGame*>(scene->getChildren().front());
        run(scene);
        step(2.0f);
        if (mode == Swap::MODE_LINE) {
            touch(fw::TouchPhase::Began, worldOf(27));
            for (int s = 1; s <= 4; ++s) {
                touch(fw::TouchPhase::Moved, worldOffset(27, 0.15f * static_cast<float>(s), true));
                step(scenetest::kFrameSec);
            }
        } else if (mode != Swap::MODE_CLICK) {
            tapCell(27);
            step(0.2f);
        } else {
            tapCell(27);
            step(0.25f);
        }
        EXPECT_TRUE(screenshot("ingame-mode" + std::to_string(mode) + ".png"));
        // The finger stays down while the shot is taken, so the picture shows the row in mid-drag.
        // It lifts here at the 0.6 cells it had reached.
        if (mode == Swap::MODE_LINE) touch(fw::TouchPhase::Ended, worldOffset(27, 0.6f, true));
        TearDown();
        SetUp();
    }
}

TEST_F(InGameTest, classicSecondTouchAwayFromTheSelectionMovesItOrWobblesOrDetonates) {
    struct Case {
        const char* name;
        int second;          // the selection is cell 27
        char letter;         // painted at `second`
        int selectedAfter;   // −1: no selection left
        bool wobble;
        bool boardChanges;
    };
    // From cell 27, cell 29 is two columns away and 36 is one up and one to the right. Neither is
    // an orthogonal neighbour, so the selection just moves there. Cell 28 is a neighbour but makes
    // no line, so the pair wobbles and the selection ends. A bomb goes off at any of these
    // distances, here at 45.
    const Case cases[] = {
        {"two cells away", 29, 'P', 29, false, false},
        {"diagonal", 36, 'P', 36, false, false},
        {"neighbour without a line", 28, 'P', -1, true, false},
        {"bomb far away", 45, 'B', -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> storage;
        start(Swap::MODE_CLASSIC, with(kDiagonals, {c.second}, c.letter, storage));
        const std::string before = board();
        tapCell(27);
        ASSERT_EQ(game->getSwap()->getFirstTouchedIndex(), 27);
        tapCell(c.second);
        EXPECT_EQ(game->getSwap()->getFirstTouchedIndex(), c.selectedAfter);
        EXPECT_EQ(wobbles(), c.wobble ? 1 : 0);
        // A moved selection has two sides: the old tile goes back to idle, and the new one is
        // marked and gets the bubble child.
        if (c.selectedAfter == c.second) {
            EXPECT_EQ(game->getSwap()->getTile(27)->getState(), MyTile::STATE_IDLE);
            EXPECT_EQ(game->getSwap()->getTile(c.second)->getState(), MyTile::STATE_MARKED);
            EXPECT_NE(inspect(game).cellSprite(c.second)->getChildByTag(InGame::kBubbleTag), nullptr)
                << "its bubble";
        }
        // (Less than the second after which a resting board without a move is shuffled.)
        step(0.4f);
        // Besides the changed board, the cell itself must no longer hold a bomb, which shows that
        // the bomb was used up by its own blast.
        if (c.boardChanges) {
            EXPECT_NE(board(), before) << "the blast takes the bottom row and the bomb's column";
            EXPECT_NE(game->getSwap()->getTile(c.second)->getColor(), MyTile::BOMB_COLOR);
        } else {
            EXPECT_EQ(board(), before);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(InGameTest, ripplesDistantPairThatGroupsJumpsThenShakesThenGoes) {
    // The F at 45 goes to 0 and completes 0, 1, 2; the tile of 0 goes to 45 and makes nothing.
    std::vector<std::string> storage;
    start(Swap::MODE_RIPPLES, with(kDiagonals, {1, 2, 45}, 'F', storage));
    // The sprite is held from before the exchange to show that it travels with its tile: cell 0
    // must then list the very sprite that cell 45 had.
    fw::RefPtr<fw::Sprite> fSprite = inspect(game).cellSprite(45);
    fw::RefPtr<MyTile> other = game->getSwap()->getTile(0);
    // Recorded before the taps, so the third entry is the F that will stand in cell 0.
    const std::vector<fw::RefPtr<MyTile>> group = tiles({1, 2, 45});

    tapCell(0);
    tapCell(45);
    EXPECT_EQ(inspect(game).cellSprite(0), fSprite.get()) << "the sprite table follows the exchange";
    EXPECT_EQ(game->getSwap()->getTile(45), other.get());
    ASSERT_EQ(game->getSwap()->getDieTiles().size(), 1u);
    EXPECT_EQ(board_picture::sorted(game->getSwap()->getDieTiles().front()->getTilesI()),
              (std::vector<int>{0, 1, 2}));

    // At 0.55 s the jump has ended but the group is still shaking. A further second, 1.55 s after
    // the taps, is enough for it to be removed and scored.
    step(0.55f);
    EXPECT_EQ(fSprite->getPosition(), game->cellCentre(0)) << "the jump ends on the new cell";
    EXPECT_EQ(fSprite->getScale(), 1.0f);
    EXPECT_EQ(game->getSwap()->getTile(0)->getState(), MyTile::STATE_MARKED) << "it shakes with its group";
    EXPECT_EQ(game->getSwap()->getTile(45)->getState(), MyTile::STATE_IDLE);
    EXPECT_FALSE(cellsHolding(group).empty()) << "still shaking";

    step(1.0f);
    EXPECT_TRUE(cellsHolding(group).empty()) << "the group is gone after its shaking time";
    EXPECT_GT(score->getScores(), 0);
}

TEST_F(InGameTest, aShakingTileStaysWhileTheTilesAboveFallPastIt) {
    // Row 0's F group goes; row 1's L group is pending (shaking) and keeps its place, so cell 0
    // gets the tile from row 2 and cell 8 keeps its shaking tile.
    std::vector<std::string> storage, storage2;
    Picture picture = with(kDiagonals, {0, 1, 2}, 'F', storage);
    picture = with(picture, {8, 9, 10}, 'L', storage2);
    start(Swap::MODE_RIPPLES, picture);
    ASSERT_TRUE(game->getSwap()->allowClick(8));
    // Row 1 is made to shake before row 0 is removed. In the other order the tiles would fall with
    // no shaking tile in their way.
    inspect(game).createDie(8);
    fw::RefPtr<MyTile> shaking = game->getSwap()->getTile(8);
    fw::RefPtr<MyTile> fromRow2 = game->getSwap()->getTile(16);
    ASSERT_TRUE(game->getSwap()->allowClick(0));

    // The removal is called directly, so the model can be checked at once: in column 0 the tile of
    // row 2 passes over row 1 and lands in row 0. The sprites need the 0.6 s stepped below to
    // follow.
    inspect(game).deleteDie(nullptr, 0);
    EXPECT_EQ(game->getSwap()->getTile(8), shaking.get());
    EXPECT_EQ(game->getSwap()->getTile(0), fromRow2.get()) << "\n" << board();
    EXPECT_EQ(shaking->getState(), MyTile::STATE_MARKED);
    step(0.6f);
    EXPECT_EQ(inspect(game).cellSprite(0)->getPosition(), game->cellCentre(0));
    EXPECT_EQ(inspect(game).cellSprite(8)->getPosition(), game->cellCentre(8))
        << "the shaking tile never moved";
}

TEST_F(InGameTest, lineHoldOnAGroupFlashesItAndReleaseRemovesIt) {
    // Moving row 3 one cell right brings the F of 26 to 27, between the F of 19 and 35.
    std::vector<std::string> storage;
    start(Swap::MODE_LINE, with(kDiagonals, {26, 19, 35}, 'F', storage));
    // The first entry is the F of 26, which the drag brings to 27; the other two stay in 19 and
    // 35.
    const std::vector<fw::RefPtr<MyTile>> group = tiles({26, 19, 35});
    const int combo = score->getComboCount();

    // The finger goes down on 28, which is in the same row but outside the group: the whole row
    // moves with any of its cells. Five moves of 0.2 make exactly one cell.
    touch(fw::TouchPhase::Began, worldOf(28));
    for (int s = 1; s <= 5; ++s) {
        touch(fw::TouchPhase::Moved, worldOffset(28, 0.2f * static_cast<float>(s), true));
        step(scenetest::kFrameSec);
    }
    ASSERT_EQ(game->getSwap()->getTile(27), group[0].get());
    // The finger now rests without lifting, and this pause is what brings up the preview.
    step(0.58f);
    bool flashing = false;
    // One cell of the three away from white is enough, as the check is made at a single moment of
    // the flashing.
    for (int cell : {19, 27, 35})
        flashing = flashing || inspect(game).cellSprite(cell)->getColor() != fw::Color3B::white();
    EXPECT_TRUE(flashing) << "the preview flashes the group";
    EXPECT_EQ(inspect(game).cellSprite(20)->getColor(), fw::Color3B::white()) << "and nothing else";
    EXPECT_TRUE(game->getSwap()->getDieTiles().empty());
    EXPECT_EQ(cellsHolding(group).size(), 3u) << "the preview removes nothing";
    // The preview is only a change of colour. The tiles stay idle and unlisted, so the line could
    // still be dragged on.
    for (int cell : {19, 27, 35}) EXPECT_EQ(game->getSwap()->getTile(cell)->getState(), MyTile::STATE_IDLE);

    touch(fw::TouchPhase::Ended, worldOffset(28, 1.0f, true));
    // Nothing is stepped between the release and this check, so the removal must happen inside the
    // touch handler itself.
    EXPECT_TRUE(cellsHolding(group).empty()) << "release removes the group at once";
    EXPECT_EQ(score->getComboCount(), combo + 1) << "one combo step per group";
    step(1.0f);
    EXPECT_EQ(offCentre(), std::vector<int>{});
    EXPECT_TRUE(game->checkAllowTouchandMove());
}

TEST_F(InGameTest, lineDragTurnsFromRowToColumnWithinAQuarterCell) {
    start(Swap::MODE_LINE, kDiagonals);
    touch(fw::TouchPhase::Began, worldOf(27));
    touch(fw::TouchPhase::Moved, worldOffset(27, 0.15f, true));
    // The direction is the step in cell number from one place of the line to the next: 1 along a
    // row, 8 up a column.
    ASSERT_EQ(inspect(game).lineDirection(), 1);
    // Ten entries are the eight cells of the line with a spare at either end, so entry 1 is the
    // first cell of row 3, which is 24.
    ASSERT_EQ(inspect(game).lineTiles().size(), 10u);
    EXPECT_EQ(inspect(game).lineTiles()[1].get(), inspect(game).cellSprite(24));
    const size_t bmChildren = game->getBm()->getChildrenCount();

    const float c = game->cellPitch();
    // This point is 0.05 cells right and 0.2 up of where the touch began, about 0.21 cells in all.
    // That is still within a quarter cell, and the upward part is now the larger one, so the line
    // turns into a column.
    fw::Vec2 up = game->getBm()->convertToWorldSpace(game->cellCentre(27) + fw::Vec2(0.05f * c, 0.2f * c));
    touch(fw::TouchPhase::Moved, up);
    EXPECT_EQ(inspect(game).lineDirection(), 8);
    ASSERT_EQ(inspect(game).lineTiles().size(), 10u);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(inspect(game).lineTiles()[static_cast<size_t>(row + 1)].get(),
                  inspect(game).cellSprite(row * 8 + 3))
            << "row " << row;
    }
    for (int cell = 24; cell < 32; ++cell) {
        // Cell 27 lies in both lines. It now moves with the column and so is not on its centre.
        if (cell == 27) continue;
        EXPECT_EQ(inspect(game).cellSprite(cell)->getPosition(), game->cellCentre(cell)) << "the row snapped";
    }
    EXPECT_EQ(game->getBm()->getChildrenCount(), bmChildren) << "the row's spares went, the column's came";
    EXPECT_FLOAT_EQ(inspect(game).lineLight()->getPositionX(), game->cellCentre(27).x)
        << "the light marks the column";
    touch(fw::TouchPhase::Ended, up);
}

// A row dragged 44 points right (a column 44 points up) wraps once at its high end: every sprite of
// the line then shows the tile the board holds for its place and stands one pitch from the next,
// the spare at the low end one pitch before the first cell's sprite.
TEST_F(InGameTest, lineDragPastHalfACellShowsTheBoardAsItIsAfterTheWrap) {
    for (bool row : {true, false}) {
        SCOPED_TRACE(row ? "row" : "column");
        start(Swap::MODE_LINE, kDiagonals);
        const float c = game->cellPitch();
        // The rest of the test relies on one wrap, which happens only if 44 points are more than
        // half a pitch.
        ASSERT_GT(44.0f, c / 2.0f) << "44 points take the last sprite off the board";
        const fw::Vec2 along = row ? fw::Vec2(1.0f, 0.0f) : fw::Vec2(0.0f, 1.0f);
        touch(fw::TouchPhase::Began, worldOf(27));
        // Four moves of 11 points reach the 44 in stages, so the wrap happens during the drag.
        for (int k = 1; k <= 4; ++k) touch(fw::TouchPhase::Moved, worldOf(27) + along * (11.0f * float(k)));
        ASSERT_EQ(inspect(game).lineTiles().size(), 10u);
        // Gives the cells of the line from its low end: 24 to 31 for the row, and 3, 11 and so on
        // up to 59 for the column.
        const std::vector<int> cells = inspect(game).lineCells(27, row ? 1 : 8);
        const fw::Vec2 first = inspect(game).lineTiles()[1]->getPosition();
        // After the wrap the first cell's sprite is 44 points less one pitch from its centre.
        // Without the wrap it would still be the full 44 points away.
        EXPECT_LT(first.distance(game->cellCentre(cells[0])), c / 2.0f + 1.0f) << "the line turned one cell";
        // Entries 0 and 9 are the spares and show the opposite end of the line: (0 + 7) % 8 is
        // place 7 and (9 + 7) % 8 is place 0. Entries 1 to 8 come out as places 0 to 7.
        for (size_t e = 0; e < 10; ++e) {
            // Element e stands for the line's place e - 1, taken round the line.
            const std::string kind = game->getSwap()->getTile(cells[(e + 7) % 8])->getName();
            EXPECT_EQ(inspect(game).lineTiles()[e]->getDisplayFrameName(), "blocks_" + kind + ".png")
                << "element " << e;
            // Positions are measured from entry 1, so the spare in entry 0 is expected one pitch
            // before it and entry 9 eight pitches after it.
            const fw::Vec2 want = first + along * (c * (float(e) - 1.0f));
            EXPECT_TRUE(inspect(game).lineTiles()[e]->getPosition().fuzzyEquals(want, 1.5f))
                << "element " << e << " at " << inspect(game).lineTiles()[e]->getPosition().x << ","
                << inspect(game).lineTiles()[e]->getPosition().y << ", wanted " << want.x << "," << want.y;
        }
        touch(fw::TouchPhase::Ended, worldOf(27) + along * 44.0f);
        step(1.0f);
        EXPECT_EQ(wrongPictures(), std::vector<int>{});
        EXPECT_EQ(offCentre(), std::vector<int>{});
        fw::Director::getInstance().end();
    }
}

TEST_F(InGameTest, lineTouchOnABombDetonatesInsteadOfDragging) {
    std::vector<std::string> storage;
    start(Swap::MODE_LINE, with(kDiagonals, {27}, 'B', storage));
    // The bottom row and column 3 share cell 3, so the blast takes 15 tiles and not 16.
    const std::vector<fw::RefPtr<MyTile>> blast = tiles({0, 1, 2, 3, 4, 5, 6, 7, 11, 19, 27, 35, 43, 51, 59});
    const int32_t creatures = inspect(game).task()->getEAmount();
    // The press alone sets the bomb off. Everything below is checked before the finger lifts,
    // including that no drag has begun.
    touch(fw::TouchPhase::Began, worldOf(27));
    EXPECT_EQ(inspect(game).task()->getEAmount(), creatures) << "a blast counts towards no mission";
    EXPECT_EQ(score->getGroups6z(), 0);
    EXPECT_FALSE(score->getIsBomb());
    EXPECT_FALSE(inspect(game).lineDragging());
    EXPECT_TRUE(cellsHolding(blast).empty()) << "the bottom row and the bomb's column go\n" << board();
    EXPECT_FALSE(game->getSwap()->getHaveBomb());
    touch(fw::TouchPhase::Ended, worldOf(27));
}

TEST_F(InGameTest, wobbleOfAVerticalPairSquashesInBubblesAndEndsWhereItBegan) {
    start(Swap::MODE_CLASSIC, kDiagonals);
    // The lower tile is marked beforehand to show that the wobble leaves both tiles idle whatever
    // state they came with.
    game->getSwap()->getTile(12)->setState(MyTile::STATE_MARKED);
    ExchangeFail* wobble = ExchangeFail::exchangeFail(inspect(game).cellSprites(), game->getSwap());
    wobble->setBm(game->getBm());
    game->getContentLayer()->addChild(wobble);
    // The reference that came with the new object is given up once the content layer holds it. The
    // layer then keeps the wobble alive for the calls below, so adding it has to come before this
    // line.
    wobble->release();
    // The cells are given lower one first, but A becomes the upper cell 20 and B the lower cell
    // 12, as the two checks below show.
    wobble->nexchange(12, 20);
    EXPECT_EQ(wobble->getIndexAFail(), 20);
    EXPECT_EQ(wobble->getIndexBFail(), 12);

    // Just after the first tenth of a second the pair is squashed: the upper sprite is at 0.9 of
    // its height and 5 points below its centre.
    step(0.11f);
    fw::SpriteFrame* down = fw::SpriteFrameCache::getInstance()->spriteFrameByName("swap_bubble_down1.png");
    fw::SpriteFrame* up = fw::SpriteFrameCache::getInstance()->spriteFrameByName("swap_bubble_up1.png");
    ASSERT_NE(down, nullptr);
    bool downOn20 = false, upOn12 = false;
    for (fw::Node* child : game->getBm()->getChildren()) {
        auto* sprite = dynamic_cast<fw::Sprite*>(child);
        // The bubbles have no name or tag to look for here, so they are picked out as sprites at
        // z-order 1 and told apart by frame and position.
        if (!sprite || sprite->getZOrder() != 1) continue;
        if (sprite->isFrameDisplayed(down) && sprite->getPosition() == game->cellCentre(20)) downOn20 = true;
        if (sprite->isFrameDisplayed(up) && sprite->getPosition() == game->cellCentre(12)) upOn12 = true;
    }
    EXPECT_TRUE(downOn20) << "bubble A, on the upper cell, shows the down frames";
    EXPECT_TRUE(upOn12);
    EXPECT_FLOAT_EQ(inspect(game).cellSprite(20)->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(inspect(game).cellSprite(20)->getPositionY(), game->cellCentre(20).y - 5.0f);

    step(1.0f);
    for (int cell : {12, 20}) {
        EXPECT_EQ(inspect(game).cellSprite(cell)->getPosition(), game->cellCentre(cell));
        EXPECT_EQ(inspect(game).cellSprite(cell)->getScaleY(), 1.0f);
        EXPECT_EQ(game->getSwap()->getTile(cell)->getState(), MyTile::STATE_IDLE) << "whatever it was before";
    }
    EXPECT_EQ(wobbles(), 0);
}

TEST_F(InGameTest, firstGameOfAModeWaitsOnItsHelpCardBeforeTheCountDown) {
    // The scene is opened by hand, since start switches this flag off.
    score->setToShowHelpIngame(true);
    fw::Scene* scene = InGame::scene(Swap::MODE_JUMPLE);
    game = dynamic_cast<InGame*>(scene->getChildren().front());
    run(scene);
    // Three seconds would be well past the count-down if it were running, so the card and the
    // disabled menu show that it is being held back.
    step(3.0f);
    ASSERT_NE(inspect(game).dialogFrame(), nullptr);
    EXPECT_FALSE(inspect(game).toolMenu()->isEnabled());
    EXPECT_EQ(fw::UserDefault::getInstance()->getIntegerForKey("countJumple", 0), 0) << "not counted yet";
    fw::KeypadDispatcher::getInstance()->dispatchBack();
    EXPECT_FALSE(game->isPaused()) << "Back does nothing on the help card";

    // This one touch closes the card, clears the flag and raises the stored count from 0 to 1. It
    // must not also select the tile under the finger.
    tapCell(27);
    EXPECT_EQ(inspect(game).dialogFrame(), nullptr);
    EXPECT_FALSE(score->getToShowHelpIngame());
    EXPECT_EQ(fw::UserDefault::getInstance()->getIntegerForKey("countJumple", 0), 1);
    EXPECT_EQ(game->getSwap()->getFirstTouchedIndex(), -1) << "the touch only closed the card";
    // The count-down starts when the card closes. Half a second later it is still running, so
    // neither Back nor pauseToShowTask may pause; at 1.7 s the menu is enabled and Back pauses.
    step(0.5f);
    fw::KeypadDispatcher::getInstance()->dispatchBack();
    EXPECT_FALSE(game->isPaused()) << "Back does nothing during the count-down";
    game->pauseToShowTask();
    EXPECT_FALSE(game->isPaused()) << "nothing to pause before play";
    step(1.2f);
    EXPECT_TRUE(inspect(game).toolMenu()->isEnabled()) << "play has begun";
    fw::KeypadDispatcher::getInstance()->dispatchBack();
    EXPECT_TRUE(game->isPaused());
    fw::KeypadDispatcher::getInstance()->dispatchBack();
    EXPECT_FALSE(game->isPaused()) << "Back on the pause bar resumes";
}

TEST_F(InGameTest, onlyATouchThatBeganOnTheBuyTimeButtonBuysTime) {
    struct Case {
        const char* name;
        bool beginOnButton;
        bool endOnButton;
        bool buys;
    };
    // Both ends of the touch have to be on the button. The second case is how a line drag may end,
    // and the third is a press that was taken back.
    const Case cases[] = {
        {"pressed and released on the button", true, true, true},
        {"pressed on a tile, released on the button", false, true, false},
        {"pressed on the button, released on the board", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(Swap::MODE_CLICK, kDiagonals);
        const int coins = score->getCoin();
        // A purchase costs 300 coins. With fewer the first case could not buy, and the other two
        // would prove nothing.
        ASSERT_GE(coins, 300);
        const fw::Vec2 button =
            game->getContentLayer()->convertToWorldSpace(inspect(game).addTimeIcon()->getPosition());
        const fw::Vec2 begin = c.beginOnButton ? button : worldOf(27);
        const fw::Vec2 end = c.endOnButton ? button : worldOf(27);
        touch(fw::TouchPhase::Began, begin);
        // The move carries the finger to its end point before the release. In the first case it
        // stays on the button.
        touch(fw::TouchPhase::Moved, end);
        touch(fw::TouchPhase::Ended, end);
        EXPECT_EQ(score->getCoin(), c.buys ? coins - 300 : coins);
        EXPECT_EQ(inspect(game).pendingAddTime(), c.buys ? 15 : 0) << "the 15 s fly to the clock";
        TearDown();
        SetUp();
    }
}

TEST_F(InGameTest, onlyAClickRemovalAsksTheClickFinder) {
    // Cells 45–47 hold an idle group besides the one removed: the click finder would find it.
    struct Case {
        int mode;
        std::vector<int> recorded;
    };
    // All three modes remove the same group from the same board. Only click mode should then
    // record the second group, so the expected list is empty for the others.
    const Case cases[] = {{Swap::MODE_CLICK, {45, 46, 47}}, {Swap::MODE_RIPPLES, {}}, {Swap::MODE_LINE, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        std::vector<std::string> storage, storage2;
        Picture picture = with(kDiagonals, {0, 1, 2}, 'F', storage);
        picture = with(picture, {45, 46, 47}, 'L', storage2);
        start(c.mode, picture);
        // Hint tiles may have been recorded since the game began, so they are cleared and whatever
        // is found later comes from the removal below.
        inspect(game).forgetHintTiles();
        ASSERT_TRUE(game->getSwap()->allowClick(0));
        inspect(game).deleteDie(nullptr, 0);
        EXPECT_EQ(board_picture::sorted(inspect(game).hintTiles()), c.recorded);
        // Being recorded as a hint must leave the tiles themselves untouched.
        for (int cell : {45, 46, 47})
            EXPECT_EQ(game->getSwap()->getTile(cell)->getState(), MyTile::STATE_IDLE);
        TearDown();
        SetUp();
    }
}

TEST_F(InGameTest, classicTileLandingIntoALineRemovesItAtOnce) {
    // Bringing the F of 17 into 16 makes the column line 0, 8, 16; when it goes, the L of 24
    // lands in 0 beside the L of 1 and 2 and that line goes too.
    std::vector<std::string> storage, storage2;
    Picture picture = with(kDiagonals, {0, 8, 17}, 'F', storage);
    picture = with(picture, {1, 2, 24}, 'L', storage2);
    start(Swap::MODE_CLASSIC, picture);
    // The L tiles are held from before the move, the one that will fall from 24 included.
    const std::vector<fw::RefPtr<MyTile>> cascade = tiles({1, 2, 24});
    tapCell(17);
    tapCell(16);
    // At 0.35 s the exchange has slid for 0.3 s and the column line has been removed, but the L of
    // 24 is still on its way down, so its line must not have gone yet.
    step(0.35f);
    EXPECT_EQ(score->getTeliminated(), 3) << "the column line went";
    EXPECT_EQ(cellsHolding(cascade).size(), 3u) << "the cascade waits for the landing";
    step(0.8f);
    EXPECT_TRUE(cellsHolding(cascade).empty()) << "the landing tile completed a line\n" << board();
    // A lower bound, because new tiles from the refill may happen to complete further lines.
    EXPECT_GE(score->getTeliminated(), 6);
}

TEST_F(InGameTest, ripplesTouchOnAShakingTileCancelsTheSelection) {
    std::vector<std::string> storage;
    start(Swap::MODE_RIPPLES, with(kDiagonals, {0, 1, 2}, 'F', storage));
    ASSERT_TRUE(game->getSwap()->allowClick(0));
    // Puts the group 0, 1, 2 into its shaking state without a move, so no selection or exchange is
    // involved yet.
    inspect(game).createDie(0);
    tapCell(27);
    ASSERT_EQ(game->getSwap()->getFirstTouchedIndex(), 27);
    tapCell(1);
    EXPECT_EQ(game->getSwap()->getFirstTouchedIndex(), -1);
    EXPECT_EQ(game->getSwap()->getTile(27)->getState(), MyTile::STATE_IDLE);
    EXPECT_EQ(game->getSwap()->getTile(1)->getState(), MyTile::STATE_MARKED) << "it keeps shaking";
    // The touch neither dropped the pending group nor listed it a second time.
    ASSERT_EQ(game->getSwap()->getDieTiles().size(), 1u);
}

TEST_F(InGameTest, aTileStopsSwimmingWhenItShakesOrIsGreyed) {
    struct Case {
        const char* name;
        int mode;
    };
    const Case cases[] = {{"shaking in a pending group", Swap::MODE_RIPPLES}, {"greyed by a failed click", Swap::MODE_CLICK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> storage;
        // Ripples: 0, 1, 2 make a group; click: 0 and 1 are a pair only.
        start(c.mode, with(kDiagonals, c.mode == Swap::MODE_CLICK ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2},
                           'F', storage));
        // Tile 1 is watched while cell 0 is the one acted on, so the swimming must stop for the
        // whole group and not just for the touched tile.
        MyTile* tile = game->getSwap()->getTile(1);
        // The swim is started by hand, with its time and sprite set before it is scheduled. The
        // check that follows makes sure that there is a swim to stop.
        tile->setSwimTime(4.0f);
        tile->setSprite(inspect(game).cellSprite(1));
        tile->scheduleSwimming();
        ASSERT_NE(tile->getSwimAction(), nullptr);
        if (c.mode == Swap::MODE_CLICK) {
            touch(fw::TouchPhase::Began, worldOf(0));
            EXPECT_EQ(tile->getSwimAction(), nullptr);
            EXPECT_TRUE(shows(1, "blocks_fish_gray.png"));
            touch(fw::TouchPhase::Ended, worldOf(0));
        } else {
            ASSERT_TRUE(game->getSwap()->allowClick(0));
            inspect(game).createDie(0);
            EXPECT_EQ(tile->getSwimAction(), nullptr);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(InGameTest, refillMakesABombOnlyPastItsThresholdAndWithNoneOnTheBoard) {
    struct Case {
        const char* name;
        long long score;
        bool bombOnBoard;
        int bombs;  // made in 300 refills
    };
    // One point separates the first two cases, so the threshold of 30000 itself counts as reached.
    // In the last case the score is far beyond it and only the flag holds a bomb back.
    const Case cases[] = {
        {"below the first threshold", 29999, false, 0},
        {"at the first threshold", 30000, false, 1},
        {"a bomb already on the board", 1000000, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(Swap::MODE_RIPPLES, kDiagonals);
        score->setScores(c.score);
        // Just the flag is set, and no bomb is painted on the board, so the refill is shown to go
        // by the flag.
        game->getSwap()->setHaveBomb(c.bombOnBoard);
        int bombs = 0;
        // Bombs come by chance, so many refills are needed. With 300 at the threshold exactly one
        // is expected, which means that one appears and that none follows it.
        for (int i = 0; i < 300; ++i) {
            fw::RefPtr<MyTile> made = inspect(game).refillTile(56, false);
            bombs += made->getColor() == MyTile::BOMB_COLOR;
        }
        EXPECT_EQ(bombs, c.bombs) << "one bomb at a time: the first one is on the board";
        EXPECT_EQ(score->getTbomb(), c.bombs);
        TearDown();
        SetUp();
    }
}

TEST_F(InGameTest, clickRefillAfterTheLastMoveLeavesAGroupOnTheBoard) {
    // 0, 8, 16 is the only group: once it goes, the refill seeds kinds and recolours a tile.
    std::vector<std::string> storage;
    start(Swap::MODE_CLICK, with(kDiagonals, {0, 8, 16}, 'F', storage));
    tapCell(0);
    // Time for the column to fall and for the refill to settle before the board is searched.
    step(0.9f);
    int largest = 0;
    for (int cell = 0; cell < InGame::kCellCount; ++cell) {
        // A bomb belongs to no kind, so it is left out and the group found must be made of
        // ordinary tiles.
        if (game->getSwap()->getTile(cell)->getColor() == MyTile::BOMB_COLOR) continue;
        largest = std::max(largest, board_picture::areaSize(game->getSwap(), cell));
    }
    EXPECT_GE(largest, 3) << "the board has a move again\n" << board();
}

TEST_F(InGameTest, aRemovalWhileTilesStillFallRetargetsThemAndTheBoardEndsWhole) {
    // The top group goes first; while its new tiles fall the bottom group goes, taking them again.
    std::vector<std::string> storage, storage2;
    Picture picture = with(kDiagonals, {40, 48, 56}, 'F', storage);
    picture = with(picture, {0, 8, 16}, 'L', storage2);
    start(Swap::MODE_CLICK, picture);
    tapCell(40);
    step(0.1f);
    // If the new tiles had already landed, the second removal would not meet any falling tile and
    // the test would pass without testing the overlap, so it stops here.
    ASSERT_EQ(game->getSwap()->getTile(56)->getState(), MyTile::STATE_FALLING);
    tapCell(0);
    // Both groups of three are counted at once, although the tiles of the first refill are still
    // in the air.
    EXPECT_EQ(score->getTeliminated(), 6);
    step(1.5f);
    EXPECT_EQ(offCentre(), std::vector<int>{});
    EXPECT_EQ(wrongPictures(), std::vector<int>{});
    // Collects the sprites of the cells already visited. If two falls had been mixed up, one
    // sprite could serve two cells and would be found here a second time.
    std::vector<fw::Sprite*> seen;
    for (int cell = 0; cell < InGame::kCellCount; ++cell) {
        MyTile* tile = game->getSwap()->getTile(cell);
        EXPECT_EQ(tile->getState(), MyTile::STATE_IDLE) << "cell " << cell;
        fw::Sprite* sprite = inspect(game).cellSprite(cell);
        EXPECT_EQ(sprite->getParent(), game->getBm()) << "cell " << cell;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), sprite), 0) << "cell " << cell << " shares a sprite";
        // A new tile fades in as it falls, and being sent to a new cell halfway must not leave it
        // partly transparent.
        EXPECT_EQ(sprite->getOpacity(), 255);
        seen.push_back(sprite);
    }
}

TEST_F(InGameTest, theRemoteStickDragsTheLineAtFiftyPointsASecond) {
    struct Case {
        int direction;  // remote codes: 5 left, 6 up, 7 right, 8 down
        fw::Vec2 moved;
        int lineDirection;
    };
    const Case cases[] = {{7, fw::Vec2(20.0f, 0.0f), 1}, {5, fw::Vec2(-20.0f, 0.0f), 1}, {6, fw::Vec2(0.0f, 20.0f), 8},
                          {8, fw::Vec2(0.0f, -20.0f), 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        start(Swap::MODE_LINE, kDiagonals);
        // The game's handler is called directly, as a held stick needs a line drag to be open
        // before it can move anything.
        game->touchBegan(worldOf(27));
        ASSERT_TRUE(inspect(game).lineDragging());
        inspect(game).holdStick(worldOf(27), c.direction);
        // Four updates of 0.1 s at 50 points a second make 20 points. The sign follows the
        // direction held, and left and right choose the row, up and down the column.
        for (int i = 0; i < 4; ++i) inspect(game).updateStickMove(0.1f);
        EXPECT_EQ(inspect(game).lineDirection(), c.lineDirection);
        // The movement is read from the touch points and not from the sprites, which can wrap
        // round the line on the way.
        fw::Vec2 moved = inspect(game).lineTouchPoint() - inspect(game).lineTouchStart();
        EXPECT_NEAR(moved.x, c.moved.x, 0.01f);
        EXPECT_NEAR(moved.y, c.moved.y, 0.01f);
        inspect(game).releaseStick();
        // The same update runs once more after the release, so only the released stick can explain
        // why the point stays where it is.
        inspect(game).updateStickMove(0.1f);
        EXPECT_EQ(inspect(game).lineTouchPoint(), inspect(game).lineTouchStart() + moved)
            << "a released stick moves nothing";
        // The drag is ended at the point the stick had reached, as a finger would lift where it
        // stands.
        game->touchEnd(inspect(game).stickPoint());
        TearDown();
        SetUp();
    }
}

}  // namespace
