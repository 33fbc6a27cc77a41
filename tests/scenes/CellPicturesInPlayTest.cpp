// The cell pictures of a game in play: after a move of each mode every cell is shown by one sprite of
// its own, on its centre, showing its tile; a selection shows exactly one bubble, on its cell.
#include <set>
#include <sstream>

#include "Helper.h"
#include "PlayTestSupport.h"
#include "sprites/SpriteFrame.h"
#include "sprites/SpriteFrameCache.h"

namespace {

using playtest::kDiagonals;
using playtest::Picture;
using playtest::with;

class CellPicturesInPlayTest : public playtest::PlayTest {
protected:
    // Steps until no group waits and no tile is dying, falling or moving (at most `seconds`).
    void settle(float seconds = 6.0f) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            if (!game->removalsPending()) return;
            step(0.1f);
        }
    }

    bool showsKind(fw::Sprite* sprite, const std::string& kind) const {
        fw::SpriteFrame* frame =
            fw::SpriteFrameCache::getInstance()->spriteFrameByName("blocks_" + kind + ".png");
        return frame && sprite->isFrameDisplayed(frame);
    }

    // What is wrong with the table against the board, one line each; empty when nothing is.
    std::string faults() const {
        std::ostringstream out;
        std::set<fw::Sprite*> seen;
        fw::Sprite* bm = game->getBm();
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            fw::Sprite* sprite = inspect(game).cellPictures().at(cell);
            MyTile* tile = game->getSwap()->getTile(cell);
            if (!sprite || !tile) {
                out << "cell " << cell << ": no picture or no tile\n";
                continue;
            }
            if (!seen.insert(sprite).second) out << "cell " << cell << ": picture shared with another cell\n";
            if (sprite->getParent() != bm) out << "cell " << cell << ": picture not on the board\n";
            if (!sprite->getPosition().fuzzyEquals(game->cellCentre(cell), 0.01f))
                out << "cell " << cell << ": off centre\n";
            // A swimming tile shows its swim frames.
            if (!tile->getSwimAction() && !showsKind(sprite, tile->getName())) {
                out << "cell " << cell << ": does not show its " << tile->getName() << "\n";
            }
        }
        // A creature left on the board that no cell owns is a picture the table lost.
        for (fw::Node* child : bm->getChildren()) {
            auto* sprite = dynamic_cast<fw::Sprite*>(child);
            if (!sprite || seen.count(sprite)) continue;
            for (const char* letter = "BFJHSTUCR123LP"; *letter; ++letter) {
                if (showsKind(sprite, board_picture::kindForLetter(*letter))) {
                    out << "a " << board_picture::kindForLetter(*letter)
                        << " on the board that no cell shows\n";
                }
            }
        }
        return out.str();
    }

    // Cells whose picture carries a bubble.
    std::vector<int> bubbles() const {
        std::vector<int> cells;
        const CellPictures& pictures = inspect(game).cellPictures();
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            if (pictures.at(cell)->getChildByTag(InGame::kBubbleTag)) cells.push_back(cell);
        }
        return cells;
    }
    // A point just below the board, in world points.
    fw::Vec2 belowTheBoard() const {
        return game->getBm()->convertToWorldSpace(game->cellCentre(3) - fw::Vec2(0.0f, game->cellPitch()));
    }
};

TEST_F(CellPicturesInPlayTest, afterAMoveOfEachModeEveryCellShowsItsOwnTileOnItsCentre) {
    struct Case {
        const char* name;
        int mode;
        std::vector<int> fish;   // cells painted F
        std::vector<int> jelly;  // cells painted J
        std::vector<int> taps;   // empty: the line drag of row 3 one cell right
    };
    const Case cases[] = {
        {"click: a tapped group", Swap::MODE_CLICK, {0, 1, 2}, {}, {1}},
        {"ripples: a distant pair", Swap::MODE_RIPPLES, {1, 2, 45}, {}, {0, 45}},
        {"classic: neighbours", Swap::MODE_CLASSIC, {10, 19, 20}, {}, {10, 18}},
        {"line: a row dragged", Swap::MODE_LINE, {26, 19, 35}, {}, {}},
        // The J of cell 0 lands by the J of 46 and 47, the F of 45 by the F of 1 and 2.
        {"jumple: a jump", Swap::MODE_JUMPLE, {1, 2, 45}, {46, 47}, {0, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> fishStorage, jellyStorage;
        play(c.mode, with(with(kDiagonals, c.fish, 'F', fishStorage), c.jelly, 'J', jellyStorage));
        ASSERT_EQ(faults(), "") << "painted board";
        const std::string before = board();
        if (c.taps.empty()) {
            touch(fw::TouchPhase::Began, cellPoint(game, 28));
            const float pitch = game->cellPitch();
            for (int s = 1; s <= 5; ++s) {
                const fw::Vec2 at = game->cellCentre(28) + fw::Vec2(0.2f * float(s) * pitch, 0.0f);
                touch(fw::TouchPhase::Moved, game->getBm()->convertToWorldSpace(at));
                step(scenetest::kFrameSec);
            }
            touch(fw::TouchPhase::Ended,
                  game->getBm()->convertToWorldSpace(game->cellCentre(28) + fw::Vec2(pitch, 0.0f)));
        }
        for (int cell : c.taps) tapCell(cell);
        settle();
        EXPECT_NE(board(), before) << "the move removed a group";
        EXPECT_EQ(faults(), "") << board();
        fw::Director::getInstance().end();
    }
}

TEST_F(CellPicturesInPlayTest, aLineDraggedPastItsEndsAndLetGoSlidesBackWithEveryPictureInPlace) {
    // No two neighbours alike, and a turned line makes pairs at most: nothing groups, the line slides
    // back, and the tiles that wrapped round on the way come back to their cells.
    struct Case {
        const char* name;
        int cell;       // where the drag starts
        bool row;       // along its row (else its column)
        float pitches;  // how far, in cells
    };
    const Case cases[] = {
        {"row 3 right", 27, true, 2.4f},
        {"row 3 left", 27, true, -2.4f},
        {"column 4 up", 12, false, 3.4f},
        {"column 4 down", 52, false, -1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(Swap::MODE_LINE, kDiagonals);
        const std::string before = board();
        const fw::Vec2 from = game->cellCentre(c.cell);
        const fw::Vec2 along = c.row ? fw::Vec2(game->cellPitch(), 0.0f) : fw::Vec2(0.0f, game->cellPitch());
        touch(fw::TouchPhase::Began, cellPoint(game, c.cell));
        const int steps = 12;
        for (int s = 1; s <= steps; ++s) {
            const fw::Vec2 at = from + along * (c.pitches * float(s) / float(steps));
            touch(fw::TouchPhase::Moved, game->getBm()->convertToWorldSpace(at));
            step(scenetest::kFrameSec);
        }
        touch(fw::TouchPhase::Ended, game->getBm()->convertToWorldSpace(from + along * c.pitches));
        step(1.0f);
        EXPECT_EQ(board(), before) << "the line is back as it was";
        EXPECT_TRUE(inspect(game).lineTiles().empty());
        EXPECT_EQ(faults(), "") << board();
        fw::Director::getInstance().end();
    }
}

TEST_F(CellPicturesInPlayTest, aSelectionDroppedForADistantBombFallsLikeAnyOtherTile) {
    // Classic: 27 is selected, then the bomb at 45 is touched. The blast takes the bottom row, so
    // column 3 comes down one cell, the tile of 27 with it.
    std::vector<std::string> storage;
    play(Swap::MODE_CLASSIC, with(kDiagonals, {45}, 'B', storage));
    fw::RefPtr<MyTile> selected = game->getSwap()->getTile(27);
    tapCell(27);
    tapCell(45);
    EXPECT_EQ(inspect(game).cellPictures().selected(), -1);
    // The board takes the fall at once (the pictures then play it); a cascade may follow later.
    EXPECT_EQ(game->getSwap()->getTile(19), selected.get()) << board();
    EXPECT_EQ(selected->getState(), MyTile::STATE_FALLING);
    settle();
    EXPECT_EQ(faults(), "") << board();
}

TEST_F(CellPicturesInPlayTest, aSelectionShowsExactlyOneBubbleOnItsCellAndLeavesNoneWhenDropped) {
    struct Case {
        const char* name;
        int mode;
        std::vector<int> taps;  // -1: a tap below the board
        int selectedAfter;      // -1: none
        bool cursor = false;    // taps as a TV remote's select presses
    };
    const Case cases[] = {
        {"ripples: one tap", Swap::MODE_RIPPLES, {27}, 27},
        {"ripples: the same cell again", Swap::MODE_RIPPLES, {27, 27}, -1},
        {"ripples: a tap off the board", Swap::MODE_RIPPLES, {27, -1}, -1},
        {"classic: a cell two away takes the selection", Swap::MODE_CLASSIC, {27, 29}, 29},
        {"classic: and again", Swap::MODE_CLASSIC, {27, 29, 13}, 13},
        {"jumple: one tap", Swap::MODE_JUMPLE, {27}, 27},
        {"line: the remote selects a line", Swap::MODE_LINE, {27}, 27, true},
        {"line: a second press elsewhere drops it", Swap::MODE_LINE, {27, 35}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.mode, kDiagonals);
        Helper::setIsAndroidTV(c.cursor);
        for (int cell : c.taps) {
            if (cell < 0) {
                tap(belowTheBoard());
            } else {
                tapCell(cell);
            }
            step(0.2f);  // a burst takes its bubble away on its first frame
        }
        Helper::setIsAndroidTV(false);
        EXPECT_EQ(inspect(game).cellPictures().selected(), c.selectedAfter);
        EXPECT_EQ(game->getSwap()->getFirstTouchedIndex(), c.selectedAfter);
        EXPECT_EQ(bubbles(), c.selectedAfter == -1 ? std::vector<int>{} : std::vector<int>{c.selectedAfter});
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            const int want = cell == c.selectedAfter ? MyTile::STATE_MARKED : MyTile::STATE_IDLE;
            EXPECT_EQ(game->getSwap()->getTile(cell)->getState(), want) << "cell " << cell;
        }
        fw::Director::getInstance().end();
    }
}

TEST_F(CellPicturesInPlayTest, aJumpShowsEachGroupsPointsOverThatGroup) {
    // Cell 0's J jumps to 45 by the J of 46 and 47 (three), 45's F to 0 by the F of 1, 2 and 3 (four):
    // the two groups score differently, so each float tells whose points it shows.
    std::vector<std::string> fishStorage, jellyStorage;
    play(Swap::MODE_JUMPLE,
         with(with(kDiagonals, {1, 2, 3, 45}, 'F', fishStorage), {46, 47}, 'J', jellyStorage));
    ASSERT_EQ(faults(), "") << "painted board";
    fw::Node* content = game->getContentLayer();
    std::set<fw::Node*> before(content->getChildren().begin(), content->getChildren().end());
    tapCell(0);
    tapCell(45);
    // Near the end of the jump each cell is shown by the picture arriving on it.
    step(0.4f);
    for (int cell : {0, 45}) {
        const fw::Vec2 at = inspect(game).cellSprite(cell)->getPosition();
        EXPECT_LT(at.distance(game->cellCentre(cell)), at.distance(game->cellCentre(cell == 0 ? 45 : 0)))
            << "the picture of cell " << cell << " is leaving it";
    }
    std::vector<fw::LabelBMFont*> floats;
    for (float t = 0.0f; t < 0.3f && floats.size() < 2; t += scenetest::kFrameSec) {
        step(scenetest::kFrameSec);
        floats.clear();
        for (fw::Node* child : content->getChildren()) {
            auto* label = dynamic_cast<fw::LabelBMFont*>(child);
            if (label && !before.count(child)) floats.push_back(label);
        }
    }
    ASSERT_EQ(floats.size(), 2u) << "both groups scored";
    // A float stands over its cell's picture, in content-layer space.
    const fw::Size bmSize = game->getBm()->getContentSize();
    const fw::Vec2 origin =
        inspect(game).boardClip()->getPosition() - fw::Vec2(bmSize.width / 2.0f, bmSize.height / 2.0f);
    auto floatOver = [&](int cell) -> fw::LabelBMFont* {
        for (fw::LabelBMFont* label : floats) {
            if (label->getPosition().fuzzyEquals(origin + game->cellCentre(cell), 0.5f)) return label;
        }
        return nullptr;
    };
    fw::LabelBMFont* overFour = floatOver(0);
    fw::LabelBMFont* overThree = floatOver(45);
    ASSERT_TRUE(overFour && overThree) << "a float over each group";
    EXPECT_GT(std::stol(overFour->getString()), std::stol(overThree->getString()))
        << "the four's points over the four, the three's over the three";
    settle();
    EXPECT_EQ(faults(), "") << board();
}

}  // namespace
