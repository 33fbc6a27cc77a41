// The launcher's run: set-up from the options, the first screen, the frame loop (a window at the
// animation interval, or headless as fast as the logic goes) and what is written at the end.
#pragma once

#include <string>

#include "LauncherOptions.h"

// Registers the built-in start targets (the demo) and the game's. Safe to call more than once.
void registerStartTargets();

// Runs with `options`; returns the process exit code (0 ok, 1 a run-time failure such as no
// window or an unwritable screenshot, 2 a bad --start name).
int runLauncher(const LaunchOptions& options, const std::string& argv0);
