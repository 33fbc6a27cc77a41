/*
 * Writes a node tree as JSON text by recursion, appending to one string that is then returned or
 * saved to a file. Each level hands its children their world positions, since a node's own
 * position is relative to its parent. Texts come from a list of reader functions shared by the
 * whole program, so a reader must be registered before the dump that needs it.
 */
#include "SceneDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Log.h"
#include "core/Node.h"
#include "sprites/Sprite.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"

namespace {

// The engine's labels are known here; other text-showing nodes register a reader.
std::vector<NodeTextReader>& textReaders() {
    // A static inside the function is built on first use, so a registration made during another
    // file's static set-up still finds the list ready.
    static std::vector<NodeTextReader> readers = {
        [](const fw::Node& node, std::string& text) {
            auto* label = dynamic_cast<const fw::LabelBMFont*>(&node);
            if (label) text = label->getString();
            return label != nullptr;
        },
        [](const fw::Node& node, std::string& text) {
            auto* label = dynamic_cast<const fw::LabelTTF*>(&node);
            if (label) text = label->getString();
            return label != nullptr;
        },
    };
    return readers;
}

// Length of the valid UTF-8 sequence at `s[i]`, or 0.
size_t utf8Length(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xc3 >> 5 is 6, so two bytes; 0xe2 >> 4 is
    // 0xe, so three. A stray continuation byte such as 0x80 fits no pattern and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
    }
    if (n == 2 && c < 0xc2) return 0;  // overlong
    return n;
}

void appendString(std::string& out, const std::string& s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
            ++i;
        } else if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
            ++i;
        } else {
            size_t n = utf8Length(s, i);
            if (n == 0) {
                // These three bytes are U+FFFD in UTF-8. Only one input byte is skipped, so a good
                // character right after a broken one is kept.
                out += "\xef\xbf\xbd";
                ++i;
            } else {
                out.append(s, i, n);
                i += n;
            }
        }
    }
    out += '"';
}

void appendNumber(std::string& out, float v) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char b[32];
    // Nine significant digits are enough to read the same float back.
    std::snprintf(b, sizeof b, "%.9g", double(v));
    out += b;
}

// Adds no comma or line break after the object; the caller does, as only it knows whether a
// sibling follows.
void appendNode(std::string& out, const fw::Node& node, const fw::Vec2& worldPosition, int depth) {
    std::string indent(size_t(depth) * 2, ' ');
    out += indent + "{\"class\": ";
    appendString(out, node.getClassName());
    out += ", \"tag\": " + std::to_string(node.getTag());
    if (!node.getName().empty()) {
        out += ", \"name\": ";
        appendString(out, node.getName());
    }
    if (auto* sprite = dynamic_cast<const fw::Sprite*>(&node)) {
        if (!sprite->getDisplayFrameName().empty()) {
            out += ", \"frame\": ";
            appendString(out, sprite->getDisplayFrameName());
        }
    }
    std::string text;
    if (readNodeText(node, text)) {
        out += ", \"text\": ";
        appendString(out, text);
    }
    out += std::string(", \"visible\": ") + (node.isVisible() ? "true" : "false");
    out += ", \"position\": [";
    appendNumber(out, worldPosition.x);
    out += ", ";
    appendNumber(out, worldPosition.y);
    out += "]";
    // The node's own rectangle in world design points (the axis-aligned box around it once turned
    // or scaled), for checks of what covers what.
    const fw::Size& size = node.getContentSize();
    // A node without an area gets no "box" key at all, so readers of the dump must allow for that.
    if (size.width > 0.0f && size.height > 0.0f) {
        fw::AffineTransform toWorld = node.getNodeToWorldTransform();
        fw::Vec2 corners[4] = {toWorld.apply({0.0f, 0.0f}), toWorld.apply({size.width, 0.0f}),
                               toWorld.apply({0.0f, size.height}), toWorld.apply({size.width, size.height})};
        // Ordered as smallest x, smallest y, largest x, largest y. All four corners are compared
        // because a turn can make any of them the outermost.
        float box[4] = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const fw::Vec2& c : corners) {
            box[0] = std::min(box[0], c.x);
            box[1] = std::min(box[1], c.y);
            box[2] = std::max(box[2], c.x);
            box[3] = std::max(box[3], c.y);
        }
        out += ", \"box\": [";
        for (int i = 0; i < 4; ++i) {
            if (i) out += ", ";
            appendNumber(out, box[i]);
        }
        out += "]";
    }
    out += ", \"children\": [";
    const auto& children = node.getChildren();
    if (!children.empty()) {
        out += "\n";
        // Child positions are in this node's space, so one transform serves them all.
        fw::AffineTransform toWorld = node.getNodeToWorldTransform();
        for (size_t i = 0; i < children.size(); ++i) {
            appendNode(out, *children[i], toWorld.apply(children[i]->getPosition()), depth + 1);
            out += i + 1 < children.size() ? ",\n" : "\n";
        }
        out += indent;
    }
    out += "]}";
}

}  // namespace

// Added at the end, so the built-in label readers are asked first.
void addNodeTextReader(NodeTextReader reader) { textReaders().push_back(std::move(reader)); }

bool readNodeText(const fw::Node& node, std::string& text) {
    for (const NodeTextReader& reader : textReaders()) {
        if (reader(node, text)) return true;
    }
    return false;
}

std::string dumpSceneJson(const fw::Node& root) {
    std::string out;
    // A root inside a larger tree is placed through its parent; without a parent its position is
    // already the world position.
    fw::Vec2 position = root.getParent() ? root.getParent()->convertToWorldSpace(root.getPosition()) : root.getPosition();
    appendNode(out, root, position, 0);
    out += "\n";
    return out;
}

bool writeSceneDump(const fw::Node& root, const std::string& path) {
    std::string json = dumpSceneJson(root);
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(json.data(), 1, json.size(), f) == json.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here after
    // fwrite succeeded.
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (!ok) fw::log("tidepool: cannot write the scene dump \"%s\"", path.c_str());
    return ok;
}
