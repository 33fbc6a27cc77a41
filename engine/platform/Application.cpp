/*
 * Holds the one registered application and guards its lifecycle hooks, so that launch runs once
 * and background and foreground calls alternate.
 */
#include "platform/Application.h"

#include "core/Log.h"

namespace fw {

namespace {
Application* registered = nullptr;
}  // namespace

Application::Application() {
    if (registered) {
        log("Application: an application is already registered; this one is not");
        return;
    }
    registered = this;
}

Application::~Application() {
    // An instance refused at construction must not clear the registered one.
    if (registered == this) registered = nullptr;
}

Application* Application::getInstance() { return registered; }

bool Application::run() {
    if (launched_) {
        log("Application: already launched; the launch hook runs once");
        return false;
    }
    // Set before the hook, so a run() made from inside it is refused.
    launched_ = true;
    return didFinishLaunching();
}

void Application::enterBackground() {
    if (!launched_ || inBackground_) return;
    inBackground_ = true;
    didEnterBackground();
}

void Application::enterForeground() {
    if (!launched_ || !inBackground_) return;
    inBackground_ = false;
    willEnterForeground();
}

}  // namespace fw
