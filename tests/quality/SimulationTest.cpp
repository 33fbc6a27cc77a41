#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Simulation.h"

namespace {

SimulatedGame gameScoring(long long score, int level = 1, int moves = 0) {
    SimulatedGame g;
    g.score = score;
    g.level = level;
    g.bestCombo = level + 1;
    g.moves = moves;
    g.frames = 600;
    g.finished = true;
    return g;
}

std::string scratchFolder(const std::string& name) {
    std::string folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/SimulationTest-" + name + "-" +
                         std::to_string(getpid());
    EXPECT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    return folder;
}

// Runs the built launcher; its standard output (with its log when `withLog`), and the exit code in
// `code`.
std::string launch(const std::string& arguments, int& code, bool withLog = false) {
    std::string command = std::string("'") + TIDEPOOL_LAUNCHER + "' " + arguments + (withLog ? " 2>&1" : " 2>/dev/null");
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 512> buffer{};
    while (pipe && fgets(buffer.data(), int(buffer.size()), pipe.get())) out += buffer.data();
    int status = pipe ? pclose(pipe.release()) : -1;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string lineStartingWith(const std::string& text, const std::string& start) {
    size_t at = text.find(start);
    if (at == std::string::npos) return "";
    return text.substr(at, text.find('\n', at) - at);
}

}  // namespace

TEST(SimulationTest, summaryGivesMeanMedianAndMaximumOfTheGames) {
    struct Case {
        std::vector<long long> scores;
        const char* expected;
    } cases[] = {
        {{100, 300, 200}, "score: mean 200, median 200, max 300"},
        {{10, 40, 20, 30}, "score: mean 25, median 25, max 40"},  // even count: middle two averaged
        {{7}, "score: mean 7, median 7, max 7"},
    };
    for (const Case& c : cases) {
        SimulationSummary summary;
        summary.mode = 2;
        for (long long s : c.scores) summary.games.push_back(gameScoring(s, 3, 10));
        summary.wallSec = 1.0;
        const std::string text = describeSimulation(summary);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_NE(text.find("mode 2 (classic)"), std::string::npos) << text;
        EXPECT_NE(text.find("level reached: mean 3.00"), std::string::npos) << text;
        EXPECT_NE(text.find("best combo: mean 4.00"), std::string::npos) << text;
        // Each game is 10 s of game time; all of them took one second.
        EXPECT_NE(text.find(std::to_string(10 * c.scores.size()) + "x real time"), std::string::npos) << text;
    }
}

TEST(SimulationTest, determinismHashTellsApartGamesThatEndedOneDetailApart) {
    int colours[64], states[64];
    for (int cell = 0; cell < 64; ++cell) {
        colours[cell] = 1 + cell % 6;
        states[cell] = 0;
    }
    const uint64_t base = hashGameEnd(colours, states, 5000, 0, 3600);
    EXPECT_EQ(hashGameEnd(colours, states, 5000, 0, 3600), base);
    states[63] = 3;
    EXPECT_NE(hashGameEnd(colours, states, 5000, 0, 3600), base) << "a tile still falling";
    states[63] = 0;
    std::swap(colours[0], colours[1]);
    EXPECT_NE(hashGameEnd(colours, states, 5000, 0, 3600), base) << "two tiles in each other's place";
    std::swap(colours[0], colours[1]);
    EXPECT_NE(hashGameEnd(colours, states, 5001, 0, 3600), base) << "one point more";
    EXPECT_NE(hashGameEnd(colours, states, 5000, 1, 3600), base) << "a tenth left on the clock";
    EXPECT_NE(hashGameEnd(colours, states, 5000, 0, 3601), base) << "a frame longer";
}

TEST(SimulationTest, chartBarsAreAsTallAsTheirCounts) {
    SimulationSummary summary;
    // Three games at the bottom of the range, one at the top: the first bar is three times the last.
    for (long long s : {1000, 1000, 1010, 5000}) summary.games.push_back(gameScoring(s));
    const std::string path = scratchFolder("chart") + "/scores.png";
    ASSERT_TRUE(plotScoreDistribution(summary, path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    auto barHeight = [&](int x) {
        int height = 0;
        for (int y = 0; y < picture->h; ++y) {
            const uint32_t p = static_cast<const uint32_t*>(picture->pixels)[y * picture->pitch / 4 + x];
            height += p == 0xFF2E86C1u;
        }
        return height;
    };
    // Bars are the plot's 20 columns between x 70 and 770.
    const int first = barHeight(70 + 35 / 2), last = barHeight(770 - 35 / 2), middle = barHeight(420);
    SDL_FreeSurface(picture);
    EXPECT_GT(last, 0);
    EXPECT_NEAR(first, 3 * last, 3);
    EXPECT_EQ(middle, 0);
    EXPECT_FALSE(plotScoreDistribution(SimulationSummary{}, path)) << "nothing to draw";
}

// The short soak: a few whole games of every mode played by the bot through the real scene code.
// Every game reaches its game-over panel, and the same seed plays the same games again.
TEST(SimulationTest, botPlaysWholeGamesOfEveryModeAndTheSameSeedRepeats) {
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const std::string folder = scratchFolder("mode" + std::to_string(mode));
        int code = -1;
        const std::string args = "--simulate 2 --mode " + std::to_string(mode) + " --seed 5 --plot '" + folder +
                                 "/scores.png' --data-dir '" + folder + "/";
        const std::string first = launch(args + "a'", code);
        ASSERT_EQ(code, 0) << first;
        EXPECT_NE(first.find("2 games (2 reached the game-over panel)"), std::string::npos) << first;
        const std::string scores = lineStartingWith(first, "  score:");
        ASSERT_FALSE(scores.empty()) << first;
        EXPECT_EQ(scores.find("max 0"), std::string::npos) << "the bot scored nothing: " << first;
        // A quick player's exchanges follow each other within the combo window in every mode.
        const std::string combo = lineStartingWith(first, "  best combo: mean ");
        ASSERT_FALSE(combo.empty()) << first;
        EXPECT_GT(std::atof(combo.c_str() + std::string("  best combo: mean ").size()), 1.0) << combo;
        const std::string again = launch(args + "b'", code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(lineStartingWith(again, "  score:"), scores);
        EXPECT_EQ(lineStartingWith(again, "  moves:"), lineStartingWith(first, "  moves:"));
        EXPECT_EQ(access((folder + "/scores.png").c_str(), R_OK), 0);
    }
}

// The determinism contract: two games of each mode with a fixed seed end on the same board, score,
// clock and frame count, build after build. A change meant to change no rule keeps these values; a
// commit that changes a rule (or what the bot does) changes them and names the rule in its message.
// scripts/determinism prints the values of a build.
TEST(SimulationTest, fixedSeedGamesOfEveryModeEndAsPinned) {
    const char* const pinned[5] = {
        "4db6858929e7d8a1",  // click
        "63294cfa1d5279ab",  // ripples
        "5fb211ff1b3f6fe7",  // classic
        "7a5d06d65f246610",  // line
        "3e197550e9ca9db2",  // jumple
    };
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const std::string folder = scratchFolder("pinned" + std::to_string(mode));
        int code = -1;
        const std::string out =
            launch("--simulate 2 --mode " + std::to_string(mode) + " --seed 7 --data-dir '" + folder + "/'", code);
        ASSERT_EQ(code, 0) << out;
        EXPECT_EQ(lineStartingWith(out, "  determinism hash:"), std::string("  determinism hash: ") + pinned[mode]);
    }
}

TEST(SimulationTest, simulateFlagsThatDoNotGoTogetherAreRefused) {
    int code = -1;
    launch("--simulate 2", code);
    EXPECT_EQ(code, 2) << "no mode";
    launch("--plot x.png --start game --mode 1", code);
    EXPECT_EQ(code, 2) << "a plot without a simulation";
    launch("--simulate 0 --mode 1", code);
    EXPECT_EQ(code, 2) << "no games";
}

// Tools bought from a script while the bot drags lines: the kill-all bar opened, colours chosen and
// the hint bought at moments that fall inside drags and slide-backs. Two recorded runs, each from
// the store it was recorded with; both once ended in a freed cell sprite being read (an abort, or a
// sanitizer report in the sanitizer build). Each must play on to the game-over panel and end with
// nothing left under way.
TEST(SimulationTest, toolsBoughtWhileTheBotDragsLinesPlayOnToTheGameOverPanel) {
    const std::string fixtures = std::string(TIDEPOOL_SOURCE_DIR) + "/tests/quality/fixtures/line-tools/";
    struct Run {
        const char* store;
        const char* script;
        int seed;
    } runs[] = {{"release-start-settings.db", "buy.script", 670447}, {"start-settings.db", "tools.script", 2054}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.script);
        const std::string folder = scratchFolder(std::string("line-tools-") + std::to_string(run.seed));
        ASSERT_EQ(std::system(("cp '" + fixtures + run.store + "' '" + folder + "/settings.db'").c_str()), 0);
        int code = -1;
        const std::string log = launch("--headless --seed " + std::to_string(run.seed) + " --data-dir '" + folder +
                                           "' --frames 36000 --start versus --mode 3 --autoplay --script '" +
                                           fixtures + run.script + "'",
                                       code, true);
        EXPECT_EQ(code, 0) << log;
        EXPECT_NE(log.find("autoplay: game over after"), std::string::npos) << log;
        EXPECT_EQ(log.find("removals still under way"), std::string::npos) << log;
    }
}
