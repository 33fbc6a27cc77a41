#include "Swap.h"

#include "DieTiles.h"
#include "MyTile.h"
#include "core/Log.h"
#include "core/Random.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool validCell(int cell) { return cell >= 0 && cell < Swap::CELL_COUNT; }

uint64_t bit(int cell) { return uint64_t{1} << cell; }

// At most 64 distinct cells, kept in joining order without allocating.
struct FixedCells {
    int cells[Swap::CELL_COUNT];
    int count = 0;
    void push_back(int cell) { cells[count++] = cell; }
    std::size_t size() const { return static_cast<std::size_t>(count); }
    int operator[](std::size_t i) const { return cells[i]; }
};

// Up to eight cells: the neighbour lists of the recolouring rules.
struct SmallCells {
    int cells[8];
    int count = 0;
    void push_back(int cell) { cells[count++] = cell; }
    void eraseAt(int i) {
        for (int k = i + 1; k < count; ++k) cells[k - 1] = cells[k];
        --count;
    }
};

// Neighbours in the order of the group search: right, left, below, above.
template <class Visit>
void forEachSearchNeighbour(int v, Visit&& visit) {
    if ((v + 1) % 8 != 0) visit(v + 1);
    if (v % 8 != 0) visit(v - 1);
    if (v >= 8) visit(v - 8);
    if (v <= 55) visit(v + 8);
}

// Neighbours in the order of the recolouring rules: right, left, above, below.
template <class Cells>
void appendLinked(int v, Cells& out) {
    if ((v + 1) % 8 != 0) out.push_back(v + 1);
    if (v % 8 != 0) out.push_back(v - 1);
    if (v <= 55) out.push_back(v + 8);
    if (v >= 8) out.push_back(v - 8);
}

int randomBelow(int count) { return static_cast<int>(fw::random32() % static_cast<uint32_t>(count)); }

// Walks `cells` from its first entry, the list growing as it goes, and appends every neighbour that
// holds an idle or marked tile of `color` not yet listed; the tiles taken are marked.
template <class Cells>
void growOver(const fw::RefPtr<MyTile>* tiles, int color, Cells& cells, uint64_t& listed) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int v = cells[i];
        if (!validCell(v)) continue;
        forEachSearchNeighbour(v, [&](int n) {
            if (listed & bit(n)) return;
            MyTile* tile = tiles[n].get();
            if (!tile || tile->getColor() != color) return;
            int state = tile->getState();
            if (state != MyTile::STATE_IDLE && state != MyTile::STATE_MARKED) return;
            listed |= bit(n);
            tile->setState(MyTile::STATE_MARKED);
            cells.push_back(n);
        });
    }
}

// The file name without its directories, for the trace line.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

Swap::Swap() = default;

Swap::~Swap() {
    fw::log("dealloc swap: %p.", static_cast<void*>(this));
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

bool Swap::allowClick(int cell) {
    MyTile* anchor = getTile(cell);
    if (!anchor) return false;
    int color = anchor->getColor();
    FixedCells cells;
    uint64_t listed = bit(cell);
    cells.push_back(cell);
    anchor->setState(MyTile::STATE_MARKED);
    growOver(tiles_, color, cells, listed);
    if (cells.count < 3) {
        for (int i = 0; i < cells.count; ++i) tiles_[cells[i]]->setState(MyTile::STATE_IDLE);
        return false;
    }
    DieTiles* group = DieTiles::create();
    group->initWith(cell);
    group->setColor(color);
    group->getTilesI().assign(cells.cells, cells.cells + cells.count);
    dieTiles_.emplace_back(group);
    return true;
}

void Swap::addSameLinkTo(DieTiles* group) {
    if (!group) return;
    std::vector<int>& cells = group->getTilesI();
    uint64_t listed = 0;
    for (int cell : cells) {
        if (validCell(cell)) listed |= bit(cell);
    }
    growOver(tiles_, group->getColor(), cells, listed);
}

int Swap::allowSwap(int a, int b) {
    MyTile* tileA = getTile(a);
    MyTile* tileB = getTile(b);
    if (!tileA || !tileB) return 0;
    if (tileA->getColor() == tileB->getColor()) {
        tileA->setState(MyTile::STATE_IDLE);
        tileB->setState(MyTile::STATE_IDLE);
        return 0;
    }
    exchange(a, b);
    bool groupA = allowClick(a);
    if (groupA) deleteSameDie(a);
    bool groupB = allowClick(b);
    if (groupB) deleteSameDie(b);
    int result = groupA && groupB ? 3 : groupA ? 2 : groupB ? 1 : 0;

    if (isSwap_ == MODE_JUMPLE) {
        if (result == 3) return 1;
        // A jump must complete a group at both ends: drop the one that did form.
        if (result == 1) discardGroup(lastDieTilesById(b));
        if (result == 2) discardGroup(lastDieTilesById(a));
    } else if (result != 0) {
        return result;
    }
    exchange(a, b);
    tiles_[a]->setState(MyTile::STATE_IDLE);
    tiles_[b]->setState(MyTile::STATE_IDLE);
    return 0;
}

bool Swap::swapAllowExchange(int a, int b) {
    bool kept = false;
    for (std::size_t i = 0; i < dieTiles_.size();) {
        DieTiles* group = dieTiles_[i].get();
        std::vector<int>& cells = group->getTilesI();
        int x = group->getActionCtl();
        if (!validCell(x)) {
            fw::log("Swap::swapAllowExchange: group anchored at %d is off the board; dropped.", x);
            setStates(cells, MyTile::STATE_IDLE);
            dieTiles_.erase(dieTiles_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        uint64_t listed = 0;
        for (int cell : cells) {
            if (validCell(cell)) listed |= bit(cell);
        }
        int row = x / 8;
        SmallCells horizontal, vertical;  // without x itself; at most 7 each
        for (int c = x + 1; c < CELL_COUNT && c / 8 == row && (listed & bit(c)); ++c) horizontal.push_back(c);
        for (int c = x - 1; c >= 0 && c / 8 == row && (listed & bit(c)); --c) horizontal.push_back(c);
        for (int c = x + 8; c < CELL_COUNT && (listed & bit(c)); c += 8) vertical.push_back(c);
        for (int c = x - 8; c >= 0 && (listed & bit(c)); c -= 8) vertical.push_back(c);

        setStates(cells, MyTile::STATE_IDLE);
        cells.clear();
        bool rowLine = horizontal.count + 1 >= 3;
        bool columnLine = vertical.count + 1 >= 3;
        if (!rowLine && !columnLine) {
            dieTiles_.erase(dieTiles_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        cells.push_back(x);
        if (rowLine) cells.insert(cells.end(), horizontal.cells, horizontal.cells + horizontal.count);
        if (columnLine) cells.insert(cells.end(), vertical.cells, vertical.cells + vertical.count);
        setStates(cells, MyTile::STATE_MARKED);
        kept = true;
        ++i;
    }
    if (a != -1 && !kept) {
        exchange(a, b);
        if (MyTile* tile = getTile(a)) tile->setState(MyTile::STATE_IDLE);
        if (MyTile* tile = getTile(b)) tile->setState(MyTile::STATE_IDLE);
    }
    return kept;
}

void Swap::deleteSameDie(int id) {
    fw::RefPtr<DieTiles> group = lastDieTilesById(id);
    if (!group) {
        fw::log("程序出错！位于：Swap.deleteSameDie:处。");
        return;
    }
    bool absorbed = false;
    for (std::size_t i = 0; i < dieTiles_.size();) {
        DieTiles* other = dieTiles_[i].get();
        if (other->getActionCtl() == group->getActionCtl() || !indexInDieTiles(other->getActionCtl(), group)) {
            ++i;
            continue;
        }
        if (isSwap_ != MODE_LINE) {
            // The merged group must shake at least as long as the one it took in had left, rounded
            // up to one of the shaking steps.
            float left = other->getShakingTime() - other->getSeqElapsed();
            float shaking = left < 1.0f ? 1.0f : left < 1.3f ? 1.3f : left < 1.6f ? 1.6f : left;
            group->setShakingTime(shaking);
        }
        other->stopSeq();
        dieTiles_.erase(dieTiles_.begin() + static_cast<std::ptrdiff_t>(i));
        absorbed = true;
    }
    group->setIsNew(!absorbed);
    if (!absorbed) {
        int size = static_cast<int>(group->getTilesI().size());
        group->setShakingTime(size < 7 ? 1.2f + 0.1f * static_cast<float>(size - 3) : 1.6f);
    }
}

void Swap::addLinkBombTo(int cell, bool all) {
    fw::log("file: %s line: %d", baseName(__FILE__), __LINE__);
    MyTile* bomb = getTile(cell);
    if (!bomb) return;
    DieTiles* group = DieTiles::create();
    group->initWith(cell);
    group->setColor(bomb->getColor());
    auto take = [&](int c) {
        if (all) {
            group->addTileI(c);
            tiles_[c]->setState(MyTile::STATE_MARKED);
        } else {
            addLinkBombToSwap(group, c);
        }
    };
    for (int c = 0; c < 8; ++c) take(c);
    for (int c = cell % 8 + 8; c < CELL_COUNT; c += 8) take(c);
    dieTiles_.emplace_back(group);
}

void Swap::addLinkBombToSwap(DieTiles* group, int cell) {
    MyTile* tile = getTile(cell);
    if (!group || !tile) return;
    if (tile->getState() == MyTile::STATE_IDLE) {
        group->addTileI(cell);
        tile->setState(MyTile::STATE_MARKED);
        return;
    }
    if (tile->getState() != MyTile::STATE_MARKED) return;
    for (std::size_t i = 0; i < dieTiles_.size(); ++i) {
        DieTiles* pending = dieTiles_[i].get();
        if (pending == group || !indexInDieTiles(cell, pending)) continue;
        fw::RefPtr<DieTiles> keep = pending;
        for (int c : pending->getTilesI()) group->addTileI(c);
        // The blast removes these tiles now; the group's own timed removal must not fire later.
        pending->stopSeq();
        dieTiles_.erase(dieTiles_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

int Swap::createDieWith(int colour) {
    DieTiles* group = nullptr;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        MyTile* tile = tiles_[cell].get();
        if (!tile || tile->getColor() != colour || tile->getState() == MyTile::STATE_FALLING) continue;
        if (!group) {
            group = DieTiles::create();
            group->initWith(cell);
            group->setColor(colour);
        }
        group->addTileI(cell);
    }
    if (!group) return -1;
    dieTiles_.emplace_back(group);
    return group->getActionCtl();
}

namespace {

// Counts the cells of `list` other than `cell` whose tile has colour `color`.
int countColorExcept(const fw::RefPtr<MyTile>* tiles, const int* list, int count, int cell, int color) {
    int same = 0;
    for (int i = 0; i < count; ++i) {
        int e = list[i];
        if (e == cell || !validCell(e)) continue;
        MyTile* tile = tiles[e].get();
        if (tile && tile->getColor() == color) ++same;
    }
    return same;
}

}  // namespace

int Swap::countSameColorAndLinkedWith(int donor, int cell, std::vector<int>& list) {
    MyTile* donorTile = getTile(donor);
    if (!donorTile) return 0;
    addIndexsLinked(donor, list);
    return countColorExcept(tiles_, list.data(), static_cast<int>(list.size()), cell, donorTile->getColor());
}

int Swap::getIndexColor(int cell) {
    if (!validCell(cell)) {
        fw::log("Swap::getIndexColor: cell %d not in 0-63.", cell);
        return -1;
    }
    SmallCells candidates;
    appendLinked(cell, candidates);
    while (candidates.count > 0) {
        int pick = randomBelow(candidates.count);
        int donor = candidates.cells[pick];
        // The remaining candidates plus the donor's own neighbours: any of them of the donor's kind
        // joins the donor and the recoloured cell into a group of three.
        SmallCells linked;
        for (int i = 0; i < candidates.count; ++i) {
            if (i != pick) linked.push_back(candidates.cells[i]);
        }
        appendLinked(donor, linked);
        MyTile* donorTile = tiles_[donor].get();
        if (donorTile && countColorExcept(tiles_, linked.cells, linked.count, cell, donorTile->getColor()) > 0) {
            return donor;
        }
        candidates.eraseAt(pick);
    }
    return -1;
}

int Swap::getIndexWillChangeColor(int* donor, int n) {
    n = std::clamp(n, 0, CELL_COUNT);
    FixedCells candidates;
    for (int cell = 0; cell < n; ++cell) candidates.push_back(cell);
    while (candidates.count > 0) {
        int pick = randomBelow(candidates.count);
        int cell = candidates.cells[pick];
        int found = getIndexColor(cell);
        if (found != -1) {
            if (donor) *donor = found;
            return cell;
        }
        for (int k = pick + 1; k < candidates.count; ++k) candidates.cells[k - 1] = candidates.cells[k];
        --candidates.count;
    }
    return -1;
}

void Swap::changeOneTileColor(fw::Sprite* const* sprites, int n) {
    // Only the lower half: a recoloured tile there is the one a player looks for first.
    int donor = -1;
    int cell = getIndexWillChangeColor(&donor, 32);
    if (cell != -1) {
        std::string kind = tiles_[donor]->getName();
        MyTile::changeTileType(this, sprites, cell, kind);
        return;
    }
    changeOneGroupColor(sprites, 32);
}

void Swap::changeOneGroupColor(fw::Sprite* const* sprites, int n) {
    const auto& shown = MyTile::getTilesTotleShow();
    if (shown.size() < 2) {
        fw::log("Swap::changeOneGroupColor: no creature is in play; nothing recoloured.");
        return;
    }
    std::vector<int> cells;
    getIndexsForGroupWillChangeColor(n, cells, isSwap_);
    std::string kind = shown[1 + randomBelow(static_cast<int>(shown.size()) - 1)];
    for (int cell : cells) MyTile::changeTileType(this, sprites, cell, kind);
}

DieTiles* Swap::getDieTilesById(int id) const {
    for (const auto& group : dieTiles_) {
        if (group->getActionCtl() == id) return group.get();
    }
    return nullptr;
}

DieTiles* Swap::lastDieTilesById(int id) const {
    for (auto it = dieTiles_.rbegin(); it != dieTiles_.rend(); ++it) {
        if ((*it)->getActionCtl() == id) return it->get();
    }
    return nullptr;
}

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

void Swap::discardGroup(DieTiles* group) {
    if (!group) return;
    fw::RefPtr<DieTiles> keep = group;
    setStates(group->getTilesI(), MyTile::STATE_IDLE);
    group->getTilesI().clear();
    removeDieTiles(group);
}

bool indexInDieTiles(int cell, const DieTiles* group) {
    if (!group) return false;
    const std::vector<int>& cells = group->getTilesI();
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

void addIndexsLinked(int cell, std::vector<int>& list) {
    if (!validCell(cell)) return;
    appendLinked(cell, list);
}

void getIndexsForGroupWillChangeColor(int n, std::vector<int>& list, int mode) {
    list.clear();
    n = std::clamp(n, 1, Swap::CELL_COUNT);
    int centre = randomBelow(n);
    SmallCells around;
    appendLinked(centre, around);
    while (around.count > 2) around.eraseAt(randomBelow(around.count));
    list.assign(around.cells, around.cells + around.count);
    list.push_back(centre);
}
