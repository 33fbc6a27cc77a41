// A window's input as the game takes it: the mouse is one finger; the keyboard and any game
// controller drive the cursor (the TV remote's, jumping between targets on a desktop) and the
// game's own keys.
#pragma once

namespace fw {
class Application;
}
class DesktopWindow;

// Reads every waiting window event and queues what it means for the game. With `tv` the arrows,
// Enter and a controller's d-pad and A are the TV remote's keys 1-5. False once the window closes.
bool pumpDesktopEvents(fw::Application& app, DesktopWindow& window, bool tv);
