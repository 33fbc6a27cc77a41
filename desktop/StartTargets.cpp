/*
 * Keeps the list of screens that can be opened first, in the order they were added, and the name
 * of the default one. Lookups compare names one by one.
 */
#include "StartTargets.h"

StartTargets& StartTargets::getInstance() {
    static StartTargets targets;
    return targets;
}

void StartTargets::add(StartTarget target) {
    // Read before the target is moved from below.
    if (default_.empty()) default_ = target.name;
    for (StartTarget& existing : targets_) {
        if (existing.name == target.name) {
            // Replacing in place keeps the target's position in the list.
            existing = std::move(target);
            return;
        }
    }
    // Growing the list can move its elements, so pointers from find() must not be kept across an
    // add().
    targets_.push_back(std::move(target));
}

void StartTargets::setDefault(const std::string& name) { default_ = name; }

const StartTarget* StartTargets::find(const std::string& name) const {
    for (const StartTarget& t : targets_) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

// Looked up at each call, so the default may be named before its target is added.
const StartTarget* StartTargets::getDefault() const { return find(default_); }

std::string StartTargets::describe() const {
    std::string text;
    for (const StartTarget& t : targets_) {
        std::string left = "  " + t.name;
        if (left.size() < 24) left.resize(24, ' ');
        text += left + " " + t.description + (t.name == default_ ? " (default)" : "") + "\n";
    }
    return text;
}

void StartTargets::clear() {
    targets_.clear();
    default_.clear();
}
