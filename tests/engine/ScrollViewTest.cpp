/*
 * Checks a vertical scroll view by sending scripted touches through the dispatcher and by
 * recording the clips that drawing pushes. The fixture shows a 100 × 100 view at (50, 50) holding
 * a 100 × 300 container, with a touch-counting layer in the same scene to tell whether touches
 * also get past the view. The touch dispatcher is shared by the whole process, so its delegates
 * are cleared before and after each test.
 */
#include "ui/ScrollView.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"
#include "core/Layer.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "input/TouchDispatcher.h"

using fw::ScrollView;
using fw::TouchPhase;
using fw::Vec2;

namespace {

// Keeps the pushed rectangles and counts pushes against pops, so a depth of 0 after a frame means
// that they were balanced.
struct ClipRecorder : fwtest::RecordingRenderer {
    std::vector<fw::Rect> clips;
    int depth = 0, maxDepth = 0;
    void pushClip(const fw::Rect& r) override {
        clips.push_back(r);
        maxDepth = std::max(maxDepth, ++depth);
    }
    void popClip() override { --depth; }
};

// Claims the touches it is offered and counts them.
struct Below : fw::Layer {
    bool onTouchBegan(fw::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class ScrollViewTest : public fwtest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        d()->removeAllDelegates();
        d()->setViewToDesign({});
        scene = fw::Scene::create();
        below = new Below();
        below->init();
        below->autorelease();
        below->setTouchMode(fw::TouchMode::OneByOne);
        below->setTouchPriority(10);
        below->setTouchEnabled(true);
        scene->addChild(below);
        container = fw::Node::create();
        container->setContentSize(fw::Size(100, 300));
        view = ScrollView::create(fw::Size(100, 100), container);
        view->setDirection(ScrollView::Direction::Vertical);
        view->setPosition(Vec2(50, 50));
        // The lowest offset is the view's height less the content's, 100 - 300 = -200. Starting
        // there leaves room to scroll in one direction only, up to 0.
        view->setContentOffset(view->minContainerOffset());  // the top of the content in view
        scene->addChild(view);
        director().runWithScene(scene);
        run(1);
    }
    void TearDown() override {
        DirectorTest::TearDown();
        d()->removeAllDelegates();
    }
    static fw::TouchDispatcher* d() { return fw::TouchDispatcher::getInstance(); }
    // A whole gesture in one step: the container should follow the distance between the two
    // points.
    void drag(Vec2 from, Vec2 to) {
        d()->handleTouch(TouchPhase::Began, 0, from);
        d()->handleTouch(TouchPhase::Moved, 0, to);
        d()->handleTouch(TouchPhase::Ended, 0, to);
    }
    fw::Scene* scene = nullptr;
    Below* below = nullptr;
    fw::Node* container = nullptr;
    ScrollView* view = nullptr;
};

}  // namespace

TEST_F(ScrollViewTest, limitsRunFromTheContentsFarEdgeToZero) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -200));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    EXPECT_EQ(view->getContentSize(), fw::Size(100, 100));  // the node itself is the view
}

TEST_F(ScrollViewTest, draggingInsideMovesTheContainerVerticallyWithinLimits) {
    struct Case {
        Vec2 from, to;
        Vec2 offset;
    } cases[] = {
        {{100, 100}, {100, 70}, {0, -200}},   // down past the top limit: held at the limit
        {{100, 100}, {140, 150}, {0, -150}},  // up by 50; sideways ignored
        {{100, 60}, {100, 140}, {0, -70}},
        {{100, 60}, {100, 145}, {0, 0}},      // up past the bottom limit: held at 0
    };
    // The cases build on each other, as each drag starts from the offset the last one left: -200,
    // then -150, then -150 + 80 = -70, and then -70 + 85 = 15, which is cut to 0.
    for (const Case& c : cases) {
        drag(c.from, c.to);
        EXPECT_EQ(view->getContentOffset(), c.offset) << c.to.y;
        EXPECT_FALSE(view->isDragging());
    }
    EXPECT_EQ(below->began, 4);  // the view claims without swallowing
}

TEST_F(ScrollViewTest, claimsOnlyTouchesThatBeginInsideTheView) {
    drag({10, 10}, {10, 200});  // outside: the container does not move
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    // Forgets the drag outside the view, so that the count below covers the next one alone.
    below->began = 0;
    view->setTouchEnabled(false);  // touch handling off: it only clips
    // With touch handling on, this drag would move the container by 80.
    drag({100, 60}, {100, 140});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    EXPECT_EQ(below->began, 1);
}

TEST_F(ScrollViewTest, sameContainerTwiceKeepsItsSizeAndDrawingIsClippedToTheView) {
    view->setContentSize(fw::Size(100, 500));
    // Setting the container it already holds must not bring back the old height of 300.
    view->setContainer(container);
    EXPECT_EQ(view->getContainerSize(), fw::Size(100, 500));

    ClipRecorder renderer;
    director().setRenderer(&renderer);
    container->addChild(fw::LayerColor::create(fw::Color4B(255, 0, 0, 255), 100, 500));
    run(1);
    ASSERT_EQ(renderer.clips.size(), 1u);
    // The clip is the view's own rectangle in the scene, not the 500 high content's.
    EXPECT_EQ(renderer.clips[0], fw::Rect(50, 50, 100, 100));
    EXPECT_EQ(renderer.depth, 0);
    view->setClippingToBounds(false);
    renderer.clips.clear();
    run(1);
    EXPECT_TRUE(renderer.clips.empty());
    director().setRenderer(nullptr);
}
