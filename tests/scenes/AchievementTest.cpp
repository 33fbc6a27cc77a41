/*
 * Drives a running game through its inspector: a test sets the shown score, runs the achievement
 * check and reads the queue of pending types as plain numbers. Stepping the game then takes
 * entries off that queue and shows them as banners. Tests that loop over cases end the director
 * after each, so the next starts with a new game.
 */
#include "PlayTestSupport.h"

#include "AchievementType.h"
#include "sprites/TextureCache.h"

namespace {

class AchievementTest : public playtest::PlayTest {
protected:
    std::vector<int> queued() const {
        std::vector<int> out;
        for (AchievementType type : inspect(game).pendingAchievements()) out.push_back(int(type));
        return out;
    }
    // Both ends are included: range(30, 37) gives eight types.
    static std::vector<int> range(int first, int last) {
        std::vector<int> out;
        for (int v = first; v <= last; ++v) out.push_back(v);
        return out;
    }
};

}  // namespace

TEST_F(AchievementTest, theShownScoreQueuesEachReachedAchievementOfTheMode) {
    struct Case {
        int mode;
        long long shown;
        std::vector<int> types;
    };
    const Case cases[] = {
        {Swap::MODE_JUMPLE, 600, {40}},
        {Swap::MODE_JUMPLE, 499, {}},
        {Swap::MODE_CLASSIC, 1500000, range(30, 37)},  // classic's ninth needs 2,500,000
        {Swap::MODE_CLICK, 1500000, range(0, 8)},
        {Swap::MODE_RIPPLES, 1500000, range(10, 18)},
        {Swap::MODE_LINE, 5000000, range(20, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.shown));
        // Reports outlast a single game, so they are cleared before each case; otherwise a type
        // reported earlier could be missing from this queue.
        InGameInspector::forgetReportedAchievements();
        play(c.mode);
        inspect(game).setShownScore(c.shown);
        inspect(game).checkAchievements();
        EXPECT_EQ(queued(), c.types);
        fw::Director::getInstance().end();
    }
}

TEST_F(AchievementTest, withoutAGameServiceEachAchievementIsReportedAndShownOnce) {
    play(Swap::MODE_CLICK);
    inspect(game).setShownScore(12000);
    inspect(game).checkAchievements();
    EXPECT_EQ(queued(), (std::vector<int>{0, 1}));
    inspect(game).checkAchievements();
    EXPECT_EQ(queued(), (std::vector<int>{0, 1})) << "no duplicates";
    // Watch the banners come and go; later awards past the same thresholds change nothing.
    std::vector<float> shownAt;
    fw::Sprite* last = nullptr;
    // Nine seconds at 60 frames each. The check runs again every frame, so a type queued twice
    // would show up as an extra banner.
    for (int frame = 0; frame < 60 * 9; ++frame) {
        step(scenetest::kFrameSec);
        inspect(game).checkAchievements();
        // A banner counts on the first frame its panel differs from the previous frame's; the old
        // pointer is only compared, never followed.
        if (inspect(game).achievementPanel() && inspect(game).achievementPanel() != last)
            shownAt.push_back(float(frame) / 60.0f);
        last = inspect(game).achievementPanel();
    }
    ASSERT_EQ(shownAt.size(), 2u) << "each banner once";
    // Start times are whole frames, so the 0.02 s of slack covers just over one frame (1/60 s).
    EXPECT_GE(shownAt[1] - shownAt[0], 2.0f - 0.02f);
    EXPECT_TRUE(inspect(game).pendingAchievements().empty());
    EXPECT_FALSE(inspect(game).achievementShowing());
    EXPECT_EQ(inspect(game).achievementPanel(), nullptr);
    inspect(game).setShownScore(60000);
    inspect(game).checkAchievements();
    EXPECT_EQ(queued(), (std::vector<int>{2})) << "only the newly reached one";
}

TEST_F(AchievementTest, aBannerMissingAHalfIsSkippedAndNothingOfItIsKept) {
    play(Swap::MODE_CLASSIC);
    inspect(game).queueAchievement(AchievementType(77));  // no head, no name
    step(2.1f);
    EXPECT_TRUE(inspect(game).pendingAchievements().empty());
    EXPECT_EQ(inspect(game).achievementPanel(), nullptr);
    EXPECT_EQ(inspect(game).achievementLabel(), nullptr);
    EXPECT_FALSE(inspect(game).achievementShowing());
    // The next real one still shows.
    inspect(game).saveUnlockAchievementType(AchievementType(31));
    step(2.0f);
    EXPECT_NE(inspect(game).achievementPanel(), nullptr);
}

TEST_F(AchievementTest, aMissionRewardIsFivePerCentComputedInSixtyFourBits) {
    struct Case {
        long long before;
        long long after;
    };
    // 5% of 12345 is 617.25, cut to 617. The second score itself exceeds 32 bits. The third fits,
    // but 429496730 * 5 = 2147483650 passes the signed 32-bit limit by 3, so multiplying before
    // dividing needs the wider type.
    const Case cases[] = {{12345, 12345 + 617}, {3000000000LL, 3150000000LL}, {429496730, 429496730 + 21474836}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        play(Swap::MODE_CLICK);
        score->setScores(c.before);
        // Stored and shown scores start equal, so only the reward is left to count up.
        inspect(game).setShownScore(c.before);
        const int coins = score->getCoin();
        ASSERT_EQ(inspect(game).task()->updateEAmount(60), Task::kRowCreatures);
        inspect(game).taskTip(Task::kRowCreatures);
        // No frame has run since the tip: score and coins are credited at once, while the shown
        // score catches up during the steps below.
        EXPECT_EQ(score->getScores(), c.after);
        EXPECT_EQ(score->getCoin(), coins + 50);
        EXPECT_EQ(inspect(game).pendingAddTime(), 10) << "ten seconds fly from the tip";
        ASSERT_NE(inspect(game).taskTipSprite(), nullptr);
        step(1.5f);
        EXPECT_EQ(inspect(game).shownScore(), c.after) << "the reward is counted up";
        EXPECT_EQ(inspect(game).scoreLabel()->getString(), std::to_string(c.after));
        step(1.5f);
        EXPECT_EQ(inspect(game).taskTipSprite(), nullptr) << "the tip has gone";
        fw::Director::getInstance().end();
    }
}
