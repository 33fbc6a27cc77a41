/*
 * Runs the application launch on frames of various sizes and checks what it leaves in the shared
 * objects: the view, the resource figures, the director, the tile supply and the audio engine.
 * Launch reads the frame size, picks the small or large art set, fixes the design canvas and
 * derives scales from the part of it that stays visible. Because these objects outlive an
 * application, the tests clear them before a launch and after each test. Later tests cover
 * pausing, the anchor points of the visible area and the cached window type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DefinePictureName.h"
#include "Helper.h"
#include "MyTile.h"
#include "Resources.h"
#include "SoundManager.h"
#include "VisiblePoint.h"
#include "VisibleRect.h"
#include "WinSizeD.h"
#include "audio/AudioBackend.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/Log.h"
#include "platform/GLView.h"
#include "store/UserDefault.h"

namespace {

// Every launch starts from a process that has not launched yet: no view sizes, metrics and caches
// at their first values.
void forgetLaunch() {
    fw::GLView::getInstance()->reset();
    Resources::reset();
    // Deleting the shared object makes the next sharedWD() call build a new one, which reads the
    // window size again. If none exists, this call creates one just to delete it.
    delete WinSizeD::sharedWD();
}

// Launches a fresh application on a frame of `width` × `height` pixels.
bool launchOn(float width, float height) {
    forgetLaunch();
    // The frame must be set after the reset, which would clear it, and before run(), which derives
    // the other figures from it.
    fw::GLView::getInstance()->setFrameSize(width, height);
    fw::LogCapture quiet;  // the language-dependent atlas names may be missing from the tables
    // The application is gone when this function returns; the tests look at what it left in the
    // shared objects.
    AppDelegate app;
    return app.run();
}

class AppDelegateTest : public ::testing::Test {
protected:
    // The splash the launch runs reads the run counter: from a store of the tests' own.
    void SetUp() override {
        // The directory is chosen before a test launches anything, so the launch does not open a
        // store elsewhere.
        fw::UserDefault::setDataDirectory(std::string(TIDEPOOL_BINARY_DIR) + "/test-output/AppDelegateTest");
    }
    void TearDown() override { forgetLaunch(); }
};

}  // namespace

TEST_F(AppDelegateTest, launchFixesTheArtSetAndEveryScreenFigureForTheFrame) {
    struct Case {
        float frameW, frameH;
        bool large;
        fw::Size design;
        fw::Vec2 visibleOrigin;
        fw::Size visible;
        float minScale;
        float fontScale;
    };
    // NoBorder takes the larger of the two frame-to-canvas ratios. For 480 × 800 on 640 × 960
    // these are 0.75 and 0.8333, so the visible width is 480 / 0.8333 = 576, the left edge lies at
    // (640 - 576) / 2 = 32, and the minimum scale is 576 / 640 = 0.9. For 800 × 480 on 320 × 480
    // the ratio is 2.5, which leaves a height of 192 starting at 144 and a scale of 0.4.
    const Case cases[] = {
        {320, 480, false, {320, 480}, {0, 0}, {320, 480}, 1.0f, 2.0f},
        {480, 800, true, {640, 960}, {32, 0}, {576, 960}, 0.9f, 1.0f},
        {540, 960, true, {640, 960}, {50, 0}, {540, 960}, 0.84375f, 1.0f},
        {800, 1280, true, {640, 960}, {20, 0}, {600, 960}, 0.9375f, 1.0f},
        {640, 960, true, {640, 960}, {0, 0}, {640, 960}, 1.0f, 1.0f},
        // Exactly 480 high keeps SD even when wide; the canvas is cut at top and bottom.
        {800, 480, false, {320, 480}, {0, 144}, {320, 192}, 0.4f, 2.0f},
        // One pixel more chooses HD.
        {320, 481, true, {640, 960}, {0.6652806f, 0}, {638.6694f, 960}, 0.9979210f, 1.0f},
    };
    fw::GLView* view = fw::GLView::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frameW)) + "x" + std::to_string(int(c.frameH)));
        // A failed launch ends the test, since the figures below would belong to no frame.
        ASSERT_TRUE(launchOn(c.frameW, c.frameH));
        EXPECT_EQ(Resources::isLargeResource, c.large);
        EXPECT_EQ(Resources::resourceSize, c.design);
        EXPECT_EQ(view->getDesignResolutionSize(), c.design);
        EXPECT_EQ(view->getResolutionPolicy(), fw::ResolutionPolicy::NoBorder);
        // Origins and sizes come from float divisions, so they are compared within a tolerance.
        EXPECT_NEAR(view->getVisibleOrigin().x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.visibleOrigin.y, 1e-3);
        EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 1e-3);
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 1e-3);
        EXPECT_NEAR(Resources::minScaleFactor, c.minScale, 1e-5);
        EXPECT_FLOAT_EQ(Resources::maxScaleFactor, 1.0f);
        // The font scale is 2 with the small set and 1 with the large one, and the font file name
        // switches with the same choice.
        EXPECT_FLOAT_EQ(DefinePictureName::fontSizeScale, c.fontScale);
        EXPECT_EQ(DefinePictureName::sQRNfont1White,
                  c.large ? "TP/font_in/font_1_white-hd.fnt" : "TP/font_in/font_1_white.fnt");
        // Screens read the window size from the director: the design canvas.
        EXPECT_EQ(fw::Director::getInstance().getWinSize(), c.design);
        EXPECT_DOUBLE_EQ(fw::Director::getInstance().getAnimationInterval(), 1.0 / 60.0);
        EXPECT_EQ(WinSizeD::sharedWD()->getDType(), WinSizeD::kStandard);
    }
}

TEST_F(AppDelegateTest, launchQueuesTheSplashAsTheFirstScene) {
    ASSERT_TRUE(launchOn(540, 960));
    // run() leaves the splash queued as the next scene and does not start it, so it is read from
    // getNextScene().
    fw::Scene* first = fw::Director::getInstance().getNextScene();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    EXPECT_STREQ(first->getChildren().front()->getClassName(), "Splash");
}

TEST_F(AppDelegateTest, launchStartsWithAnEmptyTileSupply) {
    MyTile::loadTiles();  // a supply left over from an earlier board
    // Makes sure there is something to clear; with an empty supply the checks after the launch
    // would prove nothing.
    ASSERT_FALSE(MyTile::getTilesTotleShow().empty());
    ASSERT_TRUE(launchOn(540, 960));
    EXPECT_TRUE(MyTile::getTilesTotleShow().empty());
    EXPECT_TRUE(MyTile::getTilesNotShown().empty());
}

TEST_F(AppDelegateTest, launchWithoutAFrameSizeIsLoggedAndKeepsUsableFigures) {
    // The reset leaves the view without a frame, and this test launches without setting one. The
    // launch still succeeds and falls back to the small art set with a scale of 1.
    forgetLaunch();
    fw::LogCapture capture;
    AppDelegate app;
    EXPECT_TRUE(app.run());
    EXPECT_TRUE(capture.contains("no frame size")) << capture.text();
    EXPECT_FALSE(Resources::isLargeResource);
    EXPECT_FLOAT_EQ(Resources::minScaleFactor, 1.0f);  // never 0: layers scaled by it stay visible
    EXPECT_FALSE(app.run());                           // launch runs once per process
}

TEST_F(AppDelegateTest, backgroundPausesDirectorAndMusicAndForegroundResumesThem) {
    ASSERT_TRUE(launchOn(540, 960));
    // The silent backend records the calls made to it, so the test can check music control without
    // sound.
    fw::SilentAudioBackend* audio = fw::AudioEngine::getInstance()->useSilentBackend();
    fw::Director& director = fw::Director::getInstance();
    fw::LogCapture quiet;
    // A new AppDelegate can launch again, as the one inside launchOn has been destroyed by now.
    AppDelegate app;
    ASSERT_TRUE(app.run());

    app.enterBackground();
    EXPECT_TRUE(director.isPaused());
    EXPECT_FALSE(director.isAnimating());
    EXPECT_TRUE(Helper::getEnterBackground());
    // A count of exactly one also shows that the launch recorded no audio call of its own. The
    // list keeps growing, so the resume is expected as the second entry.
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_EQ(audio->calls()[0].what, "pauseMusic");

    app.enterForeground();
    // Both the pause state and the animation state must return, and the background flag must
    // clear, for the game to go on as before.
    EXPECT_FALSE(director.isPaused());
    EXPECT_TRUE(director.isAnimating());
    EXPECT_FALSE(Helper::getEnterBackground());
    ASSERT_EQ(audio->calls().size(), 2u);
    EXPECT_EQ(audio->calls()[1].what, "resumeMusic");
}

TEST_F(AppDelegateTest, visibleAnchorsFollowTheVisibleRectangle) {
    ASSERT_TRUE(launchOn(480, 800));  // visible 576 × 960 from (32, 0)
    // Function pointers let one row check the same anchor in both classes, so the two can not
    // drift apart.
    struct Case {
        const char* name;
        fw::Vec2 (*point)();
        fw::Vec2 (*rect)();
        fw::Vec2 expected;
    };
    // The right edge is 32 + 576 = 608 and the centre is 32 + 288 = 320. The cut is equal on both
    // sides, so the centre is also that of the whole canvas.
    const Case cases[] = {
        {"left", VisiblePoint::left, VisibleRect::left, {32, 480}},
        {"right", VisiblePoint::right, VisibleRect::right, {608, 480}},
        {"top", VisiblePoint::top, VisibleRect::top, {320, 960}},
        {"bottom", VisiblePoint::bottom, VisibleRect::bottom, {320, 0}},
        {"center", VisiblePoint::center, VisibleRect::center, {320, 480}},
        {"leftTop", VisiblePoint::leftTop, VisibleRect::leftTop, {32, 960}},
        {"rightTop", VisiblePoint::rightTop, VisibleRect::rightTop, {608, 960}},
        {"leftBottom", VisiblePoint::leftBottom, VisibleRect::leftBottom, {32, 0}},
        {"rightBottom", VisiblePoint::rightBottom, VisibleRect::rightBottom, {608, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.point().fuzzyEquals(c.expected, 1e-3f)) << "VisiblePoint::" << c.name;
        EXPECT_TRUE(c.rect().fuzzyEquals(c.expected, 1e-3f)) << "VisibleRect::" << c.name;
    }
    EXPECT_EQ(VisibleRect::getVisibleSize(), fw::Size(576, 960));
    // The window size is the frame in pixels, whereas the visible size above is in canvas units.
    EXPECT_EQ(VisibleRect::windowSize(), fw::Size(480, 800));
    EXPECT_EQ(VisiblePoint::getVisibleRect(), VisibleRect::getVisibleRect());
}

TEST_F(AppDelegateTest, visibleAnchorsReadTheViewEachTimeItsFrameChanges) {
    ASSERT_TRUE(launchOn(480, 800));
    fw::GLView* view = fw::GLView::getInstance();
    EXPECT_TRUE(VisiblePoint::leftBottom().fuzzyEquals({32, 0}, 1e-3f));  // read before the change
    struct Case {
        fw::Size frame;
        fw::Rect visible;
    };
    // The 640 × 960 canvas, NoBorder: a narrower frame cuts the sides, a wider one the top and bottom.
    const Case cases[] = {
        {{800, 1280}, {20, 0, 600, 960}}, {{320, 480}, {0, 0, 640, 960}}, {{960, 1080}, {0, 120, 640, 720}}};
    for (const Case& c : cases) {
        // Just the frame changes; the design canvas stays. An anchor that kept the value read
        // earlier would fail for the new frame.
        view->setFrameSize(c.frame.width, c.frame.height);
        ASSERT_EQ(view->getVisibleRect(), c.visible) << c.frame.width << " x " << c.frame.height;
        EXPECT_EQ(VisibleRect::getVisibleRect(), c.visible) << c.frame.width << " x " << c.frame.height;
        EXPECT_EQ(VisiblePoint::getVisibleRect(), c.visible) << c.frame.width << " x " << c.frame.height;
        EXPECT_TRUE(VisiblePoint::leftBottom().fuzzyEquals(c.visible.origin, 1e-3f));
        EXPECT_TRUE(VisibleRect::center().fuzzyEquals({c.visible.getMidX(), c.visible.getMidY()}, 1e-3f));
        EXPECT_EQ(VisibleRect::getVisibleSize(), c.visible.size);
        EXPECT_EQ(VisibleRect::windowSize(), c.frame);
    }
}

TEST(WinSizeDTest, typeComesFromTheWindowHeightAtFirstUse) {
    struct Case {
        fw::Size window;
        int type;
    };
    // The height alone decides: 1024 gives type 1 and 568 gives type 2, while the remaining
    // heights give 3. So 1024 × 768 is type 3 despite its width.
    const Case cases[] = {{{768, 1024}, 1}, {{320, 568}, 2},  {{640, 960}, 3},
                          {{320, 480}, 3},  {{1024, 768}, 3}, {{640, 1136}, 3}};
    fw::Director& director = fw::Director::getInstance();
    fw::Size saved = director.getWinSize();
    for (const Case& c : cases) {
        // The type is read once per object, so each row needs a new one, created after its window
        // size is set.
        delete WinSizeD::sharedWD();
        director.setDesignSize(c.window);
        // The capture must exist before the first sharedWD() call after the delete, because that
        // call writes the size line.
        fw::LogCapture capture;
        EXPECT_EQ(WinSizeD::sharedWD()->getDType(), c.type) << c.window.width << "x" << c.window.height;
        char expectedLine[96];
        std::snprintf(expectedLine, sizeof expectedLine, "the winSize height is %f, width is %f",
                      c.window.height, c.window.width);
        EXPECT_TRUE(capture.contains(expectedLine)) << capture.text();
        // Later changes of the window do not change a type already read.
        director.setDesignSize(fw::Size(768, 1024));
        EXPECT_EQ(WinSizeD::sharedWD()->getDType(), c.type);
    }
    // Drops the object built for the last row, so that the next use reads the restored window
    // size.
    delete WinSizeD::sharedWD();
    director.setDesignSize(saved);
}
