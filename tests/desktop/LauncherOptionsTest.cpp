/*
 * Feeds small command lines to parseLauncherArguments and checks the options it fills in, the
 * errors it reports, and the frame counts, capture lists and picture paths derived from those
 * options. The calls go through the local parse helper with fresh options and a fresh error
 * string, so no case depends on another. Refusals and headless runs are tables of arguments with
 * their expected results, and a new case is one more row. The last test compares the usage text
 * with the launcher's own flag table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LauncherOptions.h"

namespace {

// Adds the program name as argument 0, as a real command line has it. The pointers borrow from
// args, so they are valid only while the caller's vector lives.
bool parse(const std::vector<std::string>& args, LaunchOptions& options, std::string& error) {
    std::vector<const char*> argv = {"tidepool"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return parseLauncherArguments(int(argv.size()), argv.data(), options, error);
}

}  // namespace

TEST(LauncherOptionsTest, defaultsAreAWindowOfTheHdPhoneSize) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error)) << error;
    EXPECT_EQ(o.widthPixels, 540);
    EXPECT_EQ(o.heightPixels, 960);
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(framesToRun(o), -1) << "a window runs until it is closed";
    EXPECT_EQ(o.speed, 1) << "at real time";
    EXPECT_TRUE(framesToCapture(o).empty());
}

TEST(LauncherOptionsTest, everyFlagSetsItsOption) {
    LaunchOptions o;
    std::string error;
    // Mixes the "--flag value" and "--flag=value" spellings on purpose. Frames 30, 10 and 30 are
    // given out of order to show the sorting, and the seed is the largest 32-bit value.
    ASSERT_TRUE(parse({"--size", "320x480", "--headless", "--frames=90", "--screenshot", "shots/a.png",
                       "--screenshot-at", "30", "--screenshot-at=10", "--screenshot-at", "30", "--seed", "4294967295",
                       "--lang", "de", "--data-dir", "/tmp/x", "--dump-scene", "scene.json", "--start", "demo"},
                      o, error))
        << error;
    EXPECT_EQ(o.widthPixels, 320);
    EXPECT_EQ(o.heightPixels, 480);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.screenshotFrames, (std::vector<int>{10, 30})) << "sorted, repeats dropped";
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.language, "de");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.dumpScenePath, "scene.json");
    EXPECT_EQ(o.start, "demo");
    EXPECT_EQ(screenshotPathForFrame(o, 10), "shots/a-10.png");
    EXPECT_EQ(screenshotPathForFrame(o, 30), "shots/a-30.png");
}

TEST(LauncherOptionsTest, badArgumentsAreRefusedNamingTheFlag) {
    // mentions is a piece of text the error must contain. Several rows sit just past a limit, such
    // as seed 4294967296, one more than 32 bits hold, or a picture at frame 11 of a 10-frame run.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--size"}, "needs a value"},
        {{"--size", "540"}, "--size"},
        {{"--size", "0x960"}, "--size"},
        {{"--size", "540x-3"}, "--size"},
        {{"--size", "99999x10"}, "--size"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--speed", "0"}, "--speed"},
        {{"--speed", "9"}, "--speed"},
        {{"--speed", "2.5"}, "--speed"},
        {{"--speed", "2", "--headless"}, "headless run steps as fast as it can"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--lang", "fr"}, "--lang"},
        {{"--headless=yes"}, "takes no value"},
        {{"--screenshot-at", "5"}, "--screenshot"},
        {{"--frames", "10", "--screenshot", "a.png", "--screenshot-at", "11"}, "beyond"},
        {{"--dump-scene="}, "--dump-scene"},
        {{"headless"}, "headless"},
    };
    for (const Case& c : cases) {
        LaunchOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        // A refusal alone is not enough: a row rejected for some other reason fails here.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.args[0] << ": " << error;
    }
}

TEST(LauncherOptionsTest, headlessRunsLastUntilTheLastPictureWanted) {
    // Without --frames the run lasts until the last picture, or one frame if no picture frame is
    // named; without --screenshot-at the picture is of the last frame. A single picture keeps its
    // path, while several get the frame number added. In "dir.v2/o" the dot belongs to the folder,
    // so the result is "dir.v2/o-2".
    struct Case {
        std::vector<std::string> args;
        int frames;
        std::vector<int> captures;
        std::string firstPath;
    } cases[] = {
        {{"--headless"}, 1, {}, ""},
        {{"--headless", "--screenshot", "o.png"}, 1, {1}, "o.png"},
        {{"--headless", "--frames", "60", "--screenshot", "o.png"}, 60, {60}, "o.png"},
        {{"--headless", "--screenshot", "o.png", "--screenshot-at", "45"}, 45, {45}, "o.png"},
        {{"--headless", "--screenshot", "dir.v2/o", "--screenshot-at", "2", "--screenshot-at", "4"}, 4, {2, 4},
         "dir.v2/o-2"},
    };
    for (const Case& c : cases) {
        LaunchOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        EXPECT_EQ(framesToRun(o), c.frames) << c.args.size();
        EXPECT_EQ(framesToCapture(o), c.captures) << c.args.size();
        // Guards captures[0] for the row that takes no picture.
        if (!c.captures.empty()) {
            EXPECT_EQ(screenshotPathForFrame(o, c.captures[0]), c.firstPath);
        }
    }
}

TEST(LauncherOptionsTest, helpListsEveryFlagOfTheTable) {
    std::string usage = launcherUsage("tidepool");
    // Walks the flag table itself, so a flag added there without a mention in the usage text fails
    // without a change to this test.
    for (const LauncherFlag& f : launcherFlags()) EXPECT_NE(usage.find(f.name), std::string::npos) << f.name;
}
