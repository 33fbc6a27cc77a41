// The main menu driven headless: touches at design points, fixed steps, and the menu's own
// handlers for what a touch would reach through its panels.
#include <algorithm>
#include <string>
#include <vector>

#include "LocalLists.h"
#include "MainMenu.h"
#include "PolicyPanel.h"
#include "QRNLocalizedString.h"
#include "SceneTestSupport.h"
#include "../engine/TempFolder.h"
#include "SoundManager.h"
#include "UserEncrytionUtil.h"
#include "audio/AudioBackend.h"
#include "audio/AudioEngine.h"
#include "core/TransitionFade.h"
#include "input/KeypadDispatcher.h"
#include "platform/FileUtils.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"
#include "sprites/Sprite.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

// The intro has placed everything after about 4.4 s.
constexpr float kIntroSec = 5.0f;

// SetUp only launches the game, so each test builds its menu through open(). The menu pointer
// refers to a child of the running scene and is good only until the director ends; a test that
// ends it calls open() again before using menu.
class MainMenuTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        scenetest::SceneTest::SetUp();
        // Recorded calls are what effectsPlayed() counts.
        audio = fw::AudioEngine::getInstance()->useSilentBackend();
        // The rate is a global that outlives a test, and the tests here leave it at 25 or -1, so
        // it is set back each time.
        showReviewRate = 100;  // a fresh run
        if (SoundManager::sharedInstance()->getMusicPlay() == false)
            SoundManager::sharedInstance()->musicOn();
    }

    // Runs the menu scene past its intro. The policy key is written before the scene is built,
    // which keeps the privacy panel away. With false nothing is written, so the menu sees whatever
    // the settings store already holds.
    MainMenu* open(bool policyAccepted = true) {
        if (policyAccepted)
            UserEncrytionUtil::setIntegerForKey(fw::UserDefault::getInstance(), "policyKey", 1, "");
        fw::Scene* scene = MainMenu::scene(false);
        // The menu has to be the scene's first child for this cast to find it.
        menu = dynamic_cast<MainMenu*>(scene->getChildren().front());
        EXPECT_NE(menu, nullptr);
        run(scene);
        step(kIntroSec);
        return menu;
    }
    // A node's position is in its parent's space, so the parent does the conversion and must
    // exist. For a button on the turning ring the point holds only until the next step.
    static fw::Vec2 worldOf(fw::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // Goes through the menu's close handler, the path that may raise the review prompt. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void closeCredits() {
        menu->openCredit();
        ASSERT_NE(menu->getOpenPanel(), nullptr);
        menu->btnPress(menu->getPanelCloseButton());
    }
    // Counts over the whole record since SetUp, so callers compare a count taken before an action
    // with one taken after.
    int effectsPlayed() const {
        int n = 0;
        for (const fw::AudioCall& call : audio->calls()) n += call.what == "playEffect";
        return n;
    }

    MainMenu* menu = nullptr;
    fw::SilentAudioBackend* audio = nullptr;
};

}  // namespace

// Follows showReviewRate through its states: 100 asks for certain, 25 after a no, -1 after a yes.
TEST_F(MainMenuTest, reviewPromptFollowsTheAnswersAndPaysItsRewardOnce) {
    open();
    // The first closing of the credits always asks.
    closeCredits();
    ASSERT_NE(menu->getReviewLayer(), nullptr);
    // The mode ring is hidden while the prompt is up and must return once it is answered.
    EXPECT_FALSE(menu->getModesContainer()->isVisible());
    menu->noDown(nullptr);
    EXPECT_EQ(menu->getReviewLayer(), nullptr);
    EXPECT_TRUE(menu->getModesContainer()->isVisible());
    EXPECT_EQ(showReviewRate, 25);

    // After no, about one closing in four asks.
    int asked = 0;
    // At 25 percent, 400 closings should ask about 100 times. The bounds of 60 and 140 lie more
    // than four standard deviations (about 8.7 each) from that, so chance hardly ever breaks them.
    const int closings = 400;
    for (int i = 0; i < closings; ++i) {
        closeCredits();
        if (menu->getReviewLayer()) {
            ++asked;
            // Answered at once, so that a prompt still up is not counted again in the next round.
            menu->noDown(nullptr);
        }
    }
    EXPECT_GT(asked, 60);
    EXPECT_LT(asked, 140);

    // Yes pays once, then the prompt never comes back in this run.
    showReviewRate = 100;
    closeCredits();
    ASSERT_NE(menu->getReviewLayer(), nullptr);
    // Taken before the yes, so both later checks measure against the same sum.
    int coins = score->getCoin();
    menu->yesDown(nullptr);
    EXPECT_EQ(score->getCoin(), coins + 1000);
    // The payment is marked in the settings store, not just in memory, which is what lets a later
    // run know of it.
    EXPECT_TRUE(fw::UserDefault::getInstance()->getBoolForKey("ReviewAddedCoin", false));
    EXPECT_EQ(showReviewRate, -1);
    // Were the rate still 25, fifty closings without a prompt would have a chance below one in a
    // million, so this loop tells -1 from a low rate.
    for (int i = 0; i < 50; ++i) {
        closeCredits();
        ASSERT_EQ(menu->getReviewLayer(), nullptr);
    }
    // A later run asks again but has nothing more to pay.
    showReviewRate = 100;
    closeCredits();
    ASSERT_NE(menu->getReviewLayer(), nullptr);
    // The rate is back at 100 but the stored mark remains, so the sum must stay at coins + 1000
    // and not reach coins + 2000.
    menu->yesDown(nullptr);
    EXPECT_EQ(score->getCoin(), coins + 1000);
}

// Each case writes its own settings file, opens the credits and reads the labels off the panel.
// The menu is opened once, before the loop, so the cases can differ only if openCredit looks the
// contact up anew each time.
TEST_F(MainMenuTest, theCreditsShowAContactOnlyWhenTheSettingsFileNamesOne) {
    open();
    const std::string caption = QRNLocalizedString::getStringByKey("CREDITS_CONTACT");
    // Looks at the panel open at the time of the call, so it must run between openCredit and the
    // closing. Both label classes are collected, since a text may be drawn with either; only
    // direct children are searched.
    auto texts = [this]() {
        std::vector<std::string> out;
        for (fw::Node* child : menu->getOpenPanel()->getChildren()) {
            if (auto* ttf = dynamic_cast<fw::LabelTTF*>(child)) out.push_back(ttf->getString());
            if (auto* bm = dynamic_cast<fw::LabelBMFont*>(child)) out.push_back(bm->getString());
        }
        return out;
    };
    auto has = [](const std::vector<std::string>& all, const std::string& text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    struct Case {
        const char* name;
        std::string entry;  // what the settings file holds for the contact
        std::string shown;  // the address the credits show, "" for no contact line
    } cases[] = {
        {"an address", "<key>ContactAddress</key><string>reef@players.test</string>", "reef@players.test"},
        {"an empty address", "<key>ContactAddress</key><string></string>", ""},
        {"no entry", "", ""},
        {"not a text", "<key>ContactAddress</key><integer>7</integer>", ""},
    };
    // Kept so that each case can take its folder out again; otherwise one case's file could still
    // be found in the next.
    const std::vector<std::string> searchPaths = fw::FileUtils::getInstance()->getSearchPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("config/tidepool.plist", head + c.entry + "\n</dict>\n</plist>\n");
        fw::FileUtils::getInstance()->addSearchPath(folder.path(), true);
        menu->openCredit();
        ASSERT_NE(menu->getOpenPanel(), nullptr);
        std::vector<std::string> all = texts();
        // The caption and the address stand or fall together: a caption with nothing after it
        // would be as wrong as a missing line.
        EXPECT_EQ(has(all, caption), !c.shown.empty());
        if (!c.shown.empty()) {
            EXPECT_TRUE(has(all, c.shown));
        }
        for (const std::string& text : all) {
            // Any text with an @ must be the expected address. In the three cases without one, no
            // label may hold an @, which also catches a built-in address shown in its place.
            EXPECT_EQ(text.find('@') != std::string::npos, !c.shown.empty() && text == c.shown) << text;
        }
        // With -1, closing the credits raises no review prompt that would stay up into the next
        // case.
        showReviewRate = -1;
        menu->btnPress(menu->getPanelCloseButton());
        fw::FileUtils::getInstance()->setSearchPaths(searchPaths);
    }
}

// SetUp left the rate at 100, where closing the credits is sure to ask, so a single round of help
// taking the same path would fail here.
TEST_F(MainMenuTest, closingHelpNeverAsksForAReview) {
    open();
    for (int i = 0; i < 30; ++i) {
        menu->openHelp();
        menu->btnPress(menu->getPanelCloseButton());
        ASSERT_EQ(menu->getReviewLayer(), nullptr);
        ASSERT_EQ(menu->getOpenPanel(), nullptr);
    }
    EXPECT_TRUE(menu->getSoundButton()->isVisible());
}

TEST_F(MainMenuTest, helpReopensOnPageOneAndHiddenArrowsTakeNoTouch) {
    open();
    menu->openHelp();
    // On page one the hidden arrow is the back arrow, as there is no page before it.
    fw::MenuItem* back = menu->getHiddenArrow();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isVisible());
    // A touch on the hidden back button turns nothing.
    tap(worldOf(back));
    step(scenetest::kFrameSec);
    EXPECT_EQ(menu->getHelpPage(), 1);
    // The next arrow is the last item of the panel's menu; two turns lead from page 1 to page 3.
    menu->btnNext(menu->getPanelMenu()->getChildren().back());
    menu->btnNext(menu->getPanelMenu()->getChildren().back());
    EXPECT_EQ(menu->getHelpPage(), 3);
    menu->btnPress(menu->getPanelCloseButton());
    // Reopened after closing on page 3, so a page number kept from the last visit would show.
    menu->openHelp();
    EXPECT_EQ(menu->getHelpPage(), 1);
    // The picture is checked beside the number, since one could be reset without the other.
    EXPECT_EQ(menu->getHelpPageImage()->getDisplayFrameName(), "help_1.png");
}

TEST_F(MainMenuTest, helpArrowsTurnThroughTheFivePagesAndEachHidesAtItsEnd) {
    open();
    menu->openHelp();
    // The order of the items matters: the casts below pick the arrows by index.
    const std::vector<fw::Node*>& items = menu->getPanelMenu()->getChildren();  // close, back, next
    ASSERT_EQ(items.size(), 3u);
    auto* back = dynamic_cast<fw::MenuItem*>(items[1]);
    auto* next = dynamic_cast<fw::MenuItem*>(items[2]);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(next, nullptr);
    struct Case {
        bool forward;
        int page;
        bool backShown, nextShown;
    };
    // One walk, each row starting where the last one ended: four turns to page 5, a fifth that
    // stays there, four back to page 1, one more that stays, then forward again. The handlers are
    // called directly, so the extra presses reach them although the arrow is hidden, and they must
    // hold the range 1 to 5 themselves.
    const Case cases[] = {
        {true, 2, true, true},   {true, 3, true, true},   {true, 4, true, true},  {true, 5, true, false},
        {true, 5, true, false},  {false, 4, true, true},  {false, 3, true, true}, {false, 2, true, true},
        {false, 1, false, true}, {false, 1, false, true}, {true, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.forward ? "next to " : "back to ") + std::to_string(c.page));
        if (c.forward) {
            menu->btnNext(next);
        } else {
            menu->btnPrev(back);
        }
        EXPECT_EQ(menu->getHelpPage(), c.page);
        EXPECT_EQ(menu->getHelpPageImage()->getDisplayFrameName(), "help_" + std::to_string(c.page) + ".png");
        EXPECT_EQ(back->isVisible(), c.backShown);
        // Visibility and enabling are separate states and have to change together, so that an
        // arrow out of sight takes no touch.
        EXPECT_EQ(back->isEnabled(), c.backShown);
        EXPECT_EQ(next->isVisible(), c.nextShown);
        EXPECT_EQ(next->isEnabled(), c.nextShown);
    }
}

TEST_F(MainMenuTest, aPressCancelledByLeavingTheItemDoesNotAct) {
    open();
    struct Case {
        const char* name;
        // Each offset counts from the press point, not from the move before, so {0, 0} is back on
        // the crab.
        std::vector<fw::Vec2> moves;  // offsets from the crab, after the press
        bool opensHelp;
    };
    const Case cases[] = {
        {"a tap opens help", {}, true},
        {"a small wobble on the crab still opens it", {{3, 2}}, true},
        {"leaving and coming back does not", {{0, 400}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::Vec2 crab = worldOf(menu->getCrab());
        touch(fw::TouchPhase::Began, crab);
        for (const fw::Vec2& offset : c.moves) touch(fw::TouchPhase::Moved, crab + offset);
        // The release comes at the last move, or at the press point when there was none. In the
        // third case that is on the crab again, so the place of release alone cannot decide;
        // leaving the item must have cancelled the press for good.
        touch(fw::TouchPhase::Ended, crab + (c.moves.empty() ? fw::Vec2() : c.moves.back()));
        EXPECT_EQ(menu->getOpenPanel() != nullptr, c.opensHelp);
        // The resting picture must return after a cancelled press as well as after a tap.
        EXPECT_EQ(menu->getCrab()->getDisplayFrameName(), "crab1.png");
        // Help left open by one case would make the next one's check meaningless.
        if (menu->getOpenPanel()) menu->btnPress(menu->getPanelCloseButton());
    }
}

// Two real taps on the same button, off and on again; the number of effects must grow only with
// the second.
TEST_F(MainMenuTest, soundButtonSwitchesTheMusicAndClicksOnlyWhenSwitchingOn) {
    open();
    SoundManager* sound = SoundManager::sharedInstance();
    ASSERT_TRUE(sound->getMusicPlay());
    int before = effectsPlayed();
    tap(worldOf(menu->getSoundButton()));
    EXPECT_FALSE(sound->getMusicPlay());
    EXPECT_EQ(menu->getSoundButton()->getDisplayFrameName(), "sound_off.png");
    EXPECT_EQ(effectsPlayed(), before);
    tap(worldOf(menu->getSoundButton()));
    EXPECT_TRUE(sound->getMusicPlay());
    EXPECT_EQ(menu->getSoundButton()->getDisplayFrameName(), "sound2.png");
    EXPECT_EQ(effectsPlayed(), before + 1);
}

TEST_F(MainMenuTest, eachModeButtonStartsItsModeThroughTheWaitingScene) {
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        open();
        // Starts from a mode other than the one tapped: 4 for mode 0, else 0. Without this, mode 0
        // could pass on a value that was already there.
        score->setModeType(mode == 0 ? 4 : 0);
        fw::Sprite* button = menu->getModeButton(mode);
        ASSERT_NE(button, nullptr);
        // The point is worked out and tapped with no step between, because the ring moves its
        // buttons.
        tap(worldOf(button));
        EXPECT_EQ(score->getModeType(), mode);
        EXPECT_EQ(Players::sharedPlayers()->getNewHighscore(), -1);
        // No frame has run since the tap, so the fade is still waiting as the director's next
        // scene.
        auto* fade = dynamic_cast<fw::TransitionFade*>(fw::Director::getInstance().getNextScene());
        ASSERT_NE(fade, nullptr);
        auto* lists = dynamic_cast<LocalLists*>(fade->getIncomingScene()->getChildByTag(1));
        ASSERT_NE(lists, nullptr);
        EXPECT_EQ(lists->getToScene(), 2);
        // Touches and keys are off from the tap on, so a second tap or Back cannot act while the
        // change of scene is pending.
        EXPECT_FALSE(menu->isTouchEnabled());
        EXPECT_FALSE(menu->isKeypadEnabled());
        // The director lets go of its scenes before the pool is cleared, the same order as in
        // TearDown, so the next round opens a new menu.
        fw::Director::getInstance().end();
        fw::AutoreleasePool::getInstance().clear();
    }
}

TEST_F(MainMenuTest, slidingOffAModeButtonCancelsItAndTheRingTurnsOn) {
    open();
    fw::Sprite* ring = menu->getModesContainer();
    fw::Sprite* button = menu->getModeButton(2);
    fw::Vec2 at = worldOf(button);
    touch(fw::TouchPhase::Began, at);
    EXPECT_EQ(button->getDisplayFrameName(), "btn_classic_press.png");
    // Read after the press, as the ring has been turning up to then.
    float held = ring->getRotation();
    step(0.5f);
    EXPECT_FLOAT_EQ(ring->getRotation(), held) << "the ring turns under a pressed button";
    // Farther than 5/12 of the button's width (in the ring's points) from its centre.
    touch(fw::TouchPhase::Moved, at + fw::Vec2(button->getContentSize().width * ring->getScale(), 0));
    EXPECT_EQ(button->getDisplayFrameName(), "btn_classic.png");
    touch(fw::TouchPhase::Ended, at + fw::Vec2(button->getContentSize().width * ring->getScale(), 0));
    step(0.5f);
    EXPECT_NE(ring->getRotation(), held);
    // The release after sliding off must not have started a mode.
    EXPECT_EQ(fw::Director::getInstance().getNextScene(), nullptr);
}

TEST_F(MainMenuTest, backClosesWhatIsOpenOrAsksToQuitOnce) {
    open();
    fw::KeypadDispatcher* keys = fw::KeypadDispatcher::getInstance();
    // Twice within the reaction's delay: one dialog.
    keys->dispatchBack();
    keys->dispatchBack();
    // Six frames, enough for the delayed reaction to Back to have run.
    step(0.1f);
    ASSERT_NE(menu->getQuitLayer(), nullptr);
    EXPECT_FALSE(menu->isTouchEnabled());
    // With the dialog up, Back closes it and gives the menu its touches again.
    keys->dispatchBack();
    step(0.1f);
    EXPECT_EQ(menu->getQuitLayer(), nullptr);
    EXPECT_TRUE(menu->isTouchEnabled());

    menu->openHelp();
    keys->dispatchBack();
    step(0.1f);
    EXPECT_EQ(menu->getOpenPanel(), nullptr);
    EXPECT_EQ(menu->getQuitLayer(), nullptr);

    closeCredits();  // the review prompt: Back answers no
    ASSERT_NE(menu->getReviewLayer(), nullptr);
    keys->dispatchBack();
    step(0.1f);
    EXPECT_EQ(menu->getReviewLayer(), nullptr);
    // The same rate that noDown leaves, so Back counts as an answer and not merely as a closing.
    EXPECT_EQ(showReviewRate, 25);
    EXPECT_EQ(menu->getQuitLayer(), nullptr);
}

TEST_F(MainMenuTest, privacyPanelShowsUntilAcceptedAndHoldsBackAndTouches) {
    open(false);
    auto* panel = dynamic_cast<PolicyPanel*>(menu->getChildByTag(MainMenu::kPolicyPanelTag));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isShown());
    fw::KeypadDispatcher::getInstance()->dispatchBack();
    step(0.1f);
    EXPECT_EQ(menu->getQuitLayer(), nullptr);
    // The crab opens help when tapped, so no open panel means that the privacy panel kept the
    // touch.
    tap(worldOf(menu->getCrab()));
    EXPECT_EQ(menu->getOpenPanel(), nullptr) << "a touch went through the panel";

    fw::Node* ok = panel->getOkMenu()->getChildren().front();
    tap(worldOf(ok));
    step(scenetest::kFrameSec);
    EXPECT_EQ(menu->getChildByTag(MainMenu::kPolicyPanelTag), nullptr);
    EXPECT_EQ(fw::UserDefault::getInstance()->getStringForKey("policyKey", ""), "1");
    // The same tap as before now gets through, which shows that the panel was what held it back.
    tap(worldOf(menu->getCrab()));
    EXPECT_NE(menu->getOpenPanel(), nullptr);

    // Acts out a restart with the settings store kept. The next open(false) writes no key, so only
    // the answer stored by the OK button can keep the panel away.
    fw::Director::getInstance().end();
    fw::AutoreleasePool::getInstance().clear();
    open(false);
    EXPECT_EQ(menu->getChildByTag(MainMenu::kPolicyPanelTag), nullptr);
}

// Every help page in every language: no text runs under one of the page's pictures (a picture drawn
// over a line hides it, as the time bonus's plate once hid the last line of the clock's text).
TEST_F(MainMenuTest, helpTextsStayClearOfTheirPagesPicturesInEveryLanguage) {
    for (const char* language : {"en", "de", "pt"}) {
        // Both calls come before open(), so that the labels are built from the new language's
        // table and not from a cached one.
        fw::setLanguageOverride(language);
        QRNLocalizedString::purgeCachedTables();
        open();
        menu->openHelp();
        fw::MenuItem* next = dynamic_cast<fw::MenuItem*>(menu->getPanelMenu()->getChildren().back());
        ASSERT_NE(next, nullptr);
        for (int page = 1; page <= 5; ++page) {
            SCOPED_TRACE(std::string(language) + ", page " + std::to_string(page));
            // Bitmap-font labels count as texts and every other child of the page as a picture.
            // They share one parent, so their boxes can be compared without conversion.
            std::vector<fw::Node*> texts, pictures;
            for (fw::Node* child : menu->getHelpPageImage()->getChildren()) {
                (dynamic_cast<fw::LabelBMFont*>(child) ? texts : pictures).push_back(child);
            }
            // Without this a page with no labels would pass with nothing compared.
            EXPECT_FALSE(texts.empty());
            for (fw::Node* text : texts) {
                fw::Rect t = text->getBoundingBox();
                for (fw::Node* picture : pictures) {
                    fw::Rect p = picture->getBoundingBox();
                    EXPECT_FALSE(t.intersects(p))
                        << "text " << t.getMinY() << "-" << t.getMaxY() << ", picture "
                        << dynamic_cast<fw::Sprite*>(picture)->getDisplayFrameName() << " " << p.getMinY()
                        << "-" << p.getMaxY();
                }
            }
            // Four turns serve five pages.
            if (page < 5) menu->btnNext(next);
        }
        menu->btnPress(menu->getPanelCloseButton());
    }
    // The override and the tables outlast the test, so both are put back for the tests that
    // follow.
    fw::setLanguageOverride("");
    QRNLocalizedString::purgeCachedTables();
}
