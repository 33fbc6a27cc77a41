// The screens the launcher can open first (--start NAME): each a name, a line for --help and a
// function that builds the scene. The game adds its screens in GameHooks.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "LauncherOptions.h"

namespace fw {
class Scene;
}

struct StartTarget {
    std::string name;
    std::string description;
    // Builds the screen's scene (auto-released), or null — logged by the builder — when it cannot.
    std::function<fw::Scene*()> build;
};

class StartTargets {
public:
    static StartTargets& getInstance();

    // Adds (or replaces) a target. The first one added is the default until setDefault() says
    // otherwise.
    void add(StartTarget target);
    void setDefault(const std::string& name);
    // The target called `name`, or null.
    const StartTarget* find(const std::string& name) const;
    // The target opened without --start (null when none is registered).
    const StartTarget* getDefault() const;
    const std::vector<StartTarget>& all() const { return targets_; }
    // "  name  description" lines for --help.
    std::string describe() const;
    void clear();

    // The flags of the run, for targets that read one of their own (the game's --mode); the
    // launcher sets them before it builds the first screen.
    void setOptions(const LaunchOptions& options) { options_ = options; }
    const LaunchOptions& getOptions() const { return options_; }

private:
    std::vector<StartTarget> targets_;
    std::string default_;
    LaunchOptions options_;
};
