/*
 * Checks the coin rewards for an advert click and for a review, the flags that hide adverts, and
 * the rule for when an interstitial is due. A reward shows in two places, the shared Score object
 * and the saved store, and the tests compare both where they could differ. Each test starts from
 * the fixture's store with 2000 coins, and a reward of 1000 is paid once, guarded by a mark in the
 * store.
 */
#include <cmath>
#include <ctime>

#include "ADHelper.h"
#include "AdBanner.h"
#include "MultiAdsController.h"
#include "PlayersFixture.h"
#include "core/Log.h"

namespace {

// A fresh store (through the Players fixture) with the coin balance read from it: a new player.
class AdvertRulesTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        // Score is shared across tests in the process, so without this read it would still hold
        // the coins of the previous test.
        Score::sharedScore()->loadCoinsFromLocal();
    }
};

}  // namespace

TEST_F(AdvertRulesTest, anAdvertClickPaysOnceAndHidesAdvertsForGood) {
    ASSERT_EQ(Score::sharedScore()->getCoin(), 2000);
    EXPECT_TRUE(canShowAd());
    // The click reads the clock itself, so the test takes the time on both sides and expects the
    // saved moment to lie between them.
    const long long before = static_cast<long long>(std::time(nullptr));
    clickAdDo();
    const long long after = static_cast<long long>(std::time(nullptr));
    fw::UserDefault* store = fw::UserDefault::getInstance();
    EXPECT_FALSE(canShowAd());
    EXPECT_TRUE(store->getBoolForKey("AdmobHidden", false));
    const double hiddenAt = store->getDoubleForKey("TimeLastHidden", 0.0);
    EXPECT_GE(hiddenAt, static_cast<double>(before));
    EXPECT_LE(hiddenAt, static_cast<double>(after));
    EXPECT_EQ(std::floor(hiddenAt), hiddenAt) << "whole seconds";
    EXPECT_EQ(Score::sharedScore()->getCoin(), 3000);
    // The default -1 can not be mistaken for the balance, so a key that was never written fails
    // the check.
    EXPECT_EQ(store->getIntegerForKey("coins", -1), 3000);

    // The host may report the same click through another entry point: nothing more is paid.
    fw::LogCapture capture;
    clickAdDo();
    MultiAdsController::callbackClickAd();
    EXPECT_EQ(Score::sharedScore()->getCoin(), 3000);
    EXPECT_EQ(store->getIntegerForKey("coins", -1), 3000);
    EXPECT_TRUE(capture.contains("already paid"));

    // Also after the app starts again.
    store->close();
    // Loading again replaces the balance held in memory, so the 3000 below comes from the store.
    Score::sharedScore()->loadCoinsFromLocal();
    EXPECT_FALSE(canShowAd());
    EXPECT_EQ(Score::sharedScore()->getCoin(), 3000);
}

TEST_F(AdvertRulesTest, clickRewardThroughTheNetworkCallbackIsTheSameReward) {
    MultiAdsController::callbackClickAd();
    EXPECT_EQ(Score::sharedScore()->getCoin(), 3000);
    EXPECT_FALSE(canShowAd());
}

TEST_F(AdvertRulesTest, aCancelledOuterTransactionTakesMarkTimeAndCoinsAlong) {
    // Mark, time and balance are written as one change: undone together, none of them is left
    // (the balance stays the 2000 a new player starts with).
    ASSERT_EQ(fw::UserDefault::getInstance()->getIntegerForKey("coins", -1), 2000);
    {
        // The click writes inside this outer transaction, and cancelling that one must undo its
        // writes too. The braces end the transaction before the store is checked.
        fw::UserDefault::Transaction outer(*fw::UserDefault::getInstance());
        clickAdDo();
        outer.cancel();
    }
    fw::UserDefault* store = fw::UserDefault::getInstance();
    EXPECT_FALSE(store->isKeyPresent("AdmobHidden"));
    EXPECT_FALSE(store->isKeyPresent("TimeLastHidden"));
    EXPECT_EQ(store->getIntegerForKey("coins", -1), 2000);
}

TEST_F(AdvertRulesTest, reviewRewardIsPaidOnceWithItsMark) {
    EXPECT_TRUE(addCoinsForReviewOnce());
    EXPECT_EQ(Score::sharedScore()->getCoin(), 3000);
    fw::UserDefault* store = fw::UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("ReviewAddedCoin", false));
    // The return value tells whether coins were paid: the mark set by the first call makes the
    // second return false and leave 3000.
    EXPECT_FALSE(addCoinsForReviewOnce());
    EXPECT_EQ(store->getIntegerForKey("coins", -1), 3000);
    // Adverts are not affected by the review reward.
    EXPECT_TRUE(canShowAd());
}

TEST_F(AdvertRulesTest, coinRewardsAddToTheBalance) {
    Score::sharedScore()->setCoin(150);
    addCoinsForAdmobClickedOrReview(1000);
    EXPECT_EQ(Score::sharedScore()->getCoin(), 1150);
    // The amount is signed, so a negative one lowers the balance: 1150 - 150 = 1000. The new
    // balance is saved as well as held in memory.
    addCoinsForAdmobClickedOrReview(-150);
    EXPECT_EQ(Score::sharedScore()->getCoin(), 1000);
    EXPECT_EQ(fw::UserDefault::getInstance()->getIntegerForKey("coins", -1), 1000);
}

TEST_F(AdvertRulesTest, anInterstitialIsDueOnceAModeWasPlayed) {
    struct Case {
        int mode;
        const char* key;
    };
    // A mode outside 0 to 4 falls back to the counter of mode 0, so the lookup always has a key
    // for these rows.
    const Case cases[] = {{0, "countClick"},  {1, "countRipples"}, {2, "countClassic"}, {3, "countLine"},
                          {4, "countJumple"}, {-1, "countClick"},  {5, "countClick"},   {99, "countClick"}};
    fw::UserDefault* store = fw::UserDefault::getInstance();
    for (const Case& c : cases) {
        EXPECT_STREQ(gameCountKeyForMode(c.mode), c.key) << c.mode;
        // The counter is set explicitly because several rows share countClick. Going from 0 to 1
        // is what makes the advert due.
        store->setIntegerForKey(c.key, 0);
        EXPECT_FALSE(checkShowAdmobInterstitial(c.mode)) << c.mode;
        store->setIntegerForKey(c.key, 1);
        EXPECT_TRUE(checkShowAdmobInterstitial(c.mode)) << c.mode;
        store->deleteValueForKey(c.key);
        EXPECT_FALSE(checkShowAdmobInterstitial(c.mode)) << c.mode << ": absent counts as 0";
    }
}

TEST_F(AdvertRulesTest, advertHelperFlags) {
    // Starting from 0 shows that the 5 is set by the click and was not left over.
    ADHelper::setNoAdTimes(0);
    ADHelper::clickedAD();
    EXPECT_EQ(ADHelper::getNoAdTimes(), 5);
    ADHelper::setADForceControlType(ADForceControlHide);
    EXPECT_EQ(ADHelper::getADForceControlType(), ADForceControlHide);
    // The flag is set both ways because its starting value is not assumed; a setter that did
    // nothing would fail one of the two checks.
    ADHelper::setIsEnableAD(true);
    EXPECT_TRUE(ADHelper::getIsEnableAD());
    ADHelper::setIsEnableAD(false);
    EXPECT_FALSE(ADHelper::getIsEnableAD());
}
