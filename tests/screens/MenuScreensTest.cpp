// The front screens driven the way a newcomer meets them: the launcher runs headless with a script,
// each run ends with a scene dump the checks read, and every step leaves a screenshot in
// build/test-output/MenuScreensTest-*/ for a person to look at. Runs chain through one settings
// folder, as a player's launches do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "LauncherRun.h"
#include "SceneJson.h"
#include "UserEncrytionUtil.h"
#include "store/UserDefault.h"

namespace {

using screentest::kHd;
using screentest::kSd;
using screentest::readAll;
using screentest::Window;

// By the end of the intro every creature and the ring are in place (it lasts about 4.4 s).
constexpr int kIntroDoneFrame = 300;

class MenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/MenuScreensTest-" + test;
        std::string command = "rm -rf '" + folder + "' && mkdir -p '" + folder + "/shots'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string dataDir(const Window& w) const { return folder + "/data-" + w.name; }

    // Runs the launcher on `w` with `script` (lines without the frame prefix handled by the
    // caller), then reads the scene dump. Exit code and stderr are kept.
    std::unique_ptr<DumpedNode> run(const Window& w, const std::string& name, const std::string& start,
                                    const std::string& script, int frames, bool dump = true) {
        std::string base = folder + "/" + w.name + "-" + name;
        std::ofstream(base + ".script") << script;
        std::string command = std::string("'") + TIDEPOOL_LAUNCHER +
                              "' --headless --seed 7 --lang en --size " + std::to_string(w.width) + "x" +
                              std::to_string(w.height) + " --frames " + std::to_string(frames) +
                              " --data-dir '" + dataDir(w) + "' --script '" + base + ".script'" +
                              (start.empty() ? "" : " --start " + start) +
                              (dump ? " --dump-scene '" + base + ".json'" : "") + " 2>'" + base + ".log'";
        int status = std::system(command.c_str());
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        errors = readAll(base + ".log");
        if (!dump) return nullptr;
        std::string error;
        auto scene = SceneJsonReader::parse(readAll(base + ".json"), error);
        EXPECT_NE(scene, nullptr) << name << ": " << error << "\n" << errors;
        return scene;
    }

    std::string shot(const Window& w, const std::string& name) const {
        return folder + "/shots/" + w.name + "-" + name + ".png";
    }

    // "at F down X Y" / "at F+2 up X Y" at the window pixel of a world design point.
    static std::string tap(const Window& w, int frame, float x, float y) {
        return screentest::tapLines(w, frame, frame + 2, x, y);
    }
    static std::string tap(const Window& w, int frame, const DumpedNode* node) {
        return node ? tap(w, frame, node->x, node->y) : std::string();
    }
    std::string screenshot(const Window& w, int frame, const std::string& name) const {
        return "at " + std::to_string(frame) + " screenshot " + shot(w, name) + "\n";
    }

    void acceptPrivacyPanel(const Window& w) {
        fw::UserDefault::setDataDirectory(dataDir(w));
        UserEncrytionUtil::setIntegerForKey(fw::UserDefault::getInstance(), "policyKey", 1, "");
        fw::UserDefault::setDataDirectory(folder + "/in-process");  // lets go of the launcher's store
    }
    // Reads one stored setting of `w`'s settings folder.
    template <class F>
    auto stored(const Window& w, F read) {
        fw::UserDefault::setDataDirectory(dataDir(w));
        auto value = read(fw::UserDefault::getInstance());
        fw::UserDefault::setDataDirectory(folder + "/in-process");
        return value;
    }

    static const DumpedNode* menuOf(const DumpedNode* scene) {
        auto menus = scene ? scene->byClass("MainMenu") : std::vector<const DumpedNode*>{};
        return menus.empty() ? nullptr : menus.front();
    }
    static const DumpedNode* firstShown(const DumpedNode* root, const std::string& frame) {
        if (!root) return nullptr;
        for (const DumpedNode* n : root->byFrame(frame)) {
            if (n->shown()) return n;
        }
        return nullptr;
    }
    // The menu item whose image shows `frame`.
    static const DumpedNode* itemShowing(const DumpedNode* root, const std::string& frame) {
        const DumpedNode* image = firstShown(root, frame);
        return image && image->parent && image->parent->className == "MenuItemSprite" ? image->parent
                                                                                      : nullptr;
    }
    // The item holding a label with `text`, or null.
    static const DumpedNode* itemWithLabel(const DumpedNode* root, const std::string& text) {
        for (const DumpedNode* n :
             root->findAll([&](const DumpedNode& d) { return d.hasText && d.text == text; })) {
            for (const DumpedNode* up = n->parent; up; up = up->parent) {
                if (up->className == "MenuItemSprite") return up;
            }
        }
        return nullptr;
    }

    std::string folder;
    int exitCode = -1;
    std::string errors;
};

}  // namespace

TEST_F(MenuScreensTest, launchReachesTheMenuWithThePrivacyPanelUntilItIsAccepted) {
    for (const Window& w : {kHd, kSd}) {
        SCOPED_TRACE(w.name);
        // A first launch: splash, then the menu (through the waiting scene where there is one),
        // with the privacy panel over it.
        auto first = run(w, "launch", "",
                         screenshot(w, 60, "1-splash") + screenshot(w, 700, "2-menu-with-privacy"), 720);
        ASSERT_EQ(exitCode, 0) << errors;
        const DumpedNode* menu = menuOf(first.get());
        ASSERT_NE(menu, nullptr) << "the launch did not reach the main menu\n" << errors;
        const DumpedNode* panel = menu->childWithTag(20);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->className, "PolicyPanel");
        ASSERT_NE(firstShown(panel, "policy/PolicyPanel.png"), nullptr);
        // The text shows without its link markers, once plain and once as the link.
        auto labels = panel->byClass("LabelTouchable");
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->text, labels[1]->text);
        EXPECT_EQ(labels[0]->text.find('<'), std::string::npos);
        EXPECT_FALSE(labels[0]->text.empty());
        EXPECT_EQ(panel->byClass("MenuLabelTouched").size(), 1u);

        // A touch on the menu while the panel is up reaches nothing below it: the crab stays shut.
        const DumpedNode* crab = firstShown(menu, "crab1.png");
        ASSERT_NE(crab, nullptr);
        const DumpedNode* ok = itemWithLabel(panel, "OK");
        ASSERT_NE(ok, nullptr);
        auto accepted =
            run(w, "accept", "menu",
                tap(w, kIntroDoneFrame, crab) + screenshot(w, kIntroDoneFrame + 10, "3-touch-under-panel") +
                    tap(w, kIntroDoneFrame + 20, ok) + screenshot(w, kIntroDoneFrame + 40, "4-accepted"),
                kIntroDoneFrame + 45);
        ASSERT_EQ(exitCode, 0) << errors;
        menu = menuOf(accepted.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->childWithTag(20), nullptr);
        EXPECT_EQ(firstShown(menu, "help_bg.png"), nullptr) << "the touch under the panel opened help";
        EXPECT_EQ(
            stored(w,
                   [](fw::UserDefault* s) { return UserEncrytionUtil::getStringForKey(s, "policyKey", ""); }),
            "1");

        // Never again.
        auto again = run(w, "relaunch", "", screenshot(w, 700, "5-relaunch"), 720);
        ASSERT_EQ(exitCode, 0) << errors;
        menu = menuOf(again.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->childWithTag(20), nullptr);
    }
}

TEST_F(MenuScreensTest, helpPagesTurnForwardToFiveAndBackToOne) {
    for (const Window& w : {kHd, kSd}) {
        SCOPED_TRACE(w.name);
        acceptPrivacyPanel(w);
        auto idle = run(w, "idle", "menu", screenshot(w, kIntroDoneFrame, "0-menu"), kIntroDoneFrame + 2);
        const DumpedNode* crab = firstShown(menuOf(idle.get()), "crab1.png");
        ASSERT_NE(crab, nullptr) << errors;
        std::string openHelp = tap(w, kIntroDoneFrame, crab);

        auto opened = run(w, "open", "menu", openHelp, kIntroDoneFrame + 10);
        const DumpedNode* menu = menuOf(opened.get());
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(firstShown(menu, "help_bg.png"), nullptr) << "the crab did not open help";
        EXPECT_NE(firstShown(menu, "help_1.png"), nullptr);
        // The ring and the sound button hide behind the panel; on page 1 there is no way back.
        EXPECT_EQ(firstShown(menu, "btn_click.png"), nullptr);
        EXPECT_EQ(firstShown(menu, "sound2.png"), nullptr);
        EXPECT_EQ(itemShowing(menu, "btn_back.png"), nullptr);
        const DumpedNode* next = itemShowing(menu, "btn_next.png");
        ASSERT_NE(next, nullptr);
        auto backImages = menu->byFrame("btn_back.png");
        ASSERT_FALSE(backImages.empty());
        const DumpedNode* back = backImages.front()->parent;

        // Next four times, then back four times; a screenshot of every page both ways.
        std::string script = openHelp + screenshot(w, kIntroDoneFrame + 8, "page1");
        int frame = kIntroDoneFrame + 10;
        for (int page = 2; page <= 5; ++page, frame += 10) {
            script += tap(w, frame, next) + screenshot(w, frame + 5, "page" + std::to_string(page));
        }
        auto forward = run(w, "forward", "menu", script, frame);
        menu = menuOf(forward.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(firstShown(menu, "help_5.png"), nullptr);
        EXPECT_EQ(itemShowing(menu, "btn_next.png"), nullptr) << "page 5 still offers a next page";
        EXPECT_NE(itemShowing(menu, "btn_back.png"), nullptr);
        for (int page = 4; page >= 1; --page, frame += 10) {
            script += tap(w, frame, back) + screenshot(w, frame + 5, "back-to-page" + std::to_string(page));
        }
        // One more press where the back button was: hidden, it must not turn the page.
        script += tap(w, frame, back);
        frame += 10;
        auto backward = run(w, "backward", "menu", script, frame);
        menu = menuOf(backward.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(firstShown(menu, "help_1.png"), nullptr);
        EXPECT_EQ(menu->byFrame("help_5.png").size(), 0u) << "old pages are removed";
        EXPECT_EQ(itemShowing(menu, "btn_back.png"), nullptr);
        EXPECT_NE(itemShowing(menu, "btn_next.png"), nullptr);

        // Closing help brings the ring back and never asks for a review.
        const DumpedNode* close = itemShowing(menu, "btn_shut.png");
        ASSERT_NE(close, nullptr);
        auto closed = run(w, "closed", "menu",
                          script + tap(w, frame, close) + screenshot(w, frame + 30, "closed"), frame + 32);
        menu = menuOf(closed.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(firstShown(menu, "help_bg.png"), nullptr);
        EXPECT_EQ(firstShown(menu, "help_frame.png"), nullptr);
        EXPECT_NE(firstShown(menu, "btn_click.png"), nullptr);
    }
}

TEST_F(MenuScreensTest, theCrabAndTheOctopusWearTheirNamesUntilWhatTheyOpenHasBeenOpenedOnce) {
    // The words on the name plates over the menu's creatures, "" when there is none.
    auto tagText = [](const DumpedNode* menu, const char* word) -> std::string {
        for (const DumpedNode* plate : menu->byFrame("menu_tag.png")) {
            for (const DumpedNode* label : plate->findAll([](const DumpedNode& n) { return n.hasText; })) {
                if (plate->shown() && label->text == word) return label->text;
            }
        }
        return "";
    };
    for (const Window& w : {kHd, kSd}) {
        SCOPED_TRACE(w.name);
        acceptPrivacyPanel(w);
        auto first = run(w, "first", "menu", screenshot(w, kIntroDoneFrame, "tags"), kIntroDoneFrame + 2);
        const DumpedNode* menu = menuOf(first.get());
        ASSERT_NE(menu, nullptr) << errors;
        EXPECT_EQ(tagText(menu, "Help"), "Help");
        EXPECT_EQ(tagText(menu, "Credits"), "Credits");

        // Help opened once: its plate goes at once and for good; the credits keep theirs.
        const DumpedNode* crab = firstShown(menu, "crab1.png");
        ASSERT_NE(crab, nullptr);
        auto opened = run(w, "help", "menu", tap(w, kIntroDoneFrame, crab), kIntroDoneFrame + 10);
        menu = menuOf(opened.get());
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(firstShown(menu, "help_bg.png"), nullptr) << "the crab did not open help";
        EXPECT_EQ(tagText(menu, "Help"), "");
        auto again = run(w, "again", "menu", "", kIntroDoneFrame + 2);
        menu = menuOf(again.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(tagText(menu, "Help"), "");
        EXPECT_EQ(tagText(menu, "Credits"), "Credits");
    }
}

TEST_F(MenuScreensTest, closingTheCreditsAsksForAReviewWhoseYesPaysOnce) {
    for (const Window& w : {kHd, kSd}) {
        SCOPED_TRACE(w.name);
        acceptPrivacyPanel(w);
        auto idle = run(w, "idle", "menu", "", kIntroDoneFrame + 2);
        const DumpedNode* octopus = firstShown(menuOf(idle.get()), "octupos9.png");
        ASSERT_NE(octopus, nullptr) << errors;
        std::string openCredits = tap(w, kIntroDoneFrame, octopus);
        auto opened = run(w, "credits", "menu", openCredits + screenshot(w, kIntroDoneFrame + 8, "credits"),
                          kIntroDoneFrame + 10);
        const DumpedNode* menu = menuOf(opened.get());
        ASSERT_NE(menu, nullptr);
        const DumpedNode* credits = firstShown(menu, "credit.png");
        ASSERT_NE(credits, nullptr) << "the octopus did not open the credits";
        // The title, the game's name and five captions; the version, the rights line and five
        // names. The settings file names no contact, so there is no contact line and no address.
        EXPECT_EQ(credits->byClass("LabelTTF").size(), 7u);
        EXPECT_EQ(credits->byClass("LabelBMFont").size(), 7u);
        for (const DumpedNode* label : credits->findAll([](const DumpedNode& n) { return n.hasText; })) {
            EXPECT_EQ(label->text.find('@'), std::string::npos) << label->text;
        }
        const DumpedNode* close = itemShowing(credits, "btn_shut.png");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->tag, 5);

        // At the start of a run the first closing always asks.
        std::string closeCredits = openCredits + tap(w, kIntroDoneFrame + 10, close);
        auto asked =
            run(w, "asked", "menu", closeCredits + screenshot(w, kIntroDoneFrame + 20, "review-prompt"),
                kIntroDoneFrame + 22);
        menu = menuOf(asked.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(firstShown(menu, "credit.png"), nullptr);
        const DumpedNode* prompt = firstShown(menu, "help_frame.png");
        ASSERT_NE(prompt, nullptr) << "closing the credits did not ask for a review";
        // The reward line is joined to the question until the reward has been paid.
        auto texts = prompt->findAll(
            [](const DumpedNode& n) { return n.hasText && n.text.find('\n') != std::string::npos; });
        ASSERT_FALSE(texts.empty());
        std::string question = texts.front()->text;
        const DumpedNode* yes = itemWithLabel(prompt, "Yes");
        ASSERT_NE(yes, nullptr);
        ASSERT_NE(itemWithLabel(prompt, "No"), nullptr);

        stored(w, [](fw::UserDefault* s) {
            s->setIntegerForKey("coins", 250);
            return 0;
        });
        std::string paid = closeCredits + tap(w, kIntroDoneFrame + 20, yes) +
                           screenshot(w, kIntroDoneFrame + 30, "after-yes");
        auto answered = run(w, "yes", "menu", paid, kIntroDoneFrame + 32);
        menu = menuOf(answered.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(firstShown(menu, "help_frame.png"), nullptr);
        EXPECT_NE(firstShown(menu, "btn_click.png"), nullptr) << "the ring did not come back";
        EXPECT_TRUE(stored(w, [](fw::UserDefault* s) { return s->getBoolForKey("ReviewAddedCoin", false); }));
        int64_t coinsAfter = stored(w, [](fw::UserDefault* s) { return s->getIntegerForKey("coins", -1); });
        EXPECT_EQ(coinsAfter, 250 + 1000);

        // Next run (the prompt's rate starts afresh): asked again, without the reward line, and
        // yes pays nothing more.
        auto second = run(w, "asked-again", "menu", paid, kIntroDoneFrame + 18);
        prompt = firstShown(menuOf(second.get()), "help_frame.png");
        ASSERT_NE(prompt, nullptr);
        auto shorter = prompt->findAll([&](const DumpedNode& n) {
            return n.hasText && !n.text.empty() && n.className == "LabelBMFont" &&
                   question.rfind(n.text, 0) == 0 && n.text != question;
        });
        EXPECT_FALSE(shorter.empty()) << "the paid reward is still offered";
        run(w, "yes-again", "menu", paid, kIntroDoneFrame + 32);
        EXPECT_EQ(stored(w, [](fw::UserDefault* s) { return s->getIntegerForKey("coins", -1); }), coinsAfter);
    }
}

TEST_F(MenuScreensTest, backOpensTheQuitDialogOnceAndItsYesEndsTheRunWithSettingsKept) {
    for (const Window& w : {kHd, kSd}) {
        SCOPED_TRACE(w.name);
        acceptPrivacyPanel(w);
        // Back twice before the menu reacts (within one frame): one dialog.
        std::string back = "at " + std::to_string(kIntroDoneFrame) + " back\nat " +
                           std::to_string(kIntroDoneFrame) + " back\n";
        auto asked = run(w, "quit-dialog", "menu", back + screenshot(w, kIntroDoneFrame + 10, "quit-dialog"),
                         kIntroDoneFrame + 12);
        ASSERT_EQ(exitCode, 0) << errors;
        const DumpedNode* menu = menuOf(asked.get());
        ASSERT_NE(menu, nullptr);
        auto dialogs = menu->byFrame("help_frame.png");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_TRUE(dialogs.front()->shown());
        const DumpedNode* yes = itemWithLabel(dialogs.front(), "Yes");
        const DumpedNode* no = itemWithLabel(dialogs.front(), "No");
        ASSERT_NE(yes, nullptr);
        ASSERT_NE(no, nullptr);

        // Back again closes it; so does its no.
        for (const std::string& answer :
             {"at " + std::to_string(kIntroDoneFrame + 20) + " back\n", tap(w, kIntroDoneFrame + 20, no)}) {
            auto closed = run(w, "dialog-closed", "menu", back + answer, kIntroDoneFrame + 30);
            ASSERT_NE(menuOf(closed.get()), nullptr);
            EXPECT_TRUE(menuOf(closed.get())->byFrame("help_frame.png").empty()) << answer;
        }

        // Yes ends the run at once, cleanly, and the settings are still there afterwards.
        run(w, "quit", "menu",
            back + tap(w, kIntroDoneFrame + 20, yes) + screenshot(w, kIntroDoneFrame + 200, "never"),
            kIntroDoneFrame + 300, false);
        EXPECT_EQ(exitCode, 0) << errors;
        EXPECT_FALSE(std::ifstream(shot(w, "never")).good()) << "the run went on after yes";
        EXPECT_EQ(
            stored(w,
                   [](fw::UserDefault* s) { return UserEncrytionUtil::getStringForKey(s, "policyKey", ""); }),
            "1");
    }
}

TEST_F(MenuScreensTest, aModeButtonOpensTheWaitingSceneUnlessTheFingerSlidesOff) {
    const Window& w = kHd;
    acceptPrivacyPanel(w);
    auto idle = run(w, "idle", "menu", "", kIntroDoneFrame + 2);
    const DumpedNode* classic = firstShown(menuOf(idle.get()), "btn_classic.png");
    ASSERT_NE(classic, nullptr) << errors;

    // Down on the button, then away from it before lifting: nothing starts, the button shows its
    // normal picture again.
    float scale = std::max(w.width / w.designW, w.height / w.designH);
    int px = int(std::lround(classic->x * scale + (w.width - w.designW * scale) / 2.0f));
    int py = int(std::lround(w.height - classic->y * scale));
    std::string slide = "at 300 down " + std::to_string(px) + " " + std::to_string(py) + "\nat 302 move " +
                        std::to_string(px + 120) + " " + std::to_string(py) + "\nat 304 up " +
                        std::to_string(px + 120) + " " + std::to_string(py) + "\n";
    auto slid = run(w, "slide-off", "menu", slide + screenshot(w, 330, "slid-off"), 340);
    const DumpedNode* menu = menuOf(slid.get());
    ASSERT_NE(menu, nullptr) << "sliding off the button started the mode";
    EXPECT_EQ(menu->byFrame("btn_classic_press.png").size(), 0u);
    EXPECT_EQ(menu->byFrame("btn_classic.png").size(), 1u);

    // A tap: the menu fades to the waiting scene (which goes on to the versus screen).
    auto chosen = run(w, "chosen", "menu", tap(w, 300, classic) + screenshot(w, 330, "mode-chosen"), 400);
    ASSERT_EQ(exitCode, 0) << errors;
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(menuOf(chosen.get()), nullptr);
    EXPECT_FALSE(chosen->byClass("LocalLists").empty()) << "the waiting scene did not open";
}
