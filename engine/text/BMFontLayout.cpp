/*
 * Turns UTF-8 text into glyph positions by way of one array of decoded characters. Each paragraph
 * is split into index ranges, the ranges are measured, and only then are letters placed, because
 * centring and right alignment need the finished widths. Measuring and placing follow the same
 * advance and kerning rules, so a change to one must be made in the other.
 */
#include "text/BMFontLayout.h"

#include <algorithm>

#include "text/Utf.h"

namespace fw {

namespace {

// One decoded code point; `glyph` is null for a newline and for a character the font lacks.
struct Char {
    uint32_t cp;
    int index;  // UTF-16 index
    const BMFontGlyph* glyph;
};

bool isSpace(uint32_t cp) { return cp == ' '; }

// Pen movement of `c` after `previous` (kerning included); characters without a glyph take none.
float advance(const BMFontConfiguration& font, const Char* previous, const Char& c) {
    if (!c.glyph) return 0.0f;
    // A character without a glyph also interrupts kerning: its right neighbour is kerned with
    // nothing.
    float kern = previous && previous->glyph ? static_cast<float>(font.kerning(previous->cp, c.cp)) : 0.0f;
    return static_cast<float>(c.glyph->xAdvance) + kern;
}

// Width of chars[begin, end); a line broken at a space by wrapping leaves its trailing spaces out,
// while a text that ends in a space keeps it ("Score: " followed by a label placed after it).
float measure(const BMFontConfiguration& font, const std::vector<Char>& chars, size_t begin, size_t end,
              bool wrapped) {
    while (wrapped && end > begin && isSpace(chars[end - 1].cp)) --end;
    float pen = 0.0f;
    for (size_t i = begin; i < end; ++i) pen += advance(font, i > begin ? &chars[i - 1] : nullptr, chars[i]);
    return pen;
}

// Half-open range into the character array; the space or '\n' a line broke at lies in neither
// neighbouring range.
struct Line {
    size_t begin, end;
    bool wrapped;  // broken by the line width, not by the text's own end or '\n'
};

// Greedy breaking of one paragraph (no '\n' inside) into lines of at most `width`.
void breakParagraph(const BMFontConfiguration& font, const std::vector<Char>& chars, size_t begin, size_t end,
                    float width, std::vector<Line>& lines) {
    if (width <= 0.0f) {
        lines.push_back({begin, end, false});
        return;
    }
    size_t lineStart = begin;
    float pen = 0.0f;
    // `end` can serve as the mark because i never reaches it inside the loop.
    size_t lastSpace = end;  // none yet on this line
    for (size_t i = begin; i < end; ++i) {
        const Char& c = chars[i];
        if (isSpace(c.cp)) {
            lastSpace = i;
            pen += advance(font, i > lineStart ? &chars[i - 1] : nullptr, c);
            continue;
        }
        float next = pen + advance(font, i > lineStart ? &chars[i - 1] : nullptr, c);
        // With advances of 10, no kerning and a width of 50, "abc defg" overflows at 'e' (60): the
        // line ends at the space, 'd' is summed again to 10 and 'e' makes 20. The first character
        // of a line is taken whatever its width, so a very narrow line still makes progress.
        if (next > width && i > lineStart) {
            size_t resume;
            if (lastSpace != end && lastSpace >= lineStart) {
                // In a run of spaces only the last is skipped; the earlier ones stay in the range
                // and measure() drops them.
                lines.push_back({lineStart, lastSpace, true});
                resume = lastSpace + 1;
            } else {
                lines.push_back({lineStart, i, true});  // one word wider than the line: break inside it
                resume = i;
            }
            while (resume < i && isSpace(chars[resume].cp)) ++resume;
            lineStart = resume;
            lastSpace = end;
            pen = 0.0f;
            // The letters carried over are summed afresh, since the new first one loses its
            // kerning with the character before it.
            for (size_t k = lineStart; k < i; ++k) pen += advance(font, k > lineStart ? &chars[k - 1] : nullptr, chars[k]);
            next = pen + advance(font, i > lineStart ? &chars[i - 1] : nullptr, c);
        }
        pen = next;
    }
    lines.push_back({lineStart, end, false});
}

}  // namespace

BMFontLayoutResult layoutBMFontText(const BMFontConfiguration& font, const std::string& text, float lineWidth,
                                    TextAlignment alignment) {
    BMFontLayoutResult result;
    std::vector<Char> chars;
    int index = 0;
    for (char32_t cp : utf8ToCodePoints(text)) {
        const BMFontGlyph* glyph = cp == '\n' ? nullptr : font.glyph(cp);
        if (!glyph && cp != '\n' &&
            std::find(result.missing.begin(), result.missing.end(), cp) == result.missing.end()) {
            result.missing.push_back(cp);
        }
        chars.push_back({static_cast<uint32_t>(cp), index, glyph});
        // An "a", a character above U+FFFF and a "b" get the indices 0, 1 and 3, and the length
        // becomes 4.
        index += cp >= 0x10000 ? 2 : 1;
    }
    result.utf16Length = index;

    std::vector<Line> lines;
    size_t paragraphStart = 0;
    // The end of the text closes a paragraph as '\n' does, so "a\n" gives two lines and an empty
    // text gives one.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i].cp == '\n') {
            breakParagraph(font, chars, paragraphStart, i, lineWidth, lines);
            paragraphStart = i + 1;
        }
    }

    std::vector<float> widths;
    float longest = 0.0f;
    for (const Line& line : lines) {
        widths.push_back(measure(font, chars, line.begin, line.end, line.wrapped));
        longest = std::max(longest, widths.back());
    }
    float width = lineWidth > 0.0f ? lineWidth : longest;
    float lineHeight = static_cast<float>(font.getLineHeight());
    result.lineCount = static_cast<int>(lines.size());
    result.contentSize = Size(width, lineHeight * static_cast<float>(lines.size()));

    float factor = alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Center ? 0.5f : 1.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        float pen = std::max(0.0f, (width - widths[l]) * factor);
        // y grows upwards: three lines of height 20 have their tops at 60, 40 and 20.
        float top = result.contentSize.height - lineHeight * static_cast<float>(l);
        for (size_t i = lines[l].begin; i < lines[l].end; ++i) {
            const Char& c = chars[i];
            if (!c.glyph) continue;
            if (i > lines[l].begin && chars[i - 1].glyph) pen += static_cast<float>(font.kerning(chars[i - 1].cp, c.cp));
            BMFontLetter letter;
            letter.index = c.index;
            letter.codePoint = c.cp;
            letter.glyph = c.glyph;
            letter.line = static_cast<int>(l);
            letter.center = Vec2(pen + c.glyph->xOffset + c.glyph->rect.size.width * 0.5f,
                                 top - c.glyph->yOffset - c.glyph->rect.size.height * 0.5f);
            result.letters.push_back(letter);
            pen += static_cast<float>(c.glyph->xAdvance);
        }
    }
    return result;
}

}  // namespace fw
