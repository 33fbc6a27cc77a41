/*
 * Checks how GLView fits a design canvas into a window of another shape. A test sets a frame size
 * in pixels and a design size with a policy; from these the view derives the scale, the visible
 * part of the canvas, the viewport and the conversion between pixels and design points, and it
 * hands the design and visible figures to the Director. View and Director are shared instances, so
 * the fixture resets one and restores the other around each test. Either size may come first, and
 * a later frame size is worked out against the design already set.
 */
#include "platform/GLView.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/Director.h"
#include "core/Log.h"

namespace {

// Each test starts from a fresh view and leaves the Director's figures as it found them.
class GLViewTest : public ::testing::Test {
protected:
    // The view outlives a test, so without the reset a frame or design from an earlier one would
    // still apply. The Director's figures are read here, before a test body can push new ones
    // through the view.
    void SetUp() override {
        view->reset();
        savedDesign_ = director().getWinSize();
        savedOrigin_ = director().getVisibleOrigin();
        savedVisible_ = director().getVisibleSize();
    }
    // The saved figures are written after the view's reset, so they are the last thing the
    // Director receives.
    void TearDown() override {
        view->reset();
        director().setDesignSize(savedDesign_);
        director().setVisibleOrigin(savedOrigin_);
        director().setVisibleSize(savedVisible_);
    }
    static fw::Director& director() { return fw::Director::getInstance(); }
    fw::GLView* view = fw::GLView::getInstance();

private:
    fw::Size savedDesign_, savedVisible_;
    fw::Vec2 savedOrigin_;
};

// Slack for figures that come from divisions with no exact float result, such as 80 / 3.
constexpr float kTolerance = 0.01f;

}  // namespace

TEST_F(GLViewTest, noBorderVisibleAreaForPhoneAndTabletFrames) {
    // Frames up to 480 pixels high use the 320 x 480 canvas, taller ones the 640 x 960 canvas.
    struct Case {
        float frameW, frameH;
        float designW, designH;
        float scale;
        float visibleX, visibleY, visibleW, visibleH;
    };
    // NoBorder takes the larger of the two frame-to-design ratios, so the canvas covers the frame
    // and the overhang is cut evenly. For 480 x 800 the ratios are 480 / 640 = 0.75 and 800 / 960
    // = 0.833; the second wins, the visible width is 480 / 0.833 = 576 and the origin is (640 -
    // 576) / 2 = 32.
    const Case cases[] = {
        {320, 480, 320, 480, 1.0f, 0, 0, 320, 480},
        {480, 800, 640, 960, 800.0f / 960.0f, 32, 0, 576, 960},
        {800, 1280, 640, 960, 1280.0f / 960.0f, 20, 0, 600, 960},
        {1080, 1920, 640, 960, 2.0f, 50, 0, 540, 960},
        // 480 high: still the small canvas; a wider frame cuts the top and bottom.
        {360, 480, 320, 480, 1.125f, 0, 80.0f / 3.0f, 320, 1280.0f / 3.0f},
        {800, 480, 320, 480, 2.5f, 0, 144, 320, 192},
        // 481 high: the large canvas; the narrow frame cuts the sides.
        {320, 481, 640, 960, 481.0f / 960.0f, (640.0f - 320.0f * 960.0f / 481.0f) / 2.0f, 0, 320.0f * 960.0f / 481.0f, 960},
        {640, 481, 640, 960, 1.0f, 0, (960.0f - 481.0f) / 2.0f, 640, 481},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << " x " << c.frameH);
        // Clears the previous row's frame and design, so a row's result can't depend on the one
        // before it.
        view->reset();
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(c.designW, c.designH, fw::ResolutionPolicy::NoBorder);
        EXPECT_EQ(view->getDesignResolutionSize(), fw::Size(c.designW, c.designH));
        EXPECT_NEAR(view->getScaleX(), c.scale, 1e-5f);
        EXPECT_NEAR(view->getScaleY(), c.scale, 1e-5f);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.visibleX, kTolerance);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.visibleY, kTolerance);
        EXPECT_NEAR(view->getVisibleSize().width, c.visibleW, kTolerance);
        EXPECT_NEAR(view->getVisibleSize().height, c.visibleH, kTolerance);
        // The visible area is centred in the canvas and is exactly the frame, scaled.
        fw::Rect visible = view->getVisibleRect();
        EXPECT_NEAR(visible.getMidX(), c.designW / 2, kTolerance);
        EXPECT_NEAR(visible.getMidY(), c.designH / 2, kTolerance);
        EXPECT_NEAR(visible.size.width * c.scale, c.frameW, kTolerance);
        EXPECT_NEAR(visible.size.height * c.scale, c.frameH, kTolerance);
    }
}

TEST_F(GLViewTest, exactFiguresWhereTheRatiosAreRound) {
    // Figures the game's layout depends on exactly (a visible area 576 wide centres at 320).
    view->setFrameSize(480, 800);
    view->setDesignResolutionSize(640, 960, fw::ResolutionPolicy::NoBorder);
    EXPECT_EQ(view->getVisibleSize(), fw::Size(576, 960));
    EXPECT_EQ(view->getVisibleOrigin(), fw::Vec2(32, 0));
    // Only the frame changes: the 640 x 960 design and its policy stay in force, and the scale 4 /
    // 3 gives a visible width of 800 / (4 / 3) = 600.
    view->setFrameSize(800, 1280);
    EXPECT_EQ(view->getVisibleSize(), fw::Size(600, 960));
    view->setFrameSize(320, 480);
    view->setDesignResolutionSize(320, 480, fw::ResolutionPolicy::NoBorder);
    EXPECT_EQ(view->getVisibleSize(), fw::Size(320, 480));
    EXPECT_EQ(view->getVisibleOrigin(), fw::Vec2(0, 0));
}

TEST_F(GLViewTest, framePixelsAndDesignPointsConvertBothWays) {
    view->setFrameSize(480, 800);
    view->setDesignResolutionSize(640, 960, fw::ResolutionPolicy::NoBorder);
    // The viewport is the whole canvas in frame pixels, not just the part that shows. At scale
    // 0.833 the canvas is 533.33 wide in a 480 wide frame, so it starts (480 - 533.33) / 2 =
    // -26.67 to the left of the window.
    fw::Rect viewport = view->getViewportRect();
    EXPECT_NEAR(viewport.origin.x, -80.0f / 3.0f, kTolerance);
    EXPECT_NEAR(viewport.origin.y, 0.0f, kTolerance);
    EXPECT_NEAR(viewport.size.width, 1600.0f / 3.0f, kTolerance);
    EXPECT_NEAR(viewport.size.height, 800.0f, kTolerance);

    struct Case {
        fw::Vec2 pixelTopLeft;
        fw::Vec2 design;
    };
    const Case cases[] = {
        {{0, 0}, {32, 960}},      // the window's top-left corner is the visible area's
        {{480, 800}, {608, 0}},   // bottom-right corner
        {{240, 400}, {320, 480}}, // centre
    };
    for (const Case& c : cases) {
        // Frame pixels count down from the top, design points up from the bottom. Pixel (0, 0)
        // lies 26.67 pixels into the viewport, which is 26.67 / 0.833 = 32 points, and at the
        // canvas's top edge, y = 960.
        fw::Vec2 design = view->convertFrameToDesign(c.pixelTopLeft);
        EXPECT_TRUE(design.fuzzyEquals(c.design, kTolerance)) << design.x << ", " << design.y;
        // Converts the computed point rather than the table's, so this checks that the two
        // conversions undo each other.
        fw::Vec2 back = view->convertDesignToFrame(design);
        EXPECT_TRUE(back.fuzzyEquals(c.pixelTopLeft, kTolerance)) << back.x << ", " << back.y;
    }
}

TEST_F(GLViewTest, showAllAndExactFit) {
    view->setFrameSize(480, 800);
    // ShowAll takes the smaller ratio, 0.75, so the whole canvas stays visible. It is then 960 *
    // 0.75 = 720 pixels high in an 800 pixel frame, and the 80 left over are split into bars of
    // 40, hence the viewport's y.
    view->setDesignResolutionSize(640, 960, fw::ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.75f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.75f);
    EXPECT_EQ(view->getVisibleSize(), fw::Size(640, 960));
    EXPECT_EQ(view->getVisibleOrigin(), fw::Vec2(0, 0));
    EXPECT_EQ(view->getViewportRect(), fw::Rect(0, 40, 480, 720));

    // ExactFit scales each axis by its own ratio, so the canvas fills the frame without bars or
    // cuts but is stretched unevenly: 0.75 across, 0.833 down.
    view->setDesignResolutionSize(640, 960, fw::ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.75f);
    EXPECT_NEAR(view->getScaleY(), 800.0f / 960.0f, 1e-6f);
    EXPECT_EQ(view->getVisibleSize(), fw::Size(640, 960));
    EXPECT_EQ(view->getViewportRect(), fw::Rect(0, 0, 480, 800));
}

TEST_F(GLViewTest, designBeforeFrameIsAppliedWhenTheFrameComes) {
    EXPECT_FALSE(view->hasFrameSize());
    {
        fw::LogCapture capture;
        // With no frame there is nothing to scale against, so the call logs a message but the
        // design and policy are kept. The frame size set below then gives the same 576 x 960 as
        // the usual order.
        view->setDesignResolutionSize(640, 960, fw::ResolutionPolicy::NoBorder);
        EXPECT_TRUE(capture.contains("before the frame size"));
    }
    view->setFrameSize(480, 800);
    EXPECT_EQ(view->getVisibleSize(), fw::Size(576, 960));
}

TEST_F(GLViewTest, withoutADesignOnePointIsOnePixel) {
    view->setFrameSize(540, 960);
    EXPECT_EQ(view->getDesignResolutionSize(), fw::Size(540, 960));
    EXPECT_EQ(view->getVisibleSize(), fw::Size(540, 960));
    EXPECT_EQ(view->getScaleX(), 1.0f);
    // The scale is 1 without a design, but y is still flipped: pixel row 0 is design y 960.
    EXPECT_TRUE(view->convertFrameToDesign(fw::Vec2(10, 0)).fuzzyEquals(fw::Vec2(10, 960), 1e-4f));
}

TEST_F(GLViewTest, invalidSizesAreLoggedAndIgnored) {
    view->setFrameSize(480, 800);
    view->setDesignResolutionSize(640, 960, fw::ResolutionPolicy::NoBorder);
    // NaN makes every ordered comparison false, so a plain "<= 0" check would let it through, and
    // infinity is greater than zero. Both need a check of their own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float w, h;
    };
    // Each pair has one bad side and one good one, so width and height must both be checked.
    for (const Case& c : {Case{0, 800}, Case{480, -1}, Case{nan, 800}, Case{480, inf}}) {
        fw::LogCapture capture;
        view->setFrameSize(c.w, c.h);
        // Passes a policy other than the one in force, so a call that refused the size but still
        // took the policy would show up below. The expected count of 2 is one message from each
        // setter.
        view->setDesignResolutionSize(c.w, c.h, fw::ResolutionPolicy::ShowAll);
        EXPECT_EQ(capture.count(), 2) << capture.text();
        EXPECT_EQ(view->getFrameSize(), fw::Size(480, 800));
        EXPECT_EQ(view->getResolutionPolicy(), fw::ResolutionPolicy::NoBorder);
        EXPECT_EQ(view->getVisibleSize(), fw::Size(576, 960));
    }
}

TEST_F(GLViewTest, directorGetsTheDesignAndVisibleFigures) {
    view->setFrameSize(480, 800);
    view->setDesignResolutionSize(640, 960, fw::ResolutionPolicy::NoBorder);
    EXPECT_EQ(director().getWinSize(), fw::Size(640, 960));
    EXPECT_EQ(director().getVisibleOrigin(), fw::Vec2(32, 0));
    EXPECT_EQ(director().getVisibleSize(), fw::Size(576, 960));

    // A new frame size (a resized window) reaches the Director too.
    view->setFrameSize(800, 1280);
    EXPECT_EQ(director().getVisibleOrigin(), fw::Vec2(20, 0));
    EXPECT_EQ(director().getVisibleSize(), fw::Size(600, 960));

    // Ignored input changes nothing there either.
    fw::LogCapture capture;
    // A single zero side is enough to refuse the whole call; the 960 must not be taken on its own.
    view->setDesignResolutionSize(0, 960, fw::ResolutionPolicy::NoBorder);
    EXPECT_EQ(director().getWinSize(), fw::Size(640, 960));
}
