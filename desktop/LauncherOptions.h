// The launcher's command line: one table of flags, each a name, an optional value, a help line and
// what it sets. A new flag is one more entry in the table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LaunchOptions {
    int widthPixels = 540;  // --size: the drawing surface (the HD set's phone size by default)
    int heightPixels = 960;
    bool sizeGiven = false;  // --size was given (a window otherwise takes its remembered or fitted size)
    bool headless = false;              // --headless: no window, no audio device
    int frames = -1;                    // --frames: frames of 1/60 s to run; -1 = until closed
    int speed = 1;                      // --speed: a window's logic steps per 1/60 s of real time
    std::string screenshotPath;         // --screenshot: where pictures go
    std::vector<int> screenshotFrames;  // --screenshot-at (repeatable), frame numbers from 1
    bool seedGiven = false;             // --seed
    uint32_t seed = 0;
    std::string language;       // --lang: en, de or pt; empty = from the environment
    std::string dataDir;        // --data-dir: the settings store's folder; empty = default
    std::string dumpScenePath;  // --dump-scene: the scene graph as JSON at exit
    std::string start;          // --start: the screen to open; empty = the default one
    bool autoplay = false;      // --autoplay: a bot plays the game scene
    int simulate = 0;           // --simulate: whole games the bot plays headless at full speed; 0 = none
    std::string plotPath;       // --plot: the score distribution of --simulate as a PNG
    int mode = -1;              // --mode: the game mode for --start game (0-4); -1 = none given
    std::string scriptPath;     // --script: input to replay (see README, "Scripted input")
    bool tv = false;            // --tv: arrows and Enter are the TV remote's keys 1-5
    std::string renderer;       // --renderer: the window's drawing path; empty = the fastest measured
    bool showDamage = false;    // --show-damage: tint what each frame redrew
    bool help = false;          // --help, -h
    bool version = false;       // --version
    bool reducedMotion = false; // --reduced-motion: decorative motion off for this run
    bool verbose = false;       // --verbose: debug log lines too
    std::string motionSetting;  // --motion full|reduced: stored as the player's setting; empty = unchanged
};

struct LauncherFlag {
    const char* name;       // "--size"
    const char* valueName;  // "WxH"; null for a flag without a value
    const char* help;       // null for a short spelling that --help does not list again
    // Applies the value (empty for flags without one); false with `error` set when it is unusable.
    std::function<bool(LaunchOptions& options, const std::string& value, std::string& error)> apply;
};

// Every flag the launcher knows, in the order --help lists them.
const std::vector<LauncherFlag>& launcherFlags();

// Parses argv[1..]: "--flag value" or "--flag=value", then checks the flags against each other.
// False, with `error` naming the argument and the problem, on an unknown flag, a missing or bad
// value, or flags that do not go together.
bool parseLauncherArguments(int argc, const char* const* argv, LaunchOptions& options, std::string& error);

// The --help text, generated from the table.
std::string launcherUsage(const std::string& programName);

// The frames the run needs a picture of, ascending: the --screenshot-at frames, or the last frame
// when --screenshot is given alone. Empty without --screenshot.
std::vector<int> framesToCapture(const LaunchOptions& options);
// Where the picture of `frame` goes: the --screenshot path itself when one frame is captured,
// otherwise that path with "-<frame>" before its extension (out.png → out-30.png).
std::string screenshotPathForFrame(const LaunchOptions& options, int frame);
// How many frames the run lasts: --frames, else (headless) up to the last frame a picture is
// wanted of, at least one; -1 for a window run until it is closed.
int framesToRun(const LaunchOptions& options);
