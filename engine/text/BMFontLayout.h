// Where each letter of a bitmap-font text goes: lines broken at '\n' and, with a line width, at the
// last space that fits (a word longer than the line is broken between letters); lines aligned
// within the label's width. Letters are addressed by their UTF-16 index in the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "text/BMFontConfiguration.h"
#include "text/TextAlignment.h"

namespace fw {

struct BMFontLetter {
    int index = 0;                        // UTF-16 index of the character in the text
    uint32_t codePoint = 0;
    const BMFontGlyph* glyph = nullptr;   // owned by the configuration
    Vec2 center;                          // centre of the glyph's rectangle in label points
    int line = 0;                         // 0 is the top line
};

struct BMFontLayoutResult {
    std::vector<BMFontLetter> letters;    // in text order; characters without a glyph are absent
    Size contentSize;                     // the width (when given, else the longest line) × lines × line height
    int lineCount = 0;
    std::vector<uint32_t> missing;        // code points the font lacks, once each
    int utf16Length = 0;                  // UTF-16 units of the whole text
};

// Lays `text` (UTF-8) out. `lineWidth` ≤ 0 means no wrapping; alignment applies within the width.
BMFontLayoutResult layoutBMFontText(const BMFontConfiguration& font, const std::string& text, float lineWidth,
                                    TextAlignment alignment);

}  // namespace fw
