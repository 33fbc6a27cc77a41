/*
 * Checks how the next advert network is chosen by priority level and failure count, and how a
 * network type maps to its Java controller class. MultiAdsController keeps its list, the level
 * being served and the type on show in static members, so the fixture restores them around its
 * tests. A pick starts at the served level, passes over networks that have failed too often and
 * stores the level it ends on, which is where the next pick begins. The rows written as three
 * numbers are type, level and failure count.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "MultiAdsController.h"
#include "MultiAdsPlatformIndependent.h"
#include "core/Log.h"
#include "core/Random.h"

namespace {

// Each test gets its own list and a fresh served level; the shipped list is put back afterwards.
class MultiAdsControllerTest : public ::testing::Test {
protected:
    // A served level of -1 lies below every level in these lists, so the first pick starts from
    // the lowest. The fixed seed makes the random picks repeatable.
    void SetUp() override {
        saved_ = MultiAdsController::adLibraries();
        MultiAdsController::priorityShow = -1;
        fw::seedRandom(11);
    }
    // The members are static and would otherwise carry a test's list and level into the next one.
    void TearDown() override {
        MultiAdsController::adLibraries() = saved_;
        MultiAdsController::priorityShow = -1;
        MultiAdsController::adTypeCurrentShow = 0;
    }
    std::vector<AdLibaray> saved_;
};

}  // namespace

TEST_F(MultiAdsControllerTest, shippedListAlwaysPicksAppLovin) {
    // The later checks rest on a one-entry list, so the test stops here if the list has grown.
    ASSERT_EQ(MultiAdsController::adLibraries().size(), 1u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(MultiAdsController::getAdTypeByPriorityShow(), 0);
    EXPECT_EQ(MultiAdsController::priorityShow, 1);
}

TEST_F(MultiAdsControllerTest, levelServedFirstIsTheLowestAndPicksAreUniformWithinIt) {
    // Types 0 and 3 share level 1, the lowest, so 2 and 5 must not turn up. Of 2000 picks about
    // 1000 should fall on each, and the bound of 850 leaves room for chance.
    MultiAdsController::adLibraries() = {{5, 2, 0}, {0, 1, 0}, {3, 1, 0}, {2, 3, 0}};
    std::map<int, int> picks;
    for (int i = 0; i < 2000; ++i) ++picks[MultiAdsController::getAdTypeByPriorityShow()];
    EXPECT_EQ(MultiAdsController::priorityShow, 1);
    // The size is checked before picks[0] and picks[3] are read, because operator[] would insert a
    // missing key and hide the gap.
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_GT(picks[0], 850);
    EXPECT_GT(picks[3], 850);
}

TEST_F(MultiAdsControllerTest, failedNetworksPassTheTurnToTheNextLevelAndWrap) {
    const int limit = MultiAdsController::kFailureLimit;
    // The level chosen is the first one at or above startLevel that has a network below the
    // failure limit; if there is none, the search goes on from the lowest level. With levels 1 and
    // 4 and a start at 1, a failed level 1 leads straight to 4. With a start at 9 nothing lies
    // above, so level 1 serves.
    struct Case {
        const char* name;
        std::vector<AdLibaray> list;
        int startLevel;
        int type;
        int levelAfter;
    };
    const Case cases[] = {
        {"level 1 failed, level 2 serves", {{0, 1, limit}, {5, 2, 0}}, -1, 5, 2},
        {"gap in levels is skipped", {{0, 1, limit}, {5, 4, 0}}, 1, 5, 4},
        {"past the highest wraps to the lowest", {{0, 1, 0}, {5, 2, limit}}, 2, 0, 1},
        {"served level above every level wraps", {{0, 1, 0}, {5, 2, 0}}, 9, 0, 1},
        {"served level below every level", {{0, 3, 0}, {5, 4, 0}}, 1, 0, 3},
        {"one below the limit still serves", {{0, 1, limit - 1}, {5, 2, 0}}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        MultiAdsController::adLibraries() = c.list;
        MultiAdsController::priorityShow = c.startLevel;
        EXPECT_EQ(MultiAdsController::getAdTypeByPriorityShow(), c.type) << c.name;
        EXPECT_EQ(MultiAdsController::priorityShow, c.levelAfter) << c.name;
    }
}

TEST_F(MultiAdsControllerTest, everyNetworkFailedResetsTheCounts) {
    const int limit = MultiAdsController::kFailureLimit;
    // A count beyond the limit is as failed as one exactly at it. With nobody left to serve, all
    // counts go back to zero and the pick restarts at the lowest level, although level 2 was being
    // served.
    MultiAdsController::adLibraries() = {{0, 1, limit}, {5, 2, limit + 7}};
    MultiAdsController::priorityShow = 2;
    EXPECT_EQ(MultiAdsController::getAdTypeByPriorityShow(), 0);
    EXPECT_EQ(MultiAdsController::priorityShow, 1);
    for (const AdLibaray& library : MultiAdsController::adLibraries()) EXPECT_EQ(library.failureCount, 0);
}

TEST_F(MultiAdsControllerTest, emptyListPicksNoNetworkAndShowsNothing) {
    MultiAdsController::adLibraries().clear();
    fw::LogCapture capture;
    EXPECT_EQ(MultiAdsController::getAdTypeByPriorityShow(), -1);
    // The 3 is a marker: with no network to pick, showAdBanner must leave the type on show as it
    // was.
    MultiAdsController::adTypeCurrentShow = 3;
    MultiAdsController::showAdBanner(0);
    EXPECT_EQ(MultiAdsController::adTypeCurrentShow, 3);
    EXPECT_TRUE(capture.contains("no advert network"));
}

TEST_F(MultiAdsControllerTest, failureReportsCountPerNetwork) {
    MultiAdsController::adLibraries() = {{0, 1, 0}, {5, 1, 0}};
    fw::LogCapture capture;
    MultiAdsController::loadAdFailed(5);
    MultiAdsController::loadAdFailed(5);
    // No entry has type 4, so this report is logged and changes no count.
    MultiAdsController::loadAdFailed(4);
    EXPECT_EQ(MultiAdsController::adLibraries()[0].failureCount, 0);
    EXPECT_EQ(MultiAdsController::adLibraries()[1].failureCount, 2);
    EXPECT_TRUE(capture.contains("type 5, fail acount 2"));
    EXPECT_TRUE(capture.contains("unknown network type 4"));
}

TEST_F(MultiAdsControllerTest, bannerRemembersItsNetworkAndWithoutHostHasNoHeight) {
    MultiAdsController::adLibraries() = {{5, 1, 0}};
    MultiAdsController::showAdBanner(0);
    // The type on show is recorded even though no controller is set up here, and the height then
    // reads 0.
    EXPECT_EQ(MultiAdsController::adTypeCurrentShow, 5);
    EXPECT_EQ(MultiAdsController::getAdBannerHeight(), 0);
    MultiAdsController::removeAdBanner();
    EXPECT_FALSE(MultiAdsPlatformIndependent::isAdTypeSetUp());
}

TEST(MultiAdsPlatformIndependentTest, everyNetworkTypeMapsToItsController) {
    struct Case {
        int type;
        const char* javaClass;
    };
    // Types 1 and 4 lie inside the range but have no controller, and -1 and 6 lie just outside it.
    // All four give a null class and a banner height of 0.
    const Case cases[] = {
        {0, "com/wobbet/multiAds/appLovin/AppLovinController"},
        {1, nullptr},
        {2, "com/wobbet/multiAds/amazonMobileAds/AmazonMobileAdsController"},
        {3, "com/wobbet/multiAds/appFlood/AppFloodController"},
        {4, nullptr},
        {5, "com/wobbet/multiAds/admob/AdmobController"},
        {-1, nullptr},
        {6, nullptr},
    };
    for (const Case& c : cases) {
        const char* javaClass = MultiAdsPlatformIndependent::controllerClass(c.type);
        if (c.javaClass == nullptr) {
            EXPECT_EQ(javaClass, nullptr) << c.type;
            EXPECT_EQ(MultiAdsPlatformIndependent::getAdBannerHeight(c.type), 0) << c.type;
        } else {
            ASSERT_NE(javaClass, nullptr) << c.type;
            EXPECT_STREQ(javaClass, c.javaClass);
        }
    }
}
