// The launcher in a real window on a private X server: resizing, fullscreen, focus. Every run is
// driven by a script whose window lines go through SDL's own event queue. What the window system
// answers in its own time (a size, fullscreen) and every screen a run goes on from is waited for
// ("wait SECONDS ..."), not counted in frames, so a busy machine only makes a run slower; each run
// ends with its script's "quit".
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "LauncherRun.h"
#include "PrivateDisplay.h"
#include "SceneJson.h"

using namespace screentest;

namespace {

constexpr int kScreenW = 1366, kScreenH = 768;

class WindowRunTest : public ::testing::Test {
protected:
    // What the private X server is started with beyond its screen.
    virtual std::vector<std::string> serverArguments() const { return {}; }

    void SetUp() override {
        display = std::make_unique<PrivateDisplay>(kScreenW, kScreenH, serverArguments());
        if (!display->ok()) GTEST_SKIP() << "Xvfb cannot be started here (scripts/deps installs it)";
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/WindowRunTest-" + test;
        data = folder + "/data";
        ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    }

    // Runs the launcher in a window with `script` until the script quits; the log is kept in `log`.
    int run(const std::string& step, const std::string& arguments, const std::string& script) {
        std::string base = folder + "/" + step;
        std::ofstream(base + ".script") << script;
        std::string command = "DISPLAY=" + display->name() + " SDL_AUDIODRIVER=dummy '" + TIDEPOOL_LAUNCHER +
                              "' --seed 5 --lang en --data-dir '" + data + "' " + arguments + " --script '" +
                              base + ".script' --dump-scene '" + base + ".json' 2>'" + base + ".log'";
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
    // True when the pixel differs from `other`'s at the same place by more than `tolerance` in a channel.
    bool differs(const Picture& other, int x, int y, int tolerance) const {
        const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        const Uint8* q = static_cast<const Uint8*>(other.surface->pixels) + y * other.surface->pitch + x * 4;
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(p[c]) - int(q[c])) > tolerance) return true;
        }
        return false;
    }
    // The pixels lit, and the pixels that differ from `other`'s by more than `tolerance`.
    int litPixels() const {
        int lit = 0;
        for (int y = 0; y < h(); ++y) {
            for (int x = 0; x < w(); ++x) lit += this->lit(x, y);
        }
        return lit;
    }
    int differingPixels(const Picture& other, int tolerance) const {
        int differing = 0;
        for (int y = 0; y < h(); ++y) {
            for (int x = 0; x < w(); ++x) differing += differs(other, x, y, tolerance);
        }
        return differing;
    }
};

// The same checks on an X server without GL (no GLX): no GLES 2 context can be made there.
class WindowWithoutGlTest : public WindowRunTest {
protected:
    std::vector<std::string> serverArguments() const override { return {"-extension", "GLX"}; }
};

}  // namespace

// The game laid out for the first window stays whole when the window changes shape: taller, it is
// drawn larger; landscape, it stands in the middle with bars beside it, every tile of the board on
// screen and drawn.
TEST_F(WindowRunTest, aResizedWindowRedrawsTheBoardInsideIt) {
    std::string script =
        "at 20 window resize 720 1280\n"
        "at 21 wait 30 window 720 1280\n"
        "at 60 screenshot " +
        folder +
        "/tall.png\n"
        "at 70 window resize 1280 720\n"
        "at 71 wait 30 window 1280 720\n"
        "at 110 screenshot " +
        folder +
        "/wide.png\n"
        "at 120 quit\n";
    ASSERT_EQ(run("resize", "--start game --mode 2", script), 0) << log;
    auto sizes = windowSizes();
    ASSERT_GE(sizes.size(), 3u) << log;
    // The first window is the largest 9:16 one the 1366 × 768 screen holds.
    const float firstW = float(sizes[0].first), firstH = float(sizes[0].second);
    EXPECT_NEAR(firstW / firstH, 9.0f / 16.0f, 0.01f);
    EXPECT_GT(firstH, kScreenH - 60.0f);
    EXPECT_LE(firstH, float(kScreenH));
    EXPECT_EQ(sizes.back(), std::make_pair(1280, 720));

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
    // The first window's size, for the wait on its return.
    ASSERT_EQ(run("first", "--start menu", "at 5 quit\n"), 0) << log;
    auto sizes = windowSizes();
    ASSERT_GE(sizes.size(), 1u) << log;
    const std::pair<int, int> first = sizes[0];
    const std::string screen = std::to_string(kScreenW) + " " + std::to_string(kScreenH);
    std::string script =
        "at 20 window key F11 press\n"
        "at 21 wait 30 window " +
        screen +
        "\n"
        "at 50 screenshot " +
        folder +
        "/full.png\n"
        "at 60 window key Return press alt\n"
        "at 61 wait 30 window " +
        std::to_string(first.first) + " " + std::to_string(first.second) +
        "\n"
        "at 90 screenshot " +
        folder +
        "/window.png\n"
        "at 100 window resize 360 700\n"
        "at 101 wait 30 window 360 700\n"
        "at 150 quit\n";
    // Each wait passing is the window at that size: the screen's in fullscreen, its own again out of it.
    ASSERT_EQ(run("toggle", "--start menu", script), 0) << log;
    EXPECT_NE(log.find("fullscreen on"), std::string::npos) << log;
    EXPECT_NE(log.find("fullscreen off"), std::string::npos) << log;
    sizes = windowSizes();
    ASSERT_GE(sizes.size(), 4u) << log;
    EXPECT_EQ(sizes[0], first) << "a second run opens the window at the same size";
    Picture full(folder + "/full.png"), window(folder + "/window.png");
    EXPECT_EQ(std::make_pair(full.w(), full.h()), std::make_pair(kScreenW, kScreenH));
    EXPECT_EQ(std::make_pair(window.w(), window.h()), first);

    ASSERT_EQ(run("again", "--start menu",
                  "at 5 window key F11 press\nat 6 wait 30 window " + screen + "\nat 40 quit\n"),
              0)
        << log;
    sizes = windowSizes();
    ASSERT_GE(sizes.size(), 1u) << log;
    EXPECT_EQ(sizes[0], std::make_pair(360, 700)) << "the size of the last run";

    ASSERT_EQ(
        run("fullscreen", "--start menu",
            "at 1 wait 30 window " + screen + "\nat 30 screenshot " + folder + "/restored.png\nat 40 quit\n"),
        0)
        << log;
    EXPECT_NE(log.find("fullscreen on"), std::string::npos) << "the last run ended in fullscreen\n" << log;
    Picture restored(folder + "/restored.png");
    EXPECT_EQ(std::make_pair(restored.w(), restored.h()), std::make_pair(kScreenW, kScreenH));
}

// The GLES 2 renderer in SDL's GLES context draws the game in the window: its picture, read back
// from what the window shows, is the menu as the default path draws it, and frames after the first
// redraw only what changed.
TEST_F(WindowRunTest, theGlesWindowDrawsTheGame) {
    const std::string arguments = "--start menu --size 360x640";
    ASSERT_EQ(run("gles2", arguments + " --renderer gles2",
                  "at 100 screenshot " + folder + "/gles2.png\nat 120 quit\n"),
              0)
        << log;
    ASSERT_NE(log.find("SdlGlesWindow: drawing with GLES 2"), std::string::npos) << log;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(log, counts, std::regex("frames drawn whole (\\d+), in part (\\d+)"))) << log;
    EXPECT_GT(std::stoi(counts[2]), 0) << "damaged frames redraw in part\n" << log;
    ASSERT_EQ(
        run("framebuffer", arguments, "at 100 screenshot " + folder + "/framebuffer.png\nat 120 quit\n"), 0)
        << log;

    Picture gles(folder + "/gles2.png"), reference(folder + "/framebuffer.png");
    ASSERT_EQ(std::make_pair(gles.w(), gles.h()), std::make_pair(360, 640));
    ASSERT_EQ(std::make_pair(reference.w(), reference.h()), std::make_pair(360, 640));
    const int pixels = gles.w() * gles.h();
    EXPECT_GT(gles.litPixels(), pixels * 9 / 10) << "the menu fills the window";
    EXPECT_LT(gles.differingPixels(reference, 40), pixels / 50)
        << "the GLES picture is the menu the default path draws";
}

// A window size or fullscreen changed on the GLES path is drawn whole at once, the layout fitted
// into the new drawable as the default path fits it: on a screen where nothing moves (which
// otherwise draws no frame at all) and in a running game (whose next frames redraw only what moved).
TEST_F(WindowRunTest, theGlesWindowIsDrawnWholeAfterResizeAndFullscreen) {
    struct Case {
        const char* name;
        const char* start;
    } cases[] = {{"still", "--start sample:input"}, {"game", "--start game --mode 2"}};
    // Each change, then the picture a few frames after the window has its new size.
    struct Shot {
        int frame;
        const char* change;
        const char* name;
        std::pair<int, int> size;
    } shots[] = {{20, "window resize 720 1280", "tall", {720, 1280}},
                 {70, "window resize 1280 720", "wide", {1280, 720}},
                 {120, "window key F11 press", "full", {kScreenW, kScreenH}},
                 {170, "window key F11 press", "back", {1280, 720}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* path : {"gles2", "framebuffer"}) {
            std::string script;
            for (const Shot& shot : shots) {
                const std::string size =
                    std::to_string(shot.size.first) + " " + std::to_string(shot.size.second);
                script += "at " + std::to_string(shot.frame) + " " + shot.change + "\nat " +
                          std::to_string(shot.frame + 1) + " wait 30 window " + size + "\nat " +
                          std::to_string(shot.frame + 10) + " screenshot " + folder + "/" + c.name + "-" +
                          path + "-" + shot.name + ".png\n";
            }
            script += "at 200 quit\n";
            const std::string step = std::string(c.name) + "-" + path;
            data = folder + "/data-" + step;  // both paths start from the same fresh settings
            ASSERT_EQ(run(step, std::string(c.start) + " --size 360x640 --renderer " + path, script), 0)
                << log;
            if (std::string(path) == "gles2") {
                ASSERT_NE(log.find("SdlGlesWindow: drawing with GLES 2"), std::string::npos) << log;
            }
        }
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            const std::string base = folder + "/" + c.name + "-";
            Picture gles(base + "gles2-" + shot.name + ".png"),
                reference(base + "framebuffer-" + shot.name + ".png");
            ASSERT_EQ(std::make_pair(reference.w(), reference.h()), shot.size);
            ASSERT_EQ(std::make_pair(gles.w(), gles.h()), shot.size)
                << "the kept picture has the window's size";
            const int pixels = gles.w() * gles.h();
            EXPECT_GT(gles.litPixels(), pixels / 10) << "the screen is drawn";
            EXPECT_LT(gles.differingPixels(reference, 40), pixels / 50)
                << "the GLES picture is what the default path draws at this size";
        }
    }
}

// A display with no GLES 2 context (an X server without GL) still shows the game: --renderer gles2
// says once that there is none and draws on the default path.
TEST_F(WindowWithoutGlTest, gles2DrawsOnTheDefaultPath) {
    const std::string script = "at 30 screenshot " + folder + "/nogl.png\nat 40 quit\n";
    ASSERT_EQ(run("nogl", "--start menu --size 360x640 --renderer gles2", script), 0) << log;
    const std::string line = "tidepool: no GLES 2 context for the window";
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "said once\n" << log;
    EXPECT_EQ(log.find("SdlGlesWindow:"), std::string::npos) << "the reason is in that one line\n" << log;
    EXPECT_NE(log.find("SdlWindowRenderer: drawing on the \"framebuffer\" path"), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot open a window"), std::string::npos) << log;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(log, counts, std::regex("frames drawn whole (\\d+)"))) << log;
    EXPECT_GT(std::stoi(counts[1]), 0) << "the window draws";
    Picture shown(folder + "/nogl.png");
    ASSERT_EQ(std::make_pair(shown.w(), shown.h()), std::make_pair(360, 640));
    EXPECT_GT(shown.litPixels(), 360 * 640 * 9 / 10) << "the menu fills the window";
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
        // The help card goes with a tap; the count-down ends before frame 400. Lost, the pause bar
        // is waited for; the focus comes back with 50 frames to go, time enough to resume wrongly.
        std::string script = "at 40 down 200 360\nat 42 up 200 360\n";
        if (c.loseFocus)
            script +=
                "at 400 window focus lost\nat 401 wait 30 shows btn_resume.png\nat 430 window focus gained\n";
        script += "at 480 quit\n";
        ASSERT_EQ(run(c.name, "--start game --mode 2 --speed 4", script), 0) << log;
        ASSERT_NE(scene, nullptr) << log;
        bool resumeShown = false;
        for (const DumpedNode* n : scene->byFrame("btn_resume.png")) resumeShown |= n->shown();
        EXPECT_EQ(resumeShown, c.loseFocus) << log;
    }
}

namespace {

// A whole game of classic from the main menu, with nothing but the cursor's five keys as `press`
// spells them: the privacy panel's OK, classic on the (still) ring, Go on the versus screen, the
// help card away, then swaps tried across the board in a zig-zag until `lastPress`, and the
// game-over panel waited for. Each screen is waited for before its keys. Pictures of the cursor on
// the menu, the versus screen and the board go to `shots`.
std::string wholeClassicGame(const std::function<std::string(const std::string&)>& press, const std::string& shots,
                             int lastPress) {
    std::string s;
    auto at = [&](int frame, const std::string& what) { s += "at " + std::to_string(frame) + " " + what + "\n"; };
    at(150, "wait 60 shows PolicyPanel");
    at(150, press("down"));  // from the middle to the privacy panel's OK
    at(170, press("select"));
    at(260, "wait 60 hides PolicyPanel");
    at(260, press("up"));     // ripples, the mode above the middle
    at(280, press("right"));  // classic beside it
    at(290, "screenshot " + shots + "/cursor-menu.png");
    at(300, press("select"));
    at(710, "wait 60 shows StartGame");
    at(710, press("down"));  // the versus screen's bottom bar, then Go on its right
    at(730, press("right"));
    at(740, "screenshot " + shots + "/cursor-versus.png");
    at(750, press("select"));
    at(1250, "wait 60 shows InGame");
    at(1250, press("select"));  // the help card goes with any key
    int f = 1510;               // the count-down is over
    for (int i = 0; i < 5; ++i, f += 8) at(f, press("up"));  // the top row
    bool down = true;
    std::string side = "right";
    for (int rows = 1; f < lastPress; ++rows) {
        at(f, press("select"));
        at(f + 8, press(side));
        at(f + 16, press("select"));
        if (rows == 3) at(f + 20, "screenshot " + shots + "/cursor-board.png");
        at(f + 24, press(down ? "down" : "up"));
        f += 32;
        side = side == "right" ? "left" : "right";
        if (rows % 7 == 0) down = !down;
    }
    // The panel counts up its rows before the scene is read.
    at(f, "wait 120 shows GameOver");
    at(f + 800, "quit");
    return s;
}

}  // namespace

// Keys only, and then a game controller only (plugged in while the game runs, its stick on the
// menu and its d-pad on the board): a classic game is started from the menu and played to its
// end, with points scored on the way. The clock runs eight times real time: every step is still
// a 1/60 s one, only fewer of them are drawn.
TEST_F(WindowRunTest, aWholeClassicGameIsPlayedWithKeysAndWithAController) {
    const std::map<std::string, std::string> keys = {{"up", "Up"}, {"down", "Down"}, {"left", "Left"},
                                                     {"right", "Right"}, {"select", "Return"}};
    const std::map<std::string, std::string> buttons = {{"up", "dpup"}, {"down", "dpdown"}, {"left", "dpleft"},
                                                        {"right", "dpright"}, {"select", "a"}};
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> press;
        const char* before;
    } cases[] = {
        {"keys", [&](const std::string& w) { return "window key " + keys.at(w) + " press"; }, ""},
        {"controller",
         [&](const std::string& w) {
             // The stick for the menus (pushed and let go one frame apart), the d-pad on the board.
             static int uses = 0;
             if (++uses <= 4 && (w == "up" || w == "down")) {
                 return std::string("window pad axis lefty ") + (w == "up" ? "-30000" : "30000");
             }
             return "window pad " + buttons.at(w) + " press";
         },
         "at 100 window pad add\n"},
    };
    // The count-down is over near frame 1510 and the game's minute, with any time won, ends after
    // frame 5110 at the earliest; no key after it may press the game-over buttons.
    constexpr int kLastPress = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shots = folder + "/" + c.name;
        ASSERT_EQ(std::system(("rm -rf '" + data + "' && mkdir -p '" + shots + "'").c_str()), 0);
        std::string script = std::string(c.before) + wholeClassicGame(c.press, shots, kLastPress);
        // A pushed stick is let go right after, as a thumb does.
        std::string withReleases;
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            withReleases += line + "\n";
            size_t axis = line.find("window pad axis lefty");
            if (axis != std::string::npos) {
                int frame = std::stoi(line.substr(3));
                withReleases += "at " + std::to_string(frame + 2) + " window pad axis lefty 0\n";
            }
        }
        ASSERT_EQ(run(c.name, "--start menu --reduced-motion --speed 8", withReleases), 0) << log;
        if (std::string(c.name) == "controller") {
            EXPECT_NE(log.find("plugged in"), std::string::npos) << log;
        }
        ASSERT_NE(scene, nullptr) << log;
        auto over = scene->byClass("GameOver");
        ASSERT_EQ(over.size(), 1u) << "the game did not end on its game-over panel\n" << log;
        // The panel's figures: the lowest is the score, the highest the creatures removed.
        auto figures = over[0]->findAll([](const DumpedNode& n) {
            return n.hasText && !n.text.empty() && n.text.find_first_not_of("0123456789") == std::string::npos;
        });
        ASSERT_GE(figures.size(), 2u);
        auto byHeight = [](const DumpedNode* a, const DumpedNode* b) { return a->y < b->y; };
        EXPECT_GT(std::stol((*std::min_element(figures.begin(), figures.end(), byHeight))->text), 0) << "score";
        EXPECT_GT(std::stol((*std::max_element(figures.begin(), figures.end(), byHeight))->text), 0) << "creatures";
    }
}

// A window made small enough for the SD art while the splash shows: the splash stays as it was
// laid out, and from the loading screen on the game is laid out anew, with the SD set.
TEST_F(WindowRunTest, aWindowThatCrossesTheArtSizeTakesTheOtherSetAtTheNextScreen) {
    std::string script =
        "at 30 window resize 270 480\n"
        "at 31 wait 30 window 270 480\n"
        "at 60 screenshot " +
        folder +
        "/splash.png\n"
        "at 450 wait 60 shows MainMenu\n"
        "at 460 screenshot " +
        folder +
        "/menu.png\n"
        "at 470 quit\n";
    ASSERT_EQ(run("small", "--start splash", script), 0) << log;
    EXPECT_NE(log.find("laid out for 270x480 pixels (SD set"), std::string::npos) << log;
    Picture splash(folder + "/splash.png"), menu(folder + "/menu.png");
    EXPECT_EQ(std::make_pair(splash.w(), splash.h()), std::make_pair(270, 480));
    EXPECT_EQ(std::make_pair(menu.w(), menu.h()), std::make_pair(270, 480));
    ASSERT_NE(scene, nullptr) << log;
    // The menu was built with the SD atlases: its frames are found there, none is missing.
    EXPECT_EQ(log.find("no sprite frame named"), std::string::npos) << log;
    EXPECT_FALSE(scene->byClass("MainMenu").empty()) << log;
}

// The game's own keys: P (or a controller's Start, or its B as Back) pauses a running game and P
// again resumes it; H asks for a hint, paid as the hint button is.
TEST_F(WindowRunTest, gameKeysPauseResumeAndAskForAHint) {
    struct Case {
        const char* name;
        const char* lines;
        bool paused;
        const char* coins;
    } cases[] = {
        {"p", "at 420 window key P press\nat 421 wait 30 shows btn_resume.png\n", true, "2000"},
        {"p-twice",
         "at 420 window key P press\nat 421 wait 30 shows btn_resume.png\nat 440 window key P press\n"
         "at 441 wait 30 hides btn_resume.png\n",
         false, "2000"},
        {"h", "at 420 window key H press\nat 421 wait 30 says 1900\n", false, "1900"},
        {"start", "at 420 window pad start press\nat 421 wait 30 shows btn_resume.png\n", true, "2000"},
        {"b", "at 420 window pad b press\nat 421 wait 30 shows btn_resume.png\n", true, "2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0);
        std::string script = "at 20 window pad add\nat 40 down 200 360\nat 42 up 200 360\n" +
                             std::string(c.lines) + "at 480 quit\n";
        ASSERT_EQ(run(c.name, "--start game --mode 2 --speed 4", script), 0) << log;
        ASSERT_NE(scene, nullptr) << log;
        bool resumeShown = false;
        for (const DumpedNode* n : scene->byFrame("btn_resume.png")) resumeShown |= n->shown();
        EXPECT_EQ(resumeShown, c.paused);
        bool coinsShown = false;
        for (const DumpedNode* n : scene->findAll([&](const DumpedNode& n) { return n.hasText && n.text == c.coins; })) {
            coinsShown |= n->shown() || c.paused;  // paused, the coin bar hides behind the pause bar
        }
        EXPECT_TRUE(coinsShown) << "no " << c.coins << " coins on show";
    }
}

// Ctrl+C in the terminal, SIGTERM and a closed terminal end the game as closing its window does:
// a clean exit, the run's closing line, and the store kept (the coins a hint cost stay spent). A
// shell's background job starts with SIGINT ignored; the game still ends on it.
TEST_F(WindowRunTest, aQuitSignalEndsTheGameAsClosingTheWindowDoes) {
    struct Case {
        const char* name;
        int signal;
        const char* signalName;
        bool ignoredOnStart;
    } cases[] = {
        {"sigint", SIGINT, "SIGINT", false},
        {"sigint-ignored-on-start", SIGINT, "SIGINT", true},
        {"sigterm", SIGTERM, "SIGTERM", false},
        {"sighup", SIGHUP, "SIGHUP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(("rm -rf '" + data + "'").c_str()), 0);
        const std::string base = folder + "/" + c.name;
        // The help card away, a hint bought with H (100 coins), then, once the coin bar reads what
        // the hint left, a picture to say it is done: the signal comes after the purchase, not after
        // a count of frames that a busy machine may not have played yet.
        std::ofstream(base + ".script") << "at 40 down 200 360\nat 42 up 200 360\nat 420 window key H press\n"
                                           "at 421 wait 30 says 1900\nat 430 screenshot "
                                        << base << "-ready.png\n";
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            std::signal(SIGINT, c.ignoredOnStart ? SIG_IGN : SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGHUP, SIG_DFL);
            setenv("DISPLAY", display->name().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (std::freopen((base + ".log").c_str(), "w", stderr) == nullptr) _exit(126);
            const std::string script = base + ".script", dataDir = data;
            execl(TIDEPOOL_LAUNCHER, TIDEPOOL_LAUNCHER, "--seed", "5", "--lang", "en", "--data-dir",
                  dataDir.c_str(), "--start", "game", "--mode", "2", "--speed", "4", "--script",
                  script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Its picture, then the signal; then a clean end, each with a generous deadline.
        bool ready = false;
        for (int i = 0; i < 1200 && !ready; ++i) {
            ready = std::ifstream(base + "-ready.png").good() &&
                    readAll(base + ".log").find("-ready.png") != std::string::npos;
            if (!ready) usleep(50000);
        }
        kill(game, c.signal);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 600 && ended == 0; ++i) {
            ended = waitpid(game, &status, WNOHANG);
            if (ended == 0) usleep(50000);
        }
        if (ended == 0) {
            kill(game, SIGKILL);
            waitpid(game, &status, 0);
        }
        log = readAll(base + ".log");
        ASSERT_TRUE(ready) << "the game did not reach its picture\n" << log;
        ASSERT_NE(ended, 0) << "the game was still running 30 s after the signal\n" << log;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by quitting\n" << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        EXPECT_NE(log.find(std::string("tidepool: ") + c.signalName), std::string::npos) << log;
        EXPECT_NE(log.find(" logic steps; frames drawn"), std::string::npos) << "the run's closing line\n"
                                                                             << log;

        // The next run finds the coins the hint left.
        ASSERT_EQ(run(std::string(c.name) + "-after", "--start game --mode 2 --speed 4", "at 120 quit\n"), 0)
            << log;
        ASSERT_NE(scene, nullptr) << log;
        EXPECT_FALSE(
            scene->findAll([](const DumpedNode& n) { return n.hasText && n.text == "1900"; }).empty())
            << "the coins were not stored";
    }
}
