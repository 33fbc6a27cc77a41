/*
 * Checks how an achievement number from 0 to 49 is formed from a game mode and a position from 1
 * to 10, and what is derived from it: score threshold, name key, images and service identifier.
 * The number is the base of the mode plus the position minus one, and the later tests rely on that
 * layout. Out-of-range input gives 0 or an empty string.
 */
#include "AchievementType.h"

#include "core/Log.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(AchievementTypeTest, eachModeHasItsBlockOfTenInTheServicesOrder) {
    struct Case {
        int mode;
        int first;
    };
    // Line and classic sit in the opposite order of their mode numbers.
    const Case cases[] = {{0, 0}, {1, 10}, {2, 30}, {3, 20}, {4, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        EXPECT_EQ(int(achievementModeBase(c.mode)), c.first);
        // Positions start at 1, so position 1 is the base itself and position 10 is base + 9; for
        // mode 3 that is 20 and 29.
        EXPECT_EQ(int(achievementTypeFor(c.mode, 1)), c.first);
        EXPECT_EQ(int(achievementTypeFor(c.mode, 10)), c.first + 9);
    }
}

TEST(AchievementTypeTest, thresholdsDifferForClassicsNinthAndThroughoutJumple) {
    struct Case {
        int mode, k;
        int64_t threshold;
    };
    // The ninth step is 2500000 in mode 2 but 1500000 in mode 3, while the eighth is 1000000 in
    // modes 1 and 2. Mode 4 has a lower scale from the start: 500 where mode 0 asks 5000.
    const Case cases[] = {
        {0, 1, 5000},     {1, 8, 1000000},  {3, 9, 1500000}, {2, 9, 2500000}, {2, 8, 1000000},
        {0, 10, 5000000}, {2, 10, 5000000}, {4, 1, 500},     {4, 2, 2500},    {4, 9, 350000},
        {4, 10, 500000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(achievementThreshold(c.mode, c.k), c.threshold) << "mode " << c.mode << " k " << c.k;
    }
    fw::LogCapture log;
    // Position 11 is past the last step: the result is 0 and a log line tells it from a real
    // threshold.
    EXPECT_EQ(achievementThreshold(0, 11), 0);
    EXPECT_NE(log.text().find("no threshold"), std::string::npos);
}

TEST(AchievementTypeTest, namesAndHeadImagesFollowTheValue) {
    // 12 is base 10 plus 2, hence the third achievement of its block and the suffix 3.
    EXPECT_EQ(achievementNameKey(AchievementType(12)), "AchievementsString_Mode_Ripples_3");
    EXPECT_EQ(achievementNameKey(AchievementType(0)), "AchievementsString_Mode_Click_1");
    EXPECT_EQ(achievementNameKey(AchievementType(29)), "AchievementsString_Mode_Line_10");
    EXPECT_EQ(achievementNameKey(AchievementType(35)), "AchievementsString_Mode_Classic_6");
    EXPECT_EQ(achievementNameKey(AchievementType(40)), "AchievementsString_Mode_Jump_1");
    EXPECT_EQ(achievementHeadImage(AchievementType(0)), "achievements/1.png");
    // The image depends on the position within the block: 49 is 40 + 9, so it uses picture 10.
    EXPECT_EQ(achievementHeadImage(AchievementType(49)), "achievements/10.png");
    EXPECT_EQ(achievementNameKey(AchievementType(50)), "");
    EXPECT_EQ(achievementHeadImage(AchievementType(-1)), "");
    // The panel image takes a mode, not an achievement number, so 3 here means the line mode.
    EXPECT_EQ(achievementPanelImage(3), "achievements/lines/achievement_ui.png");
    EXPECT_EQ(achievementPanelImage(2), "achievements/classic/achievement_ui.png");
    EXPECT_EQ(achievementPanelImage(5), "");
}

TEST(AchievementTypeTest, identifiersComeFromTheConfigurationInAchievementOrder) {
    fw::FileUtils* files = fw::FileUtils::getInstance();
    // The search paths belong to a shared object, so they are kept and put back for the tests that
    // follow.
    std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({TIDEPOOL_ASSET_DIR});
    fw::ValueMap config = fw::readPlistDictionary("config/tidepool.plist");
    ASSERT_TRUE(config.count("AchievementIdentifiers"));
    const fw::ValueVector& list = config["AchievementIdentifiers"].asValueVector();
    ASSERT_EQ(list.size(), 50u);
    // A set drops duplicates; 50 entries at the end prove that no two achievements share an
    // identifier.
    std::set<std::string> distinct;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(achievementIdentifier(AchievementType(i)), list[size_t(i)].asString()) << i;
        distinct.insert(achievementIdentifier(AchievementType(i)));
    }
    EXPECT_EQ(distinct.size(), 50u);
    EXPECT_EQ(achievementIdentifier(AchievementType(50)), "");
    files->setSearchPaths(saved);
}
