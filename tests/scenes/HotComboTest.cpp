/*
 * Checks the heat gauge and the combo counter of a game in play. Most tests set the gauge or
 * report removals directly through inspect(game), step the clock and read back both the score
 * object and the nodes on screen; the last one goes through real taps. Gauge and combo both run on
 * game time, so the length of every step matters, and tests that loop over cases end the director
 * before the next game starts.
 */
#include "PlayTestSupport.h"

namespace {

class HotComboTest : public playtest::PlayTest {
protected:
    // A removal as the move rules report it: one more in the combo, then the combo display.
    void removal() {
        // The count goes up first because comboAction is handed the new value: 1 for the first
        // removal, 2 for the second.
        score->setComboCount(score->getComboCount() + 1);
        inspect(game).comboAction(score->getComboCount());
    }
    // Counts the nodes tagged 2 to 6 that still have a child tagged 1, so the result runs from 5
    // down to 0 as the bubbles burst.
    int bubbles() const {
        int n = 0;
        for (int tag = 2; tag <= 6; ++tag)
            n += inspect(game).comboNode()->getChildByTag(tag)->getChildByTag(1) != nullptr;
        return n;
    }
    fw::LabelBMFont* comboCount() const {
        return dynamic_cast<fw::LabelBMFont*>(inspect(game).comboNode()->getChildByTag(1));
    }
    // True while a combo badge with `text` floats beside some points.
    bool comboBadgeShowing(const std::string& text) const {
        for (fw::Node* child : game->getContentLayer()->getChildren()) {
            auto* badge = dynamic_cast<fw::Sprite*>(child);
            // rfind with position 0 matches only at the start of the name, so this passes over
            // nodes that are no sprite and sprites whose frame has another prefix.
            if (!badge || badge->getDisplayFrameName().rfind("icon-combo", 0) != 0) continue;
            for (fw::Node* part : badge->getChildren()) {
                auto* label = dynamic_cast<fw::LabelBMFont*>(part);
                if (label && label->getString() == text) return true;
            }
        }
        return false;
    }
};

}  // namespace

TEST_F(HotComboTest, hotModeStartsWhenTheGaugeReachesExactlyAHundred) {
    play(Swap::MODE_CLICK);
    struct Case {
        float before, added;
        bool hot;
        float after;
    };
    const Case cases[] = {
        {99, 5, true, 100},       // clamped to 100
        {95, 5, true, 100},       // exactly
        {95, 4.9f, false, 99.9f}, // just short
        {0, -3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + c.added);
        // The hot flag, its counter and the light layer carry over between cases of this one game,
        // so all are reset; otherwise the strips of the first case would be counted in the next.
        score->setIsHot(false);
        score->setThot(0);
        inspect(game).hotLayer()->removeAllChildren(true);
        // The starting value is planted without the effects of setHotTime, which then gets the
        // sum: 99 + 5 = 104 is held at 100 and turns hot mode on, while 0 - 3 is held at 0.
        inspect(game).setHotTimeOnly(c.before);
        inspect(game).setHotTime(inspect(game).hotTime() + c.added);
        EXPECT_FLOAT_EQ(inspect(game).hotTime(), c.after);
        EXPECT_EQ(score->getIsHot(), c.hot);
        EXPECT_EQ(score->getThot(), c.hot ? 1 : 0);
        // 16 light strips around the board, each with two sparkles.
        EXPECT_EQ(inspect(game).hotLayer()->getChildrenCount(), c.hot ? 48u : 0u);
        // The full bar scales with its frame: 120 points for a frame 627 wide. A gauge of 99.9 on
        // such a frame should give 119.88 points.
        const float full = inspect(game).barUp()->getContentSize().width / 627.0f * 120.0f;
        EXPECT_NEAR(inspect(game).hotBar()->getContentSize().width, full * c.after / 100.0f, 0.01f);
    }
}

TEST_F(HotComboTest, hotModeLastsTenSecondsAndTheIdleGaugeDrainsByMode) {
    struct Case {
        int mode;
        float perSecond;  // idle drain
    };
    const Case cases[] = {{Swap::MODE_CLICK, 2}, {Swap::MODE_LINE, 2}, {Swap::MODE_RIPPLES, 1},
                          {Swap::MODE_CLASSIC, 1}, {Swap::MODE_JUMPLE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        play(c.mode);
        inspect(game).setHotTime(50);
        // Two idle seconds from 50 should leave 46 in click and line mode, 48 in ripples and
        // classic, and 50 in jumple.
        step(2.0f);
        EXPECT_NEAR(inspect(game).hotTime(), 50 - 2 * c.perSecond, 0.3f);

        inspect(game).setHotTime(100);
        ASSERT_TRUE(score->getIsHot());
        ASSERT_NE(inspect(game).hotFlame(), nullptr);
        // At one unit per tenth of a second, 5 s take the gauge from 100 to about 50. The later
        // 5.2 s bring the total to 10.2 s, just past the end of hot mode.
        step(5.0f);
        EXPECT_NEAR(inspect(game).hotTime(), 50, 1.01f) << "hot mode drains a unit a tenth";
        EXPECT_TRUE(score->getIsHot());
        step(5.2f);
        EXPECT_FALSE(score->getIsHot());
        EXPECT_EQ(inspect(game).hotFlame(), nullptr);
        EXPECT_EQ(inspect(game).hotLayer()->getChildrenCount(), 0u);
        fw::Director::getInstance().end();
    }
}

TEST_F(HotComboTest, aHotModeScreenshot) {
    play(Swap::MODE_CLICK);
    inspect(game).setHotTime(100);
    score->setComboCount(4);
    inspect(game).comboAction(4);
    step(0.35f);
    EXPECT_TRUE(screenshot("hot-mode.png"));
}

TEST_F(HotComboTest, removalsWithinThreeSecondsKeepTheCombo) {
    struct Case {
        int mode;
        float gap;
        int count;  // after the second removal
        bool shown;
    };
    // Each pair of gaps lies a tenth of a second either side of the window, which is 3 s in click
    // mode and 7 s in jumple.
    const Case cases[] = {{Swap::MODE_CLICK, 2.9f, 2, true},
                          {Swap::MODE_CLICK, 3.1f, 1, false},
                          {Swap::MODE_JUMPLE, 6.9f, 2, true},
                          {Swap::MODE_JUMPLE, 7.1f, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " gap " + std::to_string(c.gap));
        play(c.mode);
        removal();
        step(0.2f);
        EXPECT_FLOAT_EQ(inspect(game).comboNode()->getScale(), 0.0f) << "a single removal shows no combo";
        // The 0.2 s already stepped count towards the gap, so the second removal comes exactly
        // c.gap after the first.
        step(c.gap - 0.2f);
        removal();
        step(0.15f);
        EXPECT_EQ(score->getComboCount(), c.count);
        EXPECT_FLOAT_EQ(inspect(game).comboNode()->getScale(), c.shown ? 1.0f : 0.0f);
        if (c.shown) {
            EXPECT_EQ(comboCount()->getString(), "2");
        }
        fw::Director::getInstance().end();
    }
}

TEST_F(HotComboTest, theBubblesBurstRightToLeftAndTheComboEndsAfterTheLast) {
    play(Swap::MODE_CLASSIC);
    removal();
    removal();
    EXPECT_EQ(bubbles(), 5);
    // About one bubble goes per half second: four are left at 0.51 s, none at 2.51 s, and the
    // combo itself is cleared by 3.11 s.
    step(0.51f);
    EXPECT_EQ(bubbles(), 4);
    EXPECT_EQ(inspect(game).comboNode()->getChildByTag(6)->getChildByTag(1), nullptr)
        << "the last letter's goes first";
    EXPECT_NE(inspect(game).comboNode()->getChildByTag(2)->getChildByTag(1), nullptr);
    step(2.0f);
    EXPECT_EQ(bubbles(), 0);
    EXPECT_EQ(score->getComboCount(), 2) << "the window is still open";
    step(0.6f);
    EXPECT_EQ(score->getComboCount(), 0);
}

TEST_F(HotComboTest, aWiderCountGrowsToTheLeftWhileComboStaysInPlace) {
    play(Swap::MODE_CLICK);
    // Nine removals keep the count at one digit; the tenth makes it two digits wide.
    for (int i = 0; i < 9; ++i) removal();
    fw::LabelBMFont* label = comboCount();
    // The right edge is the centre plus half the width. If it stays put while the width grows, the
    // extra digit has gone to the left.
    const float right9 = label->getPositionX() + label->getContentSize().width / 2.0f;
    const float letterX = inspect(game).comboNode()->getChildByTag(2)->getPositionX();
    removal();
    EXPECT_EQ(label->getString(), "10");
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_NEAR(label->getPositionX() + label->getContentSize().width / 2.0f, right9, 0.01f);
    EXPECT_FLOAT_EQ(inspect(game).comboNode()->getChildByTag(2)->getPositionX(), letterX);
}

// Two accepted exchanges through the touch handlers: the second, 1.5 s after the first, raises the
// combo to 2 and its points carry the x2 badge; 3.5 s apart the window has closed and each counts 1.
// (Fish line up in the top row, starfish in the bottom row, so the first refill cannot reach the
// second pair.)
TEST_F(HotComboTest, exchangesOfRipplesAndClassicBuildACombo) {
    // These vectors hold the letters of the changed rows, so they stay in scope for as long as the
    // board is painted from.
    std::vector<std::string> fish, star;
    const playtest::Picture board =
        playtest::with(playtest::with(playtest::kDiagonals, {56, 57, 50}, 'F', fish), {0, 1, 10}, 'T', star);
    struct Case {
        int mode;
        float gap;
        int second;  // the combo after the second exchange
    };
    for (const Case& c : {Case{Swap::MODE_CLASSIC, 1.5f, 2}, Case{Swap::MODE_CLASSIC, 3.5f, 1},
                          Case{Swap::MODE_RIPPLES, 1.5f, 2}, Case{Swap::MODE_RIPPLES, 3.5f, 1}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " gap " + std::to_string(c.gap));
        play(c.mode, board);
        // Cells are numbered row * 8 + column from the bottom left. The fish of 50 moves up to 58
        // and completes 56, 57, 58; later the starfish of 10 moves down to 2 and completes 0, 1,
        // 2.
        tapCell(50);
        tapCell(58);
        EXPECT_EQ(score->getComboCount(), 1);
        step(c.gap);
        tapCell(10);
        tapCell(2);
        EXPECT_EQ(score->getComboCount(), c.second);
        bool badge = false;
        // The badge is on screen for a limited time, so each of up to 180 frames is looked at and
        // the loop stops at the first sighting. When no badge is expected, all 180 frames must
        // pass without one.
        for (int frame = 0; frame < 180 && !badge; ++frame) {
            step(scenetest::kFrameSec);
            badge = comboBadgeShowing("x2");
        }
        EXPECT_EQ(badge, c.second == 2) << "the x2 badge beside the second exchange's points";
        EXPECT_FLOAT_EQ(inspect(game).comboNode()->getScale(), c.second == 2 ? 1.0f : 0.0f);
        fw::Director::getInstance().end();
    }
}
