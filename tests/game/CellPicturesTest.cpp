// The table of cell pictures on its own: a board, plain sprites, and a selection look that only
// records what it was asked to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "CellPictures.h"
#include "MyTile.h"
#include "Swap.h"
#include "core/Log.h"
#include "core/RefPtr.h"
#include "sprites/Sprite.h"

using namespace board_picture;

namespace {

// Each test starts with cell c showing `sprites[c]`, so a picture can be traced to its first cell
// by pointer wherever it goes. The look draws nothing and appends to `looks`, whose order shows
// which bubble came or went first.
class CellPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        pictures.setBoard(board.get());
        for (int cell = 0; cell < CellPictures::kCells; ++cell) {
            // The fixture keeps its own reference to each sprite, so one dropped from the table
            // stays alive and its count can still be read.
            sprites.emplace_back(fw::Sprite::create());
            pictures.show(cell, sprites.back().get());
        }
        pictures.setSelectionLook({[this](fw::Sprite* s) { looks.push_back("appear " + cellOf(s)); },
                                   [this](fw::Sprite* s) { looks.push_back("burst " + cellOf(s)); }});
    }

    // The cell whose original sprite `s` is, for the look's record.
    std::string cellOf(fw::Sprite* s) const {
        // The answer is the sprite's first cell, not its present one: after a fall from 40 to 32
        // it is still "40". A sprite made later by a test gives "?".
        for (size_t cell = 0; cell < sprites.size(); ++cell) {
            if (sprites[cell].get() == s) return std::to_string(cell);
        }
        return "?";
    }
    // The snapshot holds references, so a tile replaced meanwhile is not freed and no new tile can
    // turn up at its address and pass for it.
    std::vector<fw::RefPtr<MyTile>> tiles() const {
        std::vector<fw::RefPtr<MyTile>> out;
        for (int cell = 0; cell < CellPictures::kCells; ++cell) out.emplace_back(board.tile(cell));
        return out;
    }
    // Plain pointers are enough here, as the tests only compare them.
    std::vector<fw::Sprite*> table() const {
        std::vector<fw::Sprite*> out;
        for (int cell = 0; cell < CellPictures::kCells; ++cell) out.push_back(pictures.table()[cell].get());
        return out;
    }

    // Members are destroyed in reverse order, so `pictures`, which was given a raw pointer to the
    // board, goes before `board` does.
    TestBoard board{Swap::MODE_RIPPLES};
    CellPictures pictures;
    std::vector<fw::RefPtr<fw::Sprite>> sprites;  // the first picture of each cell
    std::vector<std::string> looks;
};

TEST_F(CellPicturesTest, aFallMovesTheTileWithItsPictureAndARefillBringsBothAllFalling) {
    fw::RefPtr<MyTile> falling = board.tile(40);
    // Counts are compared as differences, because the fixture's own reference is in them as well
    // as the table's.
    const unsigned landedOnHeld = sprites[32]->getReferenceCount();
    pictures.moveCell(40, 32);
    EXPECT_EQ(sprites[32]->getReferenceCount(), landedOnHeld - 1)
        << "the picture of the cell fallen into is let go";
    EXPECT_EQ(board.tile(32), falling.get());
    EXPECT_EQ(pictures.at(32), sprites[40].get());
    EXPECT_EQ(pictures.at(40), sprites[40].get()) << "the cell it left keeps it until its own step";
    EXPECT_EQ(board.state(32), MyTile::STATE_FALLING);

    fw::RefPtr<MyTile> fresh = MyTile::tileWithName("fish");
    fw::RefPtr<fw::Sprite> freshPicture = fw::Sprite::create();
    // At this point cells 32 and 40 both show this picture. Putting a new one on 40 must drop
    // exactly one reference, leaving the one of cell 32.
    const unsigned fallenHeld = sprites[40]->getReferenceCount();
    pictures.put(40, fresh.get(), freshPicture.get());
    EXPECT_EQ(board.tile(40), fresh.get());
    EXPECT_EQ(pictures.at(40), freshPicture.get());
    EXPECT_EQ(board.state(40), MyTile::STATE_FALLING) << "a new tile falls in from above";
    EXPECT_EQ(pictures.at(32), sprites[40].get());
    EXPECT_EQ(sprites[40]->getReferenceCount(), fallenHeld - 1)
        << "only cell 32 holds the fallen picture now";
}

TEST_F(CellPicturesTest, turningALineMovesItsTilesAndPicturesAndShowsTheCopyThatSlidIn) {
    struct Case {
        const char* name;
        std::vector<int> line;
        bool towardsHigh;
    };
    // Lines are listed from low to high cell whichever way they turn. The cases run on the same
    // table one after another, so each takes its own snapshot of what the last one left.
    const Case cases[] = {
        {"row 3 to the right", {24, 25, 26, 27, 28, 29, 30, 31}, true},
        {"row 3 to the left", {24, 25, 26, 27, 28, 29, 30, 31}, false},
        {"column 5 up", {5, 13, 21, 29, 37, 45, 53, 61}, true},
        {"column 5 down", {5, 13, 21, 29, 37, 45, 53, 61}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<fw::RefPtr<MyTile>> tilesBefore = tiles();
        const std::vector<fw::Sprite*> before = table();
        fw::RefPtr<fw::Sprite> slidIn = fw::Sprite::create();
        pictures.rotateLine(c.line, c.towardsHigh, slidIn.get());
        // The tile pushed off one end comes back at the other, and this is the cell where it
        // lands.
        const int vacated = c.towardsHigh ? c.line.front() : c.line.back();
        for (size_t k = 0; k < 8; ++k) {
            // Towards high, place k takes from k - 1, written as k + 7 to stay positive before the
            // remainder: for row 3, cell 24 takes the tile of 31. Towards low, k takes from k + 1,
            // so 31 takes that of 24.
            const int from = c.line[c.towardsHigh ? (k + 7) % 8 : (k + 1) % 8];
            const int cell = c.line[k];
            EXPECT_EQ(board.tile(cell), tilesBefore[size_t(from)].get()) << "cell " << cell;
            // At the vacated cell tile and picture part ways: the tile is the one that wrapped
            // round, but the picture is the copy that slid in, not the sprite that left at the far
            // end.
            EXPECT_EQ(pictures.at(cell), cell == vacated ? slidIn.get() : before[size_t(from)])
                << "cell " << cell;
        }
        for (int cell = 0; cell < CellPictures::kCells; ++cell) {
            if (std::find(c.line.begin(), c.line.end(), cell) != c.line.end()) continue;
            EXPECT_EQ(board.tile(cell), tilesBefore[size_t(cell)].get()) << "off the line: " << cell;
            EXPECT_EQ(pictures.at(cell), before[size_t(cell)]) << "off the line: " << cell;
        }
    }
}

TEST_F(CellPicturesTest, cellsOffTheBoardAreLoggedAndChangeNothing) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas that capture nothing, so the table and the
        // spare sprite are handed in as arguments.
        void (*call)(CellPictures&, fw::Sprite*);
    };
    const Case cases[] = {
        {"picture of cell 64", [](CellPictures& p, fw::Sprite*) { (void)p.at(64); }},
        {"show on cell -1", [](CellPictures& p, fw::Sprite* s) { p.show(-1, s); }},
        {"put on cell 64",
         [](CellPictures& p, fw::Sprite* s) { p.put(64, MyTile::tileWithName("fish"), s); }},
        {"fall from cell 64", [](CellPictures& p, fw::Sprite*) { p.moveCell(64, 56); }},
        {"fall into cell -8", [](CellPictures& p, fw::Sprite*) { p.moveCell(0, -8); }},
        {"exchange with cell -1", [](CellPictures& p, fw::Sprite*) { p.followExchange(-1, 0); }},
        {"a line of seven",
         [](CellPictures& p, fw::Sprite* s) {
             p.rotateLine({0, 1, 2, 3, 4, 5, 6}, true, s);
         }},
        {"a line off the board",
         [](CellPictures& p, fw::Sprite* s) {
             // This line has the right length of eight and only its last cell, 64, is off the
             // board, so the length check alone would not refuse it.
             p.rotateLine({0, 8, 16, 24, 32, 40, 48, 56 + 8}, true, s);
         }},
        {"select cell 70", [](CellPictures& p, fw::Sprite*) { p.select(70); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<fw::RefPtr<MyTile>> tilesBefore = tiles();
        const std::vector<fw::Sprite*> before = table();
        fw::RefPtr<fw::Sprite> spare = fw::Sprite::create();
        // The capture starts right before the call, so the message looked for can only come from
        // this case.
        fw::LogCapture log;
        c.call(pictures, spare.get());
        EXPECT_TRUE(log.contains("CellPictures")) << log.text();
        EXPECT_EQ(tiles(), tilesBefore);
        EXPECT_EQ(table(), before);
        EXPECT_EQ(pictures.selected(), -1);
        EXPECT_TRUE(looks.empty());
    }
}

TEST_F(CellPicturesTest, theSelectionIsTheFirstTouchedCellItsMarkAndItsBubbleTogether) {
    pictures.select(5);
    EXPECT_EQ(board->getFirstTouchedIndex(), 5);
    EXPECT_EQ(board.state(5), MyTile::STATE_MARKED);
    EXPECT_EQ(looks, std::vector<std::string>{"appear 5"});

    pictures.select(5);
    EXPECT_EQ(looks.size(), 1u) << "selecting the selected cell again shows nothing new";

    pictures.select(9);
    // The old bubble bursts before the new one appears, and cell 5 loses its mark in the same
    // call.
    EXPECT_EQ(looks, (std::vector<std::string>{"appear 5", "burst 5", "appear 9"})) << "one bubble at a time";
    EXPECT_EQ(board.state(5), MyTile::STATE_IDLE);
    EXPECT_EQ(board.state(9), MyTile::STATE_MARKED);
    EXPECT_EQ(pictures.selected(), 9);

    looks.clear();
    // Taking the selection clears only the first touched cell. The mark and the bubble stay,
    // unlike with `deselect`, which ends all three. A second take finds nothing and gives -1.
    EXPECT_EQ(pictures.takeSelection(), 9);
    EXPECT_EQ(board->getFirstTouchedIndex(), -1);
    EXPECT_EQ(board.state(9), MyTile::STATE_MARKED) << "a move's first end stays marked for its rule";
    EXPECT_TRUE(looks.empty()) << "its bubble is the move's to take away";
    EXPECT_EQ(pictures.takeSelection(), -1);

    pictures.deselect();
    EXPECT_TRUE(looks.empty()) << "nothing selected, nothing bursts";

    // A fresh selection after a taken one works in full, and deselecting it undoes the index, the
    // mark and the bubble together.
    pictures.select(12);
    pictures.deselect();
    EXPECT_EQ(looks, (std::vector<std::string>{"appear 12", "burst 12"}));
    EXPECT_EQ(board.state(12), MyTile::STATE_IDLE);
    EXPECT_EQ(pictures.selected(), -1);
}

}  // namespace
