/*
 * Draws text into an RGBA image on the CPU. A font name is resolved to a main face, the text is
 * cut into paragraphs and wrapped by measured width, and each line is split into runs of one face.
 * The runs are then drawn side by side on a common baseline, with their coverage written to the
 * alpha channel. Wrapping, measuring and drawing all divide text through runsOf(), so they agree
 * on which face draws a character.
 */
#include "text/TTFRasterizer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "text/FontFace.h"
#include "text/Utf.h"

namespace fw {

namespace {

// Fixed system paths. If the CJK face cannot be opened, its characters stay with the main face; if
// the main face cannot be opened, nothing is drawn.
constexpr const char* kSansFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjkFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The game asks for one iOS face; other common names map alike so data written for other
// platforms still renders.
const std::map<std::string, std::string>& knownNames() {
    static const std::map<std::string, std::string> names = {
        {"STHeitiTC-Medium", kSansFace}, {"STHeitiSC-Medium", kSansFace}, {"Helvetica", kSansFace},
        {"Arial", kSansFace},            {"DejaVu Sans", kSansFace},      {"Helvetica-Bold", kSansBoldFace},
        {"Arial-BoldMT", kSansBoldFace}, {"DejaVu Sans Bold", kSansBoldFace},
    };
    return names;
}

// Case matters, so ".TTF" does not match ".ttf". The length test comes first because the
// subtraction would wrap around for a short string.
bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Faces stay open for the whole run: labels are rebuilt often, faces are few.
FontFace* openFont(const std::string& path, int size) { return openFontFace(path, size); }

struct Run {
    FontFace* font;
    std::string text;
};

// `main` must be set before runsOf() is called; `fallback` may be null.
struct Faces {
    FontFace* main = nullptr;
    FontFace* fallback = nullptr;
};

// Splits a line into runs of one face each.
std::vector<Run> runsOf(const Faces& faces, const std::u32string& line) {
    std::vector<Run> runs;
    for (char32_t cp : line) {
        FontFace* font = faces.main;
        // ASCII stays with the main face without a lookup, and so does a character that neither
        // face has. If the main face lacks 李 and 明 and the fallback has them, "Hi 李明!" becomes
        // three runs: "Hi ", "李明" and "!".
        if (cp > 0x7F && faces.fallback && !faceHasGlyph(faces.main, cp) && faceHasGlyph(faces.fallback, cp)) {
            font = faces.fallback;
        }
        if (runs.empty() || runs.back().font != font) runs.push_back({font, std::string()});
        appendUtf8(runs.back().text, cp);
    }
    return runs;
}

int widthOf(const Faces& faces, const std::u32string& line) {
    int total = 0;
    for (const Run& run : runsOf(faces, line)) total += faceTextWidth(run.font, run.text);
    return total;
}

std::u32string trimmed(const std::u32string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == U' ') ++b;
    while (e > b && s[e - 1] == U' ') --e;
    return s.substr(b, e - b);
}

std::u32string withoutLeadingSpaces(const std::u32string& s) {
    size_t b = 0;
    while (b < s.size() && s[b] == U' ') ++b;
    return s.substr(b);
}

// Greedy breaking at spaces; a word wider than the line is broken between characters.
void wrapParagraph(const Faces& faces, const std::u32string& paragraph, int width, std::vector<std::u32string>& lines) {
    if (width <= 0) {
        lines.push_back(paragraph);
        return;
    }
    std::vector<std::u32string> words;  // each word keeps the spaces after it
    std::u32string current;
    for (char32_t cp : paragraph) {
        // A word ends where a non-space follows its spaces. Spaces that open the paragraph join
        // the first word, so "  ab cd  ef" splits into "  ab ", "cd  " and "ef".
        if (cp != U' ' && !current.empty() && current.back() == U' ' && !trimmed(current).empty()) {
            words.push_back(current);
            current.clear();
        }
        current.push_back(cp);
    }
    if (!current.empty()) words.push_back(current);

    std::u32string line;
    for (const std::u32string& word : words) {
        std::u32string candidate = line + word;
        // Trailing spaces do not count towards the width. With characters 10 wide and a width of
        // 50, "ab cd ef" fits "ab cd" exactly and moves "ef" to the next line. An empty line takes
        // any word, and the loop below cuts it if needed.
        if (line.empty() || widthOf(faces, trimmed(candidate)) <= width) {
            line = candidate;
        } else {
            lines.push_back(trimmed(line));
            // The spaces after the word stay: they part it from the next word on its line.
            line = withoutLeadingSpaces(word);
        }
        // A single word too wide for the line: cut it between characters.
        while (widthOf(faces, trimmed(line)) > width && trimmed(line).size() > 1) {
            // Leading spaces go first so that `fit`, counted in the trimmed copy, is also the
            // right cut position in `line`. At 10 per character and a width of 30, "abcdefg" gives
            // "abc" and "def" and leaves "g" for the following words. At least one character is
            // taken each time, so the loop ends even when a single one is too wide.
            line = withoutLeadingSpaces(line);
            std::u32string t = trimmed(line);
            size_t fit = 1;
            while (fit < t.size() && widthOf(faces, t.substr(0, fit + 1)) <= width) ++fit;
            lines.push_back(t.substr(0, fit));
            line = line.substr(fit);
        }
    }
    // An empty paragraph still adds its empty line, which keeps blank lines in the text.
    lines.push_back(trimmed(line));
}

}  // namespace

std::string ttfFontFileForName(const std::string& fontName) {
    static std::set<std::string> reported;
    auto it = knownNames().find(fontName);
    if (it != knownNames().end()) return it->second;
    // A path is accepted only if the file can be read; whether it holds a usable font shows when
    // the face is opened.
    if ((endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf")) &&
        access(fontName.c_str(), R_OK) == 0) {
        return fontName;
    }
    if (reported.insert(fontName).second) {
        fw::log("text: no font \"%s\"; using DejaVu Sans", fontName.c_str());
    }
    return kSansFace;
}

std::string ttfFallbackFontFile() { return kCjkFace; }

std::string ttfFontFileForCharacter(const std::string& fontName, float fontSize, char32_t cp) {
    // Faces exist at whole pixel sizes: 12.5 becomes 13, and 0.3 rounds to 0 and is raised to 1.
    int size = std::max(1, static_cast<int>(std::lround(fontSize)));
    std::string mainFile = ttfFontFileForName(fontName);
    Faces faces;
    faces.main = openFont(mainFile, size);
    if (!faces.main) return std::string();
    faces.fallback = openFont(kCjkFace, size);
    // Asking runsOf() about a one-character line gives the same choice of face as rendering does.
    auto runs = runsOf(faces, std::u32string(1, cp));
    return !runs.empty() && runs[0].font == faces.fallback ? std::string(kCjkFace) : mainFile;
}

Image renderTTFText(const TTFTextRequest& request) {
    Image image;
    int size = std::max(1, static_cast<int>(std::lround(request.fontSize)));
    Faces faces;
    faces.main = openFont(ttfFontFileForName(request.fontName), size);
    if (!faces.main) return image;
    faces.fallback = openFont(kCjkFace, size);

    std::vector<std::u32string> lines;
    std::u32string paragraph;
    // Wrapping rounds the width down while the image rounds it up: 100.7 wraps at 100 and draws
    // into 101 pixels.
    int wrapWidth = static_cast<int>(std::floor(request.dimensions.width));
    for (char32_t cp : utf8ToCodePoints(request.text)) {
        // Dropping '\r' makes "\r\n" a single break, and a tab counts as one space. The last
        // paragraph has no '\n' after it and is wrapped after the loop.
        if (cp == U'\n') {
            wrapParagraph(faces, paragraph, wrapWidth, lines);
            paragraph.clear();
        } else if (cp != U'\r') {
            paragraph.push_back(cp == U'\t' ? U' ' : cp);
        }
    }
    wrapParagraph(faces, paragraph, wrapWidth, lines);

    bool usesFallback = false;
    std::vector<std::vector<Run>> lineRuns;
    std::vector<int> lineWidths;
    int longest = 0;
    for (const auto& line : lines) {
        lineRuns.push_back(runsOf(faces, line));
        for (const Run& r : lineRuns.back()) usesFallback = usesFallback || r.font == faces.fallback;
        lineWidths.push_back(widthOf(faces, line));
        longest = std::max(longest, lineWidths.back());
    }
    int lineHeight = faceLineSkip(faces.main);
    int ascent = faceAscent(faces.main);
    // One line using the fallback raises the spacing of all lines; text without it keeps the main
    // face's metrics.
    if (usesFallback) {
        lineHeight = std::max(lineHeight, faceLineSkip(faces.fallback));
        ascent = std::max(ascent, faceAscent(faces.fallback));
    }

    // Empty text still produces one empty line, so its free height has to be set to 0 explicitly.
    bool textEmpty = request.text.empty();
    int width = request.dimensions.width > 0 ? static_cast<int>(std::ceil(request.dimensions.width)) : longest;
    int height = request.dimensions.height > 0 ? static_cast<int>(std::ceil(request.dimensions.height))
                                            : (textEmpty ? 0 : lineHeight * static_cast<int>(lines.size()));
    width = std::min(width, kMaxImageSide);
    height = std::min(height, kMaxImageSide);
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Every pixel is white from the start, and drawing below changes only alpha, so partly covered
    // edges carry no dark colour.
    for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;

    float factor = request.alignment == TextAlignment::Left ? 0.0f : request.alignment == TextAlignment::Center ? 0.5f : 1.0f;
    std::vector<uint8_t> coverage;
    for (size_t l = 0; l < lines.size(); ++l) {
        int top = static_cast<int>(l) * lineHeight;
        if (top >= height) break;
        int pen = static_cast<int>(std::lround(std::max(0, width - lineWidths[l]) * factor));
        for (const Run& run : lineRuns[l]) {
            int w = 0, h = 0;
            if (!faceRenderText(run.font, run.text, coverage, w, h)) continue;
            // Brings the run's baseline to the shared one: with ascents of 12 and 15, the first
            // face is drawn 3 rows lower.
            int dy = top + ascent - faceAscent(run.font);
            for (int y = 0; y < h; ++y) {
                int ty = dy + y;
                if (ty < 0 || ty >= height) continue;
                for (int x = 0; x < w; ++x) {
                    int tx = pen + x;
                    if (tx < 0 || tx >= width) continue;
                    uint8_t* px = image.at(tx, ty);
                    // Where the boxes of neighbouring runs overlap, the stronger coverage wins, so
                    // a transparent margin cannot erase a glyph already drawn.
                    px[3] = std::max(px[3], coverage[size_t(y) * w + x]);
                }
            }
            pen += w;
        }
    }
    return image;
}

}  // namespace fw
