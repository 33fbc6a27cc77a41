/*
 * Plays the in-game tools (shuffle, hint, kill-all, pause, bought time) and checks what each
 * costs, when it is refused and what it leaves on screen. A test starts a game, sets the coins or
 * a tile's state, uses a tool, then compares the score, the menus and the board with what they
 * were before. Time passes only through explicit steps, so a check made straight after a press
 * sees the immediate effect and one made after a step sees the end of an animation or timer. Tests
 * that play several games in one body end the director between them or drop their pointer to the
 * game that left.
 */
#include <set>

#include "LocalLists.h"
#include "PlayTestSupport.h"
#include "QRNLocalizedString.h"
#include "SoundManager.h"
#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "store/UserDefault.h"

namespace {

class ToolsTest : public playtest::PlayTest {
protected:
    // A snapshot of which tile object sits in each cell, in cell order. Two snapshots differ when
    // a cell holds another tile; a tile that merely changed its state or colour would not show.
    std::vector<MyTile*> tiles() const {
        std::vector<MyTile*> out;
        for (int cell = 0; cell < InGame::kCellCount; ++cell) out.push_back(game->getSwap()->getTile(cell));
        return out;
    }
    // Labels anywhere under `node` showing `text`.
    static int labelsShowing(fw::Node* node, const std::string& text) {
        // Counts the node itself and then its whole subtree, so a result of 1 proves the message
        // is there and is not doubled.
        int n = 0;
        if (auto* label = dynamic_cast<fw::LabelBMFont*>(node)) n += label->getString() == text;
        for (fw::Node* child : node->getChildren()) n += labelsShowing(child, text);
        return n;
    }
    // Looked up by key like the other texts here, so the tests do not depend on the language in
    // use.
    std::string notEnough() const { return QRNLocalizedString::getStringByKey("INGAME_NOTENOUGHCOINS"); }
};

}  // namespace

TEST_F(ToolsTest, shuffleCostsHundredFiftyCoinsAndIsRefusedWithFewer) {
    struct Case {
        int coins;
        bool shuffles;
    };
    // One coin below the price and exactly the price: 149 must stay 149, and 150 must go down to
    // 0.
    for (const Case& c : {Case{149, false}, Case{150, true}}) {
        SCOPED_TRACE(c.coins);
        play(Swap::MODE_RIPPLES, playtest::kDiagonals);
        score->setCoin(c.coins);
        // Taken before the press, because the tiles trade cells within it: the comparison below
        // runs before any step.
        const std::vector<MyTile*> before = tiles();
        press(InGame::kToolShuffle);
        EXPECT_EQ(score->getCoin(), c.shuffles ? 0 : 149);
        EXPECT_EQ(tiles() != before, c.shuffles);
        EXPECT_EQ(labelsShowing(game->getContentLayer(), notEnough()), c.shuffles ? 0 : 1);
        if (c.shuffles) {
            EXPECT_EQ(inspect(game).coinsLabel()->getString(), "0");
            EXPECT_FALSE(tool(InGame::kToolShuffle)->isEnabled()) << "off for 0.4 s";
            // Just past the 0.4 s lock. By then the tiles must be idle and the sprites within 0.01
            // of their centres.
            step(0.45f);
            EXPECT_TRUE(tool(InGame::kToolShuffle)->isEnabled());
            for (int cell = 0; cell < InGame::kCellCount; ++cell) {
                EXPECT_EQ(game->getSwap()->getTile(cell)->getState(), MyTile::STATE_IDLE) << cell;
                EXPECT_TRUE(
                    inspect(game).cellSprite(cell)->getPosition().fuzzyEquals(game->cellCentre(cell), 0.01f))
                    << cell;
            }
        }
        // The fixture is set up once for the whole test, so each pass ends its own game before the
        // next one starts.
        fw::Director::getInstance().end();
    }
}

TEST_F(ToolsTest, shuffleIsRefusedWithoutChargeWhileATileIsStillMoving) {
    for (int state : {MyTile::STATE_FALLING, MyTile::STATE_MOVING}) {
        SCOPED_TRACE(state);
        play(Swap::MODE_CLASSIC, playtest::kDiagonals);
        score->setCoin(500);
        // The state is set by hand on one tile, with no real fall or move running. A single busy
        // tile is enough to refuse the shuffle.
        game->getSwap()->getTile(20)->setState(state);
        const std::vector<MyTile*> before = tiles();
        // Must exist before the press to catch the refusal. The 500 coins cover the price of 150,
        // so the tile's state is what stops the shuffle.
        fw::LogCapture log;
        press(InGame::kToolShuffle);
        EXPECT_EQ(score->getCoin(), 500);
        EXPECT_EQ(tiles(), before);
        EXPECT_NE(log.text().find("shuffle refused"), std::string::npos);
        fw::Director::getInstance().end();
    }
}

TEST_F(ToolsTest, theHintCostsAHundredShowsAMoveAndCoolsDownForThreeSeconds) {
    // Exchanging cells 2 and 12 groups three fish at one end and three jellyfish at the other.
    std::vector<std::string> fish, jelly;
    // Rows are eight cells wide. Once 2 and 12 are exchanged, fish fill 0, 1, 2 along the first
    // row, and jellyfish fill 11, 12 and 19, where 19 lies one row from 11.
    play(Swap::MODE_JUMPLE,
         playtest::with(playtest::with(playtest::kDiagonals, {0, 1, 12}, 'F', fish), {2, 11, 19}, 'J', jelly));
    score->setCoin(1000);
    // A combo above zero, so that the reset can be seen.
    score->setComboCount(3);
    press(InGame::kToolHint);
    EXPECT_EQ(score->getComboCount(), 0) << "using the hint ends the combo";
    EXPECT_EQ(score->getCoin(), 900);
    // The two tiles of the suggested exchange.
    EXPECT_EQ(inspect(game).hintTiles().size(), 2u);
    EXPECT_FALSE(tool(InGame::kToolHint)->isEnabled());
    // The button is checked on both sides of the limit: still off after 3.0 s, on again after 3.2
    // s in total.
    step(3.0f);
    EXPECT_FALSE(tool(InGame::kToolHint)->isEnabled());
    step(0.2f);
    EXPECT_TRUE(tool(InGame::kToolHint)->isEnabled());
    // Without the coins it only ends the combo.
    score->setCoin(99);
    score->setComboCount(2);
    // The price is 100, so 99 is one short. The combo ends even though nothing is bought, and the
    // button stays enabled because no cooldown starts.
    press(InGame::kToolHint);
    EXPECT_EQ(score->getComboCount(), 0);
    EXPECT_EQ(score->getCoin(), 99);
    EXPECT_TRUE(tool(InGame::kToolHint)->isEnabled());
}

TEST_F(ToolsTest, theKillAllBarOffersDistinctColoursOfThePlayNeverTheBomb) {
    for (int mode : {Swap::MODE_CLICK, Swap::MODE_LINE}) {
        SCOPED_TRACE(mode);
        play(mode);
        press(InGame::kToolKillAll);
        ASSERT_NE(inspect(game).killAllMenu(), nullptr);
        EXPECT_FALSE(inspect(game).toolMenu()->isVisible());
        EXPECT_FALSE(inspect(game).coinsBar()->isVisible());
        // A set, so its size is the number of distinct colours on the bar.
        std::set<int> colours;
        int closers = 0;
        for (fw::Node* item : inspect(game).killAllMenu()->getChildren()) {
            // Tag 0 marks the close button; every other tag is the number of the colour that the
            // button removes.
            if (item->getTag() == 0) {
                ++closers;
                // The close button lies exactly where the kill-all tool was, so the same spot
                // opens and closes the bar.
                EXPECT_EQ(item->getPosition(),
                          inspect(game).toolMenu()->getChildByTag(InGame::kToolKillAll)->getPosition());
                continue;
            }
            colours.insert(item->getTag());
            EXPECT_NE(item->getTag(), MyTile::BOMB_COLOR);
        }
        EXPECT_EQ(closers, 1);
        // The click mode offers five colours and the line mode six.
        EXPECT_EQ(colours.size(), mode == Swap::MODE_CLICK ? 5u : 6u);
        if (mode == Swap::MODE_LINE) {
            EXPECT_TRUE(screenshot("kill-all-bar.png"));
        }
        // Left alone it closes after 8 s.
        step(8.3f);
        // The extra 0.3 s after the 8 s leaves time for the bar to slide shut.
        EXPECT_EQ(inspect(game).killAllMenu(), nullptr);
        EXPECT_TRUE(inspect(game).toolMenu()->isVisible());
        EXPECT_TRUE(inspect(game).toolMenu()->isEnabled());
        fw::Director::getInstance().end();
    }
}

TEST_F(ToolsTest, closingTheKillAllBarCancelsItsTimerAndAColourTappedWhileItClosesDoesNothing) {
    play(Swap::MODE_CLASSIC);
    score->setCoin(1000);
    press(InGame::kToolKillAll);
    fw::Menu* bar = inspect(game).killAllMenu();
    ASSERT_NE(bar, nullptr);
    fw::MenuItem* close = nullptr;
    fw::MenuItem* colour = nullptr;
    for (fw::Node* item : bar->getChildren()) {
        auto* menuItem = dynamic_cast<fw::MenuItem*>(item);
        // Picks the close button by its tag and the first colour button found; which colour it is
        // does not matter here.
        if (item->getTag() == 0) {
            close = menuItem;
        } else if (!colour) {
            colour = menuItem;
        }
    }
    ASSERT_NE(close, nullptr);
    ASSERT_NE(colour, nullptr);
    close->activate();
    EXPECT_FALSE(inspect(game).killAllClosesByItself()) << "the automatic close is called off";
    // With 1000 coins the colour could be paid for, so an unchanged balance means the tap was
    // ignored.
    colour->activate();  // tapped while the bar slides shut
    EXPECT_EQ(score->getCoin(), 1000);
    step(0.3f);
    EXPECT_EQ(inspect(game).killAllMenu(), nullptr);
    EXPECT_TRUE(inspect(game).toolMenu()->isEnabled());
    // Reopening and closing again works the same; the old bar's timer never fires on the new one.
    press(InGame::kToolKillAll);
    ASSERT_NE(inspect(game).killAllMenu(), nullptr);
    // Together the two steps make 8.3 s from the reopening: at 7.0 s the bar must still be open,
    // at 8.3 s it must be gone.
    step(7.0f);
    EXPECT_NE(inspect(game).killAllMenu(), nullptr) << "the new bar keeps its full 8 s";
    step(1.3f);
    EXPECT_EQ(inspect(game).killAllMenu(), nullptr);
}

TEST_F(ToolsTest, aColourWithoutCoinsClosesTheBarAtOnceWithTheMessageOnScreen) {
    play(Swap::MODE_CLASSIC);
    // Less than the 150 that a colour costs.
    score->setCoin(100);
    press(InGame::kToolKillAll);
    fw::MenuItem* colour = nullptr;
    for (fw::Node* item : inspect(game).killAllMenu()->getChildren()) {
        if (item->getTag() != 0) {
            // A colour that is on the board.
            for (int cell = 0; cell < InGame::kCellCount && !colour; ++cell) {
                // Button tags and tile colours use the same numbers, so they compare directly. The
                // loop condition stops at the first matching cell.
                if (game->getSwap()->getTile(cell)->getColor() == item->getTag())
                    colour = dynamic_cast<fw::MenuItem*>(item);
            }
        }
        if (colour) break;
    }
    ASSERT_NE(colour, nullptr);
    colour->activate();
    // No step comes between the tap and this check, so the bar cannot have gone through its
    // closing slide.
    EXPECT_EQ(inspect(game).killAllMenu(), nullptr) << "the bar closed at once";
    EXPECT_EQ(score->getCoin(), 100);
    // The message is found under the content layer after the bar has gone, so it must not be a
    // child of the bar.
    EXPECT_EQ(labelsShowing(game->getContentLayer(), notEnough()), 1) << "and the message still floats";
    EXPECT_TRUE(inspect(game).toolMenu()->isVisible());
}

TEST_F(ToolsTest, thePauseBarStopsTheBoardAndResumeBringsTheToolsBack) {
    play(Swap::MODE_CLICK);
    // A cell sprite in the middle of a move when the game is paused.
    inspect(game).cellSprite(0)->runAction(fw::MoveBy::create(2.0f, fw::Vec2(100, 0)));
    // A quarter of the two-second move is done. The remaining 1.5 s outlast the second played
    // after resuming, so the sprite still has somewhere to go.
    step(0.5f);
    const int clock = game->getTimeLeft();
    press(InGame::kToolPause);
    EXPECT_TRUE(game->isPaused());
    ASSERT_NE(inspect(game).pauseMenu(), nullptr);
    // In child order: resume, help, quit, restart and, last, sound. The indexes given to
    // pressPauseBar follow this order.
    EXPECT_EQ(inspect(game).pauseMenu()->getChildrenCount(), 5u);
    EXPECT_TRUE(inspect(game).task()->isVisible()) << "the missions show while paused";
    EXPECT_FALSE(inspect(game).toolMenu()->isVisible());
    // Timers and actions stop all the way down to the cell sprites.
    const fw::Vec2 at = inspect(game).cellSprite(0)->getPosition();
    step(1.0f);
    EXPECT_EQ(game->getTimeLeft(), clock);
    EXPECT_EQ(inspect(game).cellSprite(0)->getPosition(), at);
    EXPECT_TRUE(screenshot("pause-bar.png"));

    pressPauseBar(2);  // quit
    ASSERT_NE(inspect(game).dialogFrame(), nullptr);
    pressPauseBar(1);  // help replaces the open dialog
    // Dialogs are recognised by their z-order of 12 on the content layer. Help opened over the
    // quit question must leave one, not two.
    int dialogs = 0;
    for (fw::Node* child : game->getContentLayer()->getChildren()) dialogs += child->getZOrder() == 12;
    EXPECT_EQ(dialogs, 1);
    game->onKeyBack();  // Back resumes and takes the dialog away
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(inspect(game).pauseMenu(), nullptr);
    EXPECT_EQ(inspect(game).dialogFrame(), nullptr);
    EXPECT_FALSE(inspect(game).task()->isVisible());
    EXPECT_TRUE(inspect(game).toolMenu()->isEnabled());
    step(1.0f);
    // The clock counts down in tenths of a second, so one second of play takes about 10 off it.
    EXPECT_LT(game->getTimeLeft(), clock);
    EXPECT_FALSE(inspect(game).cellSprite(0)->getPosition() == at) << "the sprite moves again";
}

TEST_F(ToolsTest, thePauseBarsQuestionsAskTheirOwnTextAndLeadToTheirOwnScreen) {
    struct Case {
        const char* name;
        size_t button;  // on the pause bar
        const char* key;
        int toScene;  // the waiting screen's target after yes: 5 a new game, 6 the versus screen
    };
    const Case cases[] = {{"restart", 3, "INGAME_RESTART", 5}, {"quit", 2, "INGAME_QUIT", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(Swap::MODE_RIPPLES, playtest::kDiagonals);
        press(InGame::kToolPause);
        pressPauseBar(1);         // help
        pressPauseBar(c.button);  // over the help card, which goes
        int dialogs = 0;
        for (fw::Node* child : game->getContentLayer()->getChildren()) dialogs += child->getZOrder() == 12;
        EXPECT_EQ(dialogs, 1);
        ASSERT_NE(inspect(game).dialogFrame(), nullptr);
        EXPECT_EQ(labelsShowing(inspect(game).dialogFrame(), QRNLocalizedString::getStringByKey(c.key)), 1);
        ASSERT_NE(inspect(game).dialogMenu(), nullptr);
        ASSERT_EQ(inspect(game).dialogMenu()->getChildrenCount(), 2u);

        // No closes the question and leaves the game paused.
        dynamic_cast<fw::MenuItem*>(inspect(game).dialogMenu()->getChildren()[0])->activate();
        EXPECT_EQ(inspect(game).dialogFrame(), nullptr);
        EXPECT_TRUE(game->isPaused());

        // Yes leaves the game for its own screen (no interstitial is due once an advert was clicked).
        fw::UserDefault::getInstance()->setBoolForKey("AdmobHidden", true);
        // Asked again, because no has just closed the question.
        pressPauseBar(c.button);
        // Keeps the button alive through its own callback, which takes away the dialog it belongs
        // to.
        fw::RefPtr<fw::MenuItem> yes(
            dynamic_cast<fw::MenuItem*>(inspect(game).dialogMenu()->getChildren()[1]));
        ASSERT_NE(yes.get(), nullptr);
        {
            // Held while it answers, as the menu's touch handling holds the layer: it leaves inside.
            fw::RefPtr<InGame> answering(game);
            yes->activate();
        }
        // The game has left by now, so the fixture's pointer is cleared before time moves on and
        // nothing can use it.
        game = nullptr;
        // Time for the change of scene, after which the waiting screen is the running one.
        step(1.2f);
        fw::Scene* running = fw::Director::getInstance().getRunningScene();
        ASSERT_NE(running, nullptr);
        auto* lists = dynamic_cast<LocalLists*>(running->getChildByTag(LocalLists::kLayerTag));
        ASSERT_NE(lists, nullptr) << "the waiting screen follows";
        EXPECT_EQ(lists->getToScene(), c.toScene);
    }
}

TEST_F(ToolsTest, buyingTimeCostsThreeHundredAndAddsFifteenSeconds) {
    play(Swap::MODE_RIPPLES);
    score->setCoin(300);
    // Tenths of a second, so 10 s are left and a purchase adds 150.
    inspect(game).setTimeLeft(100);
    // Touches take world points, while the icon's position is relative to the content layer.
    const fw::Vec2 icon =
        game->getContentLayer()->convertToWorldSpace(inspect(game).addTimeIcon()->getPosition());
    tap(icon);
    EXPECT_EQ(score->getCoin(), 0);
    step(1.2f);
    // 100 plus the 150 bought, less the 12 tenths just played, gives 238, give or take one.
    EXPECT_NEAR(game->getTimeLeft(), 100 + 150 - 12, 1);
    tap(icon);
    step(1.2f);
    EXPECT_EQ(score->getCoin(), 0) << "with no coins left nothing is bought";
    // Another 1.2 s leaves about 226. A second purchase would have raised it to about 376, far
    // above the limit of 238.
    EXPECT_LT(game->getTimeLeft(), 250 - 12);
}

TEST_F(ToolsTest, theAdvertThankYouPausesTheGameUntilItIsClosed) {
    play(Swap::MODE_CLASSIC);
    game->showAdmobThanks();
    // Tag 5 on the content layer marks the thank-you dialog, and the count below relies on it too.
    fw::Node* thanks = game->getContentLayer()->getChildByTag(5);
    ASSERT_NE(thanks, nullptr);
    EXPECT_TRUE(game->isPaused());
    ASSERT_NE(inspect(game).pauseMenu(), nullptr);
    EXPECT_FALSE(inspect(game).pauseMenu()->isEnabled()) << "the pause bar waits for the thank-you";
    game->showAdmobThanks();
    int frames = 0;
    for (fw::Node* child : game->getContentLayer()->getChildren()) frames += child->getTag() == 5;
    EXPECT_EQ(frames, 1) << "a second click shows no second dialog";
    // The dialog's button is found by structure: the first item of a non-empty menu among its
    // children.
    fw::MenuItem* ok = nullptr;
    for (fw::Node* child : thanks->getChildren()) {
        auto* bar = dynamic_cast<fw::Menu*>(child);
        if (bar && !bar->getChildren().empty()) ok = dynamic_cast<fw::MenuItem*>(bar->getChildren().front());
    }
    ASSERT_NE(ok, nullptr) << "the thank-you's button";
    ok->activate();
    EXPECT_EQ(game->getContentLayer()->getChildByTag(5), nullptr);
    // Closing the thank-you hands control back to the pause bar but does not resume; that takes a
    // press on the bar.
    EXPECT_TRUE(inspect(game).pauseMenu()->isEnabled());
    EXPECT_TRUE(game->isPaused()) << "the game stays behind its pause bar";
}

TEST_F(ToolsTest, theSoundButtonSwitchesTheMusicAndItsPicture) {
    play(Swap::MODE_CLICK);
    press(InGame::kToolPause);
    auto* sound = dynamic_cast<fw::MenuItemSprite*>(inspect(game).pauseMenu()->getChildren().back());
    ASSERT_NE(sound, nullptr);
    SoundManager* music = SoundManager::sharedInstance();
    // The starting setting is read, not assumed, and every expectation is built on it. Pressing
    // twice also puts the player's setting back.
    const bool on = music->getMusicPlay();
    // Reads the button's image anew at each call, so it shows the picture as it is after the
    // latest press.
    auto picture = [&] { return dynamic_cast<fw::Sprite*>(sound->getNormalImage())->getDisplayFrameName(); };
    EXPECT_EQ(picture(), on ? "btn_sound.png" : "btn_sound_shut.png");
    sound->activate();
    EXPECT_EQ(music->getMusicPlay(), !on);
    EXPECT_EQ(picture(), on ? "btn_sound_shut.png" : "btn_sound.png");
    sound->activate();
    EXPECT_EQ(music->getMusicPlay(), on);
    EXPECT_EQ(picture(), on ? "btn_sound.png" : "btn_sound_shut.png");
}
