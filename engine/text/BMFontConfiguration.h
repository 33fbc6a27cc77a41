// A parsed BMFont `.fnt` file in the text format: font info, common metrics, pages, glyphs and
// kerning pairs. Bitmap-font labels lay out their letters from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Geometry.h"

namespace fw {

// One glyph: its rectangle on the page (texture pixels, origin top-left) and how it is placed.
struct BMFontGlyph {
    uint32_t id = 0;     // code point
    Rect rect;           // x, y, width, height on the page
    int xOffset = 0;     // from the pen to the glyph's left edge, pixels
    int yOffset = 0;     // from the line top down to the glyph's top edge, pixels
    int xAdvance = 0;    // pen movement after the glyph, pixels
    int page = 0;
};

class BMFontConfiguration {
public:
    // Parses `.fnt` text. `sourceName` names the file in log lines and is the base for page files
    // (a page "a.png" of "fonts/x.fnt" is "fonts/a.png"). Null (with a log line) when the text has no
    // usable "common" line or no page; malformed single lines are logged and skipped.
    static std::shared_ptr<BMFontConfiguration> parse(const std::string& text, const std::string& sourceName);

    // The configuration of `fntFile` (a game path), read once through FileUtils and cached by name;
    // null when the file is missing or unusable (logged once).
    static std::shared_ptr<BMFontConfiguration> cached(const std::string& fntFile);
    // Forgets every cached configuration.
    static void purgeCache();

    const std::string& getFace() const { return face_; }
    int getFontSize() const { return fontSize_; }
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    int getScaleW() const { return scaleW_; }
    int getScaleH() const { return scaleH_; }
    // Paddings from the info line: up, right, down, left.
    const int* getPadding() const { return padding_; }
    // Page file paths, resolved against the `.fnt` file's folder, indexed by page id.
    const std::vector<std::string>& getPages() const { return pages_; }

    // The glyph of code point `cp`, or null when the font lacks it.
    const BMFontGlyph* glyph(uint32_t cp) const;
    size_t glyphCount() const { return glyphs_.size(); }
    // Extra pen movement between `first` and `second` (0 when there is no pair).
    int kerning(uint32_t first, uint32_t second) const;

private:
    std::string face_;
    int fontSize_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    int scaleW_ = 0;
    int scaleH_ = 0;
    int padding_[4] = {0, 0, 0, 0};
    std::vector<std::string> pages_;
    std::unordered_map<uint32_t, BMFontGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
};

}  // namespace fw
