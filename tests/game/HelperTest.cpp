/*
 * Checks the feature switches, the pausing of sound on host interruptions, and the stored run
 * counter that decides the more-games offer. The switches are static, and the counter lives in
 * UserDefault and is loaded by initRunTimes, so each test sets the values it starts from.
 */
#include <climits>

#include "ADHelper.h"
#include "Helper.h"
#include "PlayersFixture.h"
#include "SoundManager.h"
#include "audio/AudioEngine.h"
#include "core/Log.h"

using HelperTest = PlayersFixture;

TEST_F(HelperTest, featureSwitchesEndUpOffOnEveryDevice) {
    struct Case {
        bool tv;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        Helper::setIsAndroidTV(c.tv);
        // The switches set here start on, so one found off afterwards was turned off by
        // configEnableVars.
        ADHelper::setIsEnableAD(true);
        Helper::setEnableGameCenter(true);
        Helper::setEnableGMG(true);
        Helper::setEnableRate(true);
        Helper::setEnableFacebook(true);
        Helper::setEnableTwitter(true);
        Helper::setEnableForceADShowURL(true);
        Helper::setEnableFireTVAD(true);
        Helper::configEnableVars();
        if (c.tv) {
            // A TV box turns off the TV advert switch and the advert helper's flag only.
            EXPECT_FALSE(Helper::getEnableFireTVAD());
            EXPECT_FALSE(ADHelper::getIsEnableAD());
            EXPECT_TRUE(Helper::getEnableGameCenter());
            EXPECT_TRUE(Helper::getEnableForceADShowURL());
        } else {
            EXPECT_FALSE(Helper::getEnableGameCenter());
            EXPECT_FALSE(Helper::getEnableGMG());
            EXPECT_FALSE(Helper::getEnableRate());
            EXPECT_FALSE(Helper::getEnableFacebook());
            EXPECT_FALSE(Helper::getEnableTwitter());
            EXPECT_FALSE(Helper::getEnableForceADShowURL());
            EXPECT_TRUE(Helper::getEnableFireTVAD());
            EXPECT_TRUE(ADHelper::getIsEnableAD());
        }
        EXPECT_FALSE(Helper::getEnableAATKit());
    }
    // The TV pass runs last and leaves these two switches on, so they are turned off by hand.
    Helper::setIsAndroidTV(false);
    Helper::setEnableGameCenter(false);
    Helper::setEnableForceADShowURL(false);
}

TEST_F(HelperTest, hostInterruptionsPauseAndResumeTheMusicUnlessInTheBackground) {
    fw::AudioEngine* engine = fw::AudioEngine::getInstance();
    SoundManager* sounds = SoundManager::sharedInstance();
    // Music is switched on first, so the calls expected below do not depend on a setting left by
    // an earlier test.
    if (!sounds->getMusicPlay()) sounds->musicOn();
    struct Case {
        bool background;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{false, {"pauseMusic", "resumeMusic"}}, {true, {}}};
    for (const Case& c : cases) {
        // Installed anew for each case and after musicOn, so that only the pause and resume of
        // this case are compared.
        fw::SilentAudioBackend* silent = engine->useSilentBackend();
        Helper::setEnterBackground(c.background);
        EXPECT_EQ(Helper::getEnterBackground(), c.background);
        Helper::pauseGameSound();
        Helper::resumeGameSound();
        std::vector<std::string> calls;
        for (const fw::AudioCall& call : silent->calls()) calls.push_back(call.what);
        EXPECT_EQ(calls, c.calls) << "background " << c.background;
    }
    Helper::setEnterBackground(false);
}

TEST_F(HelperTest, runCounterDecidesTheMoreGamesOffer) {
    struct Case {
        int64_t stored;
        bool offered;
    };
    // The offer starts at a count of 6: 5 is refused and 6 accepted. A negative count is treated
    // as too few.
    const Case cases[] = {{0, false}, {5, false}, {6, true}, {40, true}, {-3, false}};
    fw::UserDefault* store = fw::UserDefault::getInstance();
    for (const Case& c : cases) {
        store->setIntegerForKey("runAppTimes", c.stored);
        // Loads the counter just stored, so it has to come between the store change and the
        // question.
        initRunTimes();
        EXPECT_EQ(canShowGMG(), c.offered) << c.stored;
    }
    store->deleteValueForKey("runAppTimes");
    initRunTimes();
    EXPECT_FALSE(canShowGMG());
}

TEST_F(HelperTest, theHostsRunCountReadsTheStoredCounterFirst) {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setIntegerForKey("runAppTimes", 0);
    initRunTimes();
    // Later runs, counted by the host before the splash loaded the counter again.
    store->setIntegerForKey("runAppTimes", 5);
    // The value loaded earlier is 0 while the store holds 5. Counting on from the loaded one would
    // write 1; reading the store first gives 6, just enough for the offer.
    addRunTimes();
    EXPECT_EQ(store->getIntegerForKey("runAppTimes", -1), 6);
    EXPECT_TRUE(canShowGMG());
    addRunTimes();
    EXPECT_EQ(store->getIntegerForKey("runAppTimes", -1), 7);
    store->setIntegerForKey("runAppTimes", INT_MAX);
    // Adding 1 to INT_MAX would overflow a signed int, so the counter stays where it is.
    addRunTimes();
    EXPECT_EQ(store->getIntegerForKey("runAppTimes", -1), INT_MAX) << "the counter stops at its top";
}
