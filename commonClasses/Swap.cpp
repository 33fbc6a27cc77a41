/*
 * Keeps the live tiles and pending groups of one game and leaves the decisions to rules that work
 * on plain values. A rule method copies the state with readBoard, hands the copy to a function of
 * the board namespace and writes the outcome back with apply; the finders skip apply, so their
 * trial moves never touch the live tiles. A copied group refers to its original by list position,
 * so dieTiles_ must not change between readBoard and apply. The cells are empty until initWithSwap
 * or setTile fills them.
 */
#include "Swap.h"

#include "Board.h"
#include "DieTiles.h"
#include "MyTile.h"
#include "core/Log.h"
#include "core/Random.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool validCell(int cell) { return cell >= 0 && cell < Swap::CELL_COUNT; }

// `count` must be above zero, since a remainder by zero is undefined; the result lies in 0 to
// count - 1.
int randomBelow(int count) { return static_cast<int>(fw::random32() % static_cast<uint32_t>(count)); }

// The file name without its directories, for the trace line.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

Swap::Swap() = default;

Swap::~Swap() {
    fw::logDebug("dealloc swap: %p.", static_cast<void*>(this));
    for (auto& tile : tiles_) {
        if (tile && tile->getParent()) tile->removeFromParent();
        tile.reset();
    }
    dieTiles_.clear();
}

Swap* Swap::create() {
    auto* swap = new Swap();
    swap->autorelease();
    return swap;
}

bool Swap::initWithSwap(int mode) {
    if (mode < MODE_CLICK || mode > MODE_JUMPLE) {
        fw::log("Swap::initWithSwap: unknown mode type %d; using click.", mode);
        mode = MODE_CLICK;
    }
    for (auto& tile : tiles_) tile.reset();
    MyTile::loadTiles();
    int kinds = mode == MODE_CLICK ? 5 : 6;
    for (int i = 0; i < kinds; ++i) MyTile::addTileToShow();

    // The fill loop tests tiles with allowClick, which reads the pending groups and the mode
    // through readBoard, so both must be reset before the first test.
    dieTiles_.clear();
    firstTouchedIndex_ = -1;
    isSwap_ = mode;
    haveBomb_ = false;

    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        setTile(cell, MyTile::tileWithoutBomb());
        if (mode == MODE_CLICK) continue;
        // Draw again until the new tile completes no group. Only the cells to the left and below are
        // filled yet, so at most two kinds are ruled out and a fitting kind always exists.
        while (allowClick(cell)) {
            // The group allowClick has just appended is looked up from the back, with `cell` as
            // its id. Its tiles go back to idle before it is dropped, because afterwards nothing
            // lists which neighbours were marked.
            DieTiles* group = lastDieTilesById(cell);
            setStates(group->getTilesI(), MyTile::STATE_IDLE);
            removeDieTiles(group);
            setTile(cell, MyTile::tileWithoutBomb());
        }
    }
    return true;
}

int Swap::getIsSwap() const { return isSwap_; }
void Swap::setIsSwap(int mode) { isSwap_ = mode; }
int Swap::getFirstTouchedIndex() const { return firstTouchedIndex_; }
void Swap::setFirstTouchedIndex(int cell) { firstTouchedIndex_ = cell; }
// This is the live list. Do not call a method that ends in apply while looping over it: apply
// rebuilds the list, which invalidates iterators.
std::vector<fw::RefPtr<DieTiles>>& Swap::getDieTiles() { return dieTiles_; }
bool Swap::getHaveBomb() const { return haveBomb_; }
void Swap::setHaveBomb(bool haveBomb) { haveBomb_ = haveBomb; }

MyTile* Swap::getTile(int cell) const {
    if (!validCell(cell)) {
        fw::log("get tile from swap.tiles error:the index:%d not in(0-63).", cell);
        return nullptr;
    }
    return tiles_[cell].get();
}

void Swap::setTile(int cell, MyTile* tile) {
    if (!validCell(cell)) {
        fw::log("set tile into swap.tiles error:the index:%d not in(0-63).", cell);
        return;
    }
    tiles_[cell].reset(tile);
}

void Swap::exchange(int a, int b) {
    if (!validCell(a) || !validCell(b)) {
        fw::log("Swap::exchange: cells %d and %d must both be in 0-63; nothing exchanged.", a, b);
        return;
    }
    std::swap(tiles_[a], tiles_[b]);
}

// Empty cells keep Board's default colour and state. `source` records each group's position in
// dieTiles_, which is how apply finds the same object again.
Board Swap::readBoard() const {
    Board board;
    board.mode = isSwap_;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        if (MyTile* tile = tiles_[cell].get()) {
            board.color[cell] = tile->getColor();
            board.state[cell] = tile->getState();
        }
    }
    board.groups.reserve(dieTiles_.size());
    for (std::size_t i = 0; i < dieTiles_.size(); ++i) {
        const DieTiles* group = dieTiles_[i].get();
        BoardGroup value;
        value.id = group->getActionCtl();
        value.color = group->getColor();
        value.cells = group->getTilesI();
        value.isNew = group->getIsNew();
        value.shakingTime = group->getShakingTime();
        value.shakenSec = group->getSeqElapsed();
        value.source = static_cast<int>(i);
        board.groups.push_back(std::move(value));
    }
    return board;
}

// board.tile[cell] names the old cell whose tile now belongs in `cell`: after exchanging 3 and 4,
// tile[3] is 4 and tile[4] is 3. All tiles are moved to `before` first, as filling in place would
// overwrite one still needed. A state of kNone leaves the tile's own state alone.
void Swap::apply(const Board& board) {
    fw::RefPtr<MyTile> before[CELL_COUNT];
    for (int cell = 0; cell < CELL_COUNT; ++cell) before[cell] = std::move(tiles_[cell]);
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        tiles_[cell] = before[board.tile[cell]];
        if (tiles_[cell] && board.state[cell] != Board::kNone) tiles_[cell]->setState(board.state[cell]);
    }
    std::vector<fw::RefPtr<DieTiles>> pending;
    pending.swap(dieTiles_);
    // `cancelled` holds positions in the old list, so it is resolved against `pending`. Groups
    // that are not carried over lose the list's reference when `pending` goes out of scope.
    for (int source : board.cancelled) pending[static_cast<std::size_t>(source)]->stopSeq();
    dieTiles_.reserve(board.groups.size());
    for (const BoardGroup& value : board.groups) {
        fw::RefPtr<DieTiles> group;
        // A group read from the board keeps its object, and with it a running sequence; only a
        // group the rule made gets a new one.
        if (value.source >= 0) {
            group = pending[static_cast<std::size_t>(value.source)];
        } else {
            group = DieTiles::create();
            group->initWith(value.id);
        }
        group->setColor(value.color);
        group->getTilesI() = value.cells;
        group->setIsNew(value.isNew);
        group->setShakingTime(value.shakingTime);
        dieTiles_.push_back(std::move(group));
    }
}

bool Swap::allowClick(int cell) {
    if (!getTile(cell)) return false;
    Board board = readBoard();
    const bool grouped = board::groupAt(board, cell);
    apply(board);
    return grouped;
}

void Swap::addSameLinkTo(DieTiles* group) {
    if (!group) return;
    Board board = readBoard();
    BoardGroup value;
    value.color = group->getColor();
    value.cells = group->getTilesI();
    board::growGroup(board, value);
    apply(board);
    // This must follow apply: `value` is not part of board.groups, so if `group` is pending, apply
    // has just written its old cell list back.
    group->getTilesI() = value.cells;
}

int Swap::allowSwap(int a, int b) {
    if (!getTile(a) || !getTile(b)) return 0;
    Board board = readBoard();
    const int result = board::exchangeTest(board, a, b);
    apply(board);
    return result;
}

bool Swap::swapAllowExchange(int a, int b) {
    Board board = readBoard();
    const bool kept = board::straightLines(board, a, b);
    apply(board);
    return kept;
}

void Swap::deleteSameDie(int id) {
    Board board = readBoard();
    // On failure the copy is discarded without apply, so the live board stays as it was.
    if (!board::mergeInto(board, id)) {
        fw::log("程序出错！位于：Swap.deleteSameDie:处。");
        return;
    }
    apply(board);
}

void Swap::addLinkBombTo(int cell, bool all) {
    fw::logDebug("file: %s line: %d", baseName(__FILE__), __LINE__);
    if (!getTile(cell)) return;
    Board board = readBoard();
    board::bombBlast(board, cell, all);
    apply(board);
}

void Swap::addLinkBombToSwap(DieTiles* group, int cell) {
    if (!group || !getTile(cell)) return;
    Board board = readBoard();
    BoardGroup blast;
    blast.cells = group->getTilesI();
    for (const BoardGroup& pending : board.groups) {
        // Matches by object, not by id, since another pending group could carry the same id. A
        // group that is not pending leaves `source` at its default.
        if (dieTiles_[static_cast<std::size_t>(pending.source)].get() == group) blast.source = pending.source;
    }
    board::bombTake(board, blast, cell);
    apply(board);
    group->getTilesI() = blast.cells;
}

int Swap::createDieWith(int colour) {
    Board board = readBoard();
    const int first = board::colourGroup(board, colour);
    if (first != -1) apply(board);
    return first;
}

int Swap::countSameColorAndLinkedWith(int donor, int cell, std::vector<int>& list) {
    if (!getTile(donor)) return 0;
    return board::countDonorColour(readBoard(), donor, cell, list);
}

int Swap::getIndexColor(int cell) { return board::recolourDonor(readBoard(), cell); }

int Swap::getIndexWillChangeColor(int* donor, int n) { return board::cellToRecolour(readBoard(), donor, n); }

void Swap::changeOneTileColor(const fw::RefPtr<fw::Sprite>* sprites, int n) {
    (void)n;  // the lower half is always searched
    const Recolour change = board::tileToRecolour(readBoard());
    if (change.cell != -1) {
        std::string kind = tiles_[change.donor]->getName();
        MyTile::changeTileType(this, sprites, change.cell, kind);
        return;
    }
    // 32 cells are the lower four rows of eight.
    changeOneGroupColor(sprites, 32);
}

void Swap::changeOneGroupColor(const fw::RefPtr<fw::Sprite>* sprites, int n) {
    const auto& shown = MyTile::getTilesTotleShow();
    if (shown.size() < 2) {
        fw::log("Swap::changeOneGroupColor: no creature is in play; nothing recoloured.");
        return;
    }
    std::vector<int> cells;
    getIndexsForGroupWillChangeColor(n, cells, isSwap_);
    // Entry 0 is never drawn: with 6 entries the index runs from 1 to 5. The size check above also
    // keeps randomBelow from getting zero. One draw serves all the cells, so they end up alike.
    std::string kind = shown[1 + randomBelow(static_cast<int>(shown.size()) - 1)];
    for (int cell : cells) MyTile::changeTileType(this, sprites, cell, kind);
}

DieTiles* Swap::getDieTilesById(int id) const {
    for (const auto& group : dieTiles_) {
        if (group->getActionCtl() == id) return group.get();
    }
    return nullptr;
}

// Differs from getDieTilesById only when ids repeat: this returns the newest match.
DieTiles* Swap::lastDieTilesById(int id) const {
    for (auto it = dieTiles_.rbegin(); it != dieTiles_.rend(); ++it) {
        if ((*it)->getActionCtl() == id) return it->get();
    }
    return nullptr;
}

// Erasing releases the list's reference, so `group` may be destroyed here unless the caller holds
// its own.
void Swap::removeDieTiles(DieTiles* group) {
    auto it = std::find_if(dieTiles_.begin(), dieTiles_.end(),
                           [group](const fw::RefPtr<DieTiles>& g) { return g.get() == group; });
    if (it != dieTiles_.end()) dieTiles_.erase(it);
}

void Swap::setStates(const std::vector<int>& cells, int state) {
    for (int cell : cells) {
        if (!validCell(cell)) continue;
        if (MyTile* tile = tiles_[cell].get()) tile->setState(state);
    }
}

bool indexInDieTiles(int cell, const DieTiles* group) {
    if (!group) return false;
    const std::vector<int>& cells = group->getTilesI();
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

void addIndexsLinked(int cell, std::vector<int>& list) { board::appendLinked(cell, list); }

void getIndexsForGroupWillChangeColor(int n, std::vector<int>& list, int mode) {
    (void)mode;  // the choice does not depend on the mode
    board::groupRecolourCells(n, list);
}
