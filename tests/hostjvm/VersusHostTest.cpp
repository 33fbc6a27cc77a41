// The versus and interstitial screens with the recording Java host attached: the advert network
// answers, the game service keeps a retrieve state.
#include <string>

#include "../scenes/VersusTestSupport.h"
#include "InGame.h"
#include "InvokingJava.h"
#include "JavaHost.h"
#include "MultiAdsController.h"
#include "input/KeypadDispatcher.h"
#include "store/UserDefault.h"
#include "ui/Menu.h"

namespace {

// The mode number, which also ends the score text given to updateLocalPlayers and follows the name
// in the recorded score request.
constexpr int kClassic = 2;
constexpr float kScoreEffectSec = 2.2f;

// Each test begins signed out, with no id, retrieve state 0 and an empty call record.
class VersusHostTest : public versustest::VersusTest {
protected:
    void SetUp() override {
        versustest::VersusTest::SetUp();
        ASSERT_NE(javahost::env(), nullptr);
        javahost::configureGameService(false, "");
        InvokingJava::setRetrieveDataState(0);
        javahost::drainCalls();
    }

    // A plain substring search, so a name without its argument matches whatever argument was
    // recorded. Pass one drained string: draining again would not return the same calls.
    static bool called(const std::string& calls, const std::string& call) {
        return calls.find(call) != std::string::npos;
    }

    // Go on a versus screen of a mode already played once: the interstitial screen, entered.
    InterstitialScreen* goToInterstitial() {
        fw::UserDefault::getInstance()->setIntegerForKey("countClassic", 1);
        StartGame* versus = openVersus(kClassic, 0);
        EXPECT_NE(versus, nullptr);
        // ASSERT macros need a function returning void, so this helper reports with EXPECT and
        // returns null, which the caller must check.
        if (versus == nullptr) return nullptr;
        press(inspect(versus).goButton());
        // Long enough for the fade after Go to finish; these 1.2 seconds already count towards the
        // close button's fifteen.
        step(1.2f);
        return shownLayer<InterstitialScreen>();
    }

    // The local player first in the list, after a game that set a new best: tip 2 is up.
    StartGame* leaderWithTipTwo() {
        score->setModeType(kClassic);
        players->setNewHighscore(-1);
        players->loadLocalData();
        // The stored best of 1500000 is below the 2000000 passed to openVersus, which makes the
        // game a new best and puts the player first.
        storeLocalBest(1500000, 12);
        StartGame* versus = openVersus(kClassic, 2000000, 13);
        step(kScoreEffectSec);
        EXPECT_EQ(inspect(versus).tipType(), 2);
        return versus;
    }

    // The placeholder text lets a comparison fail readably when the bar is gone, instead of
    // dereferencing null.
    static std::string barFrame(const StartGame* versus) {
        return inspect(versus).loadingBar() ? inspect(versus).loadingBar()->getDisplayFrameName()
                                            : "<no bar>";
    }
};

using InterstitialHostTest = VersusHostTest;

}  // namespace

TEST_F(InterstitialHostTest, closeButtonAppearsAfterFifteenSecondsAndStartsTheGame) {
    InterstitialScreen* screen = goToInterstitial();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(called(javahost::drainCalls(), "AppLovinController.showInterstitial"));
    ASSERT_NE(screen->getCloseMenu(), nullptr);
    // The flag reads true before an advert has reported back; a test that wants a loaded advert
    // clears it by hand.
    EXPECT_TRUE(screen->getGetInterstitialFail());
    EXPECT_FALSE(screen->getCloseMenu()->isVisible());
    // Fifteen seconds from the screen's creation (the Go fade counts).
    step(13.0f);
    // About 1.2 + 13 = 14.2 seconds have passed, just short of fifteen; the next step brings it to
    // 15.2.
    EXPECT_EQ(shownLayer<InterstitialScreen>(), screen);
    EXPECT_FALSE(screen->getCloseMenu()->isVisible());
    EXPECT_FALSE(screen->getCloseMenu()->isEnabled());
    step(1.0f);
    ASSERT_TRUE(screen->getCloseMenu()->isVisible());
    EXPECT_TRUE(screen->getCloseMenu()->isEnabled());
    EXPECT_TRUE(screenshot("interstitial-close-button.png"));
    press(screen->getCloseMenu()->getChildren()[0]);
    // The menu is hidden within the press itself, before time moves on.
    EXPECT_FALSE(screen->getCloseMenu()->isVisible());
    step(0.3f);
    LocalLists* lists = shownLayer<LocalLists>();
    ASSERT_NE(lists, nullptr);
    // Target 3 is the game: after the list has run its course, InGame is the running screen.
    EXPECT_EQ(lists->getToScene(), 3);
    EXPECT_EQ(players->getNewHighscore(), 0);
    step(4.5f);
    EXPECT_NE(InGame::runningOne, nullptr);
    EXPECT_EQ(InterstitialScreen::runningOne, nullptr);
}

TEST_F(InterstitialHostTest, aLoadedAdvertThatClosesStartsTheGame) {
    InterstitialScreen* screen = goToInterstitial();
    ASSERT_NE(screen, nullptr);
    screen->setGetInterstitialFail(false);
    screen->onReceiveAd();
    EXPECT_EQ(screen->getLoadingLabel()->getString(), "");
    step(3.0f);
    // Time alone does not end the screen once an advert is loaded; the close report below does.
    EXPECT_EQ(shownLayer<InterstitialScreen>(), screen);
    MultiAdsController::changeUIAfterRemoveInterstitial();
    // A second report of the same close changes nothing more.
    MultiAdsController::changeUIAfterRemoveInterstitial();
    step(0.3f);
    ASSERT_NE(shownLayer<LocalLists>(), nullptr);
    EXPECT_EQ(shownLayer<LocalLists>()->getToScene(), 3);
}

TEST_F(InterstitialHostTest, aLoadedAdvertNeverReportedClosedStillLeavesAWayOut) {
    {
        InterstitialScreen* screen = goToInterstitial();
        ASSERT_NE(screen, nullptr);
        screen->onReceiveAd();
        // The close button still comes.
        step(14.0f);
        EXPECT_TRUE(screen->getCloseMenu()->isVisible());
    }
    // Fixture methods are called by hand to get a fresh screen. The block above keeps the first
    // screen's pointer from being used after it is torn down.
    TearDown();
    SetUp();
    InterstitialScreen* screen = goToInterstitial();
    ASSERT_NE(screen, nullptr);
    screen->onReceiveAd();
    // And Back goes on to the game at any time.
    fw::KeypadDispatcher::getInstance()->dispatchBack();
    // Back came about 1.2 seconds after Go, long before the close button is due.
    step(0.3f);
    ASSERT_NE(shownLayer<LocalLists>(), nullptr);
    EXPECT_EQ(shownLayer<LocalLists>()->getToScene(), 3);
}

TEST_F(InterstitialHostTest, restartAfterAGameGoesThroughTheInterstitial) {
    fw::UserDefault::getInstance()->setIntegerForKey("countClassic", 1);
    score->setModeType(kClassic);
    run(InGame::scene(kClassic));
    step(0.5f);
    ASSERT_NE(InGame::runningOne, nullptr);
    InGame::runningOne->restartGame(nullptr);
    step(1.2f);
    ASSERT_NE(shownLayer<InterstitialScreen>(), nullptr);
    EXPECT_TRUE(called(javahost::drainCalls(), "AppLovinController.showInterstitial"));
}

TEST_F(VersusHostTest, tipTwoAsksWithPlaceNineAndAFailedRequestPutsThePlaceBack) {
    StartGame* versus = leaderWithTipTwo();
    InvokingJava::setRetrieveDataState(4);  // what the host's request sets
    javahost::drainCalls();
    tap(fw::Vec2(320.0f, 480.0f));
    EXPECT_TRUE(called(javahost::drainCalls(), "getScoresFormGooglePlay 2"));
    // The leader is moved from place 1 to 9 while the request is out, and has to return to 1 if
    // nothing comes of it.
    EXPECT_EQ(players->getLocalPRankInLocal(), 9);
    ASSERT_NE(inspect(versus).loadingBar(), nullptr);
    step(1.0f);
    EXPECT_EQ(players->getLocalPRankInLocal(), 9);
    InvokingJava::setRetrieveDataState(2);
    // Nothing notifies the screen of state 2; it notices the change by itself as time is stepped.
    step(0.6f);
    EXPECT_EQ(barFrame(versus), "bar_data_failed.png");
    EXPECT_EQ(players->getLocalPRankInLocal(), 1);
    EXPECT_EQ(inspect(versus).tipType(), 6);
    step(5.5f);
    EXPECT_EQ(inspect(versus).loadingBar(), nullptr);
}

TEST_F(VersusHostTest, tipTwoRequestTimingOutPutsThePlaceBackAndIgnoresLateScores) {
    StartGame* versus = leaderWithTipTwo();
    InvokingJava::setRetrieveDataState(4);
    tap(fw::Vec2(320.0f, 480.0f));
    ASSERT_NE(inspect(versus).loadingBar(), nullptr);
    // The wait lasts just over ten seconds: at 10.0 the state is still 4, and by 10.6 the screen
    // has set it to 3 itself.
    step(10.0f);
    EXPECT_EQ(players->getLocalPRankInLocal(), 9);
    EXPECT_EQ(InvokingJava::getRetrieveDataState(), 4);
    step(0.6f);
    EXPECT_EQ(InvokingJava::getRetrieveDataState(), 3);
    EXPECT_EQ(barFrame(versus), "bar_data_time_out.png");
    EXPECT_EQ(players->getLocalPRankInLocal(), 1);
    EXPECT_EQ(players->getPlayer(0).scores, 2000000);
}

TEST_F(VersusHostTest, tipTwoAnsweredWithAnEmptyLeaderboardKeepsTheLeaderFirst) {
    StartGame* versus = leaderWithTipTwo();
    InvokingJava::setRetrieveDataState(4);
    tap(fw::Vec2(320.0f, 480.0f));
    // Checked first so that the later place 1 proves a move back and not a place that never
    // changed.
    ASSERT_EQ(players->getLocalPRankInLocal(), 9);
    players->updateLocalPlayers("2");  // no records for mode 2: finished, nothing merged
    step(0.6f);
    EXPECT_EQ(barFrame(versus), "bar_data_success.png");
    EXPECT_EQ(players->getLocalPRankInLocal(), 1);
    // Rebuilt from the list: the local row is place 1, and the leader's tip follows.
    ASSERT_NE(inspect(versus).localRow(), nullptr);
    // The row's tag is its place, so this checks the rebuilt screen as well as the list.
    EXPECT_EQ(inspect(versus).localRow()->getTag(), 1);
    EXPECT_EQ(inspect(versus).tipType(), 5);
}

TEST_F(VersusHostTest, thankYouPanelRemovesTheClickedBanner) {
    StartGame* versus = openVersus(kClassic, 0);
    EXPECT_TRUE(called(javahost::drainCalls(), "AppLovinController.showAdBanner 0"));
    versus->showAdmobThanks();
    // The check above drained the opening calls, so this removal was recorded by the panel.
    EXPECT_TRUE(called(javahost::drainCalls(), "AppLovinController.removeAdBanner"));
    EXPECT_NE(versus->getContentLayer()->getChildByTag(StartGame::kThanksPanelTag), nullptr);
}

TEST_F(VersusHostTest, scoresArrivingAfterTheWaitEndedChangeNothing) {
    StartGame* versus = leaderWithTipTwo();
    InvokingJava::setRetrieveDataState(4);
    tap(fw::Vec2(320.0f, 480.0f));
    step(10.6f);
    ASSERT_EQ(InvokingJava::getRetrieveDataState(), 3);
    _Player rival;
    rival.photo = 2;
    rival.level = 30;
    // 9000000 beats the leader's 2000000, so a merge would show up at once as a new first place.
    rival.scores = 9000000;
    rival.alias = "Late Larry";
    rival.playerID = "g:late";
    rival.title = "#1";
    // One record followed by the mode digit, the same layout as the bare 2 of an empty
    // leaderboard.
    players->updateLocalPlayers(PlayerToString(rival) + "2");
    step(1.0f);
    EXPECT_EQ(players->getPlayer(0).scores, 2000000);
    EXPECT_EQ(players->getLocalPRankInLocal(), 1);
    EXPECT_EQ(textOf(inspect(versus).localRow(), StartGame::kRowScoreTag), "2000000");
}

TEST_F(VersusHostTest, afterAClickedBannerNoAdvertShowsAgain) {
    StartGame* versus = openVersus(kClassic, 0);
    EXPECT_TRUE(called(javahost::drainCalls(), "AppLovinController.showAdBanner"));
    // Read before the click, because the thank-you panel must show this amount plus 1000.
    const int before = score->getCoin();
    MultiAdsController::callbackClickAd();
    versus->showAdmobThanks();
    EXPECT_EQ(inspect(versus).coinLabel()->getString(), std::to_string(before + 1000));
    // Clears the first visit's banner calls, which would otherwise make the next check fail.
    javahost::drainCalls();
    // The next visit shows no banner, and Go after a game opens no interstitial.
    fw::UserDefault::getInstance()->setIntegerForKey("countClassic", 2);
    versus = openVersus(kClassic, 0);
    EXPECT_FALSE(called(javahost::drainCalls(), "showAdBanner"));
    press(inspect(versus).goButton());
    // With no interstitial to open, 0.2 seconds is enough for Go to reach the list.
    step(0.2f);
    EXPECT_EQ(shownLayer<InterstitialScreen>(), nullptr);
    ASSERT_NE(shownLayer<LocalLists>(), nullptr);
    EXPECT_FALSE(called(javahost::drainCalls(), "showInterstitial"));
}
