/*
 * Checks two layers that wrap a ScrollView: `ScrollViewLayer`, which takes the touches inside its
 * view, and `ClippingNodeLayer`, which clips its content and lets touches through. A layer
 * underneath counts the touches that reach it, and a recording renderer collects clip rectangles.
 * Tests add their layers to the scene, start the director, then send taps through the dispatcher.
 * The director and the dispatcher are shared, so both are reset around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ClippingNodeLayer.h"
#include "ScrollViewLayer.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "input/TouchDispatcher.h"
#include "render/Renderer.h"
#include "ui/ScrollView.h"

namespace {

using fw::TouchPhase;
using fw::Vec2;

// A layer under the ones tested, claiming every touch offered to it.
struct Below : fw::Layer {
    bool onTouchBegan(fw::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Remembers the clip rectangles pushed while drawing.
struct ClipRecorder : fw::Renderer {
    std::vector<fw::Rect> clips;
    // Clearing at the start of a frame leaves only the latest frame's rectangles, so the count
    // does not grow with the number of steps.
    void beginFrame(const fw::Color4B&) override { clips.clear(); }
    void endFrame() override {}
    void drawTexturedQuad(fw::Texture2D*, const fw::Rect&, bool, const Vec2*, const fw::Color4B&) override {}
    void drawSolidQuad(const Vec2*, const fw::Color4B&) override {}
    void drawLine(const Vec2&, const Vec2&, float, const fw::Color4B&) override {}
    void pushClip(const fw::Rect& r) override { clips.push_back(r); }
    void popClip() override {}
};

// A running scene with a touch-claiming layer at priority 10 under whatever a test adds.
class LayerUtilitiesTest : public ::testing::Test {
protected:
    // Only builds the scene. A test adds its own layers first and then calls start.
    void SetUp() override {
        reset();
        scene = fw::Scene::create();
        below = new Below();
        below->init();
        // Hands the reference from new to the pool, so the scene's own reference keeps the layer
        // alive after addChild.
        below->autorelease();
        below->setTouchMode(fw::TouchMode::OneByOne);
        below->setTouchPriority(10);
        below->setTouchEnabled(true);
        scene->addChild(below);
    }
    void TearDown() override { reset(); }
    static void reset() {
        fw::Director& d = fw::Director::getInstance();
        d.end();
        // Drops a renderer that a test installed, which may be a local object of that test.
        d.setRenderer(nullptr);
        d.setDesignSize(fw::Size(320, 480));
        fw::TouchDispatcher::getInstance()->removeAllDelegates();
        fw::TouchDispatcher::getInstance()->setViewToDesign({});
    }
    // Runs one frame after starting, so the scene has been drawn before a test sends taps or reads
    // clips.
    void start() {
        fw::Director::getInstance().runWithScene(scene);
        step();
    }
    static void step() { fw::Director::getInstance().step(1.0f / 60.0f); }
    // A tap at a design point (the dispatcher maps view points unchanged in tests).
    static void tap(Vec2 p, int id = 0) {
        // Both phases carry the same id, so the touch is finished and does not linger into the
        // next tap.
        auto* d = fw::TouchDispatcher::getInstance();
        d->handleTouch(TouchPhase::Began, id, p);
        d->handleTouch(TouchPhase::Ended, id, p);
    }

    fw::Scene* scene = nullptr;
    Below* below = nullptr;
};

}  // namespace

TEST_F(LayerUtilitiesTest, scrollViewLayerSwallowsTouchesInsideItsViewOnly) {
    // Once straight on the scene, once inside a centred content layer shrunk to 0.5, as screens
    // place it.
    for (bool inScaledParent : {false, true}) {
        // The test framework also calls SetUp before and TearDown after the whole test. Repeating
        // them here gives each pass a fresh scene and a touch count that starts at 0.
        SetUp();
        fw::Node* parent = scene;
        if (inScaledParent) {
            fw::Layer* content = fw::Layer::create();
            // Makes the position place the layer's centre. With scale 0.5, the local point (100,
            // 100) lands at 160 + (100 - 160) * 0.5 = 130 and 240 + (100 - 240) * 0.5 = 170.
            content->setIgnoreAnchorPointForPosition(false);
            content->setAnchorPoint(Vec2(0.5f, 0.5f));
            content->setContentSize(fw::Size(320, 480));
            content->setScale(0.5f);
            content->setPosition(Vec2(160, 240));
            scene->addChild(content, 1);
            parent = content;
        }
        ScrollViewLayer* layer = ScrollViewLayer::createWithSize(fw::Size(100, 100));
        ASSERT_NE(layer, nullptr);
        layer->setSVPosition(Vec2(50, 50));  // the view covers (50, 50)–(150, 150) of its parent
        parent->addChild(layer, 2);
        start();
        // World points of the view's middle and of a point just outside it.
        Vec2 inside = parent->convertToWorldSpace(Vec2(100, 100));
        // In the plain pass the view's right edge is at 150 and this point at 160. In the scaled
        // pass the edge is at 155 and the point again at 160. A hit test that left out the
        // parent's scale would look for the view at 50 to 150 and miss the inside tap at (130,
        // 170).
        Vec2 outside = parent->convertToWorldSpace(Vec2(160, 100));
        tap(inside);
        EXPECT_EQ(below->began, 0) << (inScaledParent ? "scaled" : "plain") << ": inside is swallowed";
        tap(outside, 1);
        EXPECT_EQ(below->began, 1) << (inScaledParent ? "scaled" : "plain") << ": outside passes";
        TearDown();
    }
}

// Setting the same container again must keep the scroll position, while a different one brings its
// own size and starts at offset zero.
TEST_F(LayerUtilitiesTest, scrollViewLayerKeepsItsContainerWhenGivenTheSameOneAgain) {
    ScrollViewLayer* layer = ScrollViewLayer::createWithSize(fw::Size(100, 100));
    scene->addChild(layer);
    start();
    fw::ScrollView* view = layer->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDirection(), fw::ScrollView::Direction::Vertical);
    EXPECT_EQ(view->getPosition(), Vec2::zero());

    fw::Node* list = fw::Node::create();
    list->setContentSize(fw::Size(100, 300));
    layer->setSVContainer(list);
    EXPECT_EQ(view->getContainer(), list);
    EXPECT_EQ(view->getContainerSize(), fw::Size(100, 300));
    // A non-zero offset is needed here, since a reset to zero would otherwise go unseen.
    view->setContentOffset(Vec2(0, -120));  // scrolled part of the way

    layer->setSVContainer(list);
    EXPECT_EQ(view->getContainerSize(), fw::Size(100, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -120));

    fw::Node* other = fw::Node::create();
    other->setContentSize(fw::Size(100, 450));
    layer->setSVContainer(other);
    EXPECT_EQ(view->getContainer(), other);
    EXPECT_EQ(view->getContainerSize(), fw::Size(100, 450));
    EXPECT_EQ(view->getContentOffset(), Vec2::zero());
}

TEST_F(LayerUtilitiesTest, scrollViewLayerStopsTakingTouchesWhenItLeavesAndSaysSoWhenDestroyed) {
    ScrollViewLayer* layer = ScrollViewLayer::createWithSize(fw::Size(100, 100));
    // The extra reference keeps the layer alive after its removal, which shows that it unregisters
    // on leaving the scene and not just in its destructor.
    layer->retain();
    scene->addChild(layer, 2);
    start();
    auto* dispatcher = fw::TouchDispatcher::getInstance();
    // The cast gives the address of the delegate base, which can differ from the address of the
    // layer itself.
    EXPECT_TRUE(dispatcher->isRegistered(static_cast<fw::TargetedTouchDelegate*>(layer)));
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(static_cast<fw::TargetedTouchDelegate*>(layer)));
    tap(Vec2(50, 50));
    EXPECT_EQ(below->began, 1);
    // Starts capturing before the release, because the message is logged while the layer is
    // destroyed.
    fw::LogCapture capture;
    layer->release();
    EXPECT_TRUE(capture.contains("destory ScrollViewLayer"));
}

TEST_F(LayerUtilitiesTest, clippingNodeLayerClipsToAWindowCentredOnItsOriginAndTakesNoTouches) {
    ClippingNodeLayer* clip = ClippingNodeLayer::createWithSize(fw::Size(200, 100));
    ASSERT_NE(clip, nullptr);
    clip->setPosition(Vec2(160, 300));
    fw::Node* board = fw::Node::create();
    board->setContentSize(fw::Size(200, 100));
    clip->setClipperContent(board);
    scene->addChild(clip, 2);
    ClipRecorder renderer;
    fw::Director::getInstance().setRenderer(&renderer);
    start();

    fw::ScrollView* view = clip->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContainer(), board);
    // Minus half of the 200 by 100 window puts its centre on the layer's origin. With the layer at
    // (160, 300), the window spans (60, 250) to (260, 350).
    EXPECT_EQ(view->getPosition(), Vec2(-100, -50));
    // The content's corners land on the window's corners, around the layer's position.
    EXPECT_TRUE(board->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(60, 250), 1e-3f));
    EXPECT_TRUE(board->convertToWorldSpace(Vec2(200, 100)).fuzzyEquals(Vec2(260, 350), 1e-3f));
    ASSERT_EQ(renderer.clips.size(), 1u);
    EXPECT_EQ(renderer.clips[0], fw::Rect(60, 250, 200, 100));

    // Touches on the window go to whatever is under it.
    EXPECT_FALSE(view->isTouchEnabled());
    tap(Vec2(160, 300));
    EXPECT_EQ(below->began, 1);
    // The recorder is a local object about to go out of scope, so the director must stop pointing
    // at it.
    fw::Director::getInstance().setRenderer(nullptr);
}

// Plain create makes no scroll view; that takes a size. Setters called in this state must leave
// the layer unchanged and not reach through the null view, and the clip layer also logs a message.
TEST_F(LayerUtilitiesTest, layerUtilitiesIgnoreCallsBeforeTheirWindowExists) {
    fw::LogCapture capture;
    ClippingNodeLayer* clip = ClippingNodeLayer::create();
    clip->setClipperContent(fw::Node::create());
    EXPECT_EQ(clip->getScrollView(), nullptr);
    EXPECT_TRUE(capture.contains("before initWithSize"));
    ScrollViewLayer* list = ScrollViewLayer::create();
    list->setSVContainer(fw::Node::create());
    list->setSVPosition(Vec2(10, 10));
    EXPECT_EQ(list->getScrollView(), nullptr);
    scene->addChild(list, 2);
    start();
    tap(Vec2(5, 5));
    EXPECT_EQ(below->began, 1);  // no view: nothing to claim
}
