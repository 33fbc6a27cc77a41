/*
 * Turns the command line into a LaunchOptions and answers what follows from it. Four group
 * functions each build part of one flag table, which launcherFlags() joins once and both the
 * parser and the help text read, so the two cannot drift apart. Each table entry carries a small
 * function that checks its value and writes the options only when the value is good. The parser
 * runs these in argument order, then checks the flags against each other and tidies the frame
 * list. The frame and path functions at the end rely on that tidied list, so they are meant for
 * options that parsed successfully.
 */
#include "LauncherOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// A whole decimal number in [minimum, maximum].
bool parseInteger(const std::string& text, long long minimum, long long maximum, long long& out) {
    // The largest long long, 9223372036854775807, has 19 digits, so longer text is refused unread.
    // Leading zeros count towards the 19.
    if (text.empty() || text.size() > 19) return false;
    // strtoll would skip leading blanks, take a sign and stop quietly at trailing junk. With
    // digits alone let through, "+5", " 5" and "5x" are all refused, and so is a negative number.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise fail a good number. The check is needed because 19 digits can still overflow:
    // 9999999999999999999 gives ERANGE.
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || v < minimum || v > maximum) return false;
    // Written on success alone; after a failure the caller's variable keeps its value.
    out = v;
    return true;
}

// These limits fit an int, which is what lets the handlers below narrow their long long results
// with int(...) without loss.
constexpr long long kMaxSide = 8192;
constexpr long long kMaxFrames = 100000000;
constexpr long long kMaxSpeed = 8;

// For values taken as free text, where empty is the one thing that can be refused here. Whether a
// path can be opened or a screen exists is not looked at. `what` completes the message, as in
// "needs a file path".
bool needText(const std::string& value, std::string& error, const char* what) {
    if (value.empty()) {
        error = std::string("needs ") + what;
        return false;
    }
    return true;
}

// The drawing surface, how long a run lasts and the pictures it takes.
std::vector<LauncherFlag> surfaceFlags() {
    return {
        {"--size", "WxH", "drawing surface in pixels (default 540x960 headless; a window fits the screen)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             // Splits at the first x: "540x960" gives "540" and "960". "540x" leaves an empty
             // height and "540x960x2" leaves "960x2", and parseInteger refuses both. A capital X
             // is no separator.
             size_t x = v.find('x');
             long long w = 0, h = 0;
             if (x == std::string::npos || !parseInteger(v.substr(0, x), 1, kMaxSide, w) ||
                 !parseInteger(v.substr(x + 1), 1, kMaxSide, h)) {
                 error = "wants WIDTHxHEIGHT, each 1 to 8192 pixels";
                 return false;
             }
             // Both sides have been parsed by now, so a bad height cannot leave a new width beside
             // the old height.
             o.widthPixels = int(w);
             o.heightPixels = int(h);
             o.sizeGiven = true;
             return true;
         }},
        {"--headless", nullptr, "no window and no audio device; frames are drawn only for screenshots",
         [](LaunchOptions& o, const std::string&, std::string&) {
             o.headless = true;
             return true;
         }},
        {"--frames", "N", "run N frames of 1/60 s, then exit",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             long long n = 0;
             if (!parseInteger(v, 1, kMaxFrames, n)) {
                 error = "wants a frame count from 1";
                 return false;
             }
             o.frames = int(n);
             return true;
         }},
        {"--speed", "N",
         "a window's clock runs N times real time (1 to 8; tests and demos play out faster, "
         "each logic step still 1/60 s of game time)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             long long n = 0;
             if (!parseInteger(v, 1, kMaxSpeed, n)) {
                 error = "wants a whole number from 1 to 8";
                 return false;
             }
             o.speed = int(n);
             return true;
         }},
        {"--screenshot", "PATH", "write the last frame as PNG (or the --screenshot-at frames)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             if (!needText(v, error, "a file path")) return false;
             o.screenshotPath = v;
             return true;
         }},
        {"--screenshot-at", "N", "picture frame N instead (repeatable; several go to PATH-N.png)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             long long n = 0;
             if (!parseInteger(v, 1, kMaxFrames, n)) {
                 error = "wants a frame number from 1";
                 return false;
             }
             // Collected in the order given, repeats included; parseLauncherArguments sorts them
             // and drops the repeats once all arguments are read.
             o.screenshotFrames.push_back(int(n));
             return true;
         }},
    };
}

// What a run starts from: the random seed, the language, the settings store; the scene dump at its end.
std::vector<LauncherFlag> setUpFlags() {
    return {
        {"--seed", "S", "seed of the random source (0 to 4294967295)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             long long s = 0;
             // The upper limit is 2^32 - 1, so the cast to uint32_t below is exact.
             if (!parseInteger(v, 0, 4294967295LL, s)) {
                 error = "wants a whole number from 0 to 4294967295";
                 return false;
             }
             // Zero is a valid seed, so the seed's value alone could not tell whether one was
             // asked for.
             o.seedGiven = true;
             o.seed = uint32_t(s);
             return true;
         }},
        {"--lang", "en|de|pt", "language of the texts (default: from LANG)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             // An exact match: "EN" or "de_DE" is refused. Empty text is refused too, so an empty
             // language in the options still means that the flag was not given.
             if (v != "en" && v != "de" && v != "pt") {
                 error = "wants en, de or pt";
                 return false;
             }
             o.language = v;
             return true;
         }},
        {"--data-dir", "DIR", "folder of the settings store (default $XDG_DATA_HOME/tidepool)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             if (!needText(v, error, "a folder")) return false;
             o.dataDir = v;
             return true;
         }},
        {"--dump-scene", "PATH", "write the scene graph as JSON at exit",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             if (!needText(v, error, "a file path")) return false;
             o.dumpScenePath = v;
             return true;
         }},
    };
}

// The first screen, the input that drives it and how it is drawn.
std::vector<LauncherFlag> screenFlags() {
    return {
        {"--start", "NAME", "open this screen first (see the list below)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             if (!needText(v, error, "a screen name")) return false;
             o.start = v;
             return true;
         }},
        {"--mode", "M",
         "game mode for --start game or versus: 0 click, 1 ripples, 2 classic, 3 line, 4 jumple",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             long long m = 0;
             // 0 is a real mode, which is why the options use -1 for none given.
             if (!parseInteger(v, 0, 4, m)) {
                 error = "wants a mode from 0 to 4";
                 return false;
             }
             o.mode = int(m);
             return true;
         }},
        {"--script", "FILE", "replay timed input from FILE (format: README, \"Scripted input\")",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             if (!needText(v, error, "a script file")) return false;
             o.scriptPath = v;
             return true;
         }},
        {"--tv", nullptr, "behave as a TV box: arrows and Enter are the remote's keys",
         [](LaunchOptions& o, const std::string&, std::string&) {
             o.tv = true;
             return true;
         }},
        {"--renderer", "NAME",
         "the window's drawing path: framebuffer (the default, the fastest measured), software, "
         "gles2 (the Android library's GLES 2 renderer in SDL's GLES context), "
         "or an SDL render driver such as opengl",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             // Checks the spelling alone: lower-case letters, digits and underscores, so "OpenGL"
             // fails while an unknown but well-spelt name passes on to whatever opens the window.
             if (v.empty() || v.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
                 error = "expected a drawing path's name, such as framebuffer, software or opengl";
                 return false;
             }
             o.renderer = v;
             return true;
         }},
        {"--show-damage", nullptr, "tint what each frame redrew (pictures taken headless show it too)",
         [](LaunchOptions& o, const std::string&, std::string&) {
             o.showDamage = true;
             return true;
         }},
    };
}

// The bot, the simulation, motion, logging and the informational flags.
std::vector<LauncherFlag> playFlags() {
    return {
        {"--autoplay", nullptr,
         "a bot plays the game: it asks the mode's hint finder for a move and makes it",
         [](LaunchOptions& o, const std::string&, std::string&) {
             o.autoplay = true;
             return true;
         }},
        {"--simulate", "N",
         "play N whole games of --mode M with the bot, headless at full speed, and print a summary",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             long long n = 0;
             if (!parseInteger(v, 1, 10000000, n)) {
                 error = "wants a number of games from 1";
                 return false;
             }
             o.simulate = int(n);
             // Implied here rather than asked for, so the later check of --speed against headless
             // also refuses --simulate 5 --speed 2.
             o.headless = true;
             return true;
         }},
        {"--plot", "PATH", "with --simulate: write the score distribution as a PNG chart",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             if (!needText(v, error, "a file path")) return false;
             o.plotPath = v;
             return true;
         }},
        {"--reduced-motion", nullptr,
         "drop decorative motion (swimming, turning, shakes, flashes); play is unchanged",
         [](LaunchOptions& o, const std::string&, std::string&) {
             o.reducedMotion = true;
             return true;
         }},
        {"--verbose", nullptr, "debug log lines too (objects freed, screen metrics, traces); off by default",
         [](LaunchOptions& o, const std::string&, std::string&) {
             o.verbose = true;
             return true;
         }},
        {"--motion", "full|reduced", "store the motion setting (reduced: as --reduced-motion, every run)",
         [](LaunchOptions& o, const std::string& v, std::string& error) {
             // Kept as text apart from reducedMotion, because there are three cases: store full,
             // store reduced, or (empty) leave the stored setting alone.
             if (v != "full" && v != "reduced") {
                 error = "wants full or reduced";
                 return false;
             }
             o.motionSetting = v;
             return true;
         }},
        {"--version", nullptr, "print the version and the SDL and SQLite versions in use",
         [](LaunchOptions& o, const std::string&, std::string&) {
             o.version = true;
             return true;
         }},
        {"--help", nullptr, "show this text (also -h)",
         [](LaunchOptions& o, const std::string&, std::string&) {
             o.help = true;
             return true;
         }},
        {"-h", nullptr, nullptr,
         [](LaunchOptions& o, const std::string&, std::string&) {
             // The parser matches names exactly, so the short spelling needs its own entry; its
             // null help text keeps it out of the usage list.
             o.help = true;
             return true;
         }},
    };
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references and
// iterators into it stay good. It is not changed after that.
const std::vector<LauncherFlag>& launcherFlags() {
    static const std::vector<LauncherFlag> flags = [] {
        std::vector<LauncherFlag> all;
        // The order of this list is the order of the help text. A new group function must be named
        // here, or its flags are unknown to the parser and the help alike.
        for (std::vector<LauncherFlag> (*group)() : {surfaceFlags, setUpFlags, screenFlags, playFlags}) {
            const std::vector<LauncherFlag> more = group();
            all.insert(all.end(), more.begin(), more.end());
        }
        return all;
    }();
    return flags;
}

// Options are changed as the arguments are read, so after a false return they may hold the flags
// that came before the bad one. A repeated flag overwrites its earlier value, except
// --screenshot-at, which adds to a list.
bool parseLauncherArguments(int argc, const char* const* argv, LaunchOptions& options, std::string& error) {
    const std::vector<LauncherFlag>& flags = launcherFlags();
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as empty text, which matches no flag and ends in the unknown
        // argument error.
        std::string argument = argv[i] ? argv[i] : "";
        std::string name = argument, value;
        size_t equals = argument.find('=');
        // The first = splits name from value, so "--data-dir=a=b" gives the folder "a=b".
        // Arguments without the leading "--" are not split: "-h=1" is looked up whole and refused.
        bool inlineValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
        if (inlineValue) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        auto flag = std::find_if(flags.begin(), flags.end(), [&](const LauncherFlag& f) { return name == f.name; });
        if (flag == flags.end()) {
            error = "unknown argument \"" + argument + "\"";
            return false;
        }
        if (flag->valueName == nullptr) {
            // "--tv=1" is refused rather than ignored, so that "--tv=0" cannot switch on what it
            // seems to switch off.
            if (inlineValue) {
                error = std::string(flag->name) + " takes no value";
                return false;
            }
        } else if (!inlineValue) {
            if (i + 1 >= argc) {
                error = std::string(flag->name) + " needs a value (" + flag->valueName + ")";
                return false;
            }
            // Takes the next argument whatever it begins with, and moves i past it so that the
            // loop does not read it as a flag.
            value = argv[++i];
        }
        // The handler words just the problem; the flag's name and value are put in front, as in:
        // --speed "9": wants a whole number from 1 to 8.
        std::string problem;
        if (!flag->apply(options, value, problem)) {
            error = std::string(flag->name) + " \"" + value + "\": " + problem;
            return false;
        }
    }
    // The checks across flags wait until all arguments are read, so the order on the command line
    // does not matter.
    if (!options.screenshotFrames.empty() && options.screenshotPath.empty()) {
        error = "--screenshot-at needs --screenshot PATH to say where the pictures go";
        return false;
    }
    // Without --frames the value is -1 and the run has no fixed end to compare with. With --frames
    // 30, frame 30 can be pictured and frame 31 is refused.
    if (options.frames > 0) {
        for (int frame : options.screenshotFrames) {
            if (frame > options.frames) {
                error = "--screenshot-at " + std::to_string(frame) + " lies beyond --frames " +
                        std::to_string(options.frames);
                return false;
            }
        }
    }
    if (options.speed > 1 && options.headless) {
        error = "--speed paces a window's clock; a headless run steps as fast as it can already";
        return false;
    }
    // Mode 0 passes, as only the default of -1 is below zero.
    if (options.simulate > 0 && options.mode < 0) {
        error = "--simulate needs --mode M to say which game to play";
        return false;
    }
    if (!options.plotPath.empty() && options.simulate == 0) {
        error = "--plot draws the scores of --simulate N";
        return false;
    }
    // std::unique drops equal neighbours only, so the sort must come first: 30, 10, 30 becomes 10,
    // 30, 30 and then 10, 30. framesToCapture hands this order on, and screenshotPathForFrame goes
    // by the count, so one frame asked for twice still gets the plain path.
    std::sort(options.screenshotFrames.begin(), options.screenshotFrames.end());
    options.screenshotFrames.erase(std::unique(options.screenshotFrames.begin(), options.screenshotFrames.end()),
                                   options.screenshotFrames.end());
    return true;
}

std::string launcherUsage(const std::string& programName) {
    std::string text = "usage: " + programName + " [options]\n\nOptions:\n";
    for (const LauncherFlag& f : launcherFlags()) {
        if (f.help == nullptr) continue;  // a short spelling of a flag listed already
        std::string left = std::string("  ") + f.name + (f.valueName ? std::string(" ") + f.valueName : "");
        // Pads the left column so the help texts line up: "  --size WxH" is 12 characters and gets
        // 12 blanks. A longer entry is not cut; its help follows after one blank.
        if (left.size() < 24) left.resize(24, ' ');
        text += left + " " + f.help + "\n";
    }
    return text;
}

int framesToRun(const LaunchOptions& options) {
    if (options.frames > 0) return options.frames;
    if (!options.headless) return -1;
    // Starting at 1 gives a headless run with no frames named its single frame. With
    // --screenshot-at 30 and 90 the result is 90.
    int last = 1;
    for (int frame : options.screenshotFrames) last = std::max(last, frame);
    return last;
}

// Uses framesToRun for the last frame, so the picture and the end of the run agree on its number.
std::vector<int> framesToCapture(const LaunchOptions& options) {
    if (options.screenshotPath.empty()) return {};
    if (!options.screenshotFrames.empty()) return options.screenshotFrames;
    int last = framesToRun(options);
    // A window run without --frames has no last frame known ahead (-1), so the list is empty even
    // though a path was given.
    return last > 0 ? std::vector<int>{last} : std::vector<int>{};
}

std::string screenshotPathForFrame(const LaunchOptions& options, int frame) {
    const std::string& path = options.screenshotPath;
    // Zero counts here as well as one: with --screenshot alone the list is empty and the last
    // frame goes to the path as given.
    if (options.screenshotFrames.size() <= 1) return path;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    std::string suffix = "-" + std::to_string(frame);
    // The last dot starts an extension only inside the file's own name and not as its first
    // character. For frame 30, "shots/a.png" gives "shots/a-30.png", but "out.d/pic" gives
    // "out.d/pic-30" and "shots/.png" gives "shots/.png-30". The slash is tested for npos first
    // because npos is the largest size_t, and each dot would seem to lie before it.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
        (slash != std::string::npos && dot == slash + 1)) {
        return path + suffix;
    }
    return path.substr(0, dot) + suffix + path.substr(dot);
}
