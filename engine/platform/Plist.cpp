/*
 * Turns XML property lists into Value trees: pugixml parses the bytes, PlistReader checks the
 * <plist> root and its single value, and convert walks down from there, with convertDict and
 * convertArray calling it again for each child. A failure below read stores its message in error_
 * and returns false through all levels, so that read logs it once and returns a null Value. A
 * duplicate key is the exception: it is logged on the spot and reading goes on. The file functions
 * fetch the bytes and hand them to the same reader.
 */
#include "platform/Plist.h"

#include <cmath>
#include <cstring>

#include <pugixml.hpp>

#include "core/Log.h"
#include "platform/EscapeForLog.h"
#include "platform/FileUtils.h"

namespace fw {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isBlankText(const char* text) {
    for (; *text; ++text) {
        if (!isBlank(*text)) return false;
    }
    return true;
}

// A short, printable excerpt of text for a log line, without surrounding blanks.
std::string excerpt(const std::string& raw) {
    size_t first = 0, last = raw.size();
    while (first < last && isBlank(raw[first])) ++first;
    while (last > first && isBlank(raw[last - 1])) --last;
    return escapeForLog(raw.substr(first, last - first), 40);
}

// Use one reader for one document: error_ is not cleared between reads, so a second read could
// report the first one's fault.
class PlistReader {
public:
    explicit PlistReader(const std::string& sourceName) : source_(sourceName) {}

    Value read(const void* data, size_t size) {
        pugi::xml_document document;
        // Whitespace-only text is kept so that "<string> </string>" reads as a blank, not as empty.
        unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
        pugi::xml_parse_result parsed = document.load_buffer(data, size, options, pugi::encoding_auto);
        if (!parsed) {
            log("plist %s: not well-formed XML (%s at byte %lld)", source_.c_str(), parsed.description(),
                static_cast<long long>(parsed.offset));
            return Value();
        }
        pugi::xml_node root = document.document_element();
        if (!root || std::strcmp(root.name(), "plist") != 0) {
            log("plist %s: root element is <%s>, expected <plist>", source_.c_str(), root ? root.name() : "");
            return Value();
        }
        // All children are visited, rather than just the first element taken, so that stray text
        // or a second value anywhere under <plist> rejects the document.
        pugi::xml_node only;
        for (pugi::xml_node child : root.children()) {
            if (!checkFiller(child, "plist")) {
                log("plist %s: %s", source_.c_str(), error_.c_str());
                return Value();
            }
            if (child.type() != pugi::node_element) continue;
            if (only) {
                log("plist %s: <plist> holds more than one value", source_.c_str());
                return Value();
            }
            only = child;
        }
        if (!only) {
            log("plist %s: <plist> holds no value", source_.c_str());
            return Value();
        }
        // The value directly under <plist> is at depth 1. A partly built tree is dropped when
        // convert fails, so callers get the whole document or null.
        Value result;
        if (!convert(only, 1, result)) {
            log("plist %s: %s", source_.c_str(), error_.c_str());
            return Value();
        }
        return result;
    }

private:
    // Keeps the first message, which is the one closest to the fault. The constant false lets
    // callers report and leave in one return statement.
    bool fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }

    // Between elements of a container only blanks (and comments, dropped by the parser) may stand.
    bool checkFiller(pugi::xml_node child, const char* container) {
        // Indentation between elements arrives here as text nodes because read asks the parser to
        // keep blank text, so blanks have to pass.
        auto type = child.type();
        if ((type == pugi::node_pcdata || type == pugi::node_cdata) && !isBlankText(child.value())) {
            return fail(std::string("stray text '") + excerpt(child.value()) + "' inside <" + container + ">");
        }
        return true;
    }

    // The concatenated character data of a leaf element; false when it holds elements.
    bool leafText(pugi::xml_node node, std::string& out) {
        out.clear();
        // One text can be split over several nodes, by a comment or a CDATA section: "ab<!-- x
        // -->cd" arrives as "ab" and "cd" and is joined to "abcd".
        for (pugi::xml_node child : node.children()) {
            auto type = child.type();
            if (type == pugi::node_pcdata || type == pugi::node_cdata) {
                out += child.value();
            } else if (type == pugi::node_element) {
                return fail(std::string("<") + child.name() + "> inside <" + node.name() + ">");
            }
        }
        return true;
    }

    bool convert(pugi::xml_node node, int depth, Value& out) {
        // Bounds the recursion, and with it the stack used. Leaves count as a level too: a string
        // inside 127 nested arrays is at depth 128 and passes, one array more and it fails.
        if (depth > kPlistMaxDepth) {
            return fail("nesting deeper than " + std::to_string(kPlistMaxDepth) + " levels");
        }
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) return convertDict(node, depth, out);
        if (std::strcmp(name, "array") == 0) return convertArray(node, depth, out);

        // Whatever is left must be a leaf, so its text is collected before the name is known to be
        // valid. An unknown element with child elements is therefore reported by its child.
        std::string text;
        if (!leafText(node, text)) return false;
        // Text is kept exactly as written, blanks included, and a date is not checked or
        // converted.
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
            out = Value(std::move(text));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            int64_t value = 0;
            if (!parseInt64(text, value)) return fail("integer '" + excerpt(text) + "' is not a 64-bit integer");
            out = Value(static_cast<long long>(value));
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            double value = 0.0;
            // The finite check is separate because parseDouble accepts "inf" and "nan" as numbers.
            if (!parseDouble(text, value) || !std::isfinite(value)) {
                return fail("real '" + excerpt(text) + "' is not a finite number");
            }
            out = Value(value);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            if (!isBlankText(text.c_str())) return fail(std::string("text inside <") + name + "/>");
            // The name is known to be "true" or "false" here, so its first letter decides.
            out = Value(name[0] == 't');
            return true;
        }
        // The decoded bytes may contain zeros; the string carries its own length, so they survive.
        if (std::strcmp(name, "data") == 0) {
            std::string bytes;
            if (!decodeBase64(text, bytes)) return fail("<data> is not valid base64");
            out = Value(std::move(bytes));
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }

    // Children must alternate between <key> and a value. haveKey tracks which is due, since an
    // empty key is allowed and key.empty() could not tell it from no key. `out` is assigned only
    // after the last child has passed.
    bool convertDict(pugi::xml_node node, int depth, Value& out) {
        ValueMap map;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (!checkFiller(child, "dict")) return false;
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                if (haveKey) return fail("key '" + excerpt(key) + "' has no value");
                if (!leafText(child, key)) return false;
                haveKey = true;
                continue;
            }
            if (!haveKey) return fail(std::string("<") + child.name() + "> in <dict> without a key");
            Value value;
            if (!convert(child, depth + 1, value)) return false;
            auto inserted = map.insert_or_assign(std::move(key), std::move(value));
            // The message takes the key from the map entry because `key` was handed over by
            // std::move and its content can't be relied on. Clearing it afterwards gives it a
            // known state again.
            if (!inserted.second) {
                log("plist %s: duplicate key '%s', the later value is kept", source_.c_str(),
                    excerpt(inserted.first->first).c_str());
            }
            key.clear();
            haveKey = false;
        }
        // Catches a key at the very end of the dictionary, which no following element would
        // expose.
        if (haveKey) return fail("key '" + excerpt(key) + "' has no value");
        out = Value(std::move(map));
        return true;
    }

    bool convertArray(pugi::xml_node node, int depth, Value& out) {
        ValueVector vector;
        for (pugi::xml_node child : node.children()) {
            if (!checkFiller(child, "array")) return false;
            if (child.type() != pugi::node_element) continue;
            Value value;
            if (!convert(child, depth + 1, value)) return false;
            vector.push_back(std::move(value));
        }
        out = Value(std::move(vector));
        return true;
    }

    std::string source_;
    std::string error_;
};

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Collects six bits per digit and emits a byte whenever eight are ready. "TWE=" has the digits 19,
// 22 and 4: after two, 12 bits hold 1238, and 1238 >> 4 is 77, 'M'; the third leaves 10 bits,
// whose top eight give 97, 'a'. The last two bits are dropped. On false, `out` may already hold
// the bytes decoded so far.
bool decodeBase64(const std::string& text, std::string& out) {
    out.clear();
    unsigned accumulator = 0;
    int bits = 0;
    int digits = 0;
    bool padding = false;
    for (char c : text) {
        if (isBlank(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int digit = base64Digit(c);
        if (digit < 0 || padding) return false;  // a digit after padding is not base64 either
        // Old bits are never masked off: they move up and fall out of the unsigned value, which is
        // well defined, and the 0xff below picks the current byte.
        accumulator = (accumulator << 6) | static_cast<unsigned>(digit);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((accumulator >> bits) & 0xffu));
        }
    }
    // One digit alone in the last group carries less than a byte.
    return digits % 4 != 1;
}

Value readPlistData(const std::vector<unsigned char>& bytes, const std::string& sourceName) {
    if (bytes.empty()) {
        log("plist %s: empty input", sourceName.c_str());
        return Value();
    }
    return PlistReader(sourceName).read(bytes.data(), bytes.size());
}

Value readPlistData(const std::string& text, const std::string& sourceName) {
    if (text.empty()) {
        log("plist %s: empty input", sourceName.c_str());
        return Value();
    }
    return PlistReader(sourceName).read(text.data(), text.size());
}

Value readPlistFile(const std::string& name) {
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getFileData(name);
    if (bytes.empty()) {
        // A missing file has been logged by FileUtils; an empty one is reported here.
        if (FileUtils::getInstance()->isFileExist(name)) log("plist %s: empty file", name.c_str());
        return Value();
    }
    return readPlistData(bytes, name);
}

ValueMap readPlistDictionary(const std::string& name) {
    Value root = readPlistFile(name);
    // The map is moved out of the local root to avoid copying the tree. The isMap test matters, as
    // asValueMap on another type returns a shared scratch map.
    if (root.isMap()) return std::move(root.asValueMap());
    // A null root was already logged while reading, so only a root of the wrong type is reported
    // here.
    if (!root.isNull()) log("plist %s: root is not a dictionary", name.c_str());
    return ValueMap();
}

}  // namespace fw
