/*
 * Finds, merges and trims colour groups on a Board, and picks recolours that make a group
 * possible. A swap runs through exchangeTest, which exchanges two cells, floods outward from each
 * with groupAt and lets mergeInto absorb older groups; straightLines narrows pending groups to
 * straight runs through their anchors. The rules share the state array and the group list: a flood
 * marks tiles as it takes them, and a dropped group turns its tiles idle again. Cells are numbered
 * from the bottom left, eight to a row, so v + 8 is the cell above.
 */
#include "Board.h"

#include "MyTile.h"
#include "core/Log.h"
#include "core/Random.h"

#include <algorithm>

namespace {

constexpr int kIdle = MyTile::STATE_IDLE;
constexpr int kMarked = MyTile::STATE_MARKED;
constexpr int kFalling = MyTile::STATE_FALLING;

// `cell` must be in 0–63: a shift by a negative count or by 64 and more is undefined, so callers
// check validCell first.
uint64_t bit(int cell) { return uint64_t{1} << cell; }

bool holdsTile(const Board& b, int cell) { return b.state[cell] != Board::kNone; }

// Neighbours in the order of the group search: right, left, below, above.
template <class Visit>
void forEachSearchNeighbour(int v, Visit&& visit) {
    // The modulo tests stop a step from wrapping into the next row: cell 7 has no right neighbour
    // although 8 is the next number.
    if ((v + 1) % 8 != 0) visit(v + 1);
    if (v % 8 != 0) visit(v - 1);
    if (v >= 8) visit(v - 8);
    if (v <= 55) visit(v + 8);
}

// Neighbours in the order of the recolouring rules: right, left, above, below.
template <class Cells>
void linked(int v, Cells& out) {
    // Random picks index into this list, so another order would give another donor for the same
    // random numbers.
    if ((v + 1) % 8 != 0) out.push_back(v + 1);
    if (v % 8 != 0) out.push_back(v - 1);
    if (v <= 55) out.push_back(v + 8);
    if (v >= 8) out.push_back(v - 8);
}

// Up to 64 cells without allocating: a group search, the candidate cells of a recolour.
struct FixedCells {
    // push_back has no bounds check; 64 entries are enough because no user of the list puts a cell
    // in twice.
    int cells[Board::kCells];
    int count = 0;
    void push_back(int cell) { cells[count++] = cell; }
    std::size_t size() const { return static_cast<std::size_t>(count); }
    int operator[](std::size_t i) const { return cells[i]; }
    void eraseAt(int i) {
        for (int k = i + 1; k < count; ++k) cells[k - 1] = cells[k];
        --count;
    }
};

// `count` must be above zero, or the modulo divides by zero; the callers' loop conditions and
// clamps see to that.
int randomBelow(int count) { return static_cast<int>(fw::random32() % static_cast<uint32_t>(count)); }

uint64_t listedCells(const std::vector<int>& cells) {
    uint64_t listed = 0;
    for (int cell : cells) {
        if (board::validCell(cell)) listed |= bit(cell);
    }
    return listed;
}

// Walks `cells` from its first entry, the list growing as it goes, and appends every neighbour that
// holds an idle or marked tile of `color` not yet listed; those it takes are marked.
template <class Cells>
void growOver(Board& b, int color, Cells& cells, uint64_t& listed) {
    // The size is read again on each pass because push_back lengthens the list, which makes this a
    // breadth-first flood. `listed` must already hold the starting cells, or they would be added a
    // second time.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int v = cells[i];
        if (!board::validCell(v)) continue;
        forEachSearchNeighbour(v, [&](int n) {
            if ((listed & bit(n)) || !holdsTile(b, n) || b.color[n] != color) return;
            if (b.state[n] != kIdle && b.state[n] != kMarked) return;
            listed |= bit(n);
            b.state[n] = kMarked;
            cells.push_back(n);
        });
    }
}

void setStates(Board& b, const std::vector<int>& cells, int state) {
    for (int cell : cells) {
        if (board::validCell(cell) && holdsTile(b, cell)) b.state[cell] = state;
    }
}

// Several groups can share an anchor, since groupAt appends without looking for an earlier one;
// searching from the back finds the newest.
int indexOfLatest(const Board& b, int id) {
    for (int i = static_cast<int>(b.groups.size()) - 1; i >= 0; --i) {
        if (b.groups[i].id == id) return i;
    }
    return -1;
}

// Drops the group at `index`: its tiles idle again, the group gone (its removal is not called off).
void discardAt(Board& b, int index) {
    if (index < 0) return;
    setStates(b, b.groups[index].cells, kIdle);
    b.groups.erase(b.groups.begin() + index);
}

// Takes the group at `index` out of the list because another took its tiles in.
void absorbAt(Board& b, int index) {
    // Only a group read from the owner's list has a removal to call off; one made here has source
    // -1.
    if (b.groups[index].source >= 0) b.cancelled.push_back(b.groups[index].source);
    b.groups.erase(b.groups.begin() + index);
}

void setIdle(Board& b, int cell) {
    if (board::validCell(cell) && holdsTile(b, cell)) b.state[cell] = kIdle;
}

// `cell` is left out because it is the one about to change colour. An entry listed twice counts
// twice.
int countColourExcept(const Board& b, const int* list, int count, int cell, int color) {
    int same = 0;
    for (int i = 0; i < count; ++i) {
        int e = list[i];
        if (e == cell || !board::validCell(e) || !holdsTile(b, e)) continue;
        if (b.color[e] == color) ++same;
    }
    return same;
}

}  // namespace

Board::Board() {
    std::fill(std::begin(color), std::end(color), kNone);
    std::fill(std::begin(state), std::end(state), kNone);
    for (int cell = 0; cell < kCells; ++cell) tile[cell] = cell;
}

namespace board {

bool validCell(int cell) { return cell >= 0 && cell < Board::kCells; }

void exchange(Board& b, int a, int c) {
    if (!validCell(a) || !validCell(c)) {
        fw::log("Swap::exchange: cells %d and %d must both be in 0-63; nothing exchanged.", a, c);
        return;
    }
    std::swap(b.color[a], b.color[c]);
    std::swap(b.state[a], b.state[c]);
    std::swap(b.tile[a], b.tile[c]);
}

// The flood marks tiles before the size is known, so a find of one or two has to be turned idle
// again.
bool groupAt(Board& b, int cell) {
    if (!validCell(cell) || !holdsTile(b, cell)) return false;
    const int color = b.color[cell];
    FixedCells cells;
    uint64_t listed = bit(cell);
    cells.push_back(cell);
    b.state[cell] = kMarked;
    growOver(b, color, cells, listed);
    if (cells.count < 3) {
        for (int i = 0; i < cells.count; ++i) b.state[cells[i]] = kIdle;
        return false;
    }
    BoardGroup group;
    group.id = cell;
    group.color = color;
    group.cells.assign(cells.cells, cells.cells + cells.count);
    b.groups.push_back(std::move(group));
    return true;
}

void growGroup(Board& b, BoardGroup& group) {
    uint64_t listed = listedCells(group.cells);
    growOver(b, group.color, group.cells, listed);
}

int exchangeTest(Board& b, int a, int c) {
    if (!validCell(a) || !validCell(c) || !holdsTile(b, a) || !holdsTile(b, c)) return 0;
    // Exchanging two tiles of one colour could form nothing new, so they just go idle.
    if (b.color[a] == b.color[c]) {
        b.state[a] = kIdle;
        b.state[c] = kIdle;
        return 0;
    }
    exchange(b, a, c);
    const bool groupA = groupAt(b, a);
    if (groupA) mergeInto(b, a);
    const bool groupC = groupAt(b, c);
    if (groupC) mergeInto(b, c);
    const int result = groupA && groupC ? 3 : groupA ? 2 : groupC ? 1 : 0;

    if (b.mode == 4) {
        if (result == 3) return 1;
        // A jump must complete a group at both ends: drop the one that did form.
        if (result == 1) discardAt(b, indexOfLatest(b, c));
        if (result == 2) discardAt(b, indexOfLatest(b, a));
    } else if (result != 0) {
        return result;
    }
    // Exchanging again also puts the `tile` entries back, so the owner sees no move.
    exchange(b, a, c);
    b.state[a] = kIdle;
    b.state[c] = kIdle;
    return 0;
}

// Example: a group anchored at 10 with cells 10, 11, 12 and 18 has a row of three but a column of
// only two, so 10, 11 and 12 stay marked and 18 goes idle.
bool straightLines(Board& b, int a, int c) {
    bool kept = false;
    for (std::size_t i = 0; i < b.groups.size();) {
        BoardGroup& group = b.groups[i];
        const int x = group.id;
        if (!validCell(x)) {
            fw::log("Swap::swapAllowExchange: group anchored at %d is off the board; dropped.", x);
            setStates(b, group.cells, kIdle);
            b.groups.erase(b.groups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const uint64_t listed = listedCells(group.cells);
        const int row = x / 8;
        FixedCells horizontal, vertical;  // without x itself
        for (int v = x + 1; v < Board::kCells && v / 8 == row && (listed & bit(v)); ++v) horizontal.push_back(v);
        // The v >= 0 test must come first: -1 / 8 is 0, so the row test alone would let row 0 run
        // on to cell -1.
        for (int v = x - 1; v >= 0 && v / 8 == row && (listed & bit(v)); --v) horizontal.push_back(v);
        for (int v = x + 8; v < Board::kCells && (listed & bit(v)); v += 8) vertical.push_back(v);
        for (int v = x - 8; v >= 0 && (listed & bit(v)); v -= 8) vertical.push_back(v);

        // Everything goes idle first and only the kept lines are marked again, which frees the
        // tiles off the lines.
        setStates(b, group.cells, kIdle);
        group.cells.clear();
        const bool rowLine = horizontal.count + 1 >= 3;
        const bool columnLine = vertical.count + 1 >= 3;
        if (!rowLine && !columnLine) {
            b.groups.erase(b.groups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        group.cells.push_back(x);
        if (rowLine) group.cells.insert(group.cells.end(), horizontal.cells, horizontal.cells + horizontal.count);
        if (columnLine) group.cells.insert(group.cells.end(), vertical.cells, vertical.cells + vertical.count);
        setStates(b, group.cells, kMarked);
        kept = true;
        ++i;
    }
    // `kept` covers every pending group, so an older group that still has its line also lets the
    // exchange stand.
    if (a != -1 && !kept) {
        exchange(b, a, c);
        setIdle(b, a);
        setIdle(b, c);
    }
    return kept;
}

bool mergeInto(Board& b, int id) {
    int g = indexOfLatest(b, id);
    if (g < 0) return false;
    bool absorbed = false;
    // After an absorption the next group slides into position i, so i stays put, and g moves down
    // by one when the erased group stood before it.
    for (int i = 0; i < static_cast<int>(b.groups.size());) {
        const BoardGroup& other = b.groups[i];
        const std::vector<int>& into = b.groups[g].cells;
        if (other.id == b.groups[g].id || std::find(into.begin(), into.end(), other.id) == into.end()) {
            ++i;
            continue;
        }
        // In classic a group that absorbs another keeps the shaking time it already had.
        // Elsewhere, an absorbed group with 1.6 s to shake and 0.5 s done has 1.1 s left, which
        // becomes 1.3 s.
        if (b.mode != 3) {
            // The merged group must shake at least as long as the one it took in had left, rounded
            // up to one of the shaking steps.
            float left = other.shakingTime - other.shakenSec;
            float shaking = left < 1.0f ? 1.0f : left < 1.3f ? 1.3f : left < 1.6f ? 1.6f : left;
            b.groups[g].shakingTime = shaking;
        }
        absorbAt(b, i);
        if (i < g) --g;
        absorbed = true;
    }
    BoardGroup& group = b.groups[g];
    group.isNew = !absorbed;
    if (!absorbed) {
        int size = static_cast<int>(group.cells.size());
        // Three tiles shake 1.2 s, five 1.4 s, and seven or more 1.6 s.
        group.shakingTime = size < 7 ? 1.2f + 0.1f * static_cast<float>(size - 3) : 1.6f;
    }
    return true;
}

void bombBlast(Board& b, int cell, bool all) {
    if (!validCell(cell) || !holdsTile(b, cell)) return;
    BoardGroup blast;
    blast.id = cell;
    blast.color = b.color[cell];
    auto take = [&](int v) {
        // With `all`, each cell of the cross is listed, even an empty one, and pending groups stay
        // in the list; otherwise bombTake decides cell by cell.
        if (all) {
            blast.cells.push_back(v);
            if (holdsTile(b, v)) b.state[v] = kMarked;
        } else {
            bombTake(b, blast, v);
        }
    };
    for (int v = 0; v < 8; ++v) take(v);
    // Starting one row up keeps the column's bottom cell from being taken twice: a bomb in 21
    // takes 0–7, then 13, 21 and so on up to 61.
    for (int v = cell % 8 + 8; v < Board::kCells; v += 8) take(v);
    b.groups.push_back(std::move(blast));
}

void bombTake(Board& b, BoardGroup& blast, int cell) {
    if (!validCell(cell) || !holdsTile(b, cell)) return;
    if (b.state[cell] == kIdle) {
        blast.cells.push_back(cell);
        b.state[cell] = kMarked;
        return;
    }
    // Falling tiles are passed over. A marked tile whose group was absorbed earlier in the same
    // blast is found in no pending group below, so it is not added again.
    if (b.state[cell] != kMarked) return;
    for (int i = 0; i < static_cast<int>(b.groups.size()); ++i) {
        const BoardGroup& pending = b.groups[i];
        // A blast that was itself read from the list must not absorb its own entry.
        if ((blast.source >= 0 && pending.source == blast.source) ||
            std::find(pending.cells.begin(), pending.cells.end(), cell) == pending.cells.end()) {
            continue;
        }
        // The cells are copied before absorbAt erases the group that `pending` refers to. All of
        // them join, including those outside the bomb's row and column.
        blast.cells.insert(blast.cells.end(), pending.cells.begin(), pending.cells.end());
        // The blast removes these tiles now; the group's own timed removal must not fire later.
        absorbAt(b, i);
        return;
    }
}

// The scan goes upwards, so the anchor is the lowest-numbered cell. Marked tiles are taken too,
// even when a pending group already holds them.
int colourGroup(Board& b, int colour) {
    BoardGroup group;
    for (int cell = 0; cell < Board::kCells; ++cell) {
        if (!holdsTile(b, cell) || b.color[cell] != colour || b.state[cell] == kFalling) continue;
        if (group.cells.empty()) {
            group.id = cell;
            group.color = colour;
        }
        group.cells.push_back(cell);
    }
    if (group.cells.empty()) return -1;
    const int first = group.id;
    b.groups.push_back(std::move(group));
    return first;
}

// The pointer leads into b.groups, so adding or erasing a group makes it invalid.
BoardGroup* findGroup(Board& b, int id, bool latest) {
    if (latest) {
        int i = indexOfLatest(b, id);
        return i < 0 ? nullptr : &b.groups[i];
    }
    for (BoardGroup& group : b.groups) {
        if (group.id == id) return &group;
    }
    return nullptr;
}

int countDonorColour(const Board& b, int donor, int cell, std::vector<int>& list) {
    if (!validCell(donor) || !holdsTile(b, donor)) return 0;
    // `list` is not cleared: entries the caller put in beforehand are counted as well.
    appendLinked(donor, list);
    return countColourExcept(b, list.data(), static_cast<int>(list.size()), cell, b.color[donor]);
}

// Tries the neighbours in random order, each at most once. Example: for cell 9 and donor 10, the
// cells looked at are 8, 17 and 1 plus 11, 18 and 2; if 11 has the colour of 10, then 9, 10 and 11
// would form a group and 10 is returned.
int recolourDonor(const Board& b, int cell) {
    if (!validCell(cell)) {
        fw::log("Swap::getIndexColor: cell %d not in 0-63.", cell);
        return -1;
    }
    FixedCells candidates;
    linked(cell, candidates);
    while (candidates.count > 0) {
        const int pick = randomBelow(candidates.count);
        const int donor = candidates.cells[pick];
        // The remaining candidates plus the donor's own neighbours: any of them of the donor's kind
        // joins the donor and the recoloured cell into a group of three.
        FixedCells around;
        for (int i = 0; i < candidates.count; ++i) {
            if (i != pick) around.push_back(candidates.cells[i]);
        }
        linked(donor, around);
        if (holdsTile(b, donor) && countColourExcept(b, around.cells, around.count, cell, b.color[donor]) > 0) {
            return donor;
        }
        candidates.eraseAt(pick);
    }
    return -1;
}

// Each cell below `n` is tried at most once, so -1 means that none of them has a donor; `*donor`
// is then left untouched. `donor` may be null.
int cellToRecolour(const Board& b, int* donor, int n) {
    n = std::clamp(n, 0, Board::kCells);
    FixedCells candidates;
    for (int cell = 0; cell < n; ++cell) candidates.push_back(cell);
    while (candidates.count > 0) {
        const int pick = randomBelow(candidates.count);
        const int cell = candidates.cells[pick];
        const int found = recolourDonor(b, cell);
        if (found != -1) {
            if (donor) *donor = found;
            return cell;
        }
        candidates.eraseAt(pick);
    }
    return -1;
}

void groupRecolourCells(int n, std::vector<int>& list) {
    list.clear();
    // At least 1, because randomBelow cannot take zero.
    n = std::clamp(n, 1, Board::kCells);
    const int centre = randomBelow(n);
    FixedCells around;
    // Even a corner has two neighbours, so the result is three cells with the centre last: centre
    // 0 gives 1, 8, 0. A neighbour may lie at or above `n`, as 39 does for centre 31.
    linked(centre, around);
    while (around.count > 2) around.eraseAt(randomBelow(around.count));
    list.assign(around.cells, around.cells + around.count);
    list.push_back(centre);
}

Recolour tileToRecolour(const Board& b) {
    // Only the lower half: a recoloured tile there is the one a player looks for first.
    Recolour change;
    // 32 cells are the four bottom rows; on failure both fields stay -1.
    change.cell = cellToRecolour(b, &change.donor, 32);
    return change;
}

void appendLinked(int cell, std::vector<int>& list) {
    if (validCell(cell)) linked(cell, list);
}

}  // namespace board
