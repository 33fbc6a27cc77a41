// The picture of each of the 64 cells: the one table that says which sprite shows the tile of a
// cell. It owns the sprites and moves a cell's tile and its picture together, so the board and what
// the player sees cannot drift apart. The selection is kept here too: the board's first touched
// cell, its tile's marked state and its bubble change in one call.
#pragma once

#include <functional>
#include <vector>

#include "core/RefPtr.h"

namespace fw {
class Sprite;
}  // namespace fw

class MyTile;
class Swap;

class CellPictures {
public:
    static constexpr int kCells = 64;
    // Tag of the bubble on a cell sprite (the selection's, and an exchange's while it slides).
    static constexpr int kBubbleTag = 1;

    // How a selection shows on a cell sprite: its bubble appears, and bursts.
    struct SelectionLook {
        std::function<void(fw::Sprite*)> appear;
        std::function<void(fw::Sprite*)> burst;
    };

    CellPictures();
    ~CellPictures();
    CellPictures(const CellPictures&) = delete;
    CellPictures& operator=(const CellPictures&) = delete;

    // The board whose tiles the pictures show (retained); the pictures are let go.
    void setBoard(Swap* swap);

    // The sprite showing `cell`; null (and a log line) outside 0–63 or before the cell has one.
    fw::Sprite* at(int cell) const;
    // The whole table, read-only, for the board's recolouring and the failed-exchange wobble.
    const fw::RefPtr<fw::Sprite>* table() const { return sprites_; }

    // `sprite` shows the tile already in `cell` from now on (set-up, a copy that slid in); retained.
    void show(int cell, fw::Sprite* sprite);
    // A new tile and its picture enter `cell` from above (a refill): both retained, the previous
    // ones let go, the tile falling.
    void put(int cell, MyTile* tile, fw::Sprite* sprite);
    // The tile of `from` falls to `to` with its picture, and is falling from now on. `from` keeps
    // showing them until its own step of the fall gives it another.
    void moveCell(int from, int to);
    // The tiles of a and b have changed places (a rule exchanged them): their pictures follow.
    void followExchange(int a, int b);
    // Moves the tiles of the eight `line` cells and their pictures one cell towards the line's high
    // end (or low end); the cell left at the other end is shown by `slidIn`, a picture of its new tile.
    void rotateLine(const std::vector<int>& line, bool towardsHigh, fw::Sprite* slidIn);

    // ---- the selection ----
    void setSelectionLook(SelectionLook look);
    // The selected cell, −1 for none.
    int selected() const;
    // `cell` becomes the selection: the board keeps it as its first touched cell, its tile is
    // marked and its bubble appears. A selection elsewhere is dropped first.
    void select(int cell);
    // Drops the selection: its bubble bursts and its tile is free again. Nothing when there is none.
    void deselect();
    // The selection becomes the first end of a move: the board forgets it, and its tile's state and
    // its bubble are the move's from now on (its rule and its animation). Returns the cell, or −1.
    int takeSelection();

private:
    static bool validCell(int cell);

    fw::RefPtr<Swap> swap_;
    SelectionLook look_;
    fw::RefPtr<fw::Sprite> sprites_[kCells];
};
