// The fall and refill of a removal, worked out on a value board before anything moves on screen.
#include "Board.h"

#include "MyTile.h"

#include <algorithm>

namespace board {

std::vector<FallStep> fallAndRefill(Board& b, std::vector<int> cells, int firstTouched) {
    std::vector<FallStep> steps;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const int e = cells[k];
        if (!validCell(e)) continue;
        int up = e + 8;
        int order = 0;
        for (int i = e; i < Board::kCells; i += 8) {
            const int state = b.state[i];
            if (state != MyTile::STATE_DYING && state != MyTile::STATE_FALLING) continue;
            FallStep step;
            step.kind = FallStep::kRefill;
            step.cell = i;
            step.dying = state == MyTile::STATE_DYING;
            while (up < Board::kCells) {
                const int above = b.state[up];
                if (above == MyTile::STATE_DYING) {
                    // Its own walk would only pass it again: it is taken off this one's list.
                    auto at = std::find(cells.begin() + static_cast<std::ptrdiff_t>(k) + 1, cells.end(), up);
                    if (at != cells.end()) cells.erase(at);
                    FallStep cleared;
                    cleared.kind = FallStep::kCleared;
                    cleared.cell = up;
                    steps.push_back(cleared);
                    up += 8;
                    continue;
                }
                if ((above == MyTile::STATE_IDLE && up != firstTouched) || above == MyTile::STATE_FALLING) {
                    // The cell above keeps the tile too until its own turn in the walk gives it another.
                    b.state[up] = MyTile::STATE_FALLING;
                    b.color[i] = b.color[up];
                    b.tile[i] = b.tile[up];
                    step.kind = FallStep::kFall;
                    step.from = up;
                    up += 8;
                    break;
                }
                up += 8;
            }
            if (step.kind == FallStep::kRefill) {
                b.color[i] = Board::kNone;
                b.tile[i] = -1;
            }
            b.state[i] = MyTile::STATE_FALLING;
            step.start = up;
            step.order = order++;
            steps.push_back(step);
        }
    }
    return steps;
}

}  // namespace board
