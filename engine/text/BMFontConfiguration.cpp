/*
 * Turns the text of a bitmap font file into one configuration object and answers glyph and kerning
 * lookups from it. parse walks the text line by line: splitLine breaks a line into a tag and raw
 * string values, readInt converts and range-checks the fields wanted, and accepted values go into
 * the object. A bad line costs only a log entry, while a missing common line or page makes the
 * result null. Glyphs are checked against the pages only after the last line, since lines may come
 * in any order. cached puts a process-wide map in front of parse, keyed by file name.
 */
#include "text/BMFontConfiguration.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/Log.h"
#include "platform/FileUtils.h"

namespace fw {

namespace {

// One line split into its tag and key=value pairs; quoted values may hold spaces.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// Scans left to right with one index shared by all steps. A blank line succeeds with an empty tag,
// which parse then ignores. False means a key without a directly following '=', an empty key or an
// unclosed quote; `out` may be partly filled by then.
bool splitLine(const std::string& line, FntLine& out) {
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpaces();
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.tag = line.substr(start, i - start);
    while (true) {
        skipSpaces();
        if (i >= line.size()) return true;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=' || key.empty()) return false;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            // Quotes have no escape: the value ends at the next quote character, so face="My Font"
            // gives My Font.
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        // A key repeated on one line keeps its last value.
        out.values[key] = value;
    }
}

// Accepts a whole decimal number only: "12" passes, "12px" fails because strtol stops at 'p'. The
// empty check is needed since strtol would report 0 with nothing left over. The limits also keep
// the result within int, which readInt's cast relies on.
bool toInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -1000000 || v > 100000000) return false;
    out = v;
    return true;
}

// Reads the integer field `key`; `field` keeps its value when an optional field is absent. False
// when the value is bad or a required field is missing.
bool readInt(const FntLine& line, const char* key, int& field, bool required = false) {
    auto it = line.values.find(key);
    if (it == line.values.end()) return !required;
    long v;
    if (!toInt(it->second, v)) return false;
    field = static_cast<int>(v);
    return true;
}

// Keeps the trailing slash so a page name can be appended directly; a path without a slash gives
// an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::shared_ptr<BMFontConfiguration> BMFontConfiguration::parse(const std::string& text,
                                                                 const std::string& sourceName) {
    auto config = std::shared_ptr<BMFontConfiguration>(new BMFontConfiguration());
    bool haveCommon = false;
    std::string folder = folderOf(sourceName);
    size_t pos = 0;
    int lineNumber = 0;
    // Using <= lets a last line without a newline end the loop, as `pos` then becomes size + 1.
    // Text ending in a newline yields one more blank line, which does nothing.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        FntLine line;
        if (!splitLine(raw, line)) {
            fw::log("fnt %s:%d: malformed line skipped: %s", sourceName.c_str(), lineNumber, raw.c_str());
            continue;
        }
        bool ok = true;
        if (line.tag == "info") {
            auto face = line.values.find("face");
            if (face != line.values.end()) config->face_ = face->second;
            int size = config->fontSize_;
            ok = readInt(line, "size", size);
            if (ok) config->fontSize_ = size;
            auto padding = line.values.find("padding");
            if (ok && padding != line.values.end()) {
                int p[4];
                char tail = 0;
                // The extra %c detects trailing text: "1,2,3,4" converts four items and passes,
                // "1,2,3,4,5" converts five and "1,2,3" three, so both are rejected.
                ok = std::sscanf(padding->second.c_str(), "%d,%d,%d,%d%c", &p[0], &p[1], &p[2], &p[3], &tail) == 4;
                if (ok) std::copy(p, p + 4, config->padding_);
            }
        } else if (line.tag == "common") {
            // Read into locals: a rejected line must not leave half its values behind.
            int lineHeight = 0, base = config->base_, scaleW = config->scaleW_, scaleH = config->scaleH_;
            ok = readInt(line, "lineHeight", lineHeight, true) && readInt(line, "base", base) &&
                 readInt(line, "scaleW", scaleW) && readInt(line, "scaleH", scaleH) && lineHeight > 0;
            if (ok) {
                config->lineHeight_ = lineHeight;
                config->base_ = base;
                config->scaleW_ = scaleW;
                config->scaleH_ = scaleH;
                haveCommon = true;
            }
        } else if (line.tag == "page") {
            int id = -1;
            auto file = line.values.find("file");
            ok = readInt(line, "id", id, true) && id >= 0 && id < 256 && file != line.values.end() && !file->second.empty();
            if (ok) {
                // Ids may arrive in any order or with gaps. If id 2 comes first, the vector grows
                // to three and slots 0 and 1 stay empty until their own lines fill them. The limit
                // of 256 bounds this growth.
                if (static_cast<int>(config->pages_.size()) <= id) config->pages_.resize(id + 1);
                config->pages_[id] = folder + file->second;
            }
        } else if (line.tag == "char") {
            BMFontGlyph g;
            int id = -1, x = 0, y = 0, w = 0, h = 0;
            // Offsets and page may be absent and then stay 0; the other fields are required.
            // Offsets and advance may be negative, the rectangle may not.
            ok = readInt(line, "id", id, true) && readInt(line, "x", x, true) && readInt(line, "y", y, true) &&
                 readInt(line, "width", w, true) && readInt(line, "height", h, true) &&
                 readInt(line, "xoffset", g.xOffset) && readInt(line, "yoffset", g.yOffset) &&
                 readInt(line, "xadvance", g.xAdvance, true) &&
                 readInt(line, "page", g.page) && id >= 0 && id <= 0x10FFFF && w >= 0 && h >= 0 && x >= 0 &&
                 y >= 0 && g.page >= 0;
            if (ok) {
                g.id = static_cast<uint32_t>(id);
                g.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                              static_cast<float>(h));
                // A later line with the same id replaces the earlier glyph.
                config->glyphs_[g.id] = g;
            }
        } else if (line.tag == "kerning") {
            int first = -1, second = -1, amount = 0;
            ok = readInt(line, "first", first, true) && readInt(line, "second", second, true) &&
                 readInt(line, "amount", amount, true) && first >= 0 && second >= 0;
            // Packs the ordered pair into one key, first in the high 32 bits: 65 and 86 give 65 *
            // 2^32 + 86 = 279172874326, while 86 and 65 give a different key. kerning must build
            // its key the same way.
            if (ok) config->kernings_[(uint64_t(uint32_t(first)) << 32) | uint32_t(second)] = amount;
        }
        // "chars", "kernings" (counts) and unknown tags carry nothing we need.
        if (!ok) fw::log("fnt %s:%d: bad values, line skipped: %s", sourceName.c_str(), lineNumber, raw.c_str());
    }
    if (!haveCommon) {
        fw::log("fnt %s: no usable \"common\" line (lineHeight); font not loaded", sourceName.c_str());
        return nullptr;
    }
    if (config->pages_.empty()) {
        fw::log("fnt %s: no page file; font not loaded", sourceName.c_str());
        return nullptr;
    }
    // An empty page slot counts as missing too, so every glyph left has a page path. erase returns
    // the next iterator, hence the increment only in the other branch.
    for (auto it = config->glyphs_.begin(); it != config->glyphs_.end();) {
        int page = it->second.page;
        if (page >= static_cast<int>(config->pages_.size()) || config->pages_[page].empty()) {
            fw::log("fnt %s: glyph %u names missing page %d; dropped", sourceName.c_str(), it->first, page);
            it = config->glyphs_.erase(it);
        } else {
            ++it;
        }
    }
    return config;
}

namespace {
std::map<std::string, std::shared_ptr<BMFontConfiguration>>& cache() {
    // Allocated once and never deleted, so the map stays usable even while other static objects
    // are destroyed at exit.
    static auto* fonts = new std::map<std::string, std::shared_ptr<BMFontConfiguration>>();
    return *fonts;
}
}  // namespace

// Names are compared as plain strings, so two spellings of one path are read and stored
// separately.
std::shared_ptr<BMFontConfiguration> BMFontConfiguration::cached(const std::string& fntFile) {
    auto it = cache().find(fntFile);
    // The stored pointer may be null, meaning an earlier attempt failed; the file is not tried
    // again until purgeCache.
    if (it != cache().end()) return it->second;
    std::string text = FileUtils::getInstance()->getStringFromFile(fntFile);
    std::shared_ptr<BMFontConfiguration> config;
    if (text.empty()) {
        fw::log("fnt %s: cannot read the font file", fntFile.c_str());
    } else {
        config = parse(text, fntFile);
    }
    cache()[fntFile] = config;  // failures too: one log line, not one per label
    return config;
}

// Configurations still held elsewhere stay alive through their shared_ptr; the next cached call
// reads the file anew and returns a different object.
void BMFontConfiguration::purgeCache() { cache().clear(); }

// The pointer leads into this object's own map, so it is valid only while the configuration is
// kept alive.
const BMFontGlyph* BMFontConfiguration::glyph(uint32_t cp) const {
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    auto it = kernings_.find((uint64_t(first) << 32) | second);
    return it == kernings_.end() ? 0 : it->second;
}

}  // namespace fw
