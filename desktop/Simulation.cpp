/*
 * Plays games one after another with the bot and reports what they left. Each round seeds the
 * random generator, builds a scene, steps the director until the bot has seen the game end, then
 * copies the results out of the shared score object, the task and the board. The records gather in
 * one summary, which the text report and the optional chart only read. The order inside a round
 * matters: the seed and mode are set before the scene is built, and results are read before the
 * next scene takes over.
 */
#include "Simulation.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "AutoPlayer.h"
#include "InGame.h"
#include "MyTile.h"
#include "Score.h"
#include "Swap.h"
#include "Task.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, while Clang answers through __has_feature.
// That test is nested because a preprocessor without __has_feature could not parse the call on the
// same line.
#define TIDEPOOL_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIDEPOOL_HEAP_FROM_SANITIZER 1
#endif
#endif
#ifdef TIDEPOOL_HEAP_FROM_SANITIZER
// The sanitizer runtime's count of live heap bytes (declared here: not every compiler ships the
// header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr float kFrameSec = 1.0f / 60.0f;
// A game that has not ended after this much game time is stuck: it is abandoned and reported.
constexpr int kMaxFramesPerGame = 60 * 60 * 30;
// Game time the game-over panel gets to count its rows and store the results before the next game.
constexpr int kPanelFrames = 60 * 8;
// Indexed directly by the mode number, so a mode must lie between 0 and 4.
const char* const kModeNames[5] = {"click", "ripples", "classic", "line", "jumple"};

double mean(const std::vector<double>& values) {
    return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// `field` picks one value out of a game. Converting it to double lets the same mean() and median()
// serve int and long long members.
template <typename Field>
std::vector<double> column(const std::vector<SimulatedGame>& games, Field field) {
    std::vector<double> out;
    for (const SimulatedGame& g : games) out.push_back(double(field(g)));
    return out;
}

// Takes a copy because sorting reorders it; the caller's list keeps its game order. An even count
// averages the middle pair: 1, 3, 5, 9 gives (3 + 5) / 2 = 4.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Missions completed in the game: the stages every mission row has moved on by.
int missionsOf(const InGame* game) {
    const Task* task = game->getTask();
    if (task == nullptr) return 0;
    int total = 0;
    for (int row : {Task::kRowCreatures, Task::kRowGroups4, Task::kRowGroups5, Task::kRowGroups6, Task::kRowCombo}) {
        // Stage 1 means nothing completed yet, so stages 3, 1, 2, 1, 1 count as 2 + 0 + 1 + 0 + 0
        // = 3. The floor at 0 keeps a row at stage 0 from taking one away.
        total += std::max(0, task->stageForRow(row) - 1);
    }
    return total;
}

// The determinism hash of the game as it stands.
uint64_t hashOf(InGame* game, long long score, int frames) {
    int colours[64] = {}, states[64] = {};
    Swap* board = game->getSwap();
    for (int cell = 0; cell < 64; ++cell) {
        MyTile* tile = board ? board->getTile(cell) : nullptr;
        // An empty cell, or a missing board, goes in as -1, which keeps it apart from a tile whose
        // colour or state is 0.
        colours[cell] = tile ? tile->getColor() : -1;
        states[cell] = tile ? tile->getState() : -1;
    }
    return hashGameEnd(colours, states, score, game->getTimeLeft(), frames);
}

// ---- the chart: bars on a plain background, numbers drawn with a tiny built-in digit font ----

// 3 × 5 digits, one row of three bits per line, top line first.
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// An image in memory, stored row by row from the top: pixel (x, y) is at y * width + x.
struct Canvas {
    int width;
    int height;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0xFFFFFFFFu) {}
    // The right and bottom edges are exclusive, so neighbouring rectangles can share an edge
    // without overlap. Clipping to the canvas keeps the index in range, and a rectangle left with
    // no area draws nothing.
    void fill(int x0, int y0, int x1, int y1, uint32_t colour) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width);
        y1 = std::min(y1, height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
        }
    }
    // A number at (x, y) top-left, each font pixel `scale` pixels wide.
    void number(long long value, int x, int y, int scale, uint32_t colour) {
        const std::string text = std::to_string(value);
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                for (int row = 0; row < 5; ++row) {
                    for (int bit = 0; bit < 3; ++bit) {
                        // The highest of the three bits is the left column: a row of 6 (binary
                        // 110) lights the left and middle pixels.
                        if (kDigits[c - '0'][row] & (4 >> bit)) {
                            fill(x + bit * scale, y + row * scale, x + (bit + 1) * scale, y + (row + 1) * scale, colour);
                        }
                    }
                }
            } else if (c == '-') {
                // A minus sign is the middle one of the five rows, three font pixels wide.
                fill(x, y + 2 * scale, x + 3 * scale, y + 3 * scale, colour);
            }
            // Three columns and one blank: at scale 3 each character advances 12 pixels, a figure
            // the right-aligned label of the chart relies on.
            x += 4 * scale;
        }
    }
};

// One hash for all the games of a run: each game's in turn.
uint64_t combinedHash(const std::vector<SimulatedGame>& games) {
    uint64_t hash = 0;
    // The product is taken before the exclusive or, so the same games in another order give
    // another hash. With a single game the result is that game's own hash.
    for (const SimulatedGame& g : games) hash = hash * 1099511628211ull ^ g.hash;
    return hash;
}

}  // namespace

uint64_t hashGameEnd(const int (&colours)[64], const int (&states)[64], long long score, int timeTenths, int frames) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](long long value) {
        // Each value goes in as eight bytes, lowest first, whatever the machine's byte order. Ints
        // are widened first, so -1 feeds eight bytes of 0xFF, and 258 feeds 2, 1 and six zeros.
        for (int i = 0; i < 8; ++i) {
            hash ^= uint64_t(value >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    };
    for (int cell = 0; cell < 64; ++cell) {
        mix(colours[cell]);
        mix(states[cell]);
    }
    mix(score);
    mix(timeTenths);
    mix(frames);
    return hash;
}

long long heapBytesInUse() {
#ifdef TIDEPOOL_HEAP_FROM_SANITIZER
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    // `uordblks` counts the bytes in use inside the heap and `hblkhd` those in blocks mapped on
    // their own. Large buffers are found only in the second, so both are needed.
    struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

std::string describeSimulation(const SimulationSummary& summary) {
    const std::vector<SimulatedGame>& games = summary.games;
    const std::vector<double> scores = column(games, [](const SimulatedGame& g) { return g.score; });
    // Summed as double, so a long run of games cannot overflow an int.
    const double frames = std::accumulate(games.begin(), games.end(), 0.0,
                                          [](double sum, const SimulatedGame& g) { return sum + g.frames; });
    const int finished = int(std::count_if(games.begin(), games.end(), [](const SimulatedGame& g) { return g.finished; }));
    const double gameSec = frames * double(kFrameSec);
    char text[2000];
    // Each ratio checks its divisor, so a run with no games or no measured time prints 0. With 120
    // s of game time, 3 s of wall time and 1 s of building, the speed is 40x and the playing speed
    // 120 / (3 - 1) = 60x. A run of four games labels both heap figures "after game 4". The buffer
    // bounds the text: anything longer would be cut.
    std::snprintf(
        text, sizeof text,
        "simulate: mode %d (%s), %zu games (%d reached the game-over panel)\n"
        "  score: mean %.0f, median %.0f, max %.0f\n"
        "  level reached: mean %.2f\n"
        "  moves: mean %.1f a game\n"
        "  bombs: mean %.2f a game\n"
        "  hot modes: mean %.2f a game\n"
        "  missions completed: mean %.2f a game\n"
        "  best combo: mean %.2f a game\n"
        "  speed: %.2f games a second, %.0fx real time (%.1f s of game time in %.3f s)\n"
        "  playing speed: %.0fx real time (without the %.1f ms a game takes to build its scene)\n"
        "  heap in use: %.2f MiB after game %d, %.2f MiB after game %zu\n"
        "  determinism hash: %016llx\n",
        summary.mode, kModeNames[summary.mode], games.size(), finished, mean(scores), median(scores),
        scores.empty() ? 0.0 : *std::max_element(scores.begin(), scores.end()),
        mean(column(games, [](const SimulatedGame& g) { return g.level; })),
        mean(column(games, [](const SimulatedGame& g) { return g.moves; })),
        mean(column(games, [](const SimulatedGame& g) { return g.bombs; })),
        mean(column(games, [](const SimulatedGame& g) { return g.hotModes; })),
        mean(column(games, [](const SimulatedGame& g) { return g.missions; })),
        mean(column(games, [](const SimulatedGame& g) { return g.bestCombo; })),
        summary.wallSec > 0 ? double(games.size()) / summary.wallSec : 0.0,
        summary.wallSec > 0 ? gameSec / summary.wallSec : 0.0, gameSec, summary.wallSec,
        summary.wallSec > summary.buildSec ? gameSec / (summary.wallSec - summary.buildSec) : 0.0,
        games.empty() ? 0.0 : summary.buildSec * 1000.0 / double(games.size()),
        double(summary.heapAfterTenth) / 1048576.0, std::min<int>(10, int(games.size())),
        double(summary.heapAtEnd) / 1048576.0, games.size(), static_cast<unsigned long long>(combinedHash(games)));
    return text;
}

bool plotScoreDistribution(const SimulationSummary& summary, const std::string& path) {
    // Must come first: the range below starts from the first game's score, which an empty list
    // does not have.
    if (summary.games.empty()) {
        fw::log("simulate: no games, so no score chart for \"%s\"", path.c_str());
        return false;
    }
    long long low = summary.games.front().score, high = low;
    for (const SimulatedGame& g : summary.games) {
        low = std::min(low, g.score);
        high = std::max(high, g.score);
    }
    constexpr int kBins = 20;
    // The extra 1 keeps the divisor above zero when all scores are equal, and puts the highest
    // score inside the last bin. For scores 100 to 299 the span is 200, so 299 falls at 199 / 200
    // * 20 = 19.9, bin 19.
    const double span = double(high - low) + 1.0;
    std::vector<int> counts(kBins, 0);
    for (const SimulatedGame& g : summary.games) {
        // The cap holds the index at 19 should rounding in double bring the quotient up to 20.
        counts[std::min(kBins - 1, int(double(g.score - low) / span * kBins))]++;
    }
    const int tallest = *std::max_element(counts.begin(), counts.end());

    constexpr int kWidth = 800, kHeight = 500, kLeft = 70, kRight = 30, kTop = 40, kBottom = 60;
    Canvas canvas(kWidth, kHeight);
    const uint32_t ink = 0xFF202830u, bar = 0xFF2E86C1u, grid = 0xFFD5DBDBu;
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // Grid lines at whole counts: up to four, evenly spaced.
    const int step = std::max(1, (tallest + 3) / 4);
    // A tallest bar of 10 gives a step of (10 + 3) / 4 = 3 and lines at 3, 6 and 9. The step is at
    // least 1, without which this loop would not advance.
    for (int count = step; count <= tallest; count += step) {
        // Rows count downward, so heights are taken off the bottom edge. The plot is 400 pixels
        // high: count 3 of 10 lies at 40 + 400 - 120 = 320.
        const int y = kTop + plotH - plotH * count / tallest;
        canvas.fill(kLeft, y, kLeft + plotW, y + 1, grid);
        canvas.number(count, 8, y - 6, 2, ink);
    }
    for (int b = 0; b < kBins; ++b) {
        // Each bin is 700 / 20 = 35 pixels wide, less 2 on either side as a gap: the first bar
        // runs from 72 up to, but not including, 103.
        const int x0 = kLeft + plotW * b / kBins + 2, x1 = kLeft + plotW * (b + 1) / kBins - 2;
        const int h = tallest > 0 ? plotH * counts[b] / tallest : 0;
        canvas.fill(x0, kTop + plotH - h, x1, kTop + plotH, bar);
    }
    canvas.fill(kLeft, kTop + plotH, kLeft + plotW, kTop + plotH + 2, ink);  // the score axis
    canvas.fill(kLeft - 2, kTop, kLeft, kTop + plotH + 2, ink);             // the count axis
    canvas.number(low, kLeft, kTop + plotH + 12, 3, ink);
    const std::string highText = std::to_string(high);
    // Ends at the right edge of the plot: 12 pixels a character at scale 3.
    canvas.number(high, kLeft + plotW - int(highText.size()) * 12, kTop + plotH + 12, 3, ink);
    canvas.number(static_cast<long long>(summary.games.size()), kLeft, 10, 3, ink);  // games plotted

    // The surface borrows the canvas's pixels instead of copying them, so the canvas must outlive
    // it. A row is four bytes a pixel, and the format matches the canvas's 0xAARRGGBB words.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(canvas.pixels.data(), kWidth, kHeight, 32, kWidth * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        fw::log("simulate: cannot make the score chart: %s", SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) fw::log("simulate: cannot write the score chart \"%s\": %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    if (ok) fw::log("simulate: score chart written to %s", path.c_str());
    return ok;
}

// Returns 2 when no mode was given, and 1 when a scene could not be built, a game was abandoned or
// a requested chart failed. An abandoned game does not stop the run; a scene that fails to build
// ends it at once, with no summary printed.
int runSimulation(const LaunchOptions& options) {
    if (options.mode < 0) {
        std::fprintf(stderr, "tidepool: --simulate needs --mode M (0 to 4)\n");
        return 2;
    }
    fw::Director& director = fw::Director::getInstance();
    director.setRenderer(nullptr);
    AutoPlayer* bot = AutoPlayer::start();
    Score* score = Score::sharedScore();
    SimulationSummary summary;
    summary.mode = options.mode;
    const uint32_t firstSeed = options.seedGiven ? options.seed : 1u;
    bool allFinished = true;
    const auto started = std::chrono::steady_clock::now();
    for (int index = 0; index < options.simulate; ++index) {
        // Each game has its own seed, so any one of them can be played again on its own.
        fw::seedRandom(firstSeed + uint32_t(index));
        // Set before the scene is built, so building already finds the shared score in the right
        // mode.
        score->setModeType(options.mode);
        score->setToShowHelpIngame(false);
        const auto building = std::chrono::steady_clock::now();
        fw::Scene* scene = InGame::scene(options.mode);
        // Building time is added up apart, for the report's speed without it.
        summary.buildSec += std::chrono::duration<double>(std::chrono::steady_clock::now() - building).count();
        // The game is expected as the scene's first child. An empty scene, or a first child of
        // another type, gives null.
        InGame* playing = scene->getChildren().empty() ? nullptr : dynamic_cast<InGame*>(scene->getChildren().front());
        if (playing == nullptr) {
            fw::log("simulate: the game scene of mode %d could not be built", options.mode);
            return 1;
        }
        // Only a director with no scene, running or waiting, is given its first one; later rounds
        // replace the scene of the game before.
        if (director.getRunningScene() == nullptr && director.getNextScene() == nullptr) {
            director.runWithScene(scene);
        } else {
            director.replaceScene(scene);
        }
        SimulatedGame game;
        // The bot's counter runs on across games, so a game's moves are the difference from this
        // starting value.
        const int movesBefore = bot->getMoves();
        int frame = 0;
        // The cap is 60 * 60 * 30 = 108000 frames, half an hour of game time.
        for (; frame < kMaxFramesPerGame; ++frame) {
            director.step(kFrameSec);
            // The bot looks at the game at the start of the frame after the time ran out.
            if (playing->isTimeOver() && InGame::runningOne == playing && bot->sawGameOver()) break;
        }
        // Leaving through the break keeps `frame` below the cap; running out of frames makes it
        // equal.
        game.finished = frame < kMaxFramesPerGame;
        if (!game.finished) {
            fw::log("simulate: game %d (seed %u) had not ended after %d frames; abandoned", index + 1,
                    firstSeed + uint32_t(index), kMaxFramesPerGame);
            allFinished = false;
        }
        // `frame` counts from 0, so a break at 599 means 600 steps were taken.
        game.frames = frame + 1;
        game.score = score->getScores();
        game.level = score->getLevel();
        game.bombs = score->getTbomb();
        game.hotModes = score->getThot();
        game.moves = bot->getMoves() - movesBefore;
        game.missions = missionsOf(playing);
        game.bestCombo = score->getHcombo();
        // Taken before the panel's frames run, so it describes the board and clock as the game
        // ended.
        game.hash = hashOf(playing, game.score, frame);
        // The panel counts and stores the results, as a player watching it would let it.
        for (int i = 0; i < kPanelFrames && game.finished; ++i) director.step(kFrameSec);
        // The panel adds 60 * 8 = 480 frames: a game that ended after 600 counts 1080. An
        // abandoned game gets none.
        game.frames += game.finished ? kPanelFrames : 0;
        summary.games.push_back(game);
        // Read once in a run: after game 10 of 50, or after game 4 of 4.
        if (index + 1 == std::min(10, options.simulate)) summary.heapAfterTenth = heapBytesInUse();
    }
    // Covers building and the panel's frames as well as play.
    summary.wallSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    summary.heapAtEnd = heapBytesInUse();
    std::fputs(describeSimulation(summary).c_str(), stdout);
    std::fflush(stdout);
    // Starts true so that a run without a chart path is not counted as a failure.
    bool plotted = true;
    if (!options.plotPath.empty()) plotted = plotScoreDistribution(summary, options.plotPath);
    return allFinished && plotted ? 0 : 1;
}
