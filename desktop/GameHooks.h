// What the game hands the launcher: its application object (the launch sequence) and the screens
// it can be started on. Without the game library a stand-in sets the screen metrics itself.
#pragma once

#include <memory>

#include "platform/Application.h"

class StartTargets;

// The application whose launch hook fixes the design resolution (and, in time, runs the first scene).
std::unique_ptr<fw::Application> createGameApplication();
// Adds the game's --start screens.
void registerGameStartTargets(StartTargets& targets);
