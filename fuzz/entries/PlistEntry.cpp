/*
 * Reads the input as a property list and, if it is accepted, checks its depth, runs each
 * conversion on the whole tree, writes the tree out as XML and reads that again. The two trees
 * must compare equal, so the writer here has to keep each value's type as well as its content. The
 * helpers walk the tree recursively.
 */
#include "FuzzEntries.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/Plist.h"
#include "platform/Value.h"

namespace {

// Counts levels with the value itself as one: a scalar or an empty array gives 1, an array holding
// a string gives 2.
int depthOf(const fw::Value& value) {
    int deepest = 0;
    if (value.isVector()) {
        for (const fw::Value& child : value.asValueVector()) deepest = std::max(deepest, depthOf(child));
    } else if (value.isMap()) {
        for (const auto& entry : value.asValueMap()) deepest = std::max(deepest, depthOf(entry.second));
    }
    return deepest + 1;
}

// Every conversion must be defined for every value (the sanitizers watch the arithmetic).
void convertEverything(const fw::Value& value) {
    (void)value.asBool();
    (void)value.asInt();
    (void)value.asInt64();
    (void)value.asFloat();
    (void)value.asDouble();
    (void)value.asString();
    if (value.isDouble()) FUZZ_CHECK(std::isfinite(value.asDouble()));
    // Neither call is guarded by a type test, so scalars go through the container accessors too.
    for (const fw::Value& child : value.asValueVector()) convertEverything(child);
    for (const auto& entry : value.asValueMap()) convertEverything(entry.second);
}

// Control characters other than newline and tab become numeric references, so byte 1 is written as
// "&#1;". The unsigned copy keeps bytes from 0x80 up out of that branch, where a signed char would
// be negative and so below 0x20.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (u < 0x20 && c != '\n' && c != '\t') {
            out += "&#" + std::to_string(u) + ";";
        } else {
            out += c;
        }
    }
    return out;
}

// Packs three bytes into 24 bits and emits them as four 6-bit digits, padding a short last group
// with '='. "M" (77) gives digits 19 and 16, so "TQ=="; "Hi" gives "SGk=".
std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Adding to i rather than subtracting from size() avoids unsigned wraparound for strings
    // shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += {digits[(n >> 18) & 63], digits[(n >> 12) & 63], digits[(n >> 6) & 63], digits[n & 63]};
    }
    if (i + 1 == bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        out += {digits[(n >> 18) & 63], digits[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {digits[(n >> 18) & 63], digits[(n >> 12) & 63], digits[(n >> 6) & 63], '='};
    }
    return out;
}

// Writes a value back as a property list. Strings that XML text cannot carry exactly (NULs, carriage
// returns) go out as <data>, which reads back as the same string.
void write(const fw::Value& value, std::string& out) {
    switch (value.getType()) {
        case fw::Value::Type::Bool: out += value.asBool() ? "<true/>" : "<false/>"; break;
        case fw::Value::Type::Integer: out += "<integer>" + std::to_string(value.asInt64()) + "</integer>"; break;
        // The text must carry enough digits to read back as the identical double, or the final
        // comparison fails.
        case fw::Value::Type::Double: out += "<real>" + fw::formatDouble(value.asDouble()) + "</real>"; break;
        case fw::Value::Type::String: {
            const std::string& text = value.asString();
            if (text.find('\0') != std::string::npos || text.find('\r') != std::string::npos) {
                out += "<data>" + base64(text) + "</data>";
            } else {
                out += "<string>" + escaped(text) + "</string>";
            }
            break;
        }
        case fw::Value::Type::Vector:
            out += "<array>";
            for (const fw::Value& child : value.asValueVector()) write(child, out);
            out += "</array>";
            break;
        case fw::Value::Type::Map:
            out += "<dict>";
            for (const auto& entry : value.asValueMap()) {
                out += "<key>" + escaped(entry.first) + "</key>";
                write(entry.second, out);
            }
            out += "</dict>";
            break;
        case fw::Value::Type::Null: break;
    }
}

}  // namespace

int fuzzPlist(const uint8_t* data, size_t size) {
    fw::LogCapture quiet;  // rejected inputs log by design
    std::vector<unsigned char> bytes(data, data + size);
    fw::Value value = fw::readPlistData(bytes, "fuzz");
    if (value.isNull()) {
        FUZZ_CHECK(quiet.count() >= 1);  // a rejection always says why
        return 0;
    }
    // This also bounds how deep convertEverything and write recurse below.
    FUZZ_CHECK(depthOf(value) <= fw::kPlistMaxDepth);
    convertEverything(value);

    // What was read, written back and read again, is the same tree.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    write(value, text);
    text += "</plist>";
    fw::Value again = fw::readPlistData(text, "fuzz round trip");
    // Equality covers types too, which is why write gives each scalar type its own element.
    FUZZ_CHECK(again == value);
    return 0;
}
