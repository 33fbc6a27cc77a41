// Builds boards from readable pictures for the board tests, and draws them back for failure messages.
//
// A picture is eight strings of eight letters, the top row (row 7) first, as the board looks on
// screen. Letters: B bomb, F fish, J jellyfish, H seahorse, S shell, T starfish, U turtle, C conch,
// R crab, 1 fish1, 2 fish2, 3 fish3, L shell1, P shrimp.
#pragma once

#include "Board.h"
#include "DieTiles.h"
#include "MyTile.h"
#include "Swap.h"
#include "core/AutoreleasePool.h"
#include "core/RefPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace board_picture {

using Picture = std::array<const char*, 8>;

inline const char* kindForLetter(char letter) {
    switch (letter) {
        case 'B': return "bomb";
        case 'F': return "fish";
        case 'J': return "jellyfish";
        case 'H': return "seahorse";
        case 'S': return "shell";
        case 'T': return "starfish";
        case 'U': return "turtle";
        case 'C': return "conch";
        case 'R': return "crab";
        case '1': return "fish1";
        case '2': return "fish2";
        case '3': return "fish3";
        case 'L': return "shell1";
        case 'P': return "shrimp";
        default: return nullptr;
    }
}

inline char letterForKind(const std::string& kind) {
    for (char letter : std::string("BFJHSTUCR123LP")) {
        if (kind == kindForLetter(letter)) return letter;
    }
    return '?';
}

// Cell of the letter at (line, column) of a picture: line 0 is row 7.
constexpr int cellAt(int line, int column) { return (7 - line) * 8 + column; }

// Puts the picture's tiles on `swap` (all idle).
inline void paint(Swap* swap, const Picture& picture) {
    for (int line = 0; line < 8; ++line) {
        std::string row = picture[line];
        ASSERT_EQ(row.size(), 8u) << "picture line " << line << " is not eight letters: " << row;
        for (int column = 0; column < 8; ++column) {
            const char* kind = kindForLetter(row[column]);
            ASSERT_NE(kind, nullptr) << "unknown letter '" << row[column] << "' in line " << line;
            swap->setTile(cellAt(line, column), MyTile::tileWithName(kind));
        }
    }
}

// The picture as a value board for `mode` (all idle, no pending groups).
inline Board valuesOf(const Picture& picture, int mode) {
    Board board;
    board.mode = mode;
    for (int line = 0; line < 8; ++line) {
        for (int column = 0; column < 8; ++column) {
            const char* kind = kindForLetter(picture[line][column]);
            board.color[cellAt(line, column)] = kind ? MyTile::getColor(kind) : Board::kNone;
            board.state[cellAt(line, column)] = kind ? MyTile::STATE_IDLE : Board::kNone;
        }
    }
    return board;
}

// The board as a picture, one row per line, top row first.
inline std::string draw(Swap* swap) {
    std::string out;
    for (int line = 0; line < 8; ++line) {
        for (int column = 0; column < 8; ++column) {
            MyTile* tile = swap->getTile(cellAt(line, column));
            out += tile ? letterForKind(tile->getName()) : '.';
        }
        out += '\n';
    }
    return out;
}

// The tile states as a picture of digits, top row first.
inline std::string drawStates(Swap* swap) {
    std::string out;
    for (int line = 0; line < 8; ++line) {
        for (int column = 0; column < 8; ++column) {
            MyTile* tile = swap->getTile(cellAt(line, column));
            out += tile ? static_cast<char>('0' + tile->getState()) : '.';
        }
        out += '\n';
    }
    return out;
}

// A picture of the cells in `cells` ('#') against the rest ('.'), top row first.
inline std::string drawCells(const std::vector<int>& cells) {
    std::string out;
    for (int line = 0; line < 8; ++line) {
        for (int column = 0; column < 8; ++column) {
            int cell = cellAt(line, column);
            out += std::find(cells.begin(), cells.end(), cell) != cells.end() ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

inline std::vector<int> sorted(std::vector<int> cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Size of the connected same-colour area around `cell`, counted independently of the board rules.
inline int areaSize(Swap* swap, int cell) {
    int color = swap->getTile(cell)->getColor();
    std::vector<int> seen{cell};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        int v = seen[i];
        int row = v / 8, column = v % 8;
        const int around[4][2] = {{row, column + 1}, {row, column - 1}, {row + 1, column}, {row - 1, column}};
        for (const auto& rc : around) {
            if (rc[0] < 0 || rc[0] > 7 || rc[1] < 0 || rc[1] > 7) continue;
            int n = rc[0] * 8 + rc[1];
            if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
            if (swap->getTile(n)->getColor() == color) seen.push_back(n);
        }
    }
    return static_cast<int>(seen.size());
}

// A board for the tests: a fresh Swap for `mode`, its tiles replaced by the picture when one is
// given. Drains the autorelease pool when it goes, like the end of a frame.
class TestBoard {
public:
    explicit TestBoard(int mode, const Picture* picture = nullptr) : swap_(Swap::create()) {
        swap_->initWithSwap(mode);
        if (picture) paint(swap_.get(), *picture);
    }
    TestBoard(int mode, const Picture& picture) : TestBoard(mode, &picture) {}
    ~TestBoard() {
        swap_.reset();
        fw::AutoreleasePool::getInstance().clear();
    }
    Swap* operator->() const { return swap_.get(); }
    Swap* get() const { return swap_.get(); }
    MyTile* tile(int cell) const { return swap_->getTile(cell); }
    int state(int cell) const { return swap_->getTile(cell)->getState(); }
    std::string picture() const { return draw(swap_.get()); }
    std::string states() const { return drawStates(swap_.get()); }
    std::vector<int> groupIds() const {
        std::vector<int> ids;
        for (const auto& group : swap_->getDieTiles()) ids.push_back(group->getActionCtl());
        return ids;
    }

private:
    fw::RefPtr<Swap> swap_;
};

}  // namespace board_picture
