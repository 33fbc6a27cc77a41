// Reads the launcher's --dump-scene JSON into a tree of nodes the screen checks can search.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Turns dump text into an owned tree of nodes and answers searches over it. SceneJsonReader::parse
// walks the text once by recursive descent, with one byte position shared by its helpers, and each
// object fills one node before control returns to its parent. Searches then run over the finished
// tree and hand out plain pointers, which stay good only while the root returned by parse is
// alive.
struct DumpedNode {
    std::string className;
    // Stays -1 when the object has no "tag" key.
    int tag = -1;
    std::string frame;
    std::string text;
    // Tells an empty text from no text at all, since `text` is empty in both cases.
    bool hasText = false;
    bool visible = true;
    float x = 0.0f, y = 0.0f;  // world design points
    bool hasBox = false;       // nodes with a size: their box in world design points
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    std::vector<std::unique_ptr<DumpedNode>> children;
    // Not owned; null at the root. Children are held by pointer, so a node's address survives
    // growth of its parent's vector and this link stays valid.
    const DumpedNode* parent = nullptr;

    // Every node below (and including) this one for which `match` holds, in document order.
    std::vector<const DumpedNode*> findAll(const std::function<bool(const DumpedNode&)>& match) const {
        std::vector<const DumpedNode*> out;
        collect(match, out);
        return out;
    }
    std::vector<const DumpedNode*> byClass(const std::string& name) const {
        return findAll([&](const DumpedNode& n) { return n.className == name; });
    }
    std::vector<const DumpedNode*> byFrame(const std::string& name) const {
        return findAll([&](const DumpedNode& n) { return n.frame == name; });
    }
    // Looks at direct children only and returns the first match, or null.
    const DumpedNode* childWithTag(int wanted) const {
        for (const auto& c : children) {
            if (c->tag == wanted) return c.get();
        }
        return nullptr;
    }
    // Shown: this node and every ancestor visible.
    bool shown() const {
        for (const DumpedNode* n = this; n; n = n->parent) {
            if (!n->visible) return false;
        }
        return true;
    }

private:
    void collect(const std::function<bool(const DumpedNode&)>& match,
                 std::vector<const DumpedNode*>& out) const {
        // The node goes in before its children, which gives findAll its document order.
        if (match(*this)) out.push_back(this);
        for (const auto& c : children) c->collect(match, out);
    }
};

// A small reader of the dump's JSON (objects, arrays, strings, numbers, true/false/null). Returns
// null, with `error` set, on text it cannot read.
class SceneJsonReader {
public:
    static std::unique_ptr<DumpedNode> parse(const std::string& text, std::string& error) {
        SceneJsonReader r(text);
        auto node = std::make_unique<DumpedNode>();
        // After the root object only white space may follow. For "{} x" the object ends at byte 2,
        // skip moves to 3, and 3 is not the size 4, so the parse fails near byte 3.
        if (!r.node(*node) || (r.skip(), r.pos_ != text.size())) {
            error = "unreadable scene dump near byte " + std::to_string(r.pos_);
            return nullptr;
        }
        return node;
    }

private:
    explicit SceneJsonReader(const std::string& text) : s_(text) {}

    void skip() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
            ++pos_;
    }
    // On a mismatch only white space is consumed, so a caller can test for one character and then
    // try another.
    bool eat(char c) {
        skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool string(std::string& out) {
        if (!eat('"')) return false;
        out.clear();
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return false;
            char e = s_[pos_++];
            if (e == 'u') {
                if (pos_ + 4 > s_.size()) return false;
                // The code point is written out as UTF-8 in one to three bytes: 00e9 is below
                // 0x800 and becomes 0xc3 0xa9.
                unsigned cp = unsigned(std::strtoul(s_.substr(pos_, 4).c_str(), nullptr, 16));
                pos_ += 4;
                if (cp < 0x80) {
                    out += char(cp);
                } else if (cp < 0x800) {
                    out += char(0xc0 | (cp >> 6));
                    out += char(0x80 | (cp & 0x3f));
                } else {
                    out += char(0xe0 | (cp >> 12));
                    out += char(0x80 | ((cp >> 6) & 0x3f));
                    out += char(0x80 | (cp & 0x3f));
                }
            } else {
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
        }
        return eat('"');
    }
    bool number(float& out) {
        skip();
        // A null counts as a successful read of zero, so it also replaces a field's default.
        if (s_.compare(pos_, 4, "null") == 0) {
            pos_ += 4;
            out = 0.0f;
            return true;
        }
        // strtof stops at the string's terminator at the latest, so pos_ never passes the end.
        const char* start = s_.c_str() + pos_;
        char* end = nullptr;
        out = std::strtof(start, &end);
        if (end == start) return false;
        pos_ += size_t(end - start);
        return true;
    }
    bool boolean(bool& out) {
        skip();
        if (s_.compare(pos_, 4, "true") == 0) {
            pos_ += 4;
            out = true;
            return true;
        }
        if (s_.compare(pos_, 5, "false") == 0) {
            pos_ += 5;
            out = false;
            return true;
        }
        return false;
    }
    bool node(DumpedNode& n) {
        if (!eat('{')) return false;
        // An empty object is valid and leaves every default in place.
        if (eat('}')) return true;
        do {
            std::string key;
            if (!string(key) || !eat(':')) return false;
            bool ok = true;
            if (key == "class") {
                ok = string(n.className);
            } else if (key == "name") {
                // Read only to move past the value; the node does not keep it.
                std::string ignored;
                ok = string(ignored);
            } else if (key == "frame") {
                ok = string(n.frame);
            } else if (key == "text") {
                ok = string(n.text);
                n.hasText = true;
            } else if (key == "tag") {
                float tag = 0;
                ok = number(tag);
                n.tag = int(tag);
            } else if (key == "visible") {
                ok = boolean(n.visible);
            } else if (key == "position") {
                ok = eat('[') && number(n.x) && eat(',') && number(n.y) && eat(']');
            } else if (key == "box") {
                ok = eat('[') && number(n.left) && eat(',') && number(n.bottom) && eat(',') && number(n.right) &&
                     eat(',') && number(n.top) && eat(']');
                n.hasBox = ok;
            } else if (key == "children") {
                if (!eat('[')) return false;
                if (!eat(']')) {
                    do {
                        auto child = std::make_unique<DumpedNode>();
                        // Set before the child is parsed; `n` must stay at this address
                        // afterwards.
                        child->parent = &n;
                        if (!node(*child)) return false;
                        n.children.push_back(std::move(child));
                    } while (eat(','));
                    ok = eat(']');
                }
            } else {
                // An unknown key fails the whole parse, so a key newly added to the dump needs a
                // branch here.
                return false;
            }
            // A comma must be followed by another key: in {"tag":1,} string() meets the brace and
            // fails.
            if (!ok) return false;
        } while (eat(','));
        return eat('}');
    }

    // A reference, not a copy: the text must outlive the reader, which parse ensures by keeping
    // the reader local.
    const std::string& s_;
    size_t pos_ = 0;
};
