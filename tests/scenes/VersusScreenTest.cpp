#include <string>

#include "ADHelper.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "GameOver.h"
#include "Helper.h"
#include "InGame.h"
#include "MultiAdsController.h"
#include "RemoteKeyCodes.h"
#include "VersusTestSupport.h"
#include "input/IMEDispatcher.h"
#include "input/KeypadDispatcher.h"
#include "sprites/Sprite.h"
#include "store/UserDefault.h"
#include "ui/Menu.h"

namespace {

using versustest::VersusTest;
using VersusScreenTest = VersusTest;

// Mode type 2 (classic) shares the built-in opponents' scores with every mode but jumple:
// places 1–8 hold 1455000, 990000, 805000, 350000, 285500, 185000, 76000 and 40000.
constexpr int kClassic = 2;

// The menu of buttons on `panel` (the last one it holds), null when it has none.
fw::Menu* buttonsOf(const fw::Node* panel) {
    fw::Menu* menu = nullptr;
    if (panel == nullptr) return menu;
    for (fw::Node* child : panel->getChildren()) {
        if (auto* m = dynamic_cast<fw::Menu*>(child)) menu = m;
    }
    return menu;
}

// Time for the score change effect (19 frames of 0.1 s) and the comparison after it.
constexpr float kScoreEffectSec = 2.2f;
// Time for one knock-out (18 frames and a blank one of 0.05 s) and the rows' exchange.
constexpr float kKnockOutSec = 1.3f;

std::string frameOf(const fw::Node* node) {
    auto* sprite = dynamic_cast<const fw::Sprite*>(node);
    return sprite ? sprite->getDisplayFrameName() : "<not a sprite>";
}

}  // namespace

TEST_F(VersusScreenTest, pendingResultBranches) {
    struct Case {
        const char* what;
        long long storedBest;  // the local player's best before the screen opens (0: none)
        long long pending;
        int tipAtOnce;
        int tipAfterEffect;
        const char* localScoreShown;  // on the local row once everything has run
        int localPlace;
    };
    const Case cases[] = {
        {"from the menu", 0, -1, 0, 0, "0", 9},
        {"a game without a result", 0, 0, 0, 0, "0", 9},
        {"new best below the opponent", 0, 30000, 0, 4, "30000", 9},
        {"new best above the opponent", 0, 45000, 0, 3, "45000", 9},
        {"result below the stored best", 60000, 50000, 7, 7, "60000", 8},
        {"result equal to the stored best", 60000, 60000, 7, 7, "60000", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        score->setModeType(kClassic);
        players->setNewHighscore(-1);
        players->loadLocalData();
        if (c.storedBest > 0) storeLocalBest(c.storedBest, 4);
        score->setToShowHelpIngame(false);
        StartGame* versus = openVersus(kClassic, c.pending);
        ASSERT_NE(versus, nullptr);
        EXPECT_EQ(inspect(versus).tipType(), c.tipAtOnce);
        // The row shows the stored best until the effect has run.
        EXPECT_EQ(textOf(inspect(versus).localRow(), StartGame::kRowScoreTag), std::to_string(c.storedBest));
        step(kScoreEffectSec);
        EXPECT_EQ(inspect(versus).tipType(), c.tipAfterEffect);
        EXPECT_EQ(textOf(inspect(versus).localRow(), StartGame::kRowScoreTag), c.localScoreShown);
        EXPECT_EQ(textOf(inspect(versus).localPortrait(), StartGame::kPortraitScoreTag), c.localScoreShown);
        EXPECT_EQ(players->getLocalPRankInLocal(), c.localPlace);
        EXPECT_EQ(inspect(versus).localRow()->getTag(), c.localPlace);
        // Only a player coming from the menu gets the mode's help card in the next game.
        EXPECT_EQ(score->getToShowHelpIngame(), c.pending < 0);
        // Without a host nothing is fetched, so no loading bar waits.
        EXPECT_EQ(inspect(versus).loadingBar(), nullptr);
        TearDown();
        SetUp();
    }
}

TEST_F(VersusScreenTest, aScoreBeatingThreeEntriesKnocksThemOutOneTouchAtATime) {
    // 200000 beats 40000, 76000 and 185000, not 285500.
    StartGame* versus = openVersus(kClassic, 200000, 5);
    ASSERT_NE(versus, nullptr);
    step(kScoreEffectSec);
    ASSERT_EQ(inspect(versus).tipType(), 3);
    const char* const beaten[] = {"Sandy Bell", "Blue Gill", "Sea Lantern"};
    for (int knockOut = 0; knockOut < 3; ++knockOut) {
        SCOPED_TRACE(beaten[knockOut]);
        const int placeBefore = 9 - knockOut;
        fw::Sprite* opponentRow = inspect(versus).opponentRow();
        ASSERT_NE(opponentRow, nullptr);
        EXPECT_EQ(opponentRow->getTag(), placeBefore - 1);
        EXPECT_EQ(textOf(opponentRow, StartGame::kRowNameTag), beaten[knockOut]);
        // A touch anywhere takes the tip away and starts the step.
        tap(fw::Vec2(320.0f, 480.0f));
        EXPECT_EQ(inspect(versus).tipType(), 0);
        EXPECT_EQ(players->getLocalPRankInLocal(), placeBefore - 1);
        step(kKnockOutSec);
        // The beaten row went grey, one place down; the local row took its place and number.
        EXPECT_EQ(frameOf(opponentRow), "bar_gray.png");
        EXPECT_EQ(opponentRow->getTag(), placeBefore);
        EXPECT_EQ(textOf(opponentRow, StartGame::kRowPlaceTag), std::to_string(placeBefore));
        EXPECT_EQ(inspect(versus).localRow()->getTag(), placeBefore - 1);
        EXPECT_EQ(textOf(inspect(versus).localRow(), StartGame::kRowPlaceTag),
                  std::to_string(placeBefore - 1));
        EXPECT_FLOAT_EQ(inspect(versus).localRow()->getPositionY(),
                        (19.0f - 2.0f * (placeBefore - 1)) * inspect(versus).rowUnit());
        // Both records are stored at their new places.
        fw::UserDefault* store = fw::UserDefault::getInstance();
        EXPECT_EQ(store->getIntegerForKey(Players::keyFor(kClassic, placeBefore - 1, 3).c_str(), -1), 200000);
        EXPECT_EQ(store->getStringForKey(Players::keyFor(kClassic, placeBefore, 4).c_str(), ""), beaten[knockOut]);
    }
    // The next one (285500) is out of reach: the climb ends without a tip.
    EXPECT_EQ(inspect(versus).tipType(), 0);
    EXPECT_EQ(players->getLocalPRankInLocal(), 6);
    EXPECT_EQ(inspect(versus).opponentRow()->getTag(), 5);
    EXPECT_EQ(textOf(inspect(versus).opponentPortrait(), StartGame::kPortraitNameTag), "Tide Runner");
    EXPECT_EQ(textOf(inspect(versus).opponentPortrait(), StartGame::kPortraitScoreTag), "285500");
    // The opponent's portrait is back home after its swap.
    EXPECT_FLOAT_EQ(
        inspect(versus).opponentPortrait()->getPositionX(),
        inspect(versus).frameUp()->getPositionX() + inspect(versus).frameUp()->getContentSize().width / 3.0f);
}

TEST_F(VersusScreenTest, tipTwoWithTheLocalPlayerFirstKeepsTheirPlaceWhenNoRequestCanBeMade) {
    score->setModeType(kClassic);
    players->setNewHighscore(-1);
    players->loadLocalData();
    storeLocalBest(1500000, 12);
    ASSERT_EQ(players->getLocalPRankInLocal(), 1);
    StartGame* versus = openVersus(kClassic, 2000000, 13);
    ASSERT_NE(versus, nullptr);
    // First in the list: the opponent portrait is the local player's own entry.
    EXPECT_EQ(textOf(inspect(versus).opponentPortrait(), StartGame::kPortraitScoreTag), "1500000");
    EXPECT_EQ(inspect(versus).opponentRow(), nullptr);
    step(kScoreEffectSec);
    ASSERT_EQ(inspect(versus).tipType(), 2);
    fw::LogCapture log;
    tap(fw::Vec2(320.0f, 480.0f));
    EXPECT_EQ(inspect(versus).tipType(), 0);
    // The request for the leaderboard cannot be made without a host; the place stays 1 rather
    // than pointing at the ninth entry's record.
    EXPECT_EQ(players->getLocalPRankInLocal(), 1);
    EXPECT_EQ(players->getPlayer(0).scores, 2000000);
    EXPECT_NE(log.text().find("could not be made"), std::string::npos) << log.text();
    EXPECT_EQ(inspect(versus).loadingBar(), nullptr);
}

TEST_F(VersusScreenTest, goStartsTheFirstGameOfAModeDirectly) {
    StartGame* versus = openVersus(kClassic, 45000);
    ASSERT_NE(versus, nullptr);
    step(kScoreEffectSec);
    tap(fw::Vec2(320.0f, 480.0f));  // the tip
    step(kKnockOutSec);
    press(inspect(versus).goButton());
    step(0.2f);
    // Straight to the waiting scene for the game: no interstitial before a mode's first game.
    EXPECT_EQ(shownLayer<InterstitialScreen>(), nullptr);
    LocalLists* lists = shownLayer<LocalLists>();
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->getToScene(), 3);
    EXPECT_EQ(players->getNewHighscore(), 0);
    EXPECT_EQ(players->getLocalPRankInLocal(), 8);
    step(4.5f);
    EXPECT_NE(InGame::runningOne, nullptr);
    EXPECT_EQ(StartGame::runningOne, nullptr);
}

TEST_F(VersusScreenTest, goAfterAGameOfTheModeOpensTheInterstitialWhichGoesOnAtOnceWithoutAdvertHost) {
    fw::UserDefault::getInstance()->setIntegerForKey("countClassic", 1);
    StartGame* versus = openVersus(kClassic, 0);
    ASSERT_NE(versus, nullptr);
    fw::LogCapture log;
    press(inspect(versus).goButton());
    step(0.2f);
    ASSERT_NE(shownLayer<InterstitialScreen>(), nullptr);
    // The advert can never come: once the screen is in, it goes on to the game without waiting
    // for the close button.
    step(1.5f);
    LocalLists* lists = shownLayer<LocalLists>();
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->getToScene(), 3);
    EXPECT_NE(log.text().find("no advert controller can be reached"), std::string::npos) << log.text();
    EXPECT_EQ(players->getNewHighscore(), 0);
}

TEST_F(VersusScreenTest, goWithAdvertsHiddenStartsTheGameDirectly) {
    fw::UserDefault::getInstance()->setIntegerForKey("countClassic", 3);
    fw::UserDefault::getInstance()->setBoolForKey("AdmobHidden", true);
    StartGame* versus = openVersus(kClassic, 0);
    press(inspect(versus).goButton());
    step(0.2f);
    EXPECT_EQ(shownLayer<InterstitialScreen>(), nullptr);
    ASSERT_NE(shownLayer<LocalLists>(), nullptr);
    EXPECT_EQ(shownLayer<LocalLists>()->getToScene(), 3);
}

TEST_F(VersusScreenTest, buttonsActOnlyWhenReleasedOverThem) {
    StartGame* versus = openVersus(kClassic, 0);
    ASSERT_NE(versus, nullptr);
    const fw::Vec2 go = worldCentre(inspect(versus).goButton());
    touch(fw::TouchPhase::Began, go);
    EXPECT_EQ(frameOf(inspect(versus).goButton()), "btn_go_press.png");
    touch(fw::TouchPhase::Moved, go + fw::Vec2(0.0f, 300.0f));
    EXPECT_EQ(frameOf(inspect(versus).goButton()), "btn_go.png");
    touch(fw::TouchPhase::Ended, go + fw::Vec2(0.0f, 300.0f));
    step(0.5f);
    EXPECT_EQ(shownLayer<StartGame>(), versus);

    // Back leaves for the main menu through the white waiting scene.
    press(inspect(versus).backButton());
    step(0.2f);
    LocalLists* lists = shownLayer<LocalLists>();
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->getToScene(), 4);
}

TEST_F(VersusScreenTest, namePanelStoresTheTypedNameAndThePickedPortrait) {
    StartGame* versus = openVersus(kClassic, 0);
    ASSERT_NE(versus, nullptr);
    press(inspect(versus).localPortrait());
    ASSERT_TRUE(inspect(versus).photoPanelOpen());
    ASSERT_NE(inspect(versus).nameField(), nullptr);
    EXPECT_EQ(inspect(versus).nameField()->getText(), "You");

    // Typing: the field opens on a tap, the old name is deleted, the new one typed.
    press(inspect(versus).nameField());
    ASSERT_TRUE(inspect(versus).nameField()->isAttachedWithIME());
    fw::IMEDispatcher* ime = fw::IMEDispatcher::getInstance();
    for (int i = 0; i < 3; ++i) ime->dispatchDeleteBackward();
    ime->dispatchInsertText("Marina");
    EXPECT_EQ(inspect(versus).nameField()->getText(), "Marina");

    // Portrait 4, then OK.
    press(inspect(versus).photoPanel()->getChildByTag(4));
    EXPECT_EQ(inspect(versus).selectedPhoto(), 4);
    EXPECT_EQ(frameOf(inspect(versus).localPortrait()), "head_you_4.png");
    fw::Menu* menu = buttonsOf(inspect(versus).photoPanel());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    press(menu->getChildren()[1]);  // OK

    EXPECT_FALSE(inspect(versus).photoPanelOpen());
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    EXPECT_EQ(players->getLocalName(), "Marina");
    EXPECT_EQ(fw::UserDefault::getInstance()->getStringForKey("localName", ""), "Marina");
    EXPECT_EQ(textOf(inspect(versus).localPortrait(), StartGame::kPortraitNameTag), "Marina");
    EXPECT_EQ(textOf(inspect(versus).localRow(), StartGame::kRowNameTag), "Marina");
    EXPECT_EQ(players->getPlayer(8).photo, 4);
    EXPECT_EQ(fw::UserDefault::getInstance()->getIntegerForKey(Players::keyFor(kClassic, 9, 1).c_str(), -1), 4);
    EXPECT_EQ(frameOf(inspect(versus).localRow()->getChildByTag(StartGame::kRowPortraitTag)),
              "head_you_4_small.png");

    // Picking another portrait and tapping outside the panel puts the saved one back.
    press(inspect(versus).localPortrait());
    ASSERT_TRUE(inspect(versus).photoPanelOpen());
    press(inspect(versus).photoPanel()->getChildByTag(7));
    EXPECT_EQ(frameOf(inspect(versus).localPortrait()), "head_you_7.png");
    tap(fw::Vec2(320.0f, 60.0f));
    EXPECT_FALSE(inspect(versus).photoPanelOpen());
    EXPECT_EQ(frameOf(inspect(versus).localPortrait()), "head_you_4.png");
    EXPECT_EQ(players->getPlayer(8).photo, 4);
    EXPECT_EQ(players->getLocalName(), "Marina");
}

TEST_F(VersusScreenTest, anEmptiedNameKeepsTheOldOne) {
    StartGame* versus = openVersus(kClassic, 0);
    press(inspect(versus).localPortrait());
    ASSERT_NE(inspect(versus).nameField(), nullptr);
    press(inspect(versus).nameField());
    for (int i = 0; i < 3; ++i) fw::IMEDispatcher::getInstance()->dispatchDeleteBackward();
    EXPECT_EQ(inspect(versus).nameField()->getText(), "");
    fw::Menu* menu = buttonsOf(inspect(versus).photoPanel());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    fw::LogCapture log;
    press(menu->getChildren()[1]);  // OK
    EXPECT_EQ(players->getLocalName(), "You");
    EXPECT_EQ(textOf(inspect(versus).localRow(), StartGame::kRowNameTag), "You");
    EXPECT_NE(log.text().find("empty name"), std::string::npos);
}

TEST_F(VersusScreenTest, thankYouPanelShowsTheNewBalanceAndClosesOnItsButton) {
    StartGame* versus = openVersus(kClassic, 0);
    const int before = score->getCoin();
    MultiAdsController::callbackClickAd();
    versus->showAdmobThanks();
    EXPECT_EQ(inspect(versus).coinLabel()->getString(), std::to_string(before + 1000));
    fw::Node* panel = versus->getContentLayer()->getChildByTag(StartGame::kThanksPanelTag);
    ASSERT_NE(panel, nullptr);
    fw::Menu* menu = buttonsOf(panel);
    ASSERT_NE(menu, nullptr);
    press(menu->getChildren()[0]);
    EXPECT_EQ(versus->getContentLayer()->getChildByTag(StartGame::kThanksPanelTag), nullptr);
}

TEST_F(VersusScreenTest, onATvBoxTheRemoteCursorDrivesTheScreen) {
    struct TvBox {
        TvBox() { Helper::setIsAndroidTV(true); }
        ~TvBox() { Helper::setIsAndroidTV(false); }
    } tv;
    StartGame* versus = openVersus(kClassic, 0);
    ASSERT_NE(versus, nullptr);
    step(0.1f);
    FireTVController* remote = inspect(versus).remoteController();
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->getControllerDelegate(), versus);

    // The list scrolls by itself.
    const float listStart = inspect(versus).listContainer()->getPositionY();
    step(1.0f);
    EXPECT_NE(inspect(versus).listContainer()->getPositionY(), listStart);

    // The cursor over the local portrait lights up; select opens the panel, made for the remote.
    FireTVMenuController* cursor = remote->getMenuController();
    cursor->setPosition(remote->convertToNodeSpace(worldCentre(inspect(versus).localPortrait())));
    EXPECT_TRUE(versus->getIsOnTouchableSprite());
    fw::KeypadDispatcher::getInstance()->dispatchKeyDown(RemoteKeyCode::kSelectPressed);
    fw::KeypadDispatcher::getInstance()->dispatchKeyUp(RemoteKeyCode::kSelectReleased);
    step(0.1f);
    ASSERT_TRUE(inspect(versus).photoPanelOpen());
    EXPECT_FLOAT_EQ(inspect(versus).photoPanel()->getScale(), 1.3f);
    ASSERT_NE(inspect(versus).nameField(), nullptr);
    EXPECT_FALSE(inspect(versus).nameField()->getEnable());
    EXPECT_FALSE(versus->getIsOnTouchableSprite());

    // The panel's OK button is one of the cursor's items: select over it saves and closes.
    fw::Menu* menu = buttonsOf(inspect(versus).photoPanel());
    ASSERT_NE(menu, nullptr);
    cursor->setPosition(remote->convertToNodeSpace(worldCentre(menu->getChildren()[1])));
    fw::KeypadDispatcher::getInstance()->dispatchKeyDown(RemoteKeyCode::kSelectPressed);
    step(0.05f);
    fw::KeypadDispatcher::getInstance()->dispatchKeyUp(RemoteKeyCode::kSelectReleased);
    step(0.05f);
    EXPECT_FALSE(inspect(versus).photoPanelOpen());
}

TEST_F(VersusScreenTest, portraitNumbersOutsideTheRangeShowTheNearestPortrait) {
    score->setModeType(kClassic);
    players->setNewHighscore(-1);
    players->loadLocalData();
    // In memory only, as a merge could leave them before their check.
    _Player high = players->getPlayer(7);
    high.photo = 15;
    players->addPlayer(high, 7);
    _Player low = players->getPlayer(6);
    low.photo = -3;
    players->addPlayer(low, 6);
    players->setNewHighscore(0);
    run(StartGame::scene(kClassic));
    StartGame* versus = StartGame::runningOne;
    ASSERT_NE(versus, nullptr);
    EXPECT_EQ(
        frameOf(inspect(versus).listContainer()->getChildByTag(8)->getChildByTag(StartGame::kRowPortraitTag)),
        "head_10_small.png");
    EXPECT_EQ(
        frameOf(inspect(versus).listContainer()->getChildByTag(7)->getChildByTag(StartGame::kRowPortraitTag)),
        "head_1_small.png");
    EXPECT_EQ(frameOf(inspect(versus).opponentPortrait()), "head_10.png");
}

// A new best, then Restart on the game-over panel (through the interstitial screen), then Pause,
// Quit and Yes in the new game: the versus screen credits the best it has not shown yet, with its
// score effect and tip, as it does when the player quits from the panel.
TEST_F(VersusScreenTest, aBestSetBeforeARestartIsShownWhenThePlayerComesBack) {
    fw::UserDefault::getInstance()->setIntegerForKey("countClassic", 1);  // the interstitial is due
    score->setModeType(kClassic);
    players->setNewHighscore(-1);
    players->loadLocalData();
    players->setNewHighscore(0);
    score->setToShowHelpIngame(false);
    run(InGame::scene(kClassic));
    step(1.7f);
    InGame* game = InGame::runningOne;
    ASSERT_NE(game, nullptr);
    score->setScores(45000);
    inspect(game).setTimeLeft(1);
    step(3.0f);
    GameOver* panel = nullptr;
    for (fw::Node* child : game->getContentLayer()->getChildren()) {
        if (auto* p = dynamic_cast<GameOver*>(child)) panel = p;
    }
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isNewHighscore()) << "45000 beats the stored 0";
    press(panel->getMenu()->getChildren().back());  // restart
    step(1.5f);
    ASSERT_NE(shownLayer<LocalLists>(), nullptr) << "the interstitial went on";
    step(4.5f);
    game = InGame::runningOne;
    ASSERT_NE(game, nullptr) << "the new game";
    step(1.7f);
    press(inspect(game).toolMenu()->getChildByTag(InGame::kToolPause));
    ASSERT_NE(inspect(game).pauseMenu(), nullptr);
    press(inspect(game).pauseMenu()->getChildren()[2]);  // quit
    ASSERT_NE(inspect(game).dialogMenu(), nullptr);
    press(inspect(game).dialogMenu()->getChildren().back());  // yes
    step(5.0f);
    StartGame* versus = StartGame::runningOne;
    ASSERT_NE(versus, nullptr);
    step(kScoreEffectSec);
    EXPECT_EQ(textOf(inspect(versus).localRow(), StartGame::kRowScoreTag), "45000");
    EXPECT_EQ(inspect(versus).tipType(), 3) << "45000 beats the 40000 above";
}

// Touches wait while a knock-out plays (0.95 s): Go and the portrait panel do nothing in the
// middle of it, and work again once the rows have changed places.
TEST_F(VersusScreenTest, touchesWaitWhileAKnockOutPlays) {
    fw::UserDefault::getInstance()->setBoolForKey("AdmobHidden", true);  // Go starts the game directly
    StartGame* versus = openVersus(kClassic, 45000, 5);
    ASSERT_NE(versus, nullptr);
    step(kScoreEffectSec);
    ASSERT_EQ(inspect(versus).tipType(), 3);
    tap(fw::Vec2(320.0f, 480.0f));
    step(0.3f);
    press(inspect(versus).localPortrait());
    EXPECT_FALSE(inspect(versus).photoPanelOpen()) << "no panel in the middle of the knock-out";
    press(inspect(versus).goButton());
    step(0.1f);
    EXPECT_EQ(shownLayer<LocalLists>(), nullptr) << "no game in the middle of the knock-out";
    step(kKnockOutSec);
    ASSERT_EQ(inspect(versus).tipType(), 0) << "45000 does not beat 76000: the climb ends";
    press(inspect(versus).goButton());
    step(0.2f);
    ASSERT_NE(shownLayer<LocalLists>(), nullptr);
    EXPECT_EQ(shownLayer<LocalLists>()->getToScene(), 3);
}
