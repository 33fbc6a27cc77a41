/*
 * Feeds font descriptions in the BMFont text format to the parser and checks the metrics, glyphs,
 * page paths and kerning that come out. Bad lines are appended or placed on purpose to show which
 * ones cost a single entry and which refuse the whole font. The cache of parsed fonts is tested
 * with a real file, and the UTF-8 and UTF-16 conversions for text are tested here too.
 */
#include "text/BMFontConfiguration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/Log.h"
#include "platform/FileUtils.h"
#include "text/Utf.h"

using fw::BMFontConfiguration;

namespace {

// Nine lines, a count the log checks rely on. The quoted names contain spaces, so splitting at
// spaces alone would break them, and the first line ends in \r\n while the others end in \n.
const char* kFont =
    "info face=\"Tide Sans\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=1,2,3,4 spacing=1,1\r\n"
    "common lineHeight=36 base=29 scaleW=128 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"tide sans_0.png\"\n"
    "chars count=3\n"
    "char id=65   x=2  y=3  width=20 height=24 xoffset=-1 yoffset=5 xadvance=19 page=0 chnl=15\n"
    "char id=32   x=0  y=0  width=0  height=0  xoffset=0  yoffset=29 xadvance=9 page=0 chnl=15\n"
    "char id=20320 x=30 y=3 width=30 height=30 xoffset=1 yoffset=2 xadvance=32 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=32 amount=-2\n";

}  // namespace

TEST(BMFontConfigurationTest, readsMetricsPagesGlyphsAndKerning) {
    // The second argument does two jobs: its folder is put before the page file names, and its
    // name appears in log messages.
    auto config = BMFontConfiguration::parse(kFont, "fonts/tide.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getFace(), "Tide Sans");
    EXPECT_EQ(config->getFontSize(), 32);
    EXPECT_EQ(config->getLineHeight(), 36);
    EXPECT_EQ(config->getBase(), 29);
    EXPECT_EQ(config->getScaleW(), 128);
    EXPECT_EQ(config->getScaleH(), 64);
    EXPECT_EQ(config->getPadding()[1], 2);
    EXPECT_EQ(config->getPadding()[3], 4);
    ASSERT_EQ(config->getPages().size(), 1u);
    EXPECT_EQ(config->getPages()[0], "fonts/tide sans_0.png");  // relative to the .fnt, spaces kept
    EXPECT_EQ(config->glyphCount(), 3u);

    const fw::BMFontGlyph* a = config->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, fw::Rect(2, 3, 20, 24));
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->yOffset, 5);
    EXPECT_EQ(a->xAdvance, 19);
    // 0x4F60 is 20320, the id in the font text.
    const fw::BMFontGlyph* ni = config->glyph(0x4F60);  // a CJK glyph beyond one byte
    ASSERT_NE(ni, nullptr);
    EXPECT_EQ(ni->xAdvance, 32);
    EXPECT_EQ(config->glyph('B'), nullptr);

    // A pair has an order: only 'A' followed by a space is listed, and a pair that is not listed
    // gives 0.
    EXPECT_EQ(config->kerning('A', ' '), -2);
    EXPECT_EQ(config->kerning(' ', 'A'), 0);
}

TEST(BMFontConfigurationTest, badLinesAreLoggedAndSkippedWhileTheRestLoads) {
    // The added lines are numbers 10 to 13: a value that is not a number, a page that does not
    // exist, a quote left open and a missing amount. Each costs its own entry and one log line,
    // which makes the four counted at the end.
    std::string text = std::string(kFont) +
                       "char id=66 x=oops y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"
                       "char id=67 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=3\n"
                       "char id=\"68 x=0\n"
                       "kerning first=65 second=66\n";
    fw::LogCapture log;
    auto config = BMFontConfiguration::parse(text, "t.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->glyph('B'), nullptr);
    EXPECT_EQ(config->glyph('C'), nullptr);  // names a page the font does not have
    EXPECT_EQ(config->glyph('D'), nullptr);
    EXPECT_NE(config->glyph('A'), nullptr);
    EXPECT_TRUE(log.contains("t.fnt:10"));
    EXPECT_TRUE(log.contains("t.fnt:12"));
    EXPECT_TRUE(log.contains("missing page 3"));
    EXPECT_TRUE(log.contains("t.fnt:13"));  // a kerning pair without its amount
    EXPECT_EQ(config->kerning('A', 'B'), 0);
    EXPECT_EQ(log.count(), 4);
}

TEST(BMFontConfigurationTest, fontWithoutCommonLineOrPageIsRefused) {
    // In order: no common line, a line height of zero, no page, and no text at all.
    struct Case {
        const char* text;
        const char* logged;
    } cases[] = {
        {"info face=\"x\" size=3\npage id=0 file=\"a.png\"\n", "no usable \"common\""},
        {"common lineHeight=0 base=1 scaleW=1 scaleH=1\npage id=0 file=\"a.png\"\n", "no usable \"common\""},
        {"common lineHeight=10 base=8 scaleW=1 scaleH=1\n", "no page"},
        {"", "no usable \"common\""},
    };
    for (const Case& c : cases) {
        fw::LogCapture log;
        // A refused font gives a null pointer, not a half-filled configuration.
        EXPECT_EQ(BMFontConfiguration::parse(c.text, "x.fnt"), nullptr) << c.text;
        EXPECT_TRUE(log.contains(c.logged)) << c.text << " logged " << log.text();
    }
}

TEST(UtfTest, convertsBetweenUtf8AndUtf16) {
    // Each pair is converted both ways. The fish, U+1F41F, lies beyond 16 bits: less 0x10000 it is
    // 0xF41F, whose upper and lower ten bits give the pair D83D DC1F.
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"Ann", u"Ann"},
        {"M\xC3\xBCller", u"M\u00FCller"},            // two-byte ü
        {"\xE5\xB0\x8F\xE6\x98\x8E", u"\u5C0F\u660E"},  // two CJK characters
        {"a\xF0\x9F\x90\x9F", u"a\U0001F41F"},         // a fish beyond the BMP: a surrogate pair
        {"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fw::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(fw::utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(UtfTest, malformedBytesBecomeReplacementCharactersWithOneLogLine) {
    fw::LogCapture log;
    // The literal is split because \xFFb would be read as one longer hex escape. The closing \xC3
    // announces a second byte that never comes.
    EXPECT_EQ(fw::utf8ToUtf16("a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD");
    EXPECT_EQ(fw::utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // an overlong '/' is refused
    // Two calls with two bad spots apiece make two lines, so a line is logged per call and not per
    // bad byte.
    EXPECT_EQ(log.count(), 2);
}

TEST(UtfTest, lastCharacterLengthCountsWholeUtf8Characters) {
    EXPECT_EQ(fw::lastUtf8CharLength(""), 0u);
    EXPECT_EQ(fw::lastUtf8CharLength("ab"), 1u);
    EXPECT_EQ(fw::lastUtf8CharLength("a\xC3\xBC"), 2u);
    EXPECT_EQ(fw::lastUtf8CharLength("\xE5\xB0\x8F"), 3u);
    EXPECT_EQ(fw::lastUtf8CharLength("a\xF0\x9F\x90\x9F"), 4u);
    // Continuation bytes with no lead byte still count as 1, so code that removes the last
    // character of a broken string still gets shorter text.
    EXPECT_EQ(fw::lastUtf8CharLength("\x9F\x9F"), 1u);
}

TEST(BMFontConfigurationTest, cachedFontIsReadOnceThroughTheSearchFolders) {
    std::string dir = std::string(TIDEPOOL_BINARY_DIR) + "/test-fnt-cache";
    std::string cmd = "mkdir -p '" + dir + "/fonts'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    {
        // The inner block closes the file before the font is read, so all of its text is on disk.
        std::FILE* f = std::fopen((dir + "/fonts/cached.fnt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(kFont, f);
        std::fclose(f);
    }
    auto* files = fw::FileUtils::getInstance();
    auto saved = files->getSearchPaths();
    files->addSearchPath(dir, true);
    // Fonts cached earlier in the process would otherwise answer in place of the file.
    BMFontConfiguration::purgeCache();

    auto first = BMFontConfiguration::cached("fonts/cached.fnt");
    ASSERT_NE(first, nullptr);
    // The page path is built from the name that was asked for, not from the folder where the file
    // was found.
    EXPECT_EQ(first->getPages()[0], "fonts/tide sans_0.png");
    // With the file gone, only the cache can still supply the font, and the same pointer has to
    // come back.
    std::remove((dir + "/fonts/cached.fnt").c_str());
    EXPECT_EQ(BMFontConfiguration::cached("fonts/cached.fnt"), first);  // not read again

    fw::LogCapture log;
    EXPECT_EQ(BMFontConfiguration::cached("fonts/none.fnt"), nullptr);
    EXPECT_EQ(BMFontConfiguration::cached("fonts/none.fnt"), nullptr);
    EXPECT_TRUE(log.contains("fonts/none.fnt"));
    // A first miss may log more than one line, so the test notes the count and checks that a
    // further miss adds nothing.
    int lines = log.count();
    EXPECT_GE(lines, 1);
    BMFontConfiguration::cached("fonts/none.fnt");
    EXPECT_EQ(log.count(), lines);  // a missing font is reported on first use only
    files->setSearchPaths(saved);
    BMFontConfiguration::purgeCache();
}

// The second common line has a usable base and scale but a height of 0. Storing fields as they are
// read would mix the two lines, so a line has to be checked whole before anything is kept.
TEST(BMFontConfigurationTest, rejectedCommonLineLeavesTheEarlierMetricsWhole) {
    fw::LogCapture log;
    auto config = BMFontConfiguration::parse(
        "common lineHeight=20 base=16 scaleW=64 scaleH=64\n"
        "page id=0 file=\"p.png\"\n"
        "common lineHeight=0 base=3 scaleW=9 scaleH=9\n",
        "twice.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getLineHeight(), 20);
    EXPECT_EQ(config->getBase(), 16);
    EXPECT_EQ(config->getScaleW(), 64);
    EXPECT_TRUE(log.contains("twice.fnt:3"));
}
