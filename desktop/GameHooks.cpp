// The game's hooks: its AppDelegate runs the launch sequence. Each screen the game can be opened on
// gets one StartTargets entry here as it is written (splash, menu, versus, game).
#include "GameHooks.h"

#include "AppDelegate.h"
#include "StartTargets.h"

std::unique_ptr<fw::Application> createGameApplication() { return std::make_unique<AppDelegate>(); }

void registerGameStartTargets(StartTargets&) {}
