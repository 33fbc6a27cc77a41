// What the game hands the launcher: its application object (the launch sequence) and the screens
// it can be started on. Without the game library a stand-in sets the screen metrics itself.
#pragma once

#include <memory>

#include "core/Geometry.h"
#include "platform/Application.h"

class StartTargets;

// The application whose launch hook fixes the design resolution (and, in time, runs the first scene).
std::unique_ptr<fw::Application> createGameApplication();
// Adds the game's --start screens.
void registerGameStartTargets(StartTargets& targets);

// A window whose drawable is now `framePixels`: the layout follows when the running screen holds
// nothing laid out for the old one (the game: while its transition screen waits between two
// screens). Then the metrics are fitted again as at launch (art set, design canvas, visible area,
// scale), the running screen is scaled onto the new visible area, and true is returned. False:
// keep drawing the old layout fitted into the window and ask again after the next frame.
bool takeFrameSize(const fw::Size& framePixels);

// The game's own keys on a desktop (P, H, a controller's Start): they act in a running game only.
enum class GameKey { Pause, Hint };
void pressGameKey(GameKey key);
