// The app sent to the background and brought back while a game is being played.
#include "AppDelegate.h"
#include "Helper.h"
#include "InGame.h"
#include "SceneTestSupport.h"

namespace {

class BackgroundTest : public scenetest::SceneTest {
protected:
    // The background flag and the director are shared by the whole process, so a test that fails
    // between the two app calls would leave the next test paused; this undoes it before the base
    // class tears down.
    void TearDown() override {
        Helper::setEnterBackground(false);
        fw::Director::getInstance().resume();
        fw::Director::getInstance().startAnimation();
        scenetest::SceneTest::TearDown();
    }
};

}  // namespace

TEST_F(BackgroundTest, aGameInPlayComesBackPausedAndEverythingElseResumes) {
    fw::LogCapture quiet;  // the launch queues its splash, which the game replaces
    AppDelegate app;
    ASSERT_TRUE(app.run());
    score->setToShowHelpIngame(false);
    run(InGame::scene(0));
    step(1.0f);
    InGame* game = InGame::runningOne;
    ASSERT_NE(game, nullptr);
    // 600 tenths are a minute, far more than the seconds stepped below, so the clock cannot run
    // out and end the game during the checks.
    inspect(game).setTimeLeft(600);
    ASSERT_FALSE(game->isPaused());

    app.enterBackground();
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(fw::Director::getInstance().isPaused());
    EXPECT_TRUE(Helper::getEnterBackground());

    app.enterForeground();
    step(1.0f);
    EXPECT_FALSE(fw::Director::getInstance().isPaused());
    EXPECT_FALSE(Helper::getEnterBackground());
    EXPECT_EQ(InGame::runningOne, game);
    EXPECT_TRUE(game->isPaused()) << "the game must wait behind its pause bar for the player";
    // Read only after the return, so the comparison covers just the paused second; a running clock
    // would lose about ten tenths.
    int clock = game->getTimeLeft();
    step(1.0f);
    EXPECT_EQ(game->getTimeLeft(), clock) << "the clock runs while the game is paused";
}
