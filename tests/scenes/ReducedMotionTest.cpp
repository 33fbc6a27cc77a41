// Reduced motion leaves out what only decorates (the idle swim, the board's flash sweep, the menu
// ring's turning) and keeps the game itself: the same seed plays the same tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainMenu.h"
#include "PlayTestSupport.h"
#include "ReducedMotion.h"

namespace {

using scenetest::kFrameSec;

class ReducedMotionTest : public playtest::PlayTest {
protected:
    void TearDown() override {
        ReducedMotion::setOn(false);
        playtest::PlayTest::TearDown();
    }
};

bool showsFlash(const fw::Node* node) {
    if (auto* sprite = dynamic_cast<const fw::Sprite*>(node)) {
        if (sprite->getDisplayFrameName().rfind("flash", 0) == 0) return true;
    }
    for (const fw::Node* child : node->getChildren()) {
        if (showsFlash(child)) return true;
    }
    return false;
}

}  // namespace

TEST_F(ReducedMotionTest, aRestingBoardNeitherSwimsNorFlashesAndShufflesAlike) {
    std::vector<std::string> boards[2];
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        ReducedMotion::setOn(reduced);
        fw::seedRandom(4242);
        InGame* game = play(2);
        ASSERT_NE(game, nullptr);
        int swimming = 0;
        bool flashed = false;
        // Twelve seconds untouched: a tile swims each second, the flash sweep comes after five.
        for (int second = 0; second < 12; ++second) {
            for (int frame = 0; frame < 60; ++frame) {
                step(kFrameSec);
                flashed |= showsFlash(game);
            }
            for (int cell = 0; cell < 64; ++cell) swimming += game->getSwap()->getTile(cell)->getSwimAction() != nullptr;
        }
        EXPECT_EQ(swimming > 0, !reduced);
        EXPECT_EQ(flashed, !reduced);
        // A shuffle draws from the random source after all those seconds: the same draws were
        // made with and without the swimming, so it deals the same board.
        inspect(game).shuffle();
        step(3.0f);
        for (int cell = 0; cell < 64; ++cell) boards[reduced].push_back(game->getSwap()->getTile(cell)->getName());
        fw::Director::getInstance().end();
    }
    EXPECT_EQ(boards[0], boards[1]) << "the seed deals the same board with and without motion";
}

TEST_F(ReducedMotionTest, theMenuRingStandsStill) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        ReducedMotion::setOn(reduced);
        run(MainMenu::scene(false));
        step(6.0f);  // the intro is over and the ring has been turning
        MainMenu* menu = nullptr;
        for (fw::Node* child : fw::Director::getInstance().getRunningScene()->getChildren()) {
            if (auto* m = dynamic_cast<MainMenu*>(child)) menu = m;
        }
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->getModesContainer(), nullptr);
        const float before = menu->getModesContainer()->getRotation();
        step(2.0f);
        EXPECT_EQ(menu->getModesContainer()->getRotation() != before, !reduced);
        fw::Director::getInstance().end();
    }
}
