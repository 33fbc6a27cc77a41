#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "LauncherOptions.h"

namespace {

// A fresh folder per test: ctest runs the tests of this file side by side.
std::string outputFolder(const std::string& test) {
    std::string folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/LauncherScriptTest-" + test;
    std::string command = "rm -rf '" + folder + "' && mkdir -p '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return folder;
}

void write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs the built launcher; returns its exit code and what it wrote to stderr.
int launch(const std::string& arguments, std::string& errors, const std::string& folder) {
    std::string errFile = folder + "/stderr.txt";
    std::string command = std::string("'") + TIDEPOOL_LAUNCHER + "' " + arguments + " 2>'" + errFile + "'";
    int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    errors = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The colour at window pixel (x, y) of a PNG.
SDL_Color pixel(const std::string& png, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    SDL_Surface* picture = IMG_Load(png.c_str());
    if (!picture) return c;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    c = SDL_Color{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
    return c;
}

}  // namespace

TEST(LauncherScriptTest, scriptFlagAndTvFlagAreInTheTable) {
    LaunchOptions options;
    std::string error;
    const char* argv[] = {"tidepool", "--script", "a.script", "--tv"};
    ASSERT_TRUE(parseLauncherArguments(4, argv, options, error)) << error;
    EXPECT_EQ(options.scriptPath, "a.script");
    EXPECT_TRUE(options.tv);
    const char* bad[] = {"tidepool", "--script"};
    EXPECT_FALSE(parseLauncherArguments(2, bad, options, error));
}

// The demo lays itself out in fractions of the canvas: in the default 540 × 960 window its button
// covers window pixel (270, 400), and (150, 400) lies on the button away from its caption.
TEST(LauncherScriptTest, scriptedHeadlessRunPressesTheDemoButtonAndScreenshotsIt) {
    std::string folder = outputFolder("press");
    ASSERT_EQ(std::system(("mkdir '" + folder + "/shots'").c_str()), 0);
    write(folder + "/press.script",
          "# hold the button for one picture, release it for another\n"
          "at 3 down 270 400\n"
          "at 4 screenshot " + folder + "/shots/held.png\n"
          "at 6 up 270 400\n"
          "at 8 screenshot " + folder + "/shots/released.png\n");
    std::string errors;
    ASSERT_EQ(launch("--headless --start sample:input --seed 1 --data-dir '" + folder + "/data' --script '" + folder +
                         "/press.script'",
                     errors, folder),
              0)
        << errors;
    // Held: the selected (yellow) image; released: the normal (blue) one, and the run ended at the
    // script's last frame without --frames.
    SDL_Color held = pixel(folder + "/shots/held.png", 150, 400);
    SDL_Color released = pixel(folder + "/shots/released.png", 150, 400);
    EXPECT_TRUE(held.r > 200 && held.g > 150 && held.b < 120) << int(held.r) << "," << int(held.g) << "," << int(held.b);
    EXPECT_TRUE(released.b > 180 && released.r < 100) << int(released.r) << "," << int(released.g) << "," << int(released.b);
    EXPECT_NE(errors.find("wrote " + folder + "/shots/released.png"), std::string::npos) << errors;
}

TEST(LauncherScriptTest, badScriptLineStopsTheRunWithItsLineNumber) {
    std::string folder = outputFolder("bad");
    write(folder + "/bad.script", "at 3 down 10 10\n# fine so far\nat 2 up 10 10\n");
    std::string errors;
    EXPECT_EQ(launch("--headless --start sample:input --script '" + folder + "/bad.script'", errors, folder), 2);
    EXPECT_NE(errors.find("bad.script:3: frame 2 comes before frame 3"), std::string::npos) << errors;
    EXPECT_EQ(launch("--headless --script '" + folder + "/none.script'", errors, folder), 2);
    EXPECT_NE(errors.find("cannot open the script file"), std::string::npos) << errors;
    // A device or a folder is no script: refused at once, not read for ever or taken as empty.
    for (std::string path : {std::string("/dev/zero"), std::string("/dev/urandom"), folder}) {
        EXPECT_EQ(launch("--headless --frames 5 --script '" + path + "'", errors, folder), 2) << path;
        EXPECT_NE(errors.find("bad input script: " + path + ": is a"), std::string::npos) << errors;
    }
}

// An asset folder asked for by name that is not there is said to be skipped, with the reason.
TEST(LauncherScriptTest, aMissingAssetFolderFromTheEnvironmentIsLoggedAsSkipped) {
    std::string folder = outputFolder("assets");
    ::setenv("TIDEPOOL_ASSET_DIR", (folder + "/none").c_str(), 1);
    std::string errors;
    const int code = launch("--headless --frames 2 --start demo --data-dir '" + folder + "/data'", errors, folder);
    ::unsetenv("TIDEPOOL_ASSET_DIR");
    EXPECT_EQ(code, 0) << errors;
    EXPECT_NE(errors.find("TIDEPOOL_ASSET_DIR " + folder + "/none skipped: No such file or directory"),
              std::string::npos)
        << errors;
}

TEST(LauncherScriptTest, sameScriptAndSeedGiveTheSameScene) {
    std::string folder = outputFolder("repeat");
    write(folder + "/drag.script",
          "at 2 down 270 400\nat 3 up 270 400\nat 5 down 270 800\nat 6 move 270 760\nat 7 move 270 700\n"
          "at 8 up 270 700\nat 9 down 270 520\nat 10 up 270 520\nat 11 text Mia\n");
    std::string errors, dumps[2];
    for (int run = 0; run < 2; ++run) {
        std::string json = folder + "/scene-" + std::to_string(run) + ".json";
        ASSERT_EQ(launch("--headless --start sample:input --seed 4 --frames 12 --data-dir '" + folder +
                             "/data' --script '" + folder + "/drag.script' --dump-scene '" + json + "'",
                         errors, folder),
                  0)
            << errors;
        std::ifstream in(json);
        std::stringstream s;
        s << in.rdbuf();
        dumps[run] = s.str();
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_NE(dumps[0].find("Presses: 1"), std::string::npos);
    EXPECT_NE(dumps[0].find("Mia"), std::string::npos);
    EXPECT_EQ(dumps[0], dumps[1]);
}

// A wait line holds the script until the game is in the state it names, however many frames that
// takes; one that never comes true ends the run as failed, naming the line, with the scene dump
// of where it stopped; a quit line ends the run before the lines after it.
TEST(LauncherScriptTest, waitsFollowTheGameAndQuitEndsTheRun) {
    std::string folder = outputFolder("wait");
    struct Case {
        const char* name;
        const char* arguments;
        std::string script;
        int code;
        const char* logged;  // a line the run must log, or null
        const char* dumped;  // a class the last scene must hold, or null
    } cases[] = {
        {"menu", "--start splash", "at 1 wait 30 hides Splash\nat 1 wait 30 shows MainMenu\nat 1 quit\n", 0,
         nullptr, "\"class\": \"MainMenu\""},
        {"surface", "--start demo --size 320x480", "at 1 wait 5 window 320 480\nat 2 quit\n", 0, nullptr,
         nullptr},
        {"never", "--start demo", "at 1 wait 1 shows NoSuchScreen\nat 2 quit\n", 1,
         "never.script:1: \"shows NoSuchScreen\" was still not so after 1 s; the run ends at frame",
         "\"class\":"},
        // A label's text: the typed name shows in the text field only after it is typed.
        {"says", "--start sample:input",
         "at 9 down 270 520\nat 10 up 270 520\nat 11 text Mia\nat 11 wait 5 says Mia\nat 12 quit\n", 0,
         nullptr, "\"text\": \"Mia\""},
        {"unsaid", "--start sample:input", "at 1 wait 1 says Mia\nat 2 quit\n", 1,
         "unsaid.script:1: \"says Mia\" was still not so after 1 s", nullptr},
        {"bad", "--start demo", "at 1 wait 5 appears Splash\n", 2, "expected \"wait SECONDS shows NAME\"",
         nullptr},
        {"quit", "--start demo", "at 3 quit\nat 50 screenshot " + folder + "/late.png\n", 0, nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = folder + "/" + c.name + ".script", json = folder + "/" + c.name + ".json";
        write(script, c.script);
        std::string errors;
        ASSERT_EQ(launch(std::string("--headless ") + c.arguments + " --data-dir '" + folder +
                             "/data' --script '" + script + "' --dump-scene '" + json + "'",
                         errors, folder),
                  c.code)
            << errors;
        if (c.logged) {
            EXPECT_NE(errors.find(c.logged), std::string::npos) << errors;
        }
        std::ifstream in(json);
        std::stringstream dump;
        dump << in.rdbuf();
        if (c.dumped) {
            EXPECT_NE(dump.str().find(c.dumped), std::string::npos) << dump.str().substr(0, 400);
        }
    }
    std::ifstream late(folder + "/late.png");
    EXPECT_FALSE(late.good()) << "nothing after the quit line ran";
}
