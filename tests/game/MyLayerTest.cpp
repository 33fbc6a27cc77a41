/*
 * Launches the app on different window sizes and checks where MyLayer puts its content layer and
 * its background sprite. A launch sets the frame size first and then runs AppDelegate, which
 * leaves the resource size and scale factor that the layer is built from. The director, the view
 * and Resources are shared by the whole process, so they are reset between launches and after each
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppDelegate.h"
#include "MyLayer.h"
#include "Resources.h"
#include "VisiblePoint.h"
#include "VisibleRect.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "platform/GLView.h"
#include "sprites/Sprite.h"

namespace {

class MyLayerTest : public ::testing::Test {
protected:
    void TearDown() override {
        fw::Director::getInstance().end();
        fw::GLView::getInstance()->reset();
        Resources::reset();
        // The design size is put back by hand as well, so a later test does not inherit the canvas
        // of the last launch.
        fw::Director::getInstance().setDesignSize(fw::Size(320, 480));
    }
    // Resetting first lets one test launch several times in a row. A failed ASSERT in here leaves
    // this helper but not the test that called it.
    static void launchOn(float width, float height) {
        fw::GLView::getInstance()->reset();
        Resources::reset();
        fw::GLView::getInstance()->setFrameSize(width, height);
        fw::LogCapture quiet;
        AppDelegate app;
        ASSERT_TRUE(app.run());
    }
};

}  // namespace

TEST_F(MyLayerTest, contentLayerIsTheDesignCanvasShrunkIntoTheVisibleArea) {
    struct Case {
        float frameW, frameH;
        fw::Vec2 lowerLeft;   // world position of the content layer's (0, 0)
        fw::Vec2 upperRight;  // and of its far corner
    };
    // The canvas is scaled about its own centre. At 480x800 the 640x960 canvas fills the height,
    // which leaves 480 * 960 / 800 = 576 units of width visible, and 576 / 640 = 0.9. The left
    // edge is then 320 - 0.9 * 320 = 32 and the right edge 320 + 288 = 608. At 800x480 the 320
    // wide canvas fills the width, 480 / 2.5 = 192 units of height stay visible, and 192 / 480 =
    // 0.4.
    const Case cases[] = {
        {480, 800, {32, 48}, {608, 912}},   // scale 0.9 around (320, 480)
        {800, 1280, {20, 30}, {620, 930}},  // scale 0.9375
        {320, 480, {0, 0}, {320, 480}},     // SD canvas shown whole
        {800, 480, {96, 144}, {224, 336}},  // canvas cut at top and bottom: scale 0.4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frameW)) + "x" + std::to_string(int(c.frameH)));
        launchOn(c.frameW, c.frameH);
        fw::Scene* scene = fw::Scene::create();
        MyLayer* layer = MyLayer::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        fw::Layer* content = layer->getContentLayer();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->getParent(), layer);
        EXPECT_EQ(content->getZOrder(), 1);
        EXPECT_EQ(content->getContentSize(), Resources::resourceSize);
        EXPECT_FLOAT_EQ(content->getScale(), Resources::minScaleFactor);
        fw::Vec2 lowerLeft = content->convertToWorldSpace(fw::Vec2(0, 0));
        fw::Size design = Resources::resourceSize;
        fw::Vec2 upperRight = content->convertToWorldSpace(fw::Vec2(design.width, design.height));
        // The corners come out of float scaling, so they are compared with a small tolerance.
        EXPECT_TRUE(lowerLeft.fuzzyEquals(c.lowerLeft, 1e-3f)) << lowerLeft.x << "," << lowerLeft.y;
        EXPECT_TRUE(upperRight.fuzzyEquals(c.upperRight, 1e-3f)) << upperRight.x << "," << upperRight.y;
        // Both corners on screen.
        fw::Rect visible = VisibleRect::getVisibleRect();
        EXPECT_TRUE(visible.containsPoint(lowerLeft));
        EXPECT_TRUE(visible.containsPoint(upperRight));
    }
}

TEST_F(MyLayerTest, backgroundStaysAtTheWindowCentreOutsideTheTreeAndIsRetainedBySetBg) {
    launchOn(480, 800);
    MyLayer* layer = MyLayer::create();
    // This reference keeps the layer alive when the autorelease pool is cleared below.
    layer->retain();
    fw::Sprite* first = layer->getBg();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getContentSize(), fw::Size(0, 0));  // an empty sprite
    EXPECT_EQ(first->getPosition(), fw::Vec2(320, 480));

    fw::Sprite* second = fw::Sprite::create();
    second->retain();                            // our own reference, to watch the layer's
    fw::AutoreleasePool::getInstance().clear();  // only held references from here on
    // With the pool empty, the count holds our own reference and no pending release, so any change
    // from here on is the layer's doing.
    unsigned before = second->getReferenceCount();
    layer->setBg(second);
    EXPECT_EQ(layer->getBg(), second);
    EXPECT_EQ(second->getReferenceCount(), before + 1);
    layer->setBg(second);  // the same one again keeps a single reference
    EXPECT_EQ(second->getReferenceCount(), before + 1);

    // Both are moved away first, so that resetPosition has to bring each of them back to the
    // centre.
    second->setPosition(fw::Vec2(5, 5));
    layer->getContentLayer()->setPosition(fw::Vec2(7, 7));
    layer->resetPosition();
    EXPECT_EQ(second->getPosition(), fw::Vec2(320, 480));
    EXPECT_EQ(layer->getContentLayer()->getPosition(), fw::Vec2(320, 480));

    layer->release();  // the layer goes, and its destructor gives its reference back
    EXPECT_EQ(second->getReferenceCount(), before);
    second->release();
}
