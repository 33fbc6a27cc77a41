// The launcher in a real window on a private X server: resizing, fullscreen, focus. Every run is
// driven by a script whose window lines go through SDL's own event queue.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "LauncherRun.h"
#include "PrivateDisplay.h"
#include "SceneJson.h"

using namespace screentest;

namespace {

constexpr int kScreenW = 1366, kScreenH = 768;

class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<PrivateDisplay>(kScreenW, kScreenH);
        if (!display->ok()) GTEST_SKIP() << "Xvfb cannot be started here (scripts/deps installs it)";
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/WindowRunTest-" + test;
        data = folder + "/data";
        ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    }

    // Runs the launcher in a window for `frames` frames with `script`; the log is kept in `log`.
    int run(const std::string& step, const std::string& arguments, const std::string& script, int frames) {
        std::string base = folder + "/" + step;
        std::ofstream(base + ".script") << script;
        std::string command = "DISPLAY=" + display->name() + " SDL_AUDIODRIVER=dummy '" + TIDEPOOL_LAUNCHER +
                              "' --seed 5 --lang en --data-dir '" + data + "' --frames " + std::to_string(frames) +
                              " " + arguments + " --script '" + base + ".script' --dump-scene '" + base +
                              ".json' 2>'" + base + ".log'";
        int status = std::system(command.c_str());
        log = readAll(base + ".log");
        std::string error;
        scene = SceneJsonReader::parse(readAll(base + ".json"), error);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The sizes the window reported, in order ("window 409x728 (drawable ...").
    std::vector<std::pair<int, int>> windowSizes() const {
        std::vector<std::pair<int, int>> sizes;
        std::regex line("tidepool: window (\\d+)x(\\d+) ");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
            sizes.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
        }
        return sizes;
    }

    std::unique_ptr<PrivateDisplay> display;
    std::string folder, data, log;
    std::unique_ptr<DumpedNode> scene;
};

struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface); }
    int w() const { return surface ? surface->w : 0; }
    int h() const { return surface ? surface->h : 0; }
    // True when the pixel (origin top-left) is not black.
    bool lit(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return p[0] + p[1] + p[2] > 30;
    }
};

}  // namespace

// The game laid out for the first window stays whole when the window changes shape: taller, it is
// drawn larger; landscape, it stands in the middle with bars beside it, every tile of the board on
// screen and drawn.
TEST_F(WindowRunTest, aResizedWindowRedrawsTheBoardInsideIt) {
    std::string script =
        "at 20 window resize 720 1280\n"
        "at 60 screenshot " + folder + "/tall.png\n"
        "at 70 window resize 1280 720\n"
        "at 110 screenshot " + folder + "/wide.png\n";
    ASSERT_EQ(run("resize", "--start game --mode 2", script, 120), 0) << log;
    auto sizes = windowSizes();
    ASSERT_GE(sizes.size(), 3u) << log;
    // The first window is the largest 9:16 one the 1366 × 768 screen holds.
    const float firstW = float(sizes[0].first), firstH = float(sizes[0].second);
    EXPECT_NEAR(firstW / firstH, 9.0f / 16.0f, 0.01f);
    EXPECT_GT(firstH, kScreenH - 60.0f);
    EXPECT_LE(firstH, float(kScreenH));
    EXPECT_EQ(sizes[1], std::make_pair(720, 1280));
    EXPECT_EQ(sizes[2], std::make_pair(1280, 720));

    Picture tall(folder + "/tall.png"), wide(folder + "/wide.png");
    ASSERT_EQ(std::make_pair(tall.w(), tall.h()), std::make_pair(720, 1280));
    ASSERT_EQ(std::make_pair(wide.w(), wide.h()), std::make_pair(1280, 720));
    EXPECT_TRUE(tall.lit(8, 640) && tall.lit(711, 640)) << "a window of the same shape is filled";
    EXPECT_FALSE(wide.lit(8, 360) || wide.lit(1271, 360)) << "landscape: bars beside the game, not a stretched one";

    // Every tile of the board, from the dump of the last frame, lands inside the wide window on a
    // drawn pixel: design point → the first window's no-border fit → fitted into 1280 × 720.
    ASSERT_NE(scene, nullptr) << log;
    auto boards = scene->byFrame("bar_mid.png");
    ASSERT_EQ(boards.size(), 1u);
    const float s0 = std::max(firstW / 640.0f, firstH / 960.0f);
    const float ox = (firstW - 640.0f * s0) / 2.0f, oy = (firstH - 960.0f * s0) / 2.0f;
    const float k = std::min(1280.0f / firstW, 720.0f / firstH);
    const float mx = (1280.0f - firstW * k) / 2.0f, my = (720.0f - firstH * k) / 2.0f;
    int tiles = 0;
    for (const auto& tile : boards[0]->children) {
        if (!tile->shown() || tile->frame.empty()) continue;
        const float px = mx + k * (ox + s0 * tile->x);
        const float py = 720.0f - (my + k * (oy + s0 * tile->y));
        ASSERT_TRUE(px >= mx && px <= 1280.0f - mx && py >= 0.0f && py <= 720.0f) << tile->frame << " at " << px << "," << py;
        EXPECT_TRUE(wide.lit(int(px), int(py))) << tile->frame;
        ++tiles;
    }
    EXPECT_GE(tiles, 64);
}

// F11 and Alt+Enter switch desktop fullscreen on and off; the window size and the fullscreen state
// are found again by the next run.
TEST_F(WindowRunTest, fullscreenComesAndGoesAndIsRemembered) {
    std::string script =
        "at 20 window key F11 press\n"
        "at 50 screenshot " + folder + "/full.png\n"
        "at 60 window key Return press alt\n"
        "at 90 screenshot " + folder + "/window.png\n"
        "at 100 window resize 360 700\n";
    ASSERT_EQ(run("toggle", "--start menu", script, 150), 0) << log;
    EXPECT_NE(log.find("fullscreen on"), std::string::npos) << log;
    EXPECT_NE(log.find("fullscreen off"), std::string::npos) << log;
    auto sizes = windowSizes();
    ASSERT_GE(sizes.size(), 4u) << log;
    EXPECT_EQ(sizes[1], std::make_pair(kScreenW, kScreenH));
    EXPECT_EQ(sizes[2], sizes[0]) << "out of fullscreen the window has its size again";
    Picture full(folder + "/full.png"), window(folder + "/window.png");
    EXPECT_EQ(std::make_pair(full.w(), full.h()), std::make_pair(kScreenW, kScreenH));
    EXPECT_EQ(std::make_pair(window.w(), window.h()), sizes[0]);

    ASSERT_EQ(run("again", "--start menu", "at 5 window key F11 press\n", 40), 0) << log;
    sizes = windowSizes();
    ASSERT_GE(sizes.size(), 1u) << log;
    EXPECT_EQ(sizes[0], std::make_pair(360, 700)) << "the size of the last run";

    ASSERT_EQ(run("fullscreen", "--start menu", "at 30 screenshot " + folder + "/restored.png\n", 40), 0) << log;
    EXPECT_NE(log.find("fullscreen on"), std::string::npos) << "the last run ended in fullscreen\n" << log;
    Picture restored(folder + "/restored.png");
    EXPECT_EQ(std::make_pair(restored.w(), restored.h()), std::make_pair(kScreenW, kScreenH));
}

// Another window taking the focus pauses a running game as minimising does, and getting it back
// does not resume it: the pause bar is up until the player presses resume.
TEST_F(WindowRunTest, focusLossPausesAGameUntilResumed) {
    struct Case {
        const char* name;
        bool loseFocus;
    } cases[] = {{"kept", false}, {"lost", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The help card goes with a tap; the count-down ends before frame 400.
        std::string script = "at 40 down 200 360\nat 42 up 200 360\n";
        if (c.loseFocus) script += "at 400 window focus lost\nat 430 window focus gained\n";
        ASSERT_EQ(run(c.name, "--start game --mode 2", script, 480), 0) << log;
        ASSERT_NE(scene, nullptr) << log;
        bool resumeShown = false;
        for (const DumpedNode* n : scene->byFrame("btn_resume.png")) resumeShown |= n->shown();
        EXPECT_EQ(resumeShown, c.loseFocus) << log;
    }
}
