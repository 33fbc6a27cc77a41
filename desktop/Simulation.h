// Whole games played headless by the bot at full speed (--simulate N --mode M): the real gameplay
// scene stepped with fixed 1/60 s frames and no renderer, one game after another, then a summary of
// the scores and what happened, the speed, and the heap in use after game 10 and after the last
// (flat across games is what the soak checks). --plot PATH draws the score distribution as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LauncherOptions.h"

// What one finished (or abandoned) game left.
struct SimulatedGame {
    long long score = 0;
    int level = 0;
    int moves = 0;
    int bombs = 0;
    int hotModes = 0;
    int missions = 0;
    int bestCombo = 0;  // the longest combo of the game
    int frames = 0;
    bool finished = false;  // the game-over panel was reached within the frame cap
    // The board (kind and state of every cell), the score and the clock when the game ended, hashed:
    // the same seed must give the same value, so a change that was meant to change no rule can show
    // that it did not.
    uint64_t hash = 0;
};

struct SimulationSummary {
    int mode = 0;
    std::vector<SimulatedGame> games;
    double wallSec = 0;   // all the games, start to end
    double buildSec = 0;  // of which building the games' scenes (loading their art)
    // Heap bytes in use after game 10 (or the last one, when fewer) and after the last game.
    long long heapAfterTenth = -1;
    long long heapAtEnd = -1;
};

// The determinism hash of a game (see SimulatedGame::hash): 64-bit FNV-1a over the 64 cells' colour
// ids and states, the score, the clock in tenths and the frames played.
uint64_t hashGameEnd(const int (&colours)[64], const int (&states)[64], long long score, int timeTenths, int frames);

// The summary's text, as printed.
std::string describeSimulation(const SimulationSummary& summary);

// Writes the score distribution (a bar per score range, counts up the side) as a PNG. False, logged,
// when there is nothing to draw or the file cannot be written.
bool plotScoreDistribution(const SimulationSummary& summary, const std::string& path);

// Heap bytes the program holds right now (the sanitizer's own count in a sanitizer build).
long long heapBytesInUse();

// Plays the games of the options (simulate, mode, seed, plot); the launcher calls it after the
// application has launched. Returns the process exit code: 0 when every game reached its end.
int runSimulation(const LaunchOptions& options);
