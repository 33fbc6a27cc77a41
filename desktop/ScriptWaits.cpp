/*
 * Checks the form of a script's wait condition and tests it against the scene and window as they
 * stand. Both entry points split the words afresh and keep no state, so the same condition can be
 * tested again on later frames. Scene questions walk the node tree depth first and stop at the
 * first match.
 */
#include "ScriptWaits.h"

#include <vector>

#include "SceneDump.h"
#include "ScriptWords.h"
#include "core/Node.h"
#include "sprites/Sprite.h"

namespace {

// A node on show under `node` (itself included) that is of class `name` or draws the frame `name`.
bool showsNamed(const fw::Node& node, const std::string& name) {
    // A hidden node ends the search of its whole branch, so its children do not count even when
    // their own flag says visible.
    if (!node.isVisible()) return false;
    if (name == node.getClassName()) return true;
    if (auto* sprite = dynamic_cast<const fw::Sprite*>(&node)) {
        if (sprite->getDisplayFrameName() == name) return true;
    }
    for (const fw::Node* child : node.getChildren()) {
        if (showsNamed(*child, name)) return true;
    }
    return false;
}

// A node on show under `node` (itself included) whose text is `text`.
bool saysText(const fw::Node& node, const std::string& text) {
    if (!node.isVisible()) return false;
    std::string shown;
    // The whole text must match: a label reading "1900 pts" does not satisfy "says 1900".
    if (readNodeText(node, shown) && shown == text) return true;
    for (const fw::Node* child : node.getChildren()) {
        if (saysText(*child, text)) return true;
    }
    return false;
}

}  // namespace

bool checkScriptWait(const std::string& words, std::string& error) {
    std::vector<std::string> w = scriptwords::split(words);
    int side = 0;
    if (!w.empty() && (w[0] == "shows" || w[0] == "hides" || w[0] == "says") && w.size() == 2) return true;
    // `side` only receives the parsed number and is then dropped. "window 800 9000" fails here,
    // since 9000 is above 8192.
    if (!w.empty() && w[0] == "window" && w.size() == 3 && scriptwords::parseSide(w[1], side) &&
        scriptwords::parseSide(w[2], side)) {
        return true;
    }
    error =
        "expected \"wait SECONDS shows NAME\", \"wait SECONDS hides NAME\" (a class or a sprite frame), "
        "\"wait SECONDS says TEXT\" (a label's text) or \"wait SECONDS window W H\" (pixels, 1 to 8192)";
    return false;
}

bool scriptWaitHolds(const std::string& words, const fw::Node* root, const fw::Size& pixels) {
    std::vector<std::string> w = scriptwords::split(words);
    if (w.size() == 2 && (w[0] == "shows" || w[0] == "hides")) {
        // Without a scene nothing is shown, so "hides" holds and "shows" does not.
        const bool shown = root != nullptr && showsNamed(*root, w[1]);
        return shown == (w[0] == "shows");
    }
    if (w.size() == 2 && w[0] == "says") return root != nullptr && saysText(*root, w[1]);
    int width = 0, height = 0;
    if (w.size() == 3 && w[0] == "window" && scriptwords::parseSide(w[1], width) &&
        scriptwords::parseSide(w[2], height)) {
        // The cast drops a fraction, so a width of 800.5 matches 800.
        return int(pixels.width) == width && int(pixels.height) == height;
    }
    return false;
}
