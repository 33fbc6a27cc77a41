#include "text/LabelBMFont.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineTestSupport.h"
#include "core/Log.h"
#include "platform/FileUtils.h"
#include "sprites/Sprite.h"
#include "sprites/TextureCache.h"

using fw::LabelBMFont;
using fw::Sprite;
using fw::TextAlignment;
using fw::Vec2;

namespace {

// A fixture font written for the test: capitals advance 10 (8 × 12 glyphs), a space 5, "小" and "明"
// 16 (14 × 14), lines 16 high; one 256 × 64 page with every glyph a filled block.
class LabelBMFontTest : public fwtest::DirectorTest {
protected:
    static void SetUpTestSuite() {
        // One folder per process: ctest runs these tests side by side, and a shared fixture file
        // rewritten by one while another reads it breaks both.
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-label-bmfont-" + std::to_string(getpid());
        std::string cmd = "mkdir -p '" + folder + "/fonts'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::string fnt =
            "info face=\"fixture\" size=16 padding=0,0,0,0\n"
            "common lineHeight=16 base=13 scaleW=256 scaleH=64 pages=1\n"
            "page id=0 file=\"fixture.png\"\n"
            "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
            "char id=23567 x=200 y=0 width=14 height=14 xoffset=1 yoffset=1 xadvance=16 page=0\n"
            "char id=26126 x=220 y=0 width=14 height=14 xoffset=1 yoffset=1 xadvance=16 page=0\n";
        for (char c = 'A'; c <= 'Z'; ++c) {
            fnt += "char id=" + std::to_string(int(c)) + " x=" + std::to_string((c - 'A') * 8) +
                   " y=20 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n";
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            fnt += "char id=" + std::to_string(int(c)) + " x=" + std::to_string((c - 'a') * 8) +
                   " y=40 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n";
        }
        std::FILE* f = std::fopen((folder + "/fonts/fixture.fnt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(fnt.c_str(), f);
        std::fclose(f);
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(page, nullptr);
        SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 255));
        ASSERT_EQ(IMG_SavePNG(page, (folder + "/fonts/fixture.png").c_str()), 0);
        SDL_FreeSurface(page);
    }
    void SetUp() override {
        DirectorTest::SetUp();
        saved = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->addSearchPath(folder, true);
    }
    void TearDown() override {
        fw::FileUtils::getInstance()->setSearchPaths(saved);
        DirectorTest::TearDown();
    }
    static std::string folder;
    std::vector<std::string> saved;
};

std::string LabelBMFontTest::folder;

}  // namespace

TEST_F(LabelBMFontTest, oneSpritePerCharacterByUtf16IndexForAsciiAndMultiByteText) {
    // "Ann 小明": the CJK characters are three UTF-8 bytes each but one UTF-16 unit.
    LabelBMFont* label = LabelBMFont::create("Ann \xE5\xB0\x8F\xE6\x98\x8E", "fonts/fixture.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringLength(), 6);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getContentSize(), fw::Size(10 * 3 + 5 + 16 * 2, 16));
    struct Case {
        int index;
        float x;                // centre of the letter in the label
        fw::Rect textureRect;   // the glyph's place on the page
    } cases[] = {
        {0, 5, {0, 20, 8, 12}},
        {1, 15, {13 * 8, 40, 8, 12}},
        {2, 25, {13 * 8, 40, 8, 12}},
        {4, 35 + 1 + 7, {200, 0, 14, 14}},
        {5, 51 + 1 + 7, {220, 0, 14, 14}},
    };
    for (const Case& c : cases) {
        Sprite* letter = label->getLetter(c.index);
        ASSERT_NE(letter, nullptr) << c.index;
        EXPECT_FLOAT_EQ(letter->getPositionX(), c.x) << c.index;
        EXPECT_EQ(letter->getTextureRect(), c.textureRect) << c.index;
        EXPECT_EQ(letter->getParent(), label);
        EXPECT_NE(letter->getTexture(), nullptr);
    }
    EXPECT_NE(label->getLetter(3), nullptr);  // the space is a (blank) letter too
    EXPECT_EQ(label->getLetter(6), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);
}

TEST_F(LabelBMFontTest, lineWidthWrapsAtSpacesAndAlignmentPlacesEachLine) {
    struct Case {
        TextAlignment align;
        float secondLineX;  // centre of "D", the first letter of the second line
    } cases[] = {{TextAlignment::Left, 5}, {TextAlignment::Center, 5 + 10}, {TextAlignment::Right, 5 + 20}};
    for (const Case& c : cases) {
        // "ABC" is 30 wide; with 40 points a line, "ABC D" breaks after "ABC".
        LabelBMFont* label = LabelBMFont::create("ABC DE", "fonts/fixture.fnt", 40, c.align);
        EXPECT_EQ(label->getContentSize(), fw::Size(40, 32));
        Sprite* d = label->getLetter(4);
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->getPositionX(), c.secondLineX) << int(c.align);
        EXPECT_FLOAT_EQ(d->getPositionY(), 8);
        EXPECT_FLOAT_EQ(label->getLetter(0)->getPositionY(), 24);
        EXPECT_EQ(label->getLetter(3), nullptr);  // the space the line broke at shows nowhere
    }
}

TEST_F(LabelBMFontTest, changingTheTextRebuildsTheLetters) {
    LabelBMFont* label = LabelBMFont::create("ABCD", "fonts/fixture.fnt");
    Sprite* first = label->getLetter(0);
    // A font that did not load (say, a fixture file damaged by another run) has no letters: fail
    // here with a message rather than crash the whole test process on a null letter.
    ASSERT_NE(first, nullptr);
    first->setVisible(false);
    first->setScale(0.8f);
    label->setString("Zy");
    EXPECT_EQ(label->getStringLength(), 2);
    EXPECT_EQ(label->getContentSize(), fw::Size(20, 16));
    ASSERT_NE(label->getLetter(0), nullptr);
    EXPECT_TRUE(label->getLetter(0)->isVisible());
    EXPECT_FLOAT_EQ(label->getLetter(0)->getScale(), 1.0f);
    EXPECT_EQ(label->getLetter(0)->getTextureRect(), fw::Rect(25 * 8, 20, 8, 12));
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 2u);
    label->setString("");
    EXPECT_EQ(label->getChildrenCount(), 0u);
    EXPECT_EQ(label->getContentSize(), fw::Size(0, 16));
}

namespace {

// Records the order of drawing: letters (textured quads) and the label's own line.
struct OrderRenderer : fwtest::RecordingRenderer {
    std::vector<char> order;
    void drawTexturedQuad(fw::Texture2D*, const fw::Rect&, bool, const fw::Vec2*, const fw::Color4B&) override {
        order.push_back('L');
    }
    void drawLine(const fw::Vec2&, const fw::Vec2&, float, const fw::Color4B&) override { order.push_back('-'); }
};

struct Underlined : LabelBMFont {
    void draw(fw::Renderer& r, const fw::AffineTransform& t) override {
        r.drawLine(t.apply(Vec2(0, 0)), t.apply(Vec2(getContentSize().width, 0)), 1, fw::Color4B(0, 0, 255, 255));
    }
};

}  // namespace

TEST_F(LabelBMFontTest, whatASubclassDrawsLiesOverItsLetters) {
    auto* label = new Underlined();
    label->init();
    label->initWithString("AB", "fonts/fixture.fnt", 0, TextAlignment::Left, Vec2());
    label->autorelease();
    fw::Node* extra = fw::Node::create();
    label->addChild(extra, -5);  // the game's own children still come after the letters
    OrderRenderer renderer;
    label->visit(renderer, fw::AffineTransform::identity());
    EXPECT_EQ(std::string(renderer.order.begin(), renderer.order.end()), "LL-");
}

TEST_F(LabelBMFontTest, missingFontOrCharacterIsLoggedAndTheLabelStillWorks) {
    fw::LogCapture log;
    LabelBMFont* none = LabelBMFont::create("AB", "fonts/no-such.fnt");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getLetter(0), nullptr);
    EXPECT_EQ(none->getContentSize(), fw::Size());
    EXPECT_TRUE(log.contains("fonts/no-such.fnt"));

    log.clear();
    LabelBMFont* label = LabelBMFont::create("A?B", "fonts/fixture.fnt");
    EXPECT_TRUE(log.contains("U+003F"));
    EXPECT_EQ(label->getLetter(1), nullptr);
    EXPECT_FLOAT_EQ(label->getLetter(2)->getPositionX(), 15);
}
