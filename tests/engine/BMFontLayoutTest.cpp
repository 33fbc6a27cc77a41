/*
 * Lays out short texts with a small made-up font and compares each letter's index and centre and
 * the size of the block with values worked out by hand. The font has round advances, so a pen
 * position is a simple sum. Coordinates start at the bottom left with y pointing up, so the first
 * of several lines has the largest y. Indices count UTF-16 units of the source text, including
 * characters that get no letter.
 */
#include "text/BMFontLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fw::TextAlignment;
using fw::Vec2;

namespace {

// Capital letters advance 10 (8 wide, 12 high, offsets 1 and 2), a space 5, "小" 16, the fish 12;
// lines are 16 high; "AV" kerns by -2.
std::shared_ptr<fw::BMFontConfiguration> fixtureFont() {
    // The ids are decimal code points: 23567 is U+5C0F and 128031 is U+1F41F, the two characters
    // used in the multi-byte case.
    std::string fnt =
        "info face=\"fixture\" size=16\n"
        "common lineHeight=16 base=13 scaleW=256 scaleH=64 pages=1\n"
        "page id=0 file=\"fixture.png\"\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
        "char id=23567 x=200 y=0 width=14 height=14 xoffset=1 yoffset=1 xadvance=16 page=0\n"
        "char id=128031 x=220 y=0 width=12 height=10 xoffset=0 yoffset=3 xadvance=12 page=0\n";
    // Each capital gets its own 8 pixel column, from A at x = 0 to Z at x = 200.
    for (char c = 'A'; c <= 'Z'; ++c) {
        int x = (c - 'A') * 8;
        fnt += "char id=" + std::to_string(int(c)) + " x=" + std::to_string(x) +
               " y=20 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n";
    }
    fnt += "kerning first=65 second=86 amount=-2\n";
    return fw::BMFontConfiguration::parse(fnt, "fixture.fnt");
}

// The parts of a laid-out letter that the tests compare: its index in the text and its centre.
struct Placed {
    int index;
    float x, y;
};

std::vector<Placed> placed(const fw::BMFontLayoutResult& r) {
    std::vector<Placed> out;
    for (const auto& l : r.letters) out.push_back({l.index, l.center.x, l.center.y});
    return out;
}

}  // namespace

TEST(BMFontLayoutTest, placesLettersByIndexWithLinesAlignmentAndWrapping) {
    auto font = fixtureFont();
    ASSERT_NE(font, nullptr);
    // A letter's centre: pen + 1 + 4 across; line top - 2 - 6 down.
    struct Case {
        const char* name;
        std::string text;
        // A width of 0 turns wrapping off, and the block is then as wide as its longest line.
        float width;
        // Alignment shifts each line by the room left over: a 20 wide line in 30 moves by 5 when
        // centred and by 10 when right-aligned.
        TextAlignment align;
        // With a wrap width given, the block takes that width even if its lines are shorter: "AB
        // CD" in 30 has two lines of 20 and is still 30 wide.
        fw::Size size;
        // In the kerning case V's pen is at 10 - 2 = 8, so its centre is at 8 + 1 + 4 = 13.
        // Indices skip the space lost at a wrap and the newline, so "AB CD" goes from 1 to 3.
        std::vector<Placed> letters;
    } cases[] = {
        {"one line", "AB", 0, TextAlignment::Left, {20, 16}, {{0, 5, 8}, {1, 15, 8}}},
        {"kerning pair", "AV", 0, TextAlignment::Left, {18, 16}, {{0, 5, 8}, {1, 13, 8}}},
        {"wrap at the space", "AB CD", 30, TextAlignment::Left, {30, 32},
         {{0, 5, 24}, {1, 15, 24}, {3, 5, 8}, {4, 15, 8}}},
        {"wrapped and centred", "AB CD", 30, TextAlignment::Center, {30, 32},
         {{0, 10, 24}, {1, 20, 24}, {3, 10, 8}, {4, 20, 8}}},
        {"wrapped and right-aligned", "AB C", 30, TextAlignment::Right, {30, 32},
         {{0, 15, 24}, {1, 25, 24}, {3, 25, 8}}},
        // The space is a letter too (zero size, at its pen position).
        {"fits exactly", "AB C", 35, TextAlignment::Left, {35, 16}, {{0, 5, 8}, {1, 15, 8}, {2, 20, 16}, {3, 30, 8}}},
        // A text's own trailing space counts (a label placed after it keeps its distance); only a
        // line broken by wrapping leaves the space at the break out.
        {"trailing space", "AB ", 0, TextAlignment::Left, {25, 16}, {{0, 5, 8}, {1, 15, 8}, {2, 20, 16}}},
        {"word longer than the line", "ABCDE", 25, TextAlignment::Left, {25, 48},
         {{0, 5, 40}, {1, 15, 40}, {2, 5, 24}, {3, 15, 24}, {4, 5, 8}}},
        {"newline", "A\nB", 0, TextAlignment::Left, {10, 32}, {{0, 5, 24}, {2, 5, 8}}},
        {"centred lines of different width", "ABC\nA", 0, TextAlignment::Center, {30, 32},
         {{0, 5, 24}, {1, 15, 24}, {2, 25, 24}, {4, 15, 8}}},
        // "小" is three UTF-8 bytes but one UTF-16 unit; the fish is four bytes and two units.
        {"multi-byte text", "\xE5\xB0\x8F" "A\xF0\x9F\x90\x9F" "B", 0, TextAlignment::Left, {48, 16},
         {{0, 1 + 7, 16 - 1 - 7}, {1, 16 + 5, 8}, {2, 26 + 6, 16 - 3 - 5}, {4, 38 + 5, 8}}},
    };
    for (const Case& c : cases) {
        auto r = fw::layoutBMFontText(*font, c.text, c.width, c.align);
        EXPECT_EQ(r.contentSize, c.size) << c.name;
        auto got = placed(r);
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(got.size(), c.letters.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].index, c.letters[i].index) << c.name << " letter " << i;
            EXPECT_FLOAT_EQ(got[i].x, c.letters[i].x) << c.name << " letter " << i;
            EXPECT_FLOAT_EQ(got[i].y, c.letters[i].y) << c.name << " letter " << i;
        }
    }
}

TEST(BMFontLayoutTest, charactersTheFontLacksTakeNoRoomAndAreReportedOnce) {
    auto font = fixtureFont();
    auto r = fw::layoutBMFontText(*font, "A?B?", 0, TextAlignment::Left);
    ASSERT_EQ(r.letters.size(), 2u);
    // B keeps index 2 although the "?" before it has no letter, and its pen is at 10, right after
    // A.
    EXPECT_EQ(r.letters[1].index, 2);
    EXPECT_FLOAT_EQ(r.letters[1].center.x, 15);
    // The text has two question marks, but the list names the character once.
    EXPECT_EQ(r.missing, (std::vector<uint32_t>{'?'}));
    EXPECT_EQ(r.utf16Length, 4);
}

TEST(BMFontLayoutTest, emptyTextIsOneEmptyLine) {
    auto font = fixtureFont();
    auto r = fw::layoutBMFontText(*font, "", 0, TextAlignment::Left);
    EXPECT_TRUE(r.letters.empty());
    // Even without letters the block is one line high, 16, so an empty label still has a height.
    EXPECT_EQ(r.contentSize, fw::Size(0, 16));
    EXPECT_EQ(r.lineCount, 1);
}
