// The move finders of the five modes, on a value board: each tries its moves on copies of the board
// as found, so nothing is undone and the board itself never changes. The hints, the bot and the
// dead-board check all ask here.
#pragma once

#include "Board.h"

#include <vector>

// A move a finder found. click: `a` the cell, `cells` its group; ripples, classic, jumple: the pair
// `a`, `b`; line: `a` the cell grouped, `b` the cell whose tile lands there after the line turns
// `steps` cells (a row to the left, a column down).
struct BoardMove {
    int mode = -1;
    int a = -1;
    int b = -1;
    int steps = 0;
    bool column = false;
    std::vector<int> cells;
};

namespace finders {

// The candidate cells are drawn at random (fw::random32) unless a rule below says otherwise. Pending
// groups, and the tiles they hold or a selection marks, take part in no trial. Each returns whether
// a move was found and, when one was, writes it to `move`.

// A tile that groups when tapped.
bool findClick(const Board& board, BoardMove& move);
// Two tiles of different kinds anywhere whose exchange groups at one end. Without `randomOrder` the
// first cells are taken in cell order.
bool findRipples(const Board& board, bool randomOrder, BoardMove& move);
// A neighbour pair (right or above) whose exchange makes a straight line of three.
bool findClassic(const Board& board, BoardMove& move);
// Two tiles whose exchange groups at both ends; with `idleOnly` both must be idle.
bool findJumple(const Board& board, bool idleOnly, BoardMove& move);
// A row or column turn that groups; with `idleOnly` the cell it starts from must be idle.
bool findLine(const Board& board, bool idleOnly, BoardMove& move);

// The 64 cells in a random order (each drawn among those not drawn yet).
void drawCellOrder(int (&order)[Board::kCells]);

}  // namespace finders
