// The board of one game: 64 cells of tiles and the grouping rules of all five modes. It draws
// nothing; the gameplay scene animates what it decides.
#pragma once

#include "core/Ref.h"
#include "core/RefPtr.h"

#include <vector>

namespace fw {
class Sprite;
}  // namespace fw

class DieTiles;
class MyTile;
struct Board;

// Cells are row × 8 + column, row 0 at the bottom, column 0 at the left.
class Swap : public fw::Ref {
public:
    // Mode types (`isSwap`).
    static constexpr int MODE_CLICK = 0;
    static constexpr int MODE_RIPPLES = 1;
    static constexpr int MODE_CLASSIC = 2;
    static constexpr int MODE_LINE = 3;
    static constexpr int MODE_JUMPLE = 4;

    static constexpr int CELL_COUNT = 64;

    // An auto-released, empty board; initWithSwap fills it.
    static Swap* create();

    // A new board for `mode`: resets the tile supply, puts 5 kinds in play (6 outside `click`) and
    // fills every cell. Outside `click` no connected group of three or more is left on the board.
    bool initWithSwap(int mode);

    virtual int getIsSwap() const;
    virtual void setIsSwap(int mode);
    // The cell the player selected and has not paired yet, −1 for none.
    virtual int getFirstTouchedIndex() const;
    virtual void setFirstTouchedIndex(int cell);
    // The pending removal groups, oldest first; the board holds a reference to each.
    virtual std::vector<fw::RefPtr<DieTiles>>& getDieTiles();
    virtual bool getHaveBomb() const;
    virtual void setHaveBomb(bool haveBomb);

    // The tile in `cell`; null (and a log line) when the cell is outside 0–63.
    MyTile* getTile(int cell) const;
    // Puts `tile` in `cell`, retaining it and releasing the tile that was there.
    void setTile(int cell, MyTile* tile);
    // Exchanges the tiles of two cells; their states are unchanged.
    void exchange(int a, int b);

    // Groups the tiles connected to `cell` that share its colour; true (and the group appended to
    // the pending groups, its tiles marked) when there are at least three.
    bool allowClick(int cell);
    // Grows `group` over the connected idle or marked tiles of its colour, marking those it takes.
    void addSameLinkTo(DieTiles* group);
    // Exchange test of the swap modes: 3 both cells formed a group, 2 only a, 1 only b, 0 none (the
    // exchange is undone). In `jumple` both must form one: then 1, else 0 and nothing is left behind.
    int allowSwap(int a, int b);
    // `classic`: keeps of every pending group only the straight lines of three or more through its
    // anchor; undoes the exchange of a and b when no group is left (a = −1: nothing to undo).
    bool swapAllowExchange(int a, int b);
    // Merges into group `id` the pending groups whose anchor it contains and times its shaking.
    void deleteSameDie(int id);
    // Appends the blast group of the bomb in `cell`: the bottom row and the bomb's column. With
    // `all` false only idle tiles are taken, and a marked one brings in its whole pending group.
    void addLinkBombTo(int cell, bool all);
    // Adds `cell` to a blast group by the rules of addLinkBombTo with `all` false.
    void addLinkBombToSwap(DieTiles* group, int cell);
    // Appends one group of every tile of `colour` that is not falling; returns its first cell, or
    // −1 (and no group) when there is none.
    int createDieWith(int colour);

    // A neighbour of `cell` whose kind, given to `cell`, makes a group of three; −1 for none.
    int getIndexColor(int cell);
    // Appends the neighbours of `donor` to `list`, then counts the entries other than `cell` whose
    // tile is of the donor's kind.
    int countSameColorAndLinkedWith(int donor, int cell, std::vector<int>& list);
    // A random cell below `n` that some neighbour can recolour into a group (the neighbour in
    // `*donor`); −1 for none.
    int getIndexWillChangeColor(int* donor, int n);
    // Recolours one tile of the lower four rows so that it completes a group; when no tile can,
    // recolours three connected cells there. `n` is not used: the lower half is always searched.
    void changeOneTileColor(const fw::RefPtr<fw::Sprite>* sprites, int n);
    // Gives three connected cells around a random centre below `n` one random kind in play.
    void changeOneGroupColor(const fw::RefPtr<fw::Sprite>* sprites, int n);

    // The board as values: each cell's colour and state and the pending groups (the finders try
    // their moves on copies of it). Allocates the group lists.
    Board readBoard() const;

    // The first pending group with id `id`, or null.
    DieTiles* getDieTilesById(int id) const;
    // Takes `group` out of the pending groups (nothing when it is not there).
    void removeDieTiles(DieTiles* group);

protected:
    Swap();
    ~Swap() override;

private:
    // Takes over what a rule decided on `board` (read from this board): tiles moved, states, the
    // pending groups (kept objects keep their removal sequences; absorbed ones have them stopped).
    void apply(const Board& board);
    // Sets the tiles of `cells` to `state`.
    void setStates(const std::vector<int>& cells, int state);
    DieTiles* lastDieTilesById(int id) const;

    int isSwap_ = MODE_CLICK;
    int firstTouchedIndex_ = -1;
    std::vector<fw::RefPtr<DieTiles>> dieTiles_;
    bool haveBomb_ = false;
    fw::RefPtr<MyTile> tiles_[CELL_COUNT];
};

// True when `cell` is in the group's list.
bool indexInDieTiles(int cell, const DieTiles* group);
// Appends the neighbours of `cell`: right, left, above, below.
void addIndexsLinked(int cell, std::vector<int>& list);
// Fills `list` with three connected cells for a group recolour: a random centre below `n` and two of
// its neighbours chosen at random. `mode` is the board's mode type; the choice does not depend on it.
void getIndexsForGroupWillChangeColor(int n, std::vector<int>& list, int mode);
