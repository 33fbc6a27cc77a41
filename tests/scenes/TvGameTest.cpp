// The game scene on a TV box: the remote's controller on the scene, the hand over the board and the
// tools, select as a touch at the hand, the pause bar and the game-over buttons on the cursor.
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "PlayTestSupport.h"
#include "RemoteKeyCodes.h"

namespace {

using playtest::PlayTest;
using scenetest::kFrameSec;

class TvGameTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Helper::setIsAndroidTV(true);
    }
    void TearDown() override {
        Helper::setIsAndroidTV(false);
        PlayTest::TearDown();
    }

    FireTVMenuController* cursor() const {
        FireTVController* remote = game ? game->getRemoteController() : nullptr;
        return remote ? remote->getMenuController() : nullptr;
    }
    // Sends one code through the scene's key handler; the next frame dispatches it.
    void send(int code) {
        game->onKeyDown(code);
        step(kFrameSec);
    }
    // Puts the hand on a world point (its position is in the controller's coordinates).
    void putHandAt(const fw::Vec2& world) {
        FireTVController* remote = game->getRemoteController();
        cursor()->setPosition(remote->convertToNodeSpace(world));
        step(kFrameSec);
    }
};

}  // namespace

TEST_F(TvGameTest, theControllerSitsOnTheSceneNextToTheCentreWithTheToolsOnTheCursor) {
    play(Swap::MODE_CLICK);
    FireTVController* remote = game->getRemoteController();
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->getParent(), game->getParent()) << "on the scene, above the game's layer";
    EXPECT_EQ(remote->getZOrder(), 1000);
    const fw::Vec2 offset = remote->getTouchWorldPosition() - VisibleRect::center();
    EXPECT_FLOAT_EQ(offset.x, 15.0f);
    EXPECT_FLOAT_EQ(offset.y, 15.0f);
    for (fw::Node* item : inspect(game).toolMenu()->getChildren()) {
        EXPECT_TRUE(cursor()->isNavigable(dynamic_cast<fw::MenuItem*>(item)));
    }
    EXPECT_EQ(remote->getControllerDelegate(), static_cast<FireTVControllerDelegate*>(game));
}

TEST_F(TvGameTest, theHandHidesBehindTheHelpCardAndAnyRemoteKeyTakesTheCardAway) {
    score->setToShowHelpIngame(true);
    run(InGame::scene(Swap::MODE_LINE));
    step(0.5f);
    game = InGame::runningOne;
    ASSERT_NE(game, nullptr);
    ASSERT_NE(cursor(), nullptr);
    EXPECT_FALSE(cursor()->isVisible());
    send(RemoteKeyCode::kFirstOtherButton);  // a button that moves and presses nothing
    EXPECT_TRUE(cursor()->isVisible());
    EXPECT_FALSE(score->getToShowHelpIngame());
}

TEST_F(TvGameTest, ripplesStartsWithThreeMinutesOnATvBox) {
    play(Swap::MODE_RIPPLES);
    EXPECT_GE(game->getTimeLeft(), 1790);
    EXPECT_LE(game->getTimeLeft(), 1800);
    fw::Director::getInstance().end();
    play(Swap::MODE_CLICK);
    EXPECT_LE(game->getTimeLeft(), 600);
}

TEST_F(TvGameTest, theHandLightsOverTheBoardAndSelectTouchesTheCellUnderIt) {
    play(Swap::MODE_CLICK, playtest::kDiagonals);
    putHandAt(cellPoint(game, 27));
    EXPECT_TRUE(game->getIsOnTouchableSprite());
    EXPECT_EQ(cursor()->getHand()->getDisplayFrameName(), "fireTV/hand2.png");
    putHandAt(fw::Vec2(2.0f, 2.0f));  // a corner, off the board
    EXPECT_FALSE(game->getIsOnTouchableSprite());
    // No group of three at the cell: the tap fails and greys the tile while select is held.
    putHandAt(cellPoint(game, 27));
    send(RemoteKeyCode::kSelectPressed);
    EXPECT_EQ(inspect(game).failedTouchIndex(), 27);
    send(RemoteKeyCode::kSelectReleased);
    EXPECT_EQ(inspect(game).failedTouchIndex(), -1);
}

TEST_F(TvGameTest, theGameOverButtonsJoinTheCursorAndLeaveItWhenOneIsUsed) {
    play(Swap::MODE_CLICK);
    runOut();
    ASSERT_TRUE(game->isTimeOver());
    GameOver* panel = gameOver();
    ASSERT_NE(panel, nullptr);
    std::vector<fw::MenuItem*> buttons;
    for (fw::Node* child : panel->getMenu()->getChildren())
        buttons.push_back(dynamic_cast<fw::MenuItem*>(child));
    ASSERT_EQ(buttons.size(), 3u);
    for (fw::MenuItem* button : buttons) EXPECT_TRUE(cursor()->isNavigable(button));
    EXPECT_TRUE(cursor()->getIsEnable()) << "time-up gives the hand back, whatever the line stick did";

    // Reborn: the game goes on under the same cursor, and the panel's buttons are gone from it.
    fw::RefPtr<fw::Menu> keepMenu(panel->getMenu());
    score->setCoin(1000);
    panel->rebornBtn(nullptr);
    step(kFrameSec * 2);
    EXPECT_EQ(gameOver(), nullptr);
    for (fw::MenuItem* button : buttons) EXPECT_FALSE(cursor()->isNavigable(button));
    EXPECT_FALSE(keepMenu->isEnabled()) << "a detached panel cannot be pressed again";
}

TEST_F(TvGameTest, aRevivedLineGameGetsItsStickBack) {
    play(Swap::MODE_LINE);
    ASSERT_TRUE(inspect(game).stickFollowed());
    runOut();
    GameOver* panel = gameOver();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(inspect(game).stickFollowed()) << "no stick once the time is up";
    score->setCoin(1000);
    panel->rebornBtn(nullptr);
    step(kFrameSec);
    EXPECT_TRUE(inspect(game).stickFollowed());
}

TEST_F(TvGameTest, thePauseBarAndItsDialogsRegisterAndLeaveTheCursor) {
    play(Swap::MODE_CLICK);
    press(InGame::kToolPause);
    step(kFrameSec);
    ASSERT_NE(inspect(game).pauseMenu(), nullptr);
    fw::RefPtr<fw::Menu> bar(inspect(game).pauseMenu());
    for (fw::Node* item : bar->getChildren())
        EXPECT_TRUE(cursor()->isNavigable(dynamic_cast<fw::MenuItem*>(item)));
    pressPauseBar(2);  // quit
    ASSERT_NE(inspect(game).dialogMenu(), nullptr);
    fw::RefPtr<fw::Menu> dialog(inspect(game).dialogMenu());
    for (fw::Node* item : dialog->getChildren())
        EXPECT_TRUE(cursor()->isNavigable(dynamic_cast<fw::MenuItem*>(item)));
    pressPauseBar(0);  // resume
    step(kFrameSec);
    for (fw::Node* item : bar->getChildren())
        EXPECT_FALSE(cursor()->isNavigable(dynamic_cast<fw::MenuItem*>(item)));
    for (fw::Node* item : dialog->getChildren())
        EXPECT_FALSE(cursor()->isNavigable(dynamic_cast<fw::MenuItem*>(item)));
}

TEST_F(TvGameTest, leavingTheSceneTakesTheControllerWithIt) {
    play(Swap::MODE_CLICK);
    fw::RefPtr<FireTVController> remote(game->getRemoteController());
    ASSERT_NE(remote.get(), nullptr);
    game->removeFromParent(true);
    EXPECT_EQ(remote->getParent(), nullptr);
    EXPECT_EQ(remote->getControllerDelegate(), nullptr);
}
