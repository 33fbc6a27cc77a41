/*
 * Calls Helper::pauseGame with a game running and with a plain scene, then looks at
 * InGame::runningOne and its paused state after a short step. The background flag decides the
 * first case: the call pauses the game while the flag is false and leaves it running while it is
 * true. The flag is held by Helper and not by a scene, so it has to be put back before the next
 * case or test.
 */
#include "Helper.h"
#include "InGame.h"
#include "SceneTestSupport.h"

namespace {

class HelperPauseTest : public scenetest::SceneTest {
protected:
    void TearDown() override {
        // A failed ASSERT leaves the test body before its own reset, so the flag is cleared here
        // as well.
        Helper::setEnterBackground(false);
        scenetest::SceneTest::TearDown();
    }
};

}  // namespace

TEST_F(HelperPauseTest, hostInterruptionPausesTheGameBeingPlayed) {
    struct Case {
        const char* name;
        bool background;
        bool pausedAfter;
    };
    const Case cases[] = {
        {"in the foreground the game pauses", false, true},
        {"in the background the pause already happened", true, false},
    };
    for (const Case& c : cases) {
        run(InGame::scene(0));
        step(1.0f);
        InGame* game = InGame::runningOne;
        ASSERT_NE(game, nullptr) << c.name;
        ASSERT_FALSE(game->isPaused()) << c.name;
        inspect(game).setTimeLeft(600);  // a minute on the clock: a game that can pause
        Helper::setEnterBackground(c.background);
        Helper::pauseGame();
        step(0.1f);
        EXPECT_EQ(InGame::runningOne, game) << c.name;
        EXPECT_EQ(game->isPaused(), c.pausedAfter) << c.name;
        Helper::setEnterBackground(false);
        // Each case opens its own game, so the old scene is ended and the pool drained before the
        // next run.
        fw::Director::getInstance().end();
        fw::AutoreleasePool::getInstance().clear();
    }
}

TEST_F(HelperPauseTest, withoutAGameUpNothingHappens) {
    run(fw::Scene::create());
    ASSERT_EQ(InGame::runningOne, nullptr);
    Helper::pauseGame();
    step(0.1f);
    EXPECT_EQ(InGame::runningOne, nullptr);
}
