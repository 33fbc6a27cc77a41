// The launcher run as a TV box (--tv): the arrow keys and Enter are the remote's keys, replayed by
// scripts ("remote down K" / "remote up K": 1 left, 2 right, 3 up, 4 down, 5 select). A first run
// reads where things are from its scene dump; the scripted run (same seed, same frames) glides the
// hand there and presses select. Screenshots for a person land in build/test-output/TvRemote*/.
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

// The HD canvas exactly: design points are window pixels (with y turned over).
constexpr int kWidth = 640;
constexpr int kHeight = 960;
// The hand glides 100 points a second; the launcher runs 60 frames a second.
constexpr float kFramesPerPoint = 60.0f / 100.0f;

using screentest::readAll;

class TvRemoteScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/TvRemoteScreensTest-" + test;
        std::string command = "rm -rf '" + folder + "' && mkdir -p '" + folder + "/data'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Runs the launcher as a TV box for `frames` frames with `script`; returns its scene dump.
    std::unique_ptr<DumpedNode> run(const std::string& name, const std::string& start,
                                    const std::string& script, int frames) {
        std::string base = folder + "/" + name;
        std::ofstream(base + ".script") << script << "at " << frames << " screenshot " << base << ".png\n";
        std::string command = std::string("'") + TIDEPOOL_LAUNCHER +
                              "' --headless --tv --seed 7 --lang en --size " + std::to_string(kWidth) + "x" +
                              std::to_string(kHeight) + " --frames " + std::to_string(frames) +
                              " --data-dir '" + folder + "/data' --script '" + base + ".script' --start " +
                              start + " --dump-scene '" + base + ".json' 2>'" + base + ".log'";
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ":\n" << readAll(base + ".log");
        std::string error;
        auto scene = SceneJsonReader::parse(readAll(base + ".json"), error);
        EXPECT_NE(scene, nullptr) << name << ": " << error;
        return scene;
    }

    // Holds one remote key from `frame` for `count` frames.
    static std::string hold(int key, int frame, int count) {
        return "at " + std::to_string(frame) + " remote down " + std::to_string(key) + "\nat " +
               std::to_string(frame + count) + " remote up " + std::to_string(key) + "\n";
    }
    // Glides the hand by (dx, dy) points starting at `frame`: across, then up or down. `frame` is
    // advanced past the glide.
    static std::string glide(float dx, float dy, int& frame) {
        std::string script;
        for (auto [distance, key] :
             {std::pair<float, int>{dx, dx > 0 ? 2 : 1}, std::pair<float, int>{dy, dy > 0 ? 3 : 4}}) {
            int count = int(std::lround(std::fabs(distance) * kFramesPerPoint));
            if (count == 0) continue;
            script += hold(key, frame, count);
            frame += count + 2;
        }
        return script;
    }
    static std::string select(int frame) { return hold(5, frame, 2); }

    static const DumpedNode* hand(const DumpedNode* root) {
        auto hands = root ? root->byClass("FireTVMenuController") : std::vector<const DumpedNode*>{};
        return hands.size() == 1 ? hands.front() : nullptr;
    }
    static const DumpedNode* shownFrame(const DumpedNode* root, const std::string& frame) {
        for (const DumpedNode* n : root->byFrame(frame)) {
            if (n->shown()) return n;
        }
        return nullptr;
    }

    void acceptPrivacyPanel() {
        fw::UserDefault::setDataDirectory(folder + "/data");
        UserEncrytionUtil::setIntegerForKey(fw::UserDefault::getInstance(), "policyKey", 1, "");
        fw::UserDefault::getInstance()->close();
        fw::UserDefault::setDataDirectory(folder + "/in-process");
    }
    int storedPolicyKey() {
        fw::UserDefault::setDataDirectory(folder + "/data");
        int value = UserEncrytionUtil::getIntegerForKey(fw::UserDefault::getInstance(), "policyKey", "");
        fw::UserDefault::getInstance()->close();
        fw::UserDefault::setDataDirectory(folder + "/in-process");
        return value;
    }

    std::string folder;
};

}  // namespace

TEST_F(TvRemoteScreensTest, theHandPressesOkOnThePrivacyPanel) {
    constexpr int kSettled = 420;
    auto before = run("panel", "menu", "", kSettled);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->byClass("PolicyPanel").size(), 1u);
    const DumpedNode* start = hand(before.get());
    ASSERT_NE(start, nullptr) << "a TV box's menu has one remote cursor";
    const DumpedNode* ok = nullptr;
    for (const DumpedNode* item : before->byClass("MenuItemSprite")) {
        if (item->tag == 1 && item->parent && item->parent->className == "Menu") ok = item;
    }
    ASSERT_NE(ok, nullptr);

    int frame = kSettled;
    std::string script = glide(ok->x - start->x, ok->y - start->y, frame);
    auto over = run("over-ok", "menu", script, frame + 1);
    ASSERT_NE(over, nullptr);
    EXPECT_NE(shownFrame(over.get(), "fireTV/hand2.png"), nullptr) << "the hand lights up over OK";
    EXPECT_EQ(over->byClass("PolicyPanel").size(), 1u);

    auto after = run("ok-pressed", "menu", script + select(frame), frame + 30);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->byClass("PolicyPanel").empty());
    EXPECT_EQ(storedPolicyKey(), 1);
    // Pressed with the remote, OK pressed nothing on the menu behind it.
    EXPECT_TRUE(after->byClass("LocalLists").empty());
    EXPECT_EQ(after->byClass("MainMenu").size(), 1u);
}

TEST_F(TvRemoteScreensTest, theHandSelectsAModeButtonOnTheTurningRing) {
    acceptPrivacyPanel();
    // The ring turns; the hand is to arrive at the line button where it will be at frame kArrive.
    constexpr int kArrive = 540;
    auto at = run("ring", "menu", "", kArrive);
    ASSERT_NE(at, nullptr);
    const DumpedNode* start = hand(at.get());
    const DumpedNode* line = shownFrame(at.get(), "btn_line.png");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(line, nullptr);
    const float dx = line->x - start->x, dy = line->y - start->y;
    const int glideFrames = int(std::lround(std::fabs(dx) * kFramesPerPoint)) +
                            int(std::lround(std::fabs(dy) * kFramesPerPoint)) + 4;
    int frame = kArrive - glideFrames;
    ASSERT_GT(frame, 330) << "the glide starts after the intro";
    std::string script = glide(dx, dy, frame);
    auto over = run("over-line", "menu", script, frame + 1);
    ASSERT_NE(over, nullptr);
    EXPECT_NE(shownFrame(over.get(), "fireTV/hand2.png"), nullptr) << "the hand lights up over a mode button";

    auto chosen = run("line-chosen", "menu", script + select(frame), frame + 120);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->byClass("LocalLists").size(), 1u) << "the mode was chosen: the waiting scene comes";
}

TEST_F(TvRemoteScreensTest, theLineStickDragsTheSelectedRow) {
    // The first line game shows its help card: any remote key takes it away; then the count-down.
    constexpr int kPlaying = 400;
    std::string script = select(60);
    auto board = run("board", "game --mode 3", script, kPlaying);
    ASSERT_NE(board, nullptr);
    const DumpedNode* start = hand(board.get());
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(board->byClass("InGame").size(), 1u);

    // Select picks the tile under the hand; holding right then drags its row at 50 points a second.
    script += select(kPlaying);
    auto picked = run("picked", "game --mode 3", script, kPlaying + 10);
    script += "at " + std::to_string(kPlaying + 10) + " remote down 2\n";
    auto dragging = run("dragging", "game --mode 3", script, kPlaying + 70);
    ASSERT_NE(picked, nullptr);
    ASSERT_NE(dragging, nullptr);
    // Tiles are InGame's sprites of the board; compare every sprite's position between the two dumps.
    auto sprites = [](const DumpedNode* root) {
        std::vector<std::pair<float, float>> at;
        for (const DumpedNode* n :
             root->findAll([](const DumpedNode& d) { return d.className == "Sprite" && !d.frame.empty(); }))
            at.emplace_back(n->x, n->y);
        return at;
    };
    const auto still = sprites(picked.get());
    const auto moved = sprites(dragging.get());
    int slidRight = 0;
    for (const auto& p : still) {
        if (std::fabs(p.second - start->y) > 40.0f) continue;  // only the hand's row
        for (const auto& q : moved) {
            if (std::fabs(q.second - p.second) < 0.5f && q.first - p.first > 20.0f &&
                q.first - p.first < 80.0f) {
                ++slidRight;
                break;
            }
        }
    }
    EXPECT_GE(slidRight, 6) << "the row follows the stick";

    // Released, the drag ends: the row settles back on its cells or its match is removed.
    script += "at " + std::to_string(kPlaying + 70) + " remote up 2\n";
    auto released = run("released", "game --mode 3", script, kPlaying + 200);
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->byClass("InGame").size(), 1u);
    EXPECT_NE(shownFrame(released.get(), "fireTV/hand2.png"), nullptr)
        << "over the board the hand is lit again";
}
