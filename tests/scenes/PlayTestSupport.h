// A game in play for the tests of the clock, hot mode, score, tools, hints and the game-over panel:
// boards painted from pictures, the game-over layer found in the scene, taps on tool buttons.
#pragma once

#include "SceneTestSupport.h"

#include "../game/BoardPicture.h"

#include "DieTiles.h"
#include "ClippingNodeLayer.h"
#include "GameOver.h"
#include "InGame.h"
#include "MyTile.h"
#include "Swap.h"
#include "Task.h"

#include "core/RefPtr.h"
#include "sprites/Sprite.h"
#include "text/LabelBMFont.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

#include <string>
#include <vector>

namespace playtest {

using board_picture::Picture;

// Eight kinds on diagonals: no two orthogonal neighbours alike, so no group anywhere.
constexpr Picture kDiagonals = {"PJHSTUCR", "RPJHSTUC", "CRPJHSTU", "UCRPJHST",
                                "TUCRPJHS", "STUCRPJH", "HSTUCRPJ", "JHSTUCRP"};

// `picture` with `letter` at `cells`; `storage` keeps the strings.
inline Picture with(Picture picture, const std::vector<int>& cells, char letter, std::vector<std::string>& storage) {
    storage.assign(picture.begin(), picture.end());
    for (int cell : cells) storage[size_t(7 - cell / 8)][size_t(cell % 8)] = letter;
    for (size_t line = 0; line < 8; ++line) picture[line] = storage[line].c_str();
    return picture;
}

class PlayTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        InGameInspector::forgetReportedAchievements();
    }

    // A game of `mode` past its count-down.
    InGame* play(int mode) {
        game = startGame(mode);
        return game;
    }
    // A game of `mode` past its count-down, its board painted from `picture`.
    InGame* play(int mode, const Picture& picture) {
        play(mode);
        paint(picture);
        return game;
    }

    // Puts the picture on the board and shows it, every tile idle on its cell centre.
    void paint(const Picture& picture) {
        board_picture::paint(game->getSwap(), picture);
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            MyTile* tile = game->getSwap()->getTile(cell);
            game->getContentLayer()->addChild(tile);
            fw::Sprite* sprite = inspect(game).cellSprite(cell);
            sprite->stopAllActions();
            sprite->removeAllChildren(true);
            sprite->setDisplayFrameWithName("blocks_" + tile->getName() + ".png");
            sprite->setPosition(game->cellCentre(cell));
        }
        step(scenetest::kFrameSec);
    }

    void tapCell(int cell) { tap(cellPoint(game, cell)); }

    // The game-over layer over the board, or null.
    GameOver* gameOver() const {
        for (fw::Node* child : game->getContentLayer()->getChildren()) {
            if (auto* panel = dynamic_cast<GameOver*>(child)) return panel;
        }
        return nullptr;
    }

    fw::MenuItem* tool(int tag) const {
        return dynamic_cast<fw::MenuItem*>(inspect(game).toolMenu()->getChildByTag(tag));
    }
    // Presses a tool button as its menu does.
    void press(int tag) {
        fw::MenuItem* item = tool(tag);
        ASSERT_NE(item, nullptr) << "tool " << tag;
        item->activate();
    }

    // Presses the pause bar's button `index` (0 resume, 1 help, 2 quit, 3 restart, 4 sound) as its
    // menu does.
    void pressPauseBar(size_t index) {
        fw::Menu* bar = inspect(game).pauseMenu();
        ASSERT_NE(bar, nullptr) << "the pause bar is not up";
        ASSERT_LT(index, bar->getChildren().size());
        auto* item = dynamic_cast<fw::MenuItem*>(bar->getChildren()[index]);
        ASSERT_NE(item, nullptr) << "pause button " << index;
        item->activate();
    }

    // Lets the clock run out from `tenths` and the game-over panel appear.
    void runOut(int tenths = 1) {
        inspect(game).setTimeLeft(tenths);
        step(float(tenths) / 10.0f + 0.3f);
    }

    std::string board() const { return board_picture::draw(game->getSwap()); }

    InGame* game = nullptr;
};

}  // namespace playtest
