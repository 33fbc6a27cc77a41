#include "text/TTFRasterizer.h"

#include <gtest/gtest.h>

#include "core/Log.h"

using fw::Image;
using fw::TextAlignment;
using fw::TTFTextRequest;

namespace {

// The box around the inked pixels of rows [top, bottom); width 0 when nothing is inked.
fw::Rect inkBox(const Image& image, int top, int bottom) {
    int minX = image.width, maxX = -1, minY = image.height, maxY = -1;
    for (int y = std::max(0, top); y < std::min(image.height, bottom); ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y)[3] > 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) return fw::Rect();
    return fw::Rect(float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1));
}

TTFTextRequest request(const std::string& text, float size = 24, fw::Size dims = {}, TextAlignment a = TextAlignment::Left) {
    TTFTextRequest s;
    s.text = text;
    s.fontName = "STHeitiTC-Medium";
    s.fontSize = size;
    s.dimensions = dims;
    s.alignment = a;
    return s;
}

}  // namespace

TEST(TTFRasterizerTest, gameFontNameMapsToTheBundledFaceAndUnknownNamesFallBackWithALogLine) {
    EXPECT_EQ(fw::ttfFontFileForName("STHeitiTC-Medium"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    fw::LogCapture log;
    EXPECT_EQ(fw::ttfFontFileForName("NoSuchFace-Regular"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    fw::ttfFontFileForName("NoSuchFace-Regular");
    EXPECT_EQ(log.count(), 1);  // once per name
    EXPECT_TRUE(log.contains("NoSuchFace-Regular"));
}

TEST(TTFRasterizerTest, charactersTheMainFaceLacksComeFromTheCjkFace) {
    std::string main = fw::ttfFontFileForName("STHeitiTC-Medium");
    EXPECT_EQ(fw::ttfFontFileForCharacter("STHeitiTC-Medium", 24, U'A'), main);
    EXPECT_EQ(fw::ttfFontFileForCharacter("STHeitiTC-Medium", 24, U'\u00FC'), main);
    EXPECT_EQ(fw::ttfFontFileForCharacter("STHeitiTC-Medium", 24, U'\u5C0F'), fw::ttfFallbackFontFile());
    Image cjk = fw::renderTTFText(request("\xE5\xB0\x8F\xE6\x98\x8E"));  // two CJK characters
    ASSERT_FALSE(cjk.empty());
    fw::Rect ink = inkBox(cjk, 0, cjk.height);
    EXPECT_GT(ink.size.width, 30);   // two full-width characters at 24 points
    EXPECT_GT(ink.size.height, 15);
}

TEST(TTFRasterizerTest, wrapsAtSpacesToTheWidthAndAlignsEachLine) {
    Image one = fw::renderTTFText(request("Tide"));
    ASSERT_FALSE(one.empty());
    int lineHeight = one.height;
    EXPECT_GT(inkBox(one, 0, one.height).size.width, 20);

    // "Tide pool" in a box narrower than both words: two lines, the box's width.
    Image wrapped = fw::renderTTFText(request("Tide pool", 24, {one.width + 4.0f, 0}));
    EXPECT_EQ(wrapped.width, one.width + 4);
    EXPECT_EQ(wrapped.height, 2 * lineHeight);
    EXPECT_GT(inkBox(wrapped, lineHeight, 2 * lineHeight).size.width, 0);

    struct Case {
        TextAlignment align;
        float expectedLeft;  // where the short top line's ink starts, as a fraction of the free room
    } cases[] = {{TextAlignment::Left, 0.0f}, {TextAlignment::Center, 0.5f}, {TextAlignment::Right, 1.0f}};
    for (const Case& c : cases) {
        Image img = fw::renderTTFText(request("I\nIIIIIIII", 24, {}, c.align));
        fw::Rect top = inkBox(img, 0, lineHeight);
        fw::Rect bottom = inkBox(img, lineHeight, 2 * lineHeight);
        float room = bottom.size.width - top.size.width;
        EXPECT_NEAR(top.origin.x - bottom.origin.x, room * c.expectedLeft, 3.0f) << int(c.align);
    }
}

TEST(TTFRasterizerTest, fixedDimensionsAndEmptyText) {
    Image box = fw::renderTTFText(request("", 24, {50, 30}));
    EXPECT_EQ(box.width, 50);
    EXPECT_EQ(box.height, 30);
    EXPECT_EQ(inkBox(box, 0, 30).size.width, 0);
    EXPECT_TRUE(fw::renderTTFText(request("")).empty());
    Image clipped = fw::renderTTFText(request("one two three four", 24, {60, 20}));
    EXPECT_EQ(clipped.height, 20);  // a fixed height cuts the extra lines off
}

// A line broken at a space, or inside a word too long for it, goes on with the words after the
// break as they were written, the space between them kept: each line is drawn as that text alone.
TEST(TTFRasterizerTest, theWordsAfterABreakKeepTheSpacesBetweenThem) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;  // the widest one sets the box's width
        std::string wider;               // what would not fit on the first line
    } cases[] = {
        {"aaa bb cc", {"aaa", "bb cc"}, "aaa bb"},
        {"abcdefghijkl mn", {"abcdefghij", "kl mn"}, "abcdefghijk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Image> alone;
        int width = 0;
        for (const std::string& line : c.lines) {
            alone.push_back(fw::renderTTFText(request(line)));
            ASSERT_FALSE(alone.back().empty());
            width = std::max(width, alone.back().width);
        }
        ASSERT_GT(fw::renderTTFText(request(c.wider)).width, width) << "the break falls where the case says";
        Image wrapped = fw::renderTTFText(request(c.text, 24, {float(width), 0}));
        const int lineHeight = alone[0].height;
        ASSERT_EQ(wrapped.height, lineHeight * int(c.lines.size()));
        for (size_t l = 0; l < c.lines.size(); ++l) {
            int differing = 0;
            for (int y = 0; y < lineHeight; ++y) {
                for (int x = 0; x < wrapped.width; ++x) {
                    const int expected = x < alone[l].width ? alone[l].at(x, y)[3] : 0;
                    differing += wrapped.at(x, int(l) * lineHeight + y)[3] != expected;
                }
            }
            EXPECT_EQ(differing, 0) << "line " << l << " is \"" << c.lines[l] << "\"";
        }
    }
}
