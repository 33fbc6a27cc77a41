// The game's side of the application life cycle: the launch sequence that fixes the screen metrics
// and resource set, and what happens when the app goes to the background and comes back.
#pragma once

#include "platform/Application.h"

class AppDelegate : public fw::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    // Chooses the art set from the view's frame height, fills the resource table, fits the design
    // canvas into the frame (no border), derives the scale factors, sets the frame clock and
    // creates the (empty) tile supply, then runs the splash screen.
    // Needs the view's frame size to be set. Always returns true.
    bool didFinishLaunching() override;
    // Pauses a running game behind its pause bar, then the director and the music, marks the app
    // as in the background and asks the host to schedule the reminder notifications.
    void didEnterBackground() override;
    // Resumes the director and the music, clears the background mark and cancels the reminders.
    void willEnterForeground() override;

    // The screen metrics from the view's frame size: the art set (HD above 480 pixels high), the
    // resource table, the no-border design resolution and the scale that fits the canvas into the
    // visible area. The launch runs it once; a desktop window runs it again when its size has
    // changed and the next screen is about to be built.
    static void fitToFrame();

    // Seconds per frame the game runs at.
    static constexpr double kAnimationIntervalSec = 1.0 / 60.0;
};
