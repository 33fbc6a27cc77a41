// The application's life cycle as the platform reports it: launched, sent to the background, brought
// back. The game derives from Application and implements the three hooks.
#pragma once

#include "platform/Language.h"

namespace fw {

class Application {
public:
    // Registers this object as the process's application (a second one while the first lives is
    // logged and not registered).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The registered application, or null.
    static Application* getInstance();

    // ---- hooks the game implements ----
    // Called once, when the platform has finished launching (view and frame size are known).
    virtual bool didFinishLaunching() = 0;
    // Called when the app goes to the background.
    virtual void didEnterBackground() = 0;
    // Called when the app is about to come back to the foreground.
    virtual void willEnterForeground() = 0;

    // ---- what the platform calls ----
    // Runs the launch hook the first time and returns its result; a later call is logged and
    // returns false without running it again.
    bool run();
    // Runs didEnterBackground, unless the app is not launched yet or already in the background (the
    // host may report a pause twice; the game must pause only once).
    void enterBackground();
    // Runs willEnterForeground, only when the app is launched and in the background.
    void enterForeground();

    bool isLaunched() const { return launched_; }
    bool isInBackground() const { return inBackground_; }

    // The device language (see Language.h): asked afresh each time.
    static LanguageType getCurrentLanguage() { return currentLanguage(); }
    static int getCurrentLanguageCode() { return static_cast<int>(currentLanguage()); }

private:
    bool launched_ = false;
    bool inBackground_ = false;
};

}  // namespace fw
