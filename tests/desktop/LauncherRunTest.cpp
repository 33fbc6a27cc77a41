#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "store/UserDefault.h"

namespace {

std::string outputFolder() {
    std::string folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/LauncherRunTest";
    std::string command = "mkdir -p '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return folder;
}

// Runs the built launcher with `arguments`; returns its exit code.
int launch(const std::string& arguments) {
    std::string command = std::string("'") + TIDEPOOL_LAUNCHER + "' " + arguments + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(LauncherRunTest, headlessRunWritesItsPictureAndSceneDump) {
    std::string folder = outputFolder();
    std::string png = folder + "/demo.png", json = folder + "/demo.json";
    std::remove(png.c_str());
    std::remove(json.c_str());
    ASSERT_EQ(launch("--headless --start demo --size 270x480 --frames 30 --seed 9 --screenshot '" + png + "' --dump-scene '" +
                     json + "' --data-dir '" + folder + "/data'"),
              0);
    SDL_Surface* picture = IMG_Load(png.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 270);
    EXPECT_EQ(picture->h, 480);
    // Not an empty frame: the pixels differ from one another.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    const uint32_t* pixels = static_cast<const uint32_t*>(rgba->pixels);
    uint32_t first = pixels[0];
    int different = 0;
    for (int i = 0; i < rgba->w * rgba->h; i += 97) different += pixels[i] != first;
    EXPECT_GT(different, 50);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);

    std::string dump = readAll(json);
    EXPECT_EQ(dump.rfind("{\"class\": \"Scene\"", 0), 0u) << dump.substr(0, 200);
    EXPECT_NE(dump.find("\"class\": \"ClippingNode\""), std::string::npos);

    // The same seed and frames give the same scene.
    std::string again = folder + "/again.json";
    ASSERT_EQ(launch("--headless --start demo --size 270x480 --frames 30 --seed 9 --dump-scene '" + again + "' --data-dir '" +
                     folder + "/data'"),
              0);
    EXPECT_EQ(readAll(again), dump);
}

TEST(LauncherRunTest, badUsageExitsWithCodeTwo) {
    EXPECT_EQ(launch("--frames"), 2);
    EXPECT_EQ(launch("--headless --start no-such-screen"), 2);
    EXPECT_EQ(launch("--help"), 0);
}

// --version names the game and the libraries it really runs with; -h is --help and tells the keys
// and where the settings live.
TEST(LauncherRunTest, versionAndShortHelpSayWhatAPlayerAsks) {
    std::string folder = outputFolder();
    ASSERT_EQ(launch("--version > '" + folder + "/version.txt'"), 0);
    std::string version = readAll(folder + "/version.txt");
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    std::string running = std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." + std::to_string(sdl.patch);
    EXPECT_EQ(version.rfind("tidepool 0.", 0), 0u) << version;
    EXPECT_NE(version.find("SDL " + running), std::string::npos) << version;
    EXPECT_NE(version.find("SQLite 3."), std::string::npos) << version;

    ASSERT_EQ(launch("-h --data-dir /tmp/tidepool-help-check > '" + folder + "/help.txt'"), 0);
    std::string help = readAll(folder + "/help.txt");
    for (const char* part : {"--version", "--reduced-motion", "F11", "Enter", "game controller",
                             "/tmp/tidepool-help-check/settings.db"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part << " missing from:\n" << help;
    }
    EXPECT_EQ(help.find("  -h "), std::string::npos) << "-h is not listed twice";
    EXPECT_EQ(launch("--version=1"), 2);
}

// A script's window lines are checked with the rest before anything runs; headless, a good one is
// logged as needing a window and the run goes on.
TEST(LauncherRunTest, windowLinesOfAScriptAreCheckedBeforeTheRun) {
    std::string folder = outputFolder();
    struct Case {
        const char* line;
        int exitCode;
    } cases[] = {
        {"at 2 window resize 720 1280", 0},   {"at 2 window key F11 press", 0},
        {"at 2 window key Return press alt", 0}, {"at 2 window pad a press", 0},
        {"at 2 window focus lost", 0},        {"at 2 window resize 0 1280", 2},
        {"at 2 window resize 720", 2},        {"at 2 window key NoSuchKey press", 2},
        {"at 2 window pad a tap", 2},         {"at 2 window pad axis leftx 40000", 2},
        {"at 2 window jump", 2},              {"at 2 window", 2},
    };
    for (const Case& c : cases) {
        std::string script = folder + "/window-line.script";
        std::ofstream(script) << "# one window line\n" << c.line << "\n";
        EXPECT_EQ(launch("--headless --start demo --frames 3 --script '" + script + "'"), c.exitCode) << c.line;
    }
}

// Debug lines (the screen metrics a game reads, objects freed) stay out of a plain run's log and come
// with --verbose; the lines that report something stay in both.
TEST(LauncherRunTest, debugLinesOnlyWithVerbose) {
    std::string folder = outputFolder();
    const std::string run = std::string("'") + TIDEPOOL_LAUNCHER + "' --headless --start game --mode 0 --frames 5 --data-dir '" +
                            folder + "/data-verbose'";
    for (bool verbose : {false, true}) {
        std::string log = folder + (verbose ? "/verbose.log" : "/quiet.log");
        std::string command = run + (verbose ? " --verbose" : "") + " 2>'" + log + "'";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(log);
        std::string text = readAll(log);
        EXPECT_NE(text.find("tidepool: assets from "), std::string::npos) << text;
        EXPECT_EQ(text.find("the winSize height is ") != std::string::npos, verbose) << text;
    }
}

// A game started directly (the command for a bot game) reads its mode's local list first, as the
// versus screen's start does: on a fresh store the mode's nine places are there once it has begun.
TEST(LauncherRunTest, aGameStartedDirectlyReadsItsModesListFirst) {
    const std::string folder = outputFolder() + "/game-list";
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    ASSERT_EQ(launch("--headless --start game --mode 2 --frames 5 --data-dir '" + folder + "'"), 0);
    fw::UserDefault::setDataDirectory(folder);
    fw::UserDefault* store = fw::UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("leader2p1m4", ""), "Captain Murk");
    EXPECT_EQ(store->getStringForKey("leader2p9m5", ""), "localplayerid");
    store->close();
}
