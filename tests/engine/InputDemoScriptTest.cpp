// A scripted run of the input demo: the script presses the button, taps the name field and types,
// and screenshots show the result (written to build/test-shots/ for a person to look at).
#include "samples/InputDemo.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineTestSupport.h"
#include "core/Scene.h"
#include "input/InputQueue.h"
#include "input/InputScript.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "render/OffscreenRenderer.h"
#include "text/BMFontConfiguration.h"
#include "text/LabelBMFont.h"
#include "text/TextFieldTTF.h"
#include "ui/MenuItem.h"

namespace {

// Writes a real bitmap font (printable ASCII from DejaVu Sans Bold, one glyph cell per character)
// as `folder`/demo.fnt + demo.png, so the screenshots show readable letters.
bool writeDemoFont(const std::string& folder) {
    // SDL_ttf is started only if nothing has started it yet; TTF_Init returns 0 on success.
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 40);
    if (!font) return false;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 1024, 512, 32, SDL_PIXELFORMAT_RGBA32);
    // White with zero alpha: the space between glyphs stays invisible.
    SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 0));
    std::string fnt = "info face=\"demo\" size=40\ncommon lineHeight=" + std::to_string(TTF_FontLineSkip(font)) +
                      " base=" + std::to_string(TTF_FontAscent(font)) + " scaleW=1024 scaleH=512 pages=1\n" +
                      "page id=0 file=\"demo.png\"\n";
    // x and y are the pen on the page, rowH the tallest glyph so far in the current row.
    int x = 0, y = 0, rowH = 0;
    for (Uint32 c = 32; c < 127; ++c) {
        SDL_Surface* g = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
        int advance = 0;
        // The advance is how far the text moves on, which need not equal the width of the rendered
        // image, so it goes into the font file separately.
        TTF_GlyphMetrics32(font, c, nullptr, nullptr, nullptr, nullptr, &advance);
        if (!g) continue;
        // Starts a new row when the glyph would cross the right edge of the page. The row drops by
        // the tallest glyph plus one pixel, so neighbouring cells don't touch.
        if (x + g->w > 1024) x = 0, y += rowH + 1, rowH = 0;
        // Copies the glyph's pixels, alpha included, as they are instead of blending them with the
        // page.
        SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, y, g->w, g->h};
        SDL_BlitSurface(g, nullptr, page, &dst);
        // Records the cell before x moves on, so the entry names the same place the glyph was just
        // copied to.
        fnt += "char id=" + std::to_string(c) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
               " width=" + std::to_string(g->w) + " height=" + std::to_string(g->h) +
               " xoffset=0 yoffset=0 xadvance=" + std::to_string(advance) + " page=0\n";
        x += g->w + 1;
        rowH = std::max(rowH, g->h);
        SDL_FreeSurface(g);
    }
    TTF_CloseFont(font);
    // The result is kept rather than returned at once, so the surface is freed and the .fnt file
    // written whether or not the PNG was saved.
    bool ok = IMG_SavePNG(page, (folder + "/demo.png").c_str()) == 0;
    SDL_FreeSurface(page);
    std::FILE* f = std::fopen((folder + "/demo.fnt").c_str(), "wb");
    if (!f) return false;
    std::fputs(fnt.c_str(), f);
    std::fclose(f);
    return ok;
}

// Sets up shared engine state for the demo: the font files, the search paths, the view and the
// touch dispatcher. All but the files on disk are undone in TearDown.
class InputDemoScriptTest : public fwtest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-shots";
        std::string cmd = "mkdir -p '" + folder + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        // The font must be on disk before the test creates the demo, which loads it by name
        // through the search path added below.
        ASSERT_TRUE(writeDemoFont(folder));
        saved = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->addSearchPath(folder, true);
        // Drops fonts parsed earlier, so "demo.fnt" is read from the files just written.
        fw::BMFontConfiguration::purgeCache();
        // A 640 × 960 window over the 320 × 480 canvas: the script speaks window pixels.
        fw::GLView* view = fw::GLView::getInstance();
        // Canvas and window have the same shape, so the scale is exactly 2 and nothing is cut:
        // design (x, y) is window pixel (2x, 960 - 2y).
        view->reset();
        view->setFrameSize(640, 960);
        view->setDesignResolutionSize(320, 480, fw::ResolutionPolicy::NoBorder);
        fw::TouchDispatcher::getInstance()->removeAllDelegates();
        fw::TouchDispatcher::getInstance()->setViewToDesign(
            [view](const fw::Vec2& p) { return view->convertFrameToDesign(p); });
    }
    void TearDown() override {
        // Removes the conversion set in SetUp, so later tests don't get their touches scaled by
        // this window.
        fw::TouchDispatcher::getInstance()->setViewToDesign({});
        fw::TouchDispatcher::getInstance()->removeAllDelegates();
        fw::FileUtils::getInstance()->setSearchPaths(saved);
        fw::GLView::getInstance()->reset();
        DirectorTest::TearDown();
        director().setDesignSize(fw::Size(320, 480));
    }
    std::string folder;
    std::vector<std::string> saved;
};

}  // namespace

TEST_F(InputDemoScriptTest, scriptPressesTheButtonTypesANameAndScreenshotsShowIt) {
    fw::InputDemoLayer* demo = fw::InputDemoLayer::create("demo.fnt");
    ASSERT_NE(demo, nullptr);
    fw::Scene* scene = fw::Scene::create();
    scene->addChild(demo);
    director().runWithScene(scene);

    // Has the size of the window in pixels, so the script's coordinates can also be used to read
    // pixels back.
    fw::OffscreenRenderer renderer(640, 960);
    ASSERT_TRUE(renderer.isValid());
    renderer.setDesignResolution(fw::Size(320, 480));
    director().setRenderer(&renderer);

    // The button sits at design (160, 280): window pixel (320, 400). The name field at design
    // (160, 220): window pixel (320, 520).
    std::string text = "# press the button, hold it for a picture, release, then type a name\n"
                       "at 5 down 320 400\n"
                       "at 6 screenshot " + folder + "/demo-held.png\n"
                       "at 8 up 320 400\n"
                       "at 10 down 320 520\n"
                       "at 11 up 320 520\n"
                       "at 12 text Ann\n"
                       "at 14 screenshot " + folder + "/demo-pressed.png\n";
    fw::InputScript script;
    std::string error;
    ASSERT_TRUE(fw::InputScript::parse(text, "demo.script", script, error)) << error;

    bool heldWasYellow = false;
    // The order within a frame matters: play queues the input, step runs the frame, and only then
    // is the picture saved. The shot of frame 6 therefore shows the touch that went down on frame
    // 5 and is not lifted until frame 8.
    for (long frame = 1; frame <= script.lastFrame(); ++frame) {
        std::vector<std::string> shots = script.play(frame);
        director().step(1.0f / 60.0f);
        for (const std::string& shot : shots) {
            EXPECT_TRUE(renderer.savePng(shot)) << shot;
            if (frame == 6) {
                // The selected image is yellow while the finger is down.
                fw::Color4B c = renderer.pixelAt(320 - 140, 400);
                heldWasYellow = c.r > 200 && c.g > 150 && c.b < 120;
                EXPECT_EQ(demo->getPresses(), 0);  // nothing happens until the release
            }
        }
    }
    EXPECT_TRUE(heldWasYellow);
    EXPECT_EQ(demo->getPresses(), 1);
    EXPECT_EQ(demo->getCounter()->getString(), "Presses: 1");
    EXPECT_EQ(demo->getNameField()->getString(), "Ann");
    // The renderer still holds the last frame, 14, which is after the release on frame 8; blue is
    // the button's normal look.
    fw::Color4B released = renderer.pixelAt(320 - 140, 400);
    EXPECT_TRUE(released.b > 180 && released.r < 100) << int(released.r) << "," << int(released.g) << "," << int(released.b);
    // Letters of the bitmap-font counter were drawn: the counter's row is not all background.
    int inked = 0;
    // Window row 200 is design y (960 - 200) / 2 = 380. Of the 240 pixels scanned, more than 10
    // must be near white; the exact count depends on the letter shapes.
    for (int x = 200; x < 440; ++x) {
        fw::Color4B c = renderer.pixelAt(x, 200);
        if (c.r > 180 && c.g > 180 && c.b > 180) ++inked;
    }
    EXPECT_GT(inked, 10);
    // The renderer lives on this function's stack, so the Director must let go of it before the
    // function returns.
    director().setRenderer(nullptr);
}
