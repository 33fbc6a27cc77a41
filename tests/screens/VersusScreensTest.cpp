// The versus screen driven the way a player meets it: the launcher runs headless with a script,
// each run ends with a scene dump the checks read, and screenshots land in
// build/test-output/VersusScreensTest-*/ for a person to look at. Runs chain through one settings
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

// Frames the menu's intro takes, and from a mode's tap to the versus screen being in (the menu's
// fade, the waiting scene's three seconds, the versus fade).
constexpr int kIntroDoneFrame = 300;
constexpr int kTapToVersusFrames = 330;

// Each run() is a separate launcher process. Runs for the same window share one data folder, so
// what one run stores the next one reads. A test first dumps a scene to learn where a button
// stands, then starts over with a script that taps there; the fixed seed and the frame counts keep
// the replays in step.
class VersusScreensTest : public ::testing::Test {
protected:
    // The folder is emptied once per test, not per run, so settings from an earlier execution
    // can't leak in while the runs inside one test still build on each other. The shots folder is
    // made here because the screenshot lines write into it.
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/VersusScreensTest-" + test;
        std::string command = "rm -rf '" + folder + "' && mkdir -p '" + folder + "/shots'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // One folder per window size, so a name saved in the HD pass is not there when the SD pass
    // expects the default one.
    std::string dataDir(const Window& w) const { return folder + "/data-" + w.name; }

    // Overwrites exitCode and errors, so check them before the next run. A dump that can't be
    // parsed records a failure but still returns null, which tap() and the lookup helpers accept.
    // `start` goes into the command unquoted, so "versus --mode 2" passes a screen and a further
    // option.
    std::unique_ptr<DumpedNode> run(const Window& w, const std::string& name, const std::string& start,
                                    const std::string& script, int frames) {
        std::string base = folder + "/" + w.name + "-" + name;
        std::ofstream(base + ".script") << script;
        std::string command = std::string("'") + TIDEPOOL_LAUNCHER + "' --headless --seed 7 --lang en --size " +
                              std::to_string(w.width) + "x" + std::to_string(w.height) + " --frames " +
                              std::to_string(frames) + " --data-dir '" + dataDir(w) + "' --script '" + base +
                              ".script' --start " + start + " --dump-scene '" + base + ".json' 2>'" + base + ".log'";
        int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code. An abnormal end becomes -1, which
        // no check for 0 can take for success.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        errors = readAll(base + ".log");
        std::string error;
        auto scene = SceneJsonReader::parse(readAll(base + ".json"), error);
        EXPECT_NE(scene, nullptr) << name << ": " << error << "\n" << errors;
        return scene;
    }

    // "at F down X Y" / "at F+2 up X Y" at the window pixel of a world design point.
    static std::string tap(const Window& w, int frame, const DumpedNode* node) {
        // A missing node yields no script lines, so the run goes on without the tap and the checks
        // after it fail.
        if (node == nullptr) return std::string();
        return screentest::tapLines(w, frame, frame + 2, node->x, node->y);
    }
    std::string screenshot(const Window& w, int frame, const std::string& name) const {
        return "at " + std::to_string(frame) + " screenshot " + folder + "/shots/" + w.name + "-" + name + ".png\n";
    }

    // Must come before the first launch for this window: the launcher then finds policyKey already
    // set in its own data folder. The store's directory is a process-wide setting, so it is
    // pointed back at a folder no launcher uses.
    void acceptPrivacyPanel(const Window& w) {
        fw::UserDefault::setDataDirectory(dataDir(w));
        UserEncrytionUtil::setIntegerForKey(fw::UserDefault::getInstance(), "policyKey", 1, "");
        fw::UserDefault::setDataDirectory(folder + "/in-process");
    }
    // Reads the launcher's store from the test process, so call it after run() has returned. A key
    // that isn't stored gives an empty string.
    std::string storedText(const Window& w, const char* key) {
        fw::UserDefault::setDataDirectory(dataDir(w));
        std::string value = fw::UserDefault::getInstance()->getStringForKey(key, "");
        fw::UserDefault::setDataDirectory(folder + "/in-process");
        return value;
    }

    // Null means none or several, as well as a null root; a non-null result therefore also proves
    // there is exactly one.
    static const DumpedNode* only(const DumpedNode* root, const std::string& className) {
        auto all = root ? root->byClass(className) : std::vector<const DumpedNode*>{};
        return all.size() == 1 ? all.front() : nullptr;
    }
    static const DumpedNode* firstShown(const DumpedNode* root, const std::string& frame) {
        if (!root) return nullptr;
        for (const DumpedNode* n : root->byFrame(frame)) {
            if (n->shown()) return n;
        }
        return nullptr;
    }
    // The local player's large portrait ("head_you_N.png", not a row's small one).
    static const DumpedNode* localPortrait(const DumpedNode* root) {
        if (!root) return nullptr;
        // rfind with position 0 can match only at the start, which makes it a prefix test:
        // "head_you_3.png" passes, "head_you_3_small.png" does not.
        for (const DumpedNode* n : root->findAll([](const DumpedNode& d) {
                 return d.frame.rfind("head_you_", 0) == 0 && d.frame.find("_small") == std::string::npos && d.shown();
             })) {
            return n;
        }
        return nullptr;
    }
    // Counts hidden labels too, since shown() is not asked.
    static size_t countText(const DumpedNode* root, const std::string& text) {
        return root ? root->findAll([&](const DumpedNode& d) { return d.hasText && d.text == text; }).size() : 0;
    }
    // Each row is counted by its background bar, whichever of the three colours it has. `versus`
    // is dereferenced unchecked, so callers assert it first.
    static size_t rowCount(const DumpedNode* versus) {
        size_t rows = 0;
        for (const char* bar : {"bar_blue.png", "bar_yellow.png", "bar_gray.png"}) rows += versus->byFrame(bar).size();
        return rows;
    }

    std::string folder;
    int exitCode = -1;
    std::string errors;
};

}  // namespace

TEST_F(VersusScreensTest, aModeFromTheMenuOpensTheVersusScreenAndGoStartsTheGame) {
    for (const Window& w : {kHd, kSd}) {
        SCOPED_TRACE(w.name);
        acceptPrivacyPanel(w);
        // An empty script: this run only lets the intro finish and dumps where the classic button
        // then stands.
        auto idle = run(w, "menu", "menu", "", kIntroDoneFrame + 2);
        ASSERT_EQ(exitCode, 0) << errors;
        const DumpedNode* classic = firstShown(idle.get(), "btn_classic.png");
        ASSERT_NE(classic, nullptr) << errors;

        // 300 + 330 = 630. The run lasts to 632 so that the screenshot at 630 still falls inside
        // it.
        const int versusFrame = kIntroDoneFrame + kTapToVersusFrames;
        auto versusRun = run(w, "versus", "menu",
                             tap(w, kIntroDoneFrame, classic) + screenshot(w, versusFrame, "1-versus"), versusFrame + 2);
        ASSERT_EQ(exitCode, 0) << errors;
        const DumpedNode* versus = only(versusRun.get(), "StartGame");
        ASSERT_NE(versus, nullptr) << "the versus screen did not open\n" << errors;
        EXPECT_EQ(rowCount(versus), 9u);
        EXPECT_EQ(versus->byFrame("bar_yellow.png").size(), 1u);
        EXPECT_NE(localPortrait(versus), nullptr);
        EXPECT_EQ(countText(versus, "Sandy Bell"), 2u) << "the opponent's row and portrait";

        // Go: the first game of the mode starts straight away, through the waiting scene.
        const DumpedNode* go = firstShown(versus, "btn_go.png");
        ASSERT_NE(go, nullptr);
        // Go is tapped at 650, 20 frames after the versus screen is due, and the same 330 frames
        // are allowed again: the game is looked for at 980.
        const int gameFrame = versusFrame + 20 + kTapToVersusFrames;
        auto game = run(w, "go", "menu",
                        tap(w, kIntroDoneFrame, classic) + tap(w, versusFrame + 20, go) +
                            screenshot(w, gameFrame, "2-game"),
                        gameFrame + 2);
        ASSERT_EQ(exitCode, 0) << errors;
        EXPECT_NE(only(game.get(), "InGame"), nullptr) << "Go did not lead to the game\n" << errors;
        EXPECT_EQ(only(game.get(), "InterstitialScreen"), nullptr);
    }
}

// Three runs build up the steps: the first finds the portrait, the second opens the panel to find
// its field and OK button, the third replays it all with typing. The first two save no name, so
// the field still starts as "You".
TEST_F(VersusScreensTest, theNamePanelStoresAndShowsATypedName) {
    for (const Window& w : {kHd, kSd}) {
        SCOPED_TRACE(w.name);
        auto idle = run(w, "idle", "versus --mode 2", "", 70);
        ASSERT_EQ(exitCode, 0) << errors;
        const DumpedNode* portrait = localPortrait(only(idle.get(), "StartGame"));
        ASSERT_NE(portrait, nullptr) << errors;

        auto open = run(w, "panel", "versus --mode 2", tap(w, 70, portrait), 80);
        const DumpedNode* field = only(open.get(), "CursorTextField");
        ASSERT_NE(field, nullptr) << "the panel did not open\n" << errors;
        EXPECT_EQ(field->text, "You");
        const DumpedNode* ok = firstShown(open.get(), "btn_ok.png");
        ASSERT_NE(ok, nullptr);

        // The tap at 80 goes to the field, then three backspaces, one per frame, clear the three
        // letters of "You" before the text arrives at 93. OK is tapped at 110 through the parent
        // of the btn_ok.png node, leaving 20 frames before the picture at 130.
        std::string typing = tap(w, 70, portrait) + tap(w, 80, field) + "at 90 backspace\nat 91 backspace\n" +
                             "at 92 backspace\nat 93 text Marina\n" + screenshot(w, 100, "name-typed") +
                             tap(w, 110, ok->parent) + screenshot(w, 130, "name-saved");
        auto saved = run(w, "name", "versus --mode 2", typing, 132);
        ASSERT_EQ(exitCode, 0) << errors;
        const DumpedNode* versus = only(saved.get(), "StartGame");
        ASSERT_NE(versus, nullptr);
        EXPECT_EQ(only(versus, "CursorTextField"), nullptr) << "the panel stayed open";
        EXPECT_EQ(countText(versus, "Marina"), 2u) << "the name on the portrait and on the local row";
        EXPECT_EQ(storedText(w, "localName"), "Marina");

        // The next launch shows it from the store.
        auto again = run(w, "relaunch", "versus --mode 2", "", 70);
        EXPECT_EQ(countText(only(again.get(), "StartGame"), "Marina"), 2u);
    }
}
