/*
 * Keeps a table of cell sprites in step with the tiles of a board. Falls, refills and line turns
 * write the tile to the board and the sprite to the table in one call, while an exchange moves
 * sprites only, the board having changed already. Calls that change tiles need setBoard first;
 * without a board they log and change nothing. The selected cell is not stored here but read from
 * the board each time.
 */
#include "CellPictures.h"

#include <utility>

#include "MyTile.h"
#include "Swap.h"
#include "core/Log.h"
#include "sprites/Sprite.h"

CellPictures::CellPictures() = default;
CellPictures::~CellPictures() = default;

bool CellPictures::validCell(int cell) {
    return cell >= 0 && cell < kCells;
}

void CellPictures::setBoard(Swap* swap) {
    swap_ = swap;
    for (auto& sprite : sprites_) sprite.reset();
}

fw::Sprite* CellPictures::at(int cell) const {
    if (!validCell(cell)) {
        fw::log("CellPictures: no cell %d on the board (0-63)", cell);
        return nullptr;
    }
    return sprites_[cell].get();
}

void CellPictures::show(int cell, fw::Sprite* sprite) {
    if (!validCell(cell)) {
        fw::log("CellPictures::show: no cell %d on the board (0-63); picture not kept", cell);
        return;
    }
    sprites_[cell] = sprite;
}

void CellPictures::put(int cell, MyTile* tile, fw::Sprite* sprite) {
    if (!validCell(cell) || !swap_) {
        fw::log("CellPictures::put: no cell %d on a board; tile not placed", cell);
        return;
    }
    swap_->setTile(cell, tile);
    sprites_[cell] = sprite;
    if (tile) tile->setState(MyTile::STATE_FALLING);
}

// The sprite is shared by both cells afterwards, so a column has to be moved from its lowest gap
// upwards: each destination is overwritten, and `from` still has to hold its own tile when it is
// read.
void CellPictures::moveCell(int from, int to) {
    if (!validCell(from) || !validCell(to) || !swap_) {
        fw::log("CellPictures::moveCell: cells %d and %d must both be on a board; nothing moved", from, to);
        return;
    }
    MyTile* tile = swap_->getTile(from);
    swap_->setTile(to, tile);
    sprites_[to] = sprites_[from];
    if (tile) tile->setState(MyTile::STATE_FALLING);
}

void CellPictures::followExchange(int a, int b) {
    if (!validCell(a) || !validCell(b)) {
        fw::log("CellPictures::followExchange: cells %d and %d must both be on the board; nothing moved", a,
                b);
        return;
    }
    std::swap(sprites_[a], sprites_[b]);
}

void CellPictures::rotateLine(const std::vector<int>& line, bool towardsHigh, fw::Sprite* slidIn) {
    if (line.size() != 8 || !swap_) {
        fw::log("CellPictures::rotateLine: a line has 8 cells, not %zu; nothing moved", line.size());
        return;
    }
    for (int cell : line) {
        if (!validCell(cell)) {
            fw::log("CellPictures::rotateLine: no cell %d on the board (0-63); nothing moved", cell);
            return;
        }
    }
    // These references keep all eight tiles and sprites alive while the cells are overwritten one
    // after another.
    fw::RefPtr<MyTile> tiles[8];
    fw::RefPtr<fw::Sprite> pictures[8];
    for (std::size_t k = 0; k < 8; ++k) {
        tiles[k] = swap_->getTile(line[k]);
        pictures[k] = sprites_[line[k]];
    }
    for (std::size_t k = 0; k < 8; ++k) {
        // Index of the cell whose tile lands in k, wrapping round: towards the high end cell 0
        // takes from 7 and cell 1 from 0; towards the low end cell 7 takes from 0.
        const std::size_t from = towardsHigh ? (k + 7) % 8 : (k + 1) % 8;
        swap_->setTile(line[k], tiles[from].get());
        sprites_[line[k]] = pictures[from];
    }
    // The tile that wrapped round is shown by the new sprite here; its old sprite leaves the
    // table.
    sprites_[towardsHigh ? line.front() : line.back()] = slidIn;
}

void CellPictures::setSelectionLook(SelectionLook look) {
    look_ = std::move(look);
}

int CellPictures::selected() const {
    return swap_ ? swap_->getFirstTouchedIndex() : -1;
}

void CellPictures::select(int cell) {
    if (!validCell(cell) || !swap_ || !swap_->getTile(cell)) {
        fw::log("CellPictures::select: no tile in cell %d; nothing selected", cell);
        return;
    }
    // Selecting the same cell again must not burst and replay its bubble.
    if (selected() == cell) return;
    deselect();
    swap_->setFirstTouchedIndex(cell);
    swap_->getTile(cell)->setState(MyTile::STATE_MARKED);
    if (look_.appear && sprites_[cell]) look_.appear(sprites_[cell].get());
}

void CellPictures::deselect() {
    // The board forgets the cell first; a result other than -1 also proves that there is a board
    // to ask for the tile.
    const int cell = takeSelection();
    if (cell == -1) return;
    if (look_.burst && sprites_[cell]) look_.burst(sprites_[cell].get());
    if (MyTile* tile = swap_->getTile(cell)) tile->setState(MyTile::STATE_IDLE);
}

int CellPictures::takeSelection() {
    const int cell = selected();
    if (cell == -1) return -1;
    swap_->setFirstTouchedIndex(-1);
    // An index outside the board is cleared too, but reported as no selection.
    return validCell(cell) ? cell : -1;
}
