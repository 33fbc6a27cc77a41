// A newcomer's first minutes, played through the built launcher headless: the first launch with its
// privacy panel, the menu, a mode chosen, the versus screen; then the game of that mode with its
// help card, the count-down, a few real moves chosen from the board the scene dump shows, the pause
// bar and quitting. Every step is a run of its own that replays the steps before it (same seed, same
// script, a fresh settings folder), so a move can be picked from the board the previous run ended
// on. Screenshots go to build/test-output/FirstMinutesTest-*/ for a person to look at.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LauncherRun.h"
#include "SceneJson.h"

namespace {

using screentest::kHd;
using screentest::kSd;
using screentest::readAll;
using screentest::Window;

// One board tile as the dump shows it.
struct Tile {
    std::string kind;
    int column, row;
    float x, y;
};

class FirstMinutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/FirstMinutesTest-" + test;
        std::string command = "rm -rf '" + folder + "' && mkdir -p '" + folder + "/shots'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Runs the launcher for `frames` frames on `w` with `script`, from a fresh settings folder,
    // and reads the scene it ends on.
    std::unique_ptr<DumpedNode> run(const Window& w, const std::string& step, const std::string& script,
                                    int frames) {
        std::string base = folder + "/" + w.name + "-" + step;
        std::ofstream(base + ".script") << script;
        std::string data = base + ".data";
        std::string command = "rm -rf '" + data + "' && '" + TIDEPOOL_LAUNCHER +
                              "' --headless --seed 11 --lang en --size " + std::to_string(w.width) + "x" +
                              std::to_string(w.height) + " --frames " + std::to_string(frames) + " --data-dir '" +
                              data + "' --script '" + base + ".script'" +
                              " --dump-scene '" + base + ".json' 2>'" + base + ".log'";
        int status = std::system(command.c_str());
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        errors = readAll(base + ".log");
        std::string error;
        auto scene = SceneJsonReader::parse(readAll(base + ".json"), error);
        EXPECT_NE(scene, nullptr) << step << ": " << error << "\n" << errors;
        return scene;
    }

    // "down" the frame after `frame` and "up" two frames later, at the window pixel of a world
    // design point: the picture of `frame` (and the dump of a run ending there) still shows the
    // screen as it was before the finger came down.
    static std::string tap(const Window& w, int frame, float x, float y) {
        return screentest::tapLines(w, frame + 1, frame + 3, x, y);
    }
    std::string screenshot(const Window& w, int frame, const std::string& name) const {
        return "at " + std::to_string(frame) + " screenshot " + folder + "/shots/" + w.name + "-" + name + ".png\n";
    }

    static const DumpedNode* firstShown(const DumpedNode* root, const std::string& frame) {
        if (!root) return nullptr;
        for (const DumpedNode* n : root->byFrame(frame)) {
            if (n->shown()) return n;
        }
        return nullptr;
    }
    // The menu item that holds a shown `frame`, or a label with `text`.
    static const DumpedNode* itemAbove(const DumpedNode* n) {
        for (const DumpedNode* up = n ? n->parent : nullptr; up; up = up->parent) {
            if (up->className == "MenuItemSprite") return up;
        }
        return nullptr;
    }
    static const DumpedNode* itemShowing(const DumpedNode* root, const std::string& frame) {
        return itemAbove(firstShown(root, frame));
    }
    static const DumpedNode* itemWithLabel(const DumpedNode* root, const std::string& text) {
        for (const DumpedNode* n :
             root->findAll([&](const DumpedNode& d) { return d.hasText && d.text == text && d.shown(); })) {
            if (const DumpedNode* item = itemAbove(n)) return item;
        }
        return nullptr;
    }

    // The 64 tiles on the board: the framed sprites on the board picture, their grid place worked
    // out from the spread of their positions.
    static std::vector<Tile> board(const DumpedNode* scene) {
        std::vector<Tile> tiles;
        const DumpedNode* frame = firstShown(scene, "bar_mid.png");
        if (!frame) return tiles;
        std::vector<const DumpedNode*> sprites;
        for (const auto& c : frame->children) {
            if (c->className == "Sprite" && !c->frame.empty() && c->visible) sprites.push_back(c.get());
        }
        if (sprites.size() != 64) return tiles;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const DumpedNode* s : sprites) {
            minX = std::min(minX, s->x), maxX = std::max(maxX, s->x);
            minY = std::min(minY, s->y), maxY = std::max(maxY, s->y);
        }
        float pitchX = (maxX - minX) / 7.0f, pitchY = (maxY - minY) / 7.0f;
        if (pitchX <= 0.0f || pitchY <= 0.0f) return tiles;
        for (const DumpedNode* s : sprites) {
            // "blocks_crab.png", "blocks_fish1_shake3.png", "fish1_swam2.png": the kind runs up to
            // the next '_' or '.'.
            std::string rest = s->frame.rfind("blocks_", 0) == 0 ? s->frame.substr(7) : s->frame;
            std::string kind = rest.substr(0, rest.find_first_of("_."));
            tiles.push_back({kind, int(std::lround((s->x - minX) / pitchX)), int(std::lround((s->y - minY) / pitchY)),
                             s->x, s->y});
        }
        return tiles;
    }
    // A tile of the largest connected group of one kind (orthogonal neighbours), bombs left out;
    // with the group's size.
    static std::pair<const Tile*, int> largestGroup(const std::vector<Tile>& tiles) {
        std::map<std::pair<int, int>, const Tile*> at;
        for (const Tile& t : tiles) at[{t.column, t.row}] = &t;
        std::set<const Tile*> seen;
        std::pair<const Tile*, int> best{nullptr, 0};
        for (const Tile& t : tiles) {
            if (t.kind == "bomb" || seen.count(&t)) continue;
            std::vector<const Tile*> todo{&t};
            seen.insert(&t);
            int size = 0;
            while (!todo.empty()) {
                const Tile* c = todo.back();
                todo.pop_back();
                ++size;
                for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    auto it = at.find({c->column + dc, c->row + dr});
                    if (it != at.end() && it->second->kind == t.kind && !seen.count(it->second)) {
                        seen.insert(it->second);
                        todo.push_back(it->second);
                    }
                }
            }
            if (size > best.second) best = {&t, size};
        }
        return best;
    }
    // The score in the top bar: the digits-only label farthest left on it.
    static long long shownScore(const DumpedNode* scene) {
        const DumpedNode* bar = firstShown(scene, "bar_up.png");
        if (!bar) return -1;
        const DumpedNode* left = nullptr;
        for (const auto& c : bar->children) {
            if (!c->hasText || c->text.empty() ||
                c->text.find_first_not_of("0123456789") != std::string::npos)
                continue;
            if (!left || c->x < left->x) left = c.get();
        }
        return left ? std::atoll(left->text.c_str()) : -1;
    }

    std::string folder;
    int exitCode = -1;
    std::string errors;
};

}  // namespace

TEST_F(FirstMinutesTest, aNewcomerAcceptsThePrivacyPanelPlaysAClickGameAndQuits) {
    for (const Window& w : {kHd, kSd}) {
        SCOPED_TRACE(w.name);
        // The splash, the waiting scene, then the menu with the privacy panel over it.
        int frame = 700;
        std::string script = screenshot(w, 60, "01-splash") + screenshot(w, frame, "02-privacy");
        auto scene = run(w, "01-launch", script, frame);
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_NE(scene, nullptr);
        auto panels = scene->byClass("PolicyPanel");
        ASSERT_EQ(panels.size(), 1u) << "no privacy panel on the first launch\n" << errors;
        const DumpedNode* ok = itemWithLabel(panels.front(), "OK");
        ASSERT_NE(ok, nullptr);

        // OK: the panel goes and the menu is there to touch, its ring of modes turning.
        script += tap(w, frame, ok->x, ok->y) + screenshot(w, frame + 10, "03-accepted");
        frame += 12;
        scene = run(w, "02-accept", script, frame);
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->byClass("PolicyPanel").empty());
        auto menus = scene->byClass("MainMenu");
        ASSERT_EQ(menus.size(), 1u);
        const DumpedNode* click = firstShown(menus.front(), "btn_click.png");
        ASSERT_NE(click, nullptr) << "the click mode's button is not on the ring";

        // Its button: the menu fades into the waiting scene, which goes on to the versus screen.
        script += tap(w, frame, click->x, click->y) + screenshot(w, frame + 100, "04-waiting");
        scene = run(w, "03-choose", script, frame + 100);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->byClass("MainMenu").empty()) << "the mode button did not start the mode";
        EXPECT_FALSE(scene->byClass("LocalLists").empty()) << "the waiting scene did not open";
        frame += 600;
        script += screenshot(w, frame, "05-versus");
        scene = run(w, "04-versus", script, frame);
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_NE(scene, nullptr);
        const DumpedNode* go = firstShown(scene.get(), "btn_go.png");
        ASSERT_NE(go, nullptr) << "no versus screen with its Go button";

        // Go: through the waiting scene into the game, whose help card waits for a touch.
        script += tap(w, frame, go->x, go->y);
        frame += 500;
        script += screenshot(w, frame, "06-help-card");
        scene = run(w, "05-card", script, frame);
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->byClass("InGame").empty()) << "Go did not lead to the game";
        ASSERT_NE(firstShown(scene.get(), "help_frame.png"), nullptr) << "no help card";
        ASSERT_EQ(board(scene.get()).size(), 64u);
        EXPECT_EQ(shownScore(scene.get()), 0);

        // A touch anywhere: the card goes and the count-down runs over the board.
        script += tap(w, frame, w.designW / 2.0f, w.designH / 2.0f) + screenshot(w, frame + 30, "07-count-down");
        scene = run(w, "06-count-down", script, frame + 30);
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(firstShown(scene.get(), "help_frame.png"), nullptr);
        EXPECT_FALSE(scene->findAll([](const DumpedNode& n) { return n.frame.rfind("start", 0) == 0; }).empty())
            << "no count-down digit after the card";

        // Three moves, each on the largest group of the board the previous run ended on; after
        // each the board is full again and the score has grown.
        frame += 150;  // the count-down and the mode's title are over
        scene = run(w, "07-playing", script, frame);
        ASSERT_NE(scene, nullptr);
        long long before = shownScore(scene.get());
        EXPECT_EQ(before, 0);
        for (int move = 1; move <= 3; ++move) {
            SCOPED_TRACE("move " + std::to_string(move));
            auto tiles = board(scene.get());
            ASSERT_EQ(tiles.size(), 64u) << "the board is not full and settled before the move";
            auto [tile, size] = largestGroup(tiles);
            ASSERT_NE(tile, nullptr);
            ASSERT_GE(size, 3) << "a click board always has a group to tap";
            std::string name = "08-move" + std::to_string(move);
            script += tap(w, frame, tile->x, tile->y) + screenshot(w, frame + 6, name + "-falling");
            frame += 90;  // the group breaks, the tiles above fall and new ones drop in
            script += screenshot(w, frame, name + "-refilled");
            scene = run(w, name, script, frame);
            ASSERT_EQ(exitCode, 0) << errors;
            ASSERT_NE(scene, nullptr);
            EXPECT_EQ(board(scene.get()).size(), 64u) << "the board was not refilled";
            long long after = shownScore(scene.get());
            EXPECT_GT(after, before) << "a tapped group of " << size << " " << tile->kind << " scored nothing";
            before = after;
        }

        // The pause button: the tools give way to the pause bar.
        const DumpedNode* pause = itemShowing(scene.get(), "btn_pause.png");
        ASSERT_NE(pause, nullptr);
        script += tap(w, frame, pause->x, pause->y) + screenshot(w, frame + 20, "09-paused");
        frame += 20;
        scene = run(w, "09-pause", script, frame);
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_NE(scene, nullptr);
        const DumpedNode* quit = itemShowing(scene.get(), "btn_quit.png");
        ASSERT_NE(quit, nullptr) << "no pause bar";
        EXPECT_NE(itemShowing(scene.get(), "btn_resume.png"), nullptr);
        EXPECT_EQ(itemShowing(scene.get(), "btn_pause.png"), nullptr);

        // Quit asks first; yes leaves the game for the waiting scene and then the versus screen.
        script += tap(w, frame, quit->x, quit->y) + screenshot(w, frame + 20, "10-quit-question");
        frame += 20;
        scene = run(w, "10-quit", script, frame);
        ASSERT_NE(scene, nullptr);
        const DumpedNode* yes = itemWithLabel(scene.get(), "Yes");
        ASSERT_NE(yes, nullptr) << "no question before quitting";
        EXPECT_FALSE(scene->byClass("InGame").empty());
        script += tap(w, frame, yes->x, yes->y) + screenshot(w, frame + 100, "11-left");
        frame += 100;
        scene = run(w, "11-left", script, frame);
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->byClass("InGame").empty()) << "yes did not leave the game";
        EXPECT_FALSE(scene->byClass("LocalLists").empty());
        frame += 400;
        script += screenshot(w, frame, "12-versus-again");
        scene = run(w, "12-versus-again", script, frame);
        ASSERT_EQ(exitCode, 0) << errors;
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(firstShown(scene.get(), "btn_go.png"), nullptr) << "quitting did not lead back to the versus screen";
    }
}
