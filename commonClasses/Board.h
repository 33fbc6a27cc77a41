// The board as plain values — each cell's colour id and state, the pending groups as cell lists — and
// the grouping rules of all five modes as functions on it. Nothing here touches a tile object, a
// sprite or an action: `Swap` reads its tiles into a Board, runs a rule and writes the result back,
// and the move finders try their moves on copies.
#pragma once

#include <cstdint>
#include <vector>

// One pending removal group as values.
struct BoardGroup {
    int id = -1;                // the cell that anchored it
    int color = -1;             // colour id of its tiles
    std::vector<int> cells;     // in the order they joined, the anchor first
    bool isNew = true;          // it took in no other pending group
    float shakingTime = 2.5f;   // seconds it shakes before removal
    float shakenSec = 0.0f;     // seconds its removal sequence has already run (0: not started)
    int source = -1;            // its index in the list it was read from; -1 for a group made here
};

struct Board {
    static constexpr int kCells = 64;
    static constexpr int kNone = -1;  // colour and state of an empty cell

    int mode = 0;             // mode type, 0 click … 4 jumple
    int color[kCells];        // colour id per cell, kNone for an empty cell
    int state[kCells];        // tile state per cell (MyTile::STATE_*), kNone for an empty cell
    // Which tile stands in each cell, named by the cell it stood in when the board was read: the
    // exchanges of a rule move these with the colours and states, so the owner can move its tiles.
    int tile[kCells];
    std::vector<BoardGroup> groups;  // pending groups, oldest first
    // Sources of the groups taken in by another group: their removal sequences are to be called off.
    std::vector<int> cancelled;

    Board();
};

// One cell to recolour: `cell` takes the kind of the tile in `donor`.
struct Recolour {
    int cell = -1;
    int donor = -1;
};

// One step of the fall and refill after a removal, in the order the scene plays them.
struct FallStep {
    enum Kind {
        kFall,     // the tile of `from` falls into `cell`
        kRefill,   // a new tile enters `cell` from above the board
        kCleared,  // the dying tile in `cell` is passed over by a walk from below (it goes later)
    };
    Kind kind = kFall;
    int cell = -1;
    int from = -1;      // kFall: the cell the tile falls from
    int start = -1;     // where the walk up the column stood: 8 past `from`, or past the top row
    int order = 0;      // place in its walk, which staggers the start of the fall
    bool dying = false; // `cell` held a dying tile, which breaks now
};

namespace board {

bool validCell(int cell);

// Exchanges everything the two cells hold (colour, state, tile).
void exchange(Board& b, int a, int c);
// Groups the tiles connected to `cell` that share its colour (idle or marked ones join, and are
// marked); true, and the group appended, when there are at least three, else their states go idle.
bool groupAt(Board& b, int cell);
// Grows `group` over connected idle or marked tiles of its colour, marking those it takes.
void growGroup(Board& b, BoardGroup& group);
// Exchange test of the swap modes: 3 both ends grouped, 2 only a, 1 only c, 0 none (exchange undone).
// In jumple both must group: then 1, else 0 with nothing left behind.
int exchangeTest(Board& b, int a, int c);
// classic: keeps of every pending group only the straight runs of three or more through its anchor;
// undoes the exchange of a and c when none is kept (a = -1: nothing to undo). True when one is kept.
bool straightLines(Board& b, int a, int c);
// Merges into the latest group with `id` the groups whose anchor it holds and times its shaking.
// False when there is no such group.
bool mergeInto(Board& b, int id);
// Appends the blast group of the bomb in `cell`: the bottom row, then the bomb's column above it.
void bombBlast(Board& b, int cell, bool all);
// Adds `cell` to the blast group `blast` (not in the list): an idle tile joins, a marked one brings
// its whole pending group (which leaves the list, its removal called off).
void bombTake(Board& b, BoardGroup& blast, int cell);
// Appends one group of every tile of `colour` not falling (states unchanged); its first cell, or -1.
int colourGroup(Board& b, int colour);
// The group with `id`, searched from the newest when `latest`; null when none.
BoardGroup* findGroup(Board& b, int id, bool latest);

// ---- recolouring (random picks through fw::random32) ----
// A neighbour of `cell` whose kind, given to `cell`, completes a group of three; -1 for none.
int recolourDonor(const Board& b, int cell);
// Appends the neighbours of `donor` (right, left, above, below) to `list` and counts the entries
// other than `cell` of the donor's colour.
int countDonorColour(const Board& b, int donor, int cell, std::vector<int>& list);
// A random cell below `n` that a neighbour can recolour into a group (that neighbour in *donor).
int cellToRecolour(const Board& b, int* donor, int n);
// Three connected cells for a group recolour: a random centre below `n` and two random neighbours.
void groupRecolourCells(int n, std::vector<int>& list);
// What keeps a click board playable: a tile of the lower half that, given the kind of its neighbour
// `donor`, completes a group; cell -1 when no tile there can (a group recolour is then the answer).
Recolour tileToRecolour(const Board& b);

// The fall and refill after the tiles of `cells` (sorted ascending, their states dying) go: each
// walk starts at one of them and goes up its column; a dying or falling cell takes the next idle or
// falling tile above it (never the selected one, `firstTouched`; marked and moving tiles stay and are
// passed), or a new tile when none is left. Every cell reached ends falling; a refilled cell's colour
// is kNone and its tile -1 until the owner makes the tile.
std::vector<FallStep> fallAndRefill(Board& b, std::vector<int> cells, int firstTouched);

// Appends the neighbours of `cell`: right, left, above, below.
void appendLinked(int cell, std::vector<int>& list);

}  // namespace board
