/*
 * Checks a game's countdown, its three-colour time bar, time bonuses, the end of the game, and the
 * score count-up with its level gauge. The tests start a game through play(), put the clock or
 * score where they need it through inspect(game), and advance time with step(). The clock is held
 * in tenths of a second, while addTimeAction() takes whole seconds. A bonus stays pending until
 * its icon lands, and both a pending bonus and a group still being removed hold back the game
 * over.
 */
#include "PlayTestSupport.h"

#include "DefinePictureName.h"
#include "Players.h"
#include "sprites/TextureCache.h"

namespace {

using playtest::PlayTest;

class ClockTest : public PlayTest {
protected:
    float fullWidth() const { return inspect(game).timebarBackground()->getContentSize().width; }
    // fill 0 is the orange first minute, 1 the yellow second and 2 the green third.
    float width(int fill) const { return inspect(game).timeBar(fill)->getContentSize().width; }
    // The tests compare this pointer with a bar's own texture, which works because the cache gives
    // one texture per file.
    fw::Texture2D* image(const std::string& file) const { return fw::TextureCache::getInstance()->addImage(file); }
};

}  // namespace

TEST_F(ClockTest, theBarShowsWholeSecondsRoundedUpInThreeColours) {
    play(Swap::MODE_CLICK);
    struct Case {
        int tenths;
        const char* label;
        float orange, yellow, green;  // fractions of the full width
    };
    // Each colour covers 600 tenths: 1500 fills orange and yellow and leaves 300 of 600 for green,
    // hence 0.5. In the last row only the label rounds, 5.5 s to 0:06; the bar is expected at 55
    // of 600 tenths, not at 6 of 60 seconds.
    const Case cases[] = {
        {600, "1:00", 1, 0, 0},
        {599, "1:00", 1, 0, 0},  // 59.9 s rounds up: still a full bar
        {590, "0:59", 59.0f / 60, 0, 0},
        {610, "1:01", 1, 1.0f / 60, 0},
        {1200, "2:00", 1, 1, 0},
        {1500, "2:30", 1, 1, 0.5f},
        {1800, "3:00", 1, 1, 1},
        {55, "0:06", 55.0f / 600, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        inspect(game).setTimeLeft(c.tenths);
        // Redraws the label and bars directly; no step runs, so the clock still holds exactly the
        // tenths of the case.
        inspect(game).setBarTime();
        EXPECT_EQ(inspect(game).timeLabel()->getString(), c.label);
        EXPECT_NEAR(width(0), fullWidth() * c.orange, 0.01f);
        EXPECT_NEAR(width(1), fullWidth() * c.yellow, 0.01f);
        EXPECT_NEAR(width(2), fullWidth() * c.green, 0.01f);
    }
}

TEST_F(ClockTest, addingTimeStopsAtThreeMinutes) {
    play(Swap::MODE_RIPPLES);
    inspect(game).addTime(nullptr, 1700);
    EXPECT_EQ(game->getTimeLeft(), 1800);
    EXPECT_EQ(inspect(game).timeLabel()->getString(), "3:00");
    for (int fill = 0; fill < 3; ++fill) EXPECT_NEAR(width(fill), fullWidth(), 0.01f);
    // 1800 tenths fill all three bars of 600, so the last one is the bar now running down.
    EXPECT_EQ(inspect(game).currentTimeBar(), inspect(game).timeBar(2));
}

TEST_F(ClockTest, fifteenSecondsLeftTurnsTheBarRedUntilTimeIsBought) {
    play(Swap::MODE_CLICK);
    inspect(game).setTimeLeft(152);
    // A quarter of a second holds two whole ticks of a tenth, which takes 152 to 150, the value
    // where the warning starts.
    step(0.25f);
    ASSERT_EQ(game->getTimeLeft(), 150);
    EXPECT_EQ(inspect(game).timeBar(0)->getTexture(), image(DefinePictureName::sQRNbarTimeRed));
    EXPECT_EQ(inspect(game).redLight()->getParent(), game->getContentLayer());
    EXPECT_GT(inspect(game).redLight()->getNumberOfRunningActions(), 0);

    step(5.0f);
    // About 100 tenths are left here; 15 s adds 150, and the 1.2 s stepped next takes off about
    // 12, which leaves the clock well above 150.
    inspect(game).addTimeAction(inspect(game).addTimeIcon(), 15);  // bought at 10 s
    step(1.2f);
    EXPECT_GT(game->getTimeLeft(), 150);
    EXPECT_EQ(inspect(game).timeBar(0)->getTexture(), image(DefinePictureName::sQRNbarTime));
    EXPECT_EQ(inspect(game).redLight()->getParent(), nullptr);

    // Falling to 15.0 s again starts the warning again.
    inspect(game).setTimeLeft(151);
    // One tick takes 151 to 150, so the warning has to work on a second crossing too.
    step(0.15f);
    EXPECT_EQ(inspect(game).timeBar(0)->getTexture(), image(DefinePictureName::sQRNbarTimeRed));
    EXPECT_EQ(inspect(game).redLight()->getParent(), game->getContentLayer());
}

TEST_F(ClockTest, aBonusInFlightAtZeroDelaysTheGameOverUntilItLands) {
    play(Swap::MODE_CLASSIC);
    inspect(game).setTimeLeft(1);
    // The clock reaches zero after a tenth of a second, while the icon is still in flight at 0.5 s
    // and has landed by 1.2 s. The ten seconds are then worth 100 tenths, less the few ticks since
    // landing.
    inspect(game).addTimeAction(inspect(game).addTimeIcon(), 10);
    step(0.5f);
    EXPECT_EQ(game->getTimeLeft(), 0);
    EXPECT_FALSE(game->isTimeOver()) << "the bonus is still flying";
    EXPECT_EQ(gameOver(), nullptr);
    step(0.7f);
    EXPECT_FALSE(game->isTimeOver());
    EXPECT_GT(game->getTimeLeft(), 90) << "it landed and play goes on";
    EXPECT_EQ(inspect(game).pendingAddTime(), 0);
}

TEST_F(ClockTest, withNothingPendingTheClockAtZeroEndsTheGame) {
    play(Swap::MODE_JUMPLE);
    score->setScores(777);
    runOut();
    EXPECT_TRUE(game->isTimeOver());
    EXPECT_FALSE(inspect(game).timeLabel()->isVisible());
    EXPECT_FALSE(inspect(game).toolMenu()->isEnabled());
    GameOver* panel = gameOver();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), inspect(game).boardClip()->getPosition());
    EXPECT_FLOAT_EQ(panel->getBg()->getScale(), 0.0f) << "the panel grows in after 2.1 s";
    step(2.7f);
    EXPECT_FLOAT_EQ(panel->getBg()->getScale(), 1.0f);
    // The dark backdrop behind the panel is up by now.
    fw::Node* dimmer = panel->getChildren().front();
    EXPECT_EQ(dimmer->getZOrder(), -1);
    EXPECT_FLOAT_EQ(dimmer->getScale(), 1.0f);
    EXPECT_EQ(dimmer->getOpacity(), 125);
    step(3.0f);
    tap(fw::Vec2(20, 20));
    step(1.1f);
    // Row 7 carries the final score, so it must end on the 777 set before time ran out.
    EXPECT_EQ(panel->getRowLabel(7)->getString(), "777");
    EXPECT_TRUE(screenshot("game-over-panel.png"));
}

TEST_F(ClockTest, timeUpWaitsForAShakingGroupSoThePanelReportsTheFinalScore) {
    std::vector<std::string> storage;
    // Exchanging cells 2 and 10 lines up three fish along the bottom row.
    play(Swap::MODE_CLASSIC, playtest::with(playtest::kDiagonals, {0, 1, 10}, 'F', storage));
    // With -1 stored beforehand, the last check can pass only if this game writes its own score.
    Players::sharedPlayers()->setNewHighscore(-1);
    tapCell(2);
    tapCell(10);
    ASSERT_EQ(score->getScores(), 0);
    // The fish are matched but not yet scored, so a single tenth on the clock makes time run out
    // before their removal.
    inspect(game).setTimeLeft(1);
    step(0.6f);
    EXPECT_EQ(game->getTimeLeft(), 0);
    EXPECT_FALSE(game->isTimeOver()) << "the three fish are still to be removed\n" << board();
    EXPECT_FALSE(game->isTouchEnabled()) << "no new move starts at 0:00";
    step(4.0f);
    ASSERT_TRUE(game->isTimeOver());
    EXPECT_GT(score->getScores(), 0);
    ASSERT_NE(gameOver(), nullptr);
    EXPECT_EQ(gameOver()->rowValue(7), score->getScores());
    EXPECT_EQ(Players::sharedPlayers()->getNewHighscore(), score->getScores()) << "the final score is stored";
}

TEST_F(ClockTest, theLevelGaugeFillsInFloatingPointAndIsFullOnceItsTargetIsPassed) {
    play(Swap::MODE_CLICK);
    const long long top = score->getSLTop(score->getLevel());
    struct Case {
        long long base, shown;
        float fill;
    };
    // With a base of 0 the fill is shown / top; whole-number division would give 0 in the first
    // row instead of about a quarter. In the last row a ratio measured from the base would be 10 /
    // -10 = -1, yet the gauge must be full.
    const Case cases[] = {
        {0, top / 4, float(double(top / 4) / double(top))},
        {0, 0, 0},
        {0, top, 1},
        {top + 10, top + 20, 1},  // the level began beyond its own target
    };
    for (const Case& c : cases) {
        inspect(game).setLevelBaseScore(c.base);
        inspect(game).setShownScore(c.shown);
        inspect(game).setLevelBar();
        EXPECT_NEAR(inspect(game).levelWater()->getScaleY(), c.fill, 1e-4f) << c.base << " " << c.shown;
    }
}

TEST_F(ClockTest, countingPastTheTargetRaisesOneLevelAndBringsItsBonusTime) {
    play(Swap::MODE_RIPPLES);
    const long long top = score->getSLTop(1);
    // The list of kinds belongs to MyTile, not to the game, so the test compares with the count at
    // the start instead of a fixed number.
    const int kinds = int(MyTile::getTilesTotleShow().size());
    score->setScores(top);
    inspect(game).markMissionAward();  // a mission-style award: counts up without points of a removal
    inspect(game).addScore();
    step(1.2f);
    EXPECT_EQ(inspect(game).shownScore(), top);
    EXPECT_EQ(score->getLevel(), 1) << "landing exactly on the target is not enough";
    // One point beyond the target raises the level, and this score, not the target, becomes the
    // base of the next gauge.
    score->setScores(top + 1);
    inspect(game).markMissionAward();
    inspect(game).addScore();
    step(0.1f);
    EXPECT_EQ(score->getLevel(), 2);
    EXPECT_EQ(inspect(game).levelBaseScore(), top + 1);
    EXPECT_TRUE(inspect(game).levelBarDown());
    step(1.0f);
    EXPECT_EQ(int(MyTile::getTilesTotleShow().size()), kinds + 1) << "ripples gets one more kind";
    EXPECT_GT(inspect(game).pendingAddTime(), 0) << "the bonus is flying to the clock";
    step(3.0f);
    EXPECT_FALSE(inspect(game).levelBarDown());
    EXPECT_EQ(inspect(game).pendingAddTime(), 0);
}

TEST_F(ClockTest, anAwardOfFewerThanTwentyFivePointsStillCountsUp) {
    play(Swap::MODE_CLICK);
    // A step of 12 / 25 in whole numbers would be 0 and the count would never arrive, so small
    // awards need their own check.
    score->setScores(inspect(game).shownScore() + 12);  // a small mission bonus, say
    inspect(game).markMissionAward();
    inspect(game).addScore();
    step(0.6f);
    EXPECT_EQ(inspect(game).shownScore(), 12);
    EXPECT_EQ(inspect(game).scoreLabel()->getString(), "12");
    EXPECT_FALSE(inspect(game).scoreCountingUp()) << "the count-up has ended";
}
