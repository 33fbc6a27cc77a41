// The tools bought while the board is busy: a colour chosen while a line is held or slides back, and
// every tool bought at random moments while the bot plays each mode. Afterwards the board must be
// whole: each cell's sprite on the board frame, on its centre, showing its tile, and no stray
// creature left on the frame. (The sanitizer build also watches every sprite read on the way.)
#include "PlayTestSupport.h"

#include "AutoPlayer.h"

#include "core/Random.h"

#include <set>

namespace {

class ToolsInPlayTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        score->setCoin(1000000);
    }

    // What is wrong with the board at rest, one line per fault; empty when it is whole.
    std::string boardFaults() const {
        std::string faults;
        fw::Sprite* bm = game->getBm();
        std::set<fw::Node*> table;
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            fw::Sprite* sprite = inspect(game).cellSprite(cell);
            MyTile* tile = game->getSwap()->getTile(cell);
            const std::string at = "cell " + std::to_string(cell) + ": ";
            if (!sprite) {
                faults += at + "no sprite\n";
                continue;
            }
            if (!table.insert(sprite).second) faults += at + "its sprite is another cell's too\n";
            if (sprite->getParent() != bm) faults += at + "its sprite is not on the board\n";
            if (!sprite->getPosition().fuzzyEquals(game->cellCentre(cell), 0.01f)) faults += at + "off its centre\n";
            // The selection of a pair mode waits, marked, for its partner.
            if (tile->getState() != MyTile::STATE_IDLE && cell != game->getSwap()->getFirstTouchedIndex()) {
                faults += at + "state " + std::to_string(tile->getState()) + "\n";
            }
            const std::string frame = sprite->getDisplayFrameName();
            if (!tile->getSwimAction() && frame != "blocks_" + tile->getName() + ".png") {
                faults += at + "shows " + frame + " for a " + tile->getName() + "\n";
            }
        }
        // Anything else still on the frame is an effect that runs (and removes itself), the hot
        // lights, the line's light bar or a hint marker; a still sprite is a creature left behind.
        for (fw::Node* child : bm->getChildren()) {
            if (table.count(child) || child == inspect(game).hotLayer() || child == inspect(game).lineLight())
                continue;
            if (child->getTag() == InGame::kLineHintTagA || child->getTag() == InGame::kLineHintTagB) continue;
            auto* stray = dynamic_cast<fw::Sprite*>(child);
            if (stray && stray->getNumberOfRunningActions() == 0) {
                faults += "a still sprite showing " + stray->getDisplayFrameName() + " is on the board frame\n";
            }
        }
        if (!game->getSwap()->getDieTiles().empty()) faults += "groups still pending\n";
        return faults;
    }

    // The world point of a menu item's centre.
    static fw::Vec2 worldOfItem(fw::Node* item) { return item->getParent()->convertToWorldSpace(item->getPosition()); }
    // Taps a tool button or a button of the kill-all bar with a second finger, through the menus.
    void tapItem(fw::Node* item) {
        const fw::Vec2 at = worldOfItem(item);
        touch(fw::TouchPhase::Began, at, 2);
        touch(fw::TouchPhase::Ended, at, 2);
    }
    // The kill-all bar's button for `colour`, or null.
    fw::Node* colourButton(int colour) const {
        if (!inspect(game).killAllMenu()) return nullptr;
        for (fw::Node* item : inspect(game).killAllMenu()->getChildren()) {
            if (item->getTag() == colour) return item;
        }
        return nullptr;
    }
    // A colour of the kill-all bar that is in `cells`, or -1.
    int barColourIn(const std::vector<int>& cells) const {
        for (int cell : cells) {
            const int colour = game->getSwap()->getTile(cell)->getColor();
            if (colourButton(colour)) return colour;
        }
        return -1;
    }
};

}  // namespace

// Dragging a row and choosing, with another finger, a colour that is in it: the held row keeps its
// sprites away from their cells, so the colour is refused (and not charged) while the row is held
// and while it slides back; once the row is home the same colour is taken and paid.
TEST_F(ToolsInPlayTest, aColourChosenWhileALineIsHeldOrSlidingBackWaitsForTheLine) {
    play(Swap::MODE_LINE, playtest::kDiagonals);
    tapItem(tool(InGame::kToolKillAll));
    ASSERT_NE(inspect(game).killAllMenu(), nullptr);
    const std::vector<int> row = inspect(game).lineCells(24, 1);
    const int colour = barColourIn(row);
    ASSERT_NE(colour, -1) << "the bar offers a colour of row 3";
    const long long coins = score->getCoin();

    const float c = game->cellPitch();
    const fw::Vec2 from = cellPoint(game, 27);
    touch(fw::TouchPhase::Began, from);
    // Past a cell and a half: the row has wrapped at its high end (spares made and let go).
    for (int k = 1; k <= 8; ++k) touch(fw::TouchPhase::Moved, from + fw::Vec2(1.6f * c * float(k) / 8.0f, 0.0f));
    ASSERT_EQ(inspect(game).lineTiles().size(), 10u);
    {
        fw::LogCapture log;
        tapItem(colourButton(colour));
        EXPECT_NE(log.text().find("kill-all refused while a line is moving"), std::string::npos);
    }
    EXPECT_EQ(score->getCoin(), coins) << "not charged while the row is held";
    touch(fw::TouchPhase::Moved, from + fw::Vec2(2.4f * c, 0.0f));
    touch(fw::TouchPhase::Ended, from + fw::Vec2(2.4f * c, 0.0f));
    step(0.2f);
    ASSERT_FALSE(inspect(game).lineTiles().empty()) << "the row slides back";
    tapItem(colourButton(colour));
    EXPECT_EQ(score->getCoin(), coins) << "not charged while the row slides back";
    step(0.4f);
    EXPECT_EQ(boardFaults(), "") << board();

    tapItem(colourButton(colour));
    EXPECT_EQ(score->getCoin(), coins - 150) << "taken once the row is home";
    step(3.0f);
    EXPECT_EQ(boardFaults(), "") << board();
}

// The bot plays whole games of every mode while a second finger buys tools at random moments:
// kill-all with a random colour, shuffle, hint and time. Every game reaches its game-over panel with
// nothing left under way, and whenever the bot finds the board at rest it is whole.
TEST_F(ToolsInPlayTest, toolsBoughtAtRandomMomentsWhileTheBotPlaysLeaveTheBoardWhole) {
    for (int mode = 0; mode < 5; ++mode) {
        for (uint32_t seed : {11u, 2054u}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", seed " + std::to_string(seed));
            fw::seedRandom(seed);
            play(mode);
            fw::LogCapture log;
            AutoPlayer bot;
            // The tool rhythm has its own generator, so the game's draws stay the game's.
            uint32_t dice = seed * 2654435761u + 1u;
            auto roll = [&dice](uint32_t n) {
                dice = dice * 1664525u + 1013904223u;
                return (dice >> 8) % n;
            };
            int nextTool = 30;
            int timeBought = 0;
            int frames = 0;
            std::string firstFault;
            for (; frames < 30000 && !bot.sawGameOver(); ++frames) {
                bot.tick(scenetest::kFrameSec);
                fw::Director::getInstance().step(scenetest::kFrameSec);
                if (game->isTimeOver()) continue;
                if (--nextTool <= 0) {
                    nextTool = 20 + int(roll(100));
                    if (inspect(game).killAllMenu()) {
                        std::vector<fw::Node*> items(inspect(game).killAllMenu()->getChildren().begin(),
                                                     inspect(game).killAllMenu()->getChildren().end());
                        tapItem(items[roll(uint32_t(items.size()))]);
                    } else if (!game->isPaused() && inspect(game).toolMenu()->isVisible()) {
                        const int pick = int(roll(4));
                        if (pick == 3) {
                            if (timeBought < 4) {
                                ++timeBought;
                                tap(game->getContentLayer()->convertToWorldSpace(
                                    inspect(game).addTimeIcon()->getPosition()));
                            }
                        } else {
                            const int tags[] = {InGame::kToolKillAll, InGame::kToolShuffle, InGame::kToolHint};
                            tapItem(tool(tags[pick]));
                        }
                    }
                }
                const bool atRest = !game->isWaitingForRemovals() && game->checkAllowTouchandMove() &&
                                    !game->removalsPending() && !inspect(game).killAllMenu();
                if (atRest && firstFault.empty()) {
                    const std::string faults = boardFaults();
                    if (!faults.empty()) firstFault = "at frame " + std::to_string(frames) + ":\n" + faults;
                }
            }
            EXPECT_TRUE(bot.sawGameOver()) << "still playing after " << frames << " frames";
            EXPECT_GT(bot.getMoves(), 5) << "the bot kept playing";
            EXPECT_EQ(firstFault, "");
            EXPECT_EQ(log.text().find("removals still under way"), std::string::npos) << "a removal never ended";
            step(3.0f);
            EXPECT_EQ(boardFaults(), "") << board();
            fw::Director::getInstance().end();
        }
    }
}
