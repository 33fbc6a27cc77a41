// The scene graph as JSON, for tests and for looking at what a run built: one object per node with
// its class, tag, frame or text where it has one, visibility, world position and children.
#pragma once

#include <functional>
#include <string>

namespace fw {
class Node;
}

// Gives the text a node shows, or false when it shows none. The engine's labels are known already;
// other nodes that show text register one.
using NodeTextReader = std::function<bool(const fw::Node& node, std::string& text)>;
void addNodeTextReader(NodeTextReader reader);
// The text `node` shows, read by the first reader that knows it; false when it shows none.
bool readNodeText(const fw::Node& node, std::string& text);

// `root` and its subtree as a JSON document (UTF-8; invalid bytes in texts become U+FFFD).
std::string dumpSceneJson(const fw::Node& root);
// Writes dumpSceneJson(root) to `path`; false and a log line when the file cannot be written.
bool writeSceneDump(const fw::Node& root, const std::string& path);
