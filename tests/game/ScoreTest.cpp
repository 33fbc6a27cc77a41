/*
 * Exercises the Score singleton: the stored coin balance, the counters of one game, points per
 * removal, level targets, bomb thresholds and the labels that show points. Points start as a base
 * amount from the group size, which getSAdd multiplies by combo and hot factors, while the labels
 * show base and factor separately. Singleton and settings store outlive a test, so the fixture
 * first points the store at an empty folder, then loads the coins, then clears the game state.
 * Tests set the counters they depend on before asking for a result.
 */
#include "DefinePictureName.h"
#include "Resources.h"
#include "Score.h"
#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "platform/FileUtils.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "store/UserDefault.h"
#include "text/LabelBMFont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// A settings store of its own in the build tree, so no test reads or writes the player's real one.
std::string freshDataDirectory() {
    std::filesystem::path base = std::filesystem::path(TIDEPOOL_BINARY_DIR) / "test-data";
    std::filesystem::create_directories(base);
    std::string pattern = (base / "score-XXXXXX").string();
    // mkdtemp creates the folder and writes the final name over the X characters in place, which
    // is why pattern is passed as writable data and then returned. ADD_FAILURE is used because the
    // ASSERT macros cannot leave a function that returns a value.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a folder under " << base;
    return pattern;
}

// Puts the singleton in a known per-game state for one test and clears it again afterwards.
struct ScoreTest : ::testing::Test {
    Score* score = nullptr;
    std::string dataDirectory;
    void SetUp() override {
        dataDirectory = freshDataDirectory();
        fw::UserDefault::setDataDirectory(dataDirectory);
        score = Score::sharedScore();
        // initScores leaves coins alone, so this load is what replaces the balance left by the
        // previous test. It must follow the change of directory.
        score->loadCoinsFromLocal();
        score->initScores();
    }
    void TearDown() override {
        score->initScores();
        // The store is closed before its folder is deleted below.
        fw::UserDefault::getInstance()->close();
        // With an error code, a failed cleanup is ignored instead of throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(dataDirectory, ignored);
    }
    // Reads the store directly, past the balance held in Score. -1 means that nothing is stored.
    int64_t storedCoins() { return fw::UserDefault::getInstance()->getIntegerForKey(Score::COINS_KEY, -1); }
};

}  // namespace

TEST_F(ScoreTest, aNewPlayerStartsWithTwoThousandCoinsStored) {
    EXPECT_EQ(score->getCoin(), 2000);
    EXPECT_EQ(storedCoins(), 2000);
}

TEST_F(ScoreTest, everyChangeOfCoinsIsStoredAtOnce) {
    score->setCoin(1850);
    EXPECT_EQ(storedCoins(), 1850);
    score->setCoin(score->getCoin() - 150);
    EXPECT_EQ(storedCoins(), 1700);
    // A later run reads the balance back.
    fw::UserDefault::getInstance()->close();
    // Closing the store and opening the same folder again stands in for a restart of the game.
    fw::UserDefault::setDataDirectory(dataDirectory);
    score->loadCoinsFromLocal();
    EXPECT_EQ(score->getCoin(), 1700);
}

TEST_F(ScoreTest, storedCoinsOutOfRangeAreRepairedAndLogged) {
    struct Case {
        int64_t stored;
        int32_t coins;
        bool logged;
    };
    // Values outside 0 to the 32-bit maximum are pulled to the nearer end and logged: 2 to the
    // power 40 becomes 2147483647, and -50 becomes 0. Exactly -1 is taken as no balance, so it
    // gives the starting 2000 without a log line.
    const Case cases[] = {
        {0, 0, false},
        {123456, 123456, false},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), false},
        {int64_t{1} << 40, std::numeric_limits<int32_t>::max(), true},
        {-50, 0, true},
        {std::numeric_limits<int64_t>::min(), 0, true},
        {-1, 2000, false},  // the mark of a player with no balance yet
    };
    for (const Case& c : cases) {
        fw::UserDefault::getInstance()->setIntegerForKey(Score::COINS_KEY, c.stored);
        fw::LogCapture capture;
        score->loadCoinsFromLocal();
        EXPECT_EQ(score->getCoin(), c.coins) << "stored " << c.stored;
        EXPECT_EQ(capture.count() > 0, c.logged) << "stored " << c.stored << ": " << capture.text();
        EXPECT_EQ(storedCoins(), c.coins) << "the repaired balance is what is kept";
    }
}

TEST_F(ScoreTest, aNegativeBalanceIsNeverStored) {
    fw::LogCapture capture;
    // The clamp to 0 matters beyond the display: a stored -1 would be read back as a new player's
    // and turn into 2000 coins.
    score->setCoin(-10);
    EXPECT_EQ(score->getCoin(), 0);
    EXPECT_EQ(storedCoins(), 0);
    EXPECT_EQ(capture.count(), 1);
}

TEST_F(ScoreTest, coinsChangedInsideATransactionCommitWithIt) {
    score->setCoin(2000);
    {
        // setCoin writes to the store at once, but inside this scope the write belongs to the open
        // transaction, so cancelling it also drops the 3000.
        fw::UserDefault::Transaction together;
        score->setCoin(3000);
        fw::UserDefault::getInstance()->setBoolForKey("AdmobHidden", true);
        together.cancel();
    }
    EXPECT_EQ(storedCoins(), 2000) << "a cancelled transaction leaves the old balance";
}

TEST_F(ScoreTest, initScoresClearsTheGameButKeepsCoinsAndHelp) {
    // Each value differs from its reset value, so a field that initScores forgot would show up
    // below.
    score->setHcombo(7);
    score->setTeliminated(90);
    score->setTbomb(2);
    score->setThot(3);
    score->setIsBomb(true);
    score->setIsHot(true);
    score->setLevel(6);
    score->setScores(123456789012LL);
    score->setModeType(4);
    score->setComboCount(12);
    score->setEliminateAmount(5);
    score->setIskillall(true);
    score->setGroups4z(1);
    score->setGroups5z(2);
    score->setGroups6z(3);
    score->setToShowHelpIngame(true);
    int32_t coins = score->getCoin();

    score->initScores();
    EXPECT_EQ(score->getHcombo(), 0);
    EXPECT_EQ(score->getTeliminated(), 0);
    EXPECT_EQ(score->getTbomb(), 0);
    EXPECT_EQ(score->getThot(), 0);
    EXPECT_FALSE(score->getIsBomb());
    EXPECT_FALSE(score->getIsHot());
    EXPECT_EQ(score->getLevel(), 1);
    EXPECT_EQ(score->getScores(), 0);
    EXPECT_EQ(score->getModeType(), 0);
    EXPECT_EQ(score->getComboCount(), 0);
    EXPECT_EQ(score->getEliminateAmount(), 0);
    EXPECT_FALSE(score->getIskillall());
    EXPECT_EQ(score->getGroups4z(), 0);
    EXPECT_EQ(score->getGroups5z(), 0);
    EXPECT_EQ(score->getGroups6z(), 0);
    EXPECT_TRUE(score->getToShowHelpIngame());
    EXPECT_EQ(score->getCoin(), coins);
    // initScores keeps this flag, so it has to be put back by hand or the singleton would carry it
    // into the next test.
    score->setToShowHelpIngame(false);
}

TEST_F(ScoreTest, scoresAreSixtyFourBit) {
    // Five thousand million is above the unsigned 32-bit limit of about 4.29 thousand million, so
    // a narrower field would change it.
    score->setScores(5'000'000'000LL);
    EXPECT_EQ(score->getScores(), 5'000'000'000LL);
}

TEST_F(ScoreTest, basePointsGrowWithTheGroup) {
    struct Case {
        bool killAll, bomb;
        int32_t n;
        int32_t points;
    };
    // A plain group of n gives 20 × n × (n + 1): 3 gives 240 and 64 gives 83200. A bomb gives a
    // flat 4800 whatever n is. Kill-all gives 100 × n and wins over the bomb when both flags are
    // set, as 9 with both gives 900.
    const Case cases[] = {
        {false, false, 3, 240}, {false, false, 4, 400},   {false, false, 5, 600}, {false, false, 6, 840},
        {false, false, 0, 0},   {false, false, 64, 83200}, {false, true, 15, 4800}, {false, true, 3, 4800},
        {true, false, 9, 900},  {true, true, 9, 900},     {true, false, 0, 0},
    };
    for (const Case& c : cases) {
        score->setIskillall(c.killAll);
        score->setIsBomb(c.bomb);
        EXPECT_EQ(score->getSNAdd(c.n), c.points) << "n " << c.n << " killAll " << c.killAll << " bomb " << c.bomb;
    }
}

TEST_F(ScoreTest, absurdRemovalsNeitherOverflowNorGoNegative) {
    fw::LogCapture capture;
    // A negative count needs its own check, since the group formula would turn -3 into 20 × -3 ×
    // -2 = 120.
    EXPECT_EQ(score->getSNAdd(-3), 0);
    EXPECT_EQ(capture.count(), 1);
    EXPECT_EQ(score->getSNAdd(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    score->setEliminateAmount(64);
    score->setComboCount(1000);
    score->setIsHot(true);
    score->setThot(1000);
    // Combo is held at 99 and the hot factor at 9, so this large removal gives 74131200, well
    // inside 32 bits.
    EXPECT_EQ(score->getSAdd(), 83200 * 99 * 9);
    score->setComboCount(-4);
    EXPECT_EQ(score->getSAdd(), 0);
}

TEST_F(ScoreTest, awardedPointsApplyComboAndHotFactors) {
    struct Case {
        int32_t n, combo, thot;
        bool hot, killAll, bomb;
        int32_t points;
    };
    // Points are base × combo × hot factor. Combo is capped at 99 and left out for kill-all; the
    // hot factor is thot + 1, capped at 9, and applies only while hot is set. For 3 pieces at
    // combo 150 that is 240 × 99 = 23760.
    const Case cases[] = {
        {4, 3, 2, true, false, false, 3600},    // the second hot mode: 400 × 3 × 3
        {4, 3, 1, true, false, false, 2400},    // the first hot mode doubles
        {4, 3, 0, false, false, false, 1200},   // not hot: combo only
        {3, 0, 0, false, false, false, 0},      // combo 0 gives nothing
        {3, 150, 0, false, false, false, 23760},  // combo held at 99
        {3, 1, 7, true, false, false, 1920},    // the seventh hot mode: ×8
        {3, 1, 8, true, false, false, 2160},    // the eighth and later: ×9
        {3, 1, 20, true, false, false, 2160},
        {9, 0, 0, false, true, false, 900},     // kill-all ignores the combo
        {9, 40, 0, false, true, false, 900},
        {9, 40, 2, true, true, false, 2700},    // but not hot mode
        {15, 2, 0, false, false, true, 9600},   // a blast is 4800 base
    };
    for (const Case& c : cases) {
        // All six inputs are set for each case because the singleton keeps whatever the previous
        // case left.
        score->setEliminateAmount(c.n);
        score->setComboCount(c.combo);
        score->setThot(c.thot);
        score->setIsHot(c.hot);
        score->setIskillall(c.killAll);
        score->setIsBomb(c.bomb);
        EXPECT_EQ(score->getSAdd(), c.points)
            << "n " << c.n << " combo " << c.combo << " thot " << c.thot << " hot " << c.hot;
    }
}

TEST_F(ScoreTest, levelTargetsContinueAsFibonacci) {
    struct Case {
        int32_t mode;
        std::vector<long long> targets;  // levels 1, 2, 3, …
    };
    // In mode 0 the first three targets are fixed; from level 4 on they are 50000 times 1, 2, 3,
    // 5, 8 and so on. Mode 2 asks for half of that at each level listed. Mode 4 starts adding the
    // two previous targets at level 4: 5000 + 10000 = 15000.
    const Case cases[] = {
        {0, {5000, 10000, 20000, 50000, 100000, 150000, 250000, 400000, 650000, 1050000}},
        {1, {5000, 10000, 20000, 50000, 100000, 150000, 250000, 400000, 650000}},
        {2, {2500, 5000, 10000, 25000, 50000, 75000, 125000, 200000, 325000}},
        {3, {5000, 10000, 20000, 50000, 100000, 150000, 250000, 400000, 650000}},
        {4, {2500, 5000, 10000, 15000, 25000, 40000, 65000, 105000}},
    };
    for (const Case& c : cases) {
        score->setModeType(c.mode);
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            EXPECT_EQ(score->getSLTop(static_cast<int32_t>(i + 1)), c.targets[i]) << "mode " << c.mode << " level " << i + 1;
        }
    }
}

TEST_F(ScoreTest, fibonacciTargetsBeyondThirtyTwoBitsStayExactAndSaturate) {
    score->setModeType(0);
    // F(n) = 50000 × Fib(n + 1) with Fib(1) = Fib(2) = 1: F(40) = 50000 × 165580141.
    EXPECT_EQ(score->getSLTopFibonacci(40), 50000LL * 165580141LL);
    // Three fixed levels come before the series, so level 43 is its 40th term.
    EXPECT_EQ(score->getSLTop(43), 50000LL * 165580141LL);
    long long previous = 0;
    for (int32_t level = 1; level <= 200; ++level) {
        long long target = score->getSLTop(level);
        // A sum that wrapped around would show as a drop, so the targets must never fall on the
        // way to the maximum.
        ASSERT_GE(target, previous) << "level " << level;
        previous = target;
    }
    EXPECT_EQ(score->getSLTop(200), std::numeric_limits<long long>::max());
    fw::LogCapture capture;
    // Level 0 gets the target of level 1 and one log line.
    EXPECT_EQ(score->getSLTop(0), 5000);
    EXPECT_EQ(capture.count(), 1);
}

TEST_F(ScoreTest, levelUpBonusTime) {
    struct Case {
        int32_t mode, level, seconds;
    };
    // Level 1 and anything below it give no bonus. Modes 0 and 2 give 5 seconds up to level 4 and
    // 10 from level 5; mode 4 already gives 10 at level 3.
    const Case cases[] = {
        {0, 1, 0},  {0, 2, 5},  {0, 3, 5},  {0, 4, 5}, {0, 5, 10}, {0, 12, 10}, {2, 4, 5}, {2, 5, 10},
        {4, 1, 0},  {4, 2, 5},  {4, 3, 10}, {3, 0, 0}, {1, -5, 0},
    };
    for (const Case& c : cases) {
        score->setModeType(c.mode);
        score->setLevel(c.level);
        EXPECT_EQ(score->getAddTimeForNewLevel(), c.seconds) << "mode " << c.mode << " level " << c.level;
    }
}

TEST_F(ScoreTest, bombThresholdsAddUpTheirIncrements) {
    // Each threshold is the one before plus the increment of the same index: 80000 + 110000 =
    // 190000 for bomb 3. From 270000 on, the listed increments are twice the previous one plus the
    // one before that: 2 × 110000 + 50000.
    const long long thresholds[] = {0, 30000, 80000, 190000, 460000, 1110000, 2680000, 6470000};
    for (int32_t n = 0; n < 8; ++n) EXPECT_EQ(score->scoreNeedBomb(n), thresholds[n]) << "bomb " << n;
    const long long increments[] = {0, 30000, 50000, 110000, 270000, 650000, 1570000};
    for (int32_t n = 0; n < 7; ++n) EXPECT_EQ(score->scoreNeedBombFib(n), increments[n]) << "bomb " << n;
    const long long most = std::numeric_limits<long long>::max();
    for (int32_t n = 1; n < 60; ++n) {
        long long before = score->scoreNeedBomb(n - 1), increment = score->scoreNeedBombFib(n);
        // Comparing with most - increment avoids an overflow in the test's own sum. Once the sum
        // would pass the maximum, the threshold must stay there.
        ASSERT_EQ(score->scoreNeedBomb(n), before > most - increment ? most : before + increment) << "bomb " << n;
    }
    EXPECT_EQ(score->scoreNeedBomb(200), std::numeric_limits<long long>::max());
}

TEST_F(ScoreTest, unknownModeFallsBackToClick) {
    fw::LogCapture capture;
    // 9 is not a known mode, so mode 0 is stored in its place and the change is logged once.
    score->setModeType(9);
    EXPECT_EQ(score->getModeType(), 0);
    EXPECT_EQ(capture.count(), 1);
    EXPECT_EQ(score->getSLTop(4), 50000);
}

namespace {

// The score font and the in-game atlas from the generated pack (SD set).
struct ScoreDisplayTest : ScoreTest {
    std::vector<std::string> savedPaths;
    void SetUp() override {
        ScoreTest::SetUp();
        savedPaths = fw::FileUtils::getInstance()->getSearchPaths();
        // The atlas and font names are relative, so the search path has to be in place before
        // anything is loaded.
        fw::FileUtils::getInstance()->setSearchPaths({TIDEPOOL_ASSET_DIR});
        Resources::reset();
        DefinePictureName::setResourcesName();
        fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TP/ingame/in_game.plist");
    }
    // Undoes the setup with the base fixture last, since that one was set up first.
    void TearDown() override {
        fw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("TP/ingame/in_game.plist");
        fw::FileUtils::getInstance()->setSearchPaths(savedPaths);
        fw::AutoreleasePool::getInstance().clear();
        ScoreTest::TearDown();
    }
};

}  // namespace

TEST_F(ScoreDisplayTest, shownPointsAreTheBasePointsAndCountTheRemoval) {
    score->setTeliminated(10);
    score->setHcombo(3);
    score->setComboCount(5);
    score->setEliminateAmount(4);
    score->setIsHot(true);
    score->setThot(2);
    // getShowN does more than build a label: it adds the 4 removed pieces to the total, 10 to 14,
    // and raises the highest combo from 3 to 5. Call it once per removal, or the pieces are
    // counted again.
    fw::LabelBMFont* shown = score->getShowN();
    // getSAdd would give 400 × 5 × 3 = 6000 for the same state.
    EXPECT_EQ(shown->getString(), "400") << "multipliers are shown apart";
    EXPECT_EQ(shown->getFntFile(), DefinePictureName::sQRNfontScore);
    EXPECT_NE(shown->getConfiguration(), nullptr) << "the score font loads";
    EXPECT_EQ(score->getTeliminated(), 14);
    EXPECT_EQ(score->getHcombo(), 5);
    score->setComboCount(2);
    score->getShowN();
    EXPECT_EQ(score->getTeliminated(), 18);
    EXPECT_EQ(score->getHcombo(), 5) << "the highest combo stays";
}

TEST_F(ScoreDisplayTest, multiplierBadgeShowsTheFactorOnItsIcon) {
    struct Case {
        bool hot;
        int32_t combo, thot;
        const char* frame;
        const char* text;
    };
    // Without hot mode the badge shows the combo, capped at 99, and changes its icon at 10. In hot
    // mode it shows thot + 1, capped at 9, and the combo of 3 plays no part.
    const Case cases[] = {
        {false, 1, 0, "icon-combo1.png", "x1"},   {false, 9, 0, "icon-combo1.png", "x9"},
        {false, 10, 0, "icon-combo2.png", "x10"}, {false, 250, 0, "icon-combo2.png", "x99"},
        {true, 3, 1, "icon-hotmode.png", "x2"},   {true, 3, 12, "icon-hotmode.png", "x9"},
    };
    for (const Case& c : cases) {
        score->setComboCount(c.combo);
        score->setThot(c.thot);
        // The hot flag is passed in here; the test does not set it on the singleton.
        fw::Sprite* badge = score->getShowEOH(c.hot);
        EXPECT_EQ(badge->getDisplayFrameName(), c.frame);
        // This has to stop the test on failure, because the next line reads the first child.
        ASSERT_EQ(badge->getChildrenCount(), 1u);
        auto* label = dynamic_cast<fw::LabelBMFont*>(badge->getChildren()[0]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        const fw::Size& size = badge->getContentSize();
        // With an empty size the two position checks below would say little about centring.
        EXPECT_GT(size.width, 0.0f);
        EXPECT_FLOAT_EQ(label->getPositionX(), size.width / 2);
        EXPECT_FLOAT_EQ(label->getPositionY(), size.height / 2 - 1);
    }
}
