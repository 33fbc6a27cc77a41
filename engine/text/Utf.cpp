/*
 * Converts text between UTF-8, UTF-16 and code points, putting U+FFFD in place of malformed input
 * instead of failing. UTF-8 input goes through decodeOne one character at a time into code points,
 * and utf8ToUtf16 builds on that result. The way back joins surrogate pairs and writes each code
 * point with appendUtf8. lastUtf8CharLength looks only at byte patterns and decodes nothing.
 */
#include "text/Utf.h"

#include "core/Log.h"

namespace fw {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at `i`, advancing it; returns false (and one byte consumed) when malformed.
bool decodeOne(const std::string& s, size_t& i, char32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    int extra;
    char32_t min;
    // The lead byte's top bits tell how many continuation bytes follow; its low bits start the
    // value. min is the smallest value that needs this length. C3 A9 starts with cp = 3 and extra
    // = 1, and the loop makes it (3 << 6) | 0x29 = 0xE9, é.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        // The size test comes first, so a character cut off at the end is not read past. Only the
        // lead byte is consumed on failure, letting the next byte start afresh: E2 41 gives U+FFFD
        // and then "A".
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below min 0x80), values beyond Unicode's range,
    // and surrogates, which are not characters in UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

}  // namespace

std::u32string utf8ToCodePoints(const std::string& text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    bool bad = false;
    // The loop head has no increment: decodeOne moves i forward by at least one byte even on
    // failure, which is what ends the loop.
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        if (!decodeOne(text, i, cp)) {
            cp = kReplacement;
            bad = true;
        }
        out.push_back(cp);
    }
    if (bad) fw::log("text: malformed UTF-8 in \"%s\"; shown as U+FFFD", text.c_str());
    return out;
}

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    for (char32_t cp : utf8ToCodePoints(text)) {
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two halves. U+1F600 becomes
            // 0xF600, giving D83D from the upper ten bits and DE00 from the lower ten.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    // cp is not checked here, so callers must pass a valid code point; utf16ToUtf8 replaces lone
    // surrogates beforehand. 0xE9 takes the two-byte branch and is written as C3 A9.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        // A high surrogate counts only with a low one right after it; the length test guards the
        // read of that next unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is already used up, so the loop must not meet it again as an unpaired
            // surrogate.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
        }
        appendUtf8(out, u);
    }
    return out;
}

size_t lastUtf8CharLength(const std::string& text) {
    if (text.empty()) return 0;
    size_t n = 1;
    size_t i = text.size() - 1;
    // Steps back over continuation bytes to the lead byte, looking at four bytes at most, the
    // longest UTF-8 form. For "a" followed by C3 A9 it steps back once and n becomes 2.
    while (i > 0 && n < 4 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
        --i;
        ++n;
    }
    // A run of continuation bytes without a lead byte counts as one broken byte.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) return 1;
    return n;
}

}  // namespace fw
