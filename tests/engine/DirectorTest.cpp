/*
 * Steps the shared director by hand and compares what its scenes, timers, input and drawing did
 * with exact expected sequences. Probe nodes append name, event and frame number to a log owned by
 * the fixture, so both the order of calls and the frame they fall in are checked. Scene changes
 * are only requested by the test body; they take effect in a following step, after that step's
 * timers, which is why expectations come after a run. Drawing is checked through a recording
 * renderer, whose quad list holds only the last drawn frame. The fixture ends the director before
 * and after each test, so no scene carries over.
 */
#include "core/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "input/InputQueue.h"
#include "input/KeypadDispatcher.h"

namespace {

using fw::Node;
using fw::RefPtr;
using fw::Scene;

// Records life-cycle calls (with the frame number) into a shared log.
class LifeProbe : public Node {
public:
    // The log is borrowed and must not be null: note() writes through it unchecked, as late as the
    // exit calls made while the fixture tears down.
    static LifeProbe* create(const std::string& name, std::vector<std::string>* out) {
        LifeProbe* p = fw::createAutoreleased<LifeProbe>();
        p->setName(name);
        p->out_ = out;
        return p;
    }
    // On the way in the base class runs first and the note follows; on the way out the note comes
    // first, while the node is still in its entered state.
    void onEnter() override {
        Node::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        note("ready");
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }

private:
    void note(const char* what) {
        // Total frames are counted by the shared director, so the count taken in SetUp is
        // subtracted to get numbers that do not depend on earlier tests.
        uint64_t frame = fw::Director::getInstance().getTotalFrames() - firstFrame;
        out_->push_back(getName() + ":" + what + "@" + std::to_string(frame));
    }
    std::vector<std::string>* out_ = nullptr;

public:
    // Frames are numbered from the start of each test: the first step() is frame 1.
    static uint64_t firstFrame;
};
uint64_t LifeProbe::firstFrame = 0;

// The scene holds the child from here on. Callers hand the result to the director or to a
// transition before stepping another frame, since autoreleased objects that nobody keeps go at the
// end of a frame.
Scene* sceneWith(Node* child) {
    Scene* s = Scene::create();
    s->addChild(child);
    return s;
}

class DirectorSceneTest : public fwtest::DirectorTest {
protected:
    // Outlives the scenes, which the fixture only tears down after the test body.
    std::vector<std::string> order_;
    void SetUp() override {
        fwtest::DirectorTest::SetUp();
        // Taken after the base class has reset the director, so the next step gives a difference
        // of 1.
        LifeProbe::firstFrame = director().getTotalFrames();
    }
};

// Shows object lifetime as a number: constructions minus destructions. The count is static, so a
// test that uses it sets it to zero first.
struct Counted : Node {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST_F(DirectorSceneTest, frameRunsInputThenTimersThenActionsThenSceneChange) {
    auto& order = order_;
    Scene* first = sceneWith(LifeProbe::create("first", &order));
    // The scene is entered in the next step, not here. That step is run and its enter and ready
    // notes are cleared, leaving only the frame under test.
    director().runWithScene(first);
    run(1);
    order.clear();
    int input = director().addFrameStartCallback([&](float) { order.push_back("input"); });
    Node* holder = Node::create();
    first->addChild(holder);
    holder->schedule(
        [&](float) {
            order.push_back("timer");
            // Asked for in the middle of a frame, the change must not pull the scene out from
            // under the timer that is still running.
            director().replaceScene(sceneWith(LifeProbe::create("second", &order)));
            EXPECT_EQ(director().getRunningScene(), first) << "replacement waits for the scene-change point";
        },
        "swap", 0.0f, 0);
    // The number of the frame about to run: one step is done, so 1 + 1 gives 2 and the expected
    // notes end in "@2".
    uint64_t frame = director().getTotalFrames() + 1 - LifeProbe::firstFrame;
    run(1);
    std::string f = std::to_string(frame);
    std::vector<std::string> expected = {"input",          "timer",          "first:exit@" + f, "first:cleanup@" + f,
                                         "second:enter@" + f, "second:ready@" + f};
    EXPECT_EQ(order, expected);
    // Only the pointer value is compared; the replaced scene is not dereferenced after its
    // cleanup.
    EXPECT_NE(director().getRunningScene(), first);
    // The callback captures this test's locals by reference, so it must be gone before they are.
    director().removeFrameStartCallback(input);
}

// A stand-in player acts on the frame's input and queues its own like a player: what it queues in
// one frame reaches the game at the start of the next, before that frame's stand-in runs.
TEST_F(DirectorSceneTest, theStandInPlayerRunsAfterTheInputAndItsInputArrivesNextFrame) {
    struct Recorder : fw::KeypadDelegate {
        std::vector<std::string>* out;
        void onKeyBack() override { out->push_back("back"); }
    } keys;
    auto& order = order_;
    keys.out = &order;
    director().runWithScene(Scene::create());
    run(1);
    fw::KeypadDispatcher::getInstance()->addDelegate(&keys);
    int frame = 0;
    director().setPlayerPhase([&](float) {
        order.push_back("player " + std::to_string(++frame));
        // Only the first call queues a key. Frame 1 delivers the key queued below and then runs
        // player 1, whose key waits for frame 2 and arrives before player 2.
        if (frame == 1) fw::InputQueue::getInstance()->pushKey(fw::InputEvent::Kind::Back);
    });
    order.clear();
    fw::InputQueue::getInstance()->pushKey(fw::InputEvent::Kind::Back);  // as the window queues it
    run(2);
    EXPECT_EQ(order, (std::vector<std::string>{"back", "player 1", "back", "player 2"}));
    director().setPlayerPhase({});
    run(1);
    EXPECT_EQ(frame, 2) << "an empty phase removes the stand-in";
    // The delegate lives on this test's stack, so it has to leave the shared dispatcher before the
    // test returns.
    fw::KeypadDispatcher::getInstance()->removeDelegate(&keys);
}

TEST_F(DirectorSceneTest, pauseStopsTimersAndActionsButNotDrawing) {
    fwtest::RecordingRenderer renderer;
    director().setRenderer(&renderer);
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    run(1);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    // Input still moves things while paused, and what moves is drawn.
    int input = director().addFrameStartCallback([&](float) { scene->setPositionX(scene->getPositionX() + 1); });
    director().pause();
    run(5);
    EXPECT_EQ(ticks, 0);
    // One frame was drawn before the pause and each of the five paused frames moved the scene, so
    // 1 + 5 = 6.
    EXPECT_EQ(renderer.frames, 6);
    director().removeFrameStartCallback(input);
    run(1);
    EXPECT_EQ(renderer.frames, 6) << "a frame where nothing changed is not drawn";
    // The callback moved the scene from 0 to 5, so this is a real change and makes one more
    // drawing due.
    scene->setPositionX(0);
    director().resume();
    run(2);
    EXPECT_EQ(ticks, 2);

    EXPECT_EQ(renderer.frames, 7) << "the move back is drawn once";

    director().stopAnimation();
    // Moves the scene so that a drawing is due; without the change, an unchanged count would prove
    // nothing about stopAnimation().
    scene->setPositionX(5);
    run(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(renderer.frames, 7) << "stopped animation draws nothing";
    director().startAnimation();
    run(1);
    EXPECT_EQ(ticks, 3);
}

TEST_F(DirectorSceneTest, negativeOrBrokenFrameTimesAreLoggedAndCountAsZero) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    run(1);
    // A NaN added once would stay in the sum for good, so the exact zero below shows that neither
    // bad value reached the timer.
    double elapsed = 0;
    scene->schedule([&](float dt) { elapsed += dt; }, "clock");
    fw::LogCapture logs;
    director().step(-0.5f);
    director().step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(logs.count(), 2);
    EXPECT_TRUE(logs.contains("bad frame time"));
    EXPECT_EQ(elapsed, 0.0);
    director().step(0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(elapsed), 0.25f);
}

TEST_F(DirectorSceneTest, autoreleasedObjectsNobodyKeptGoAtTheEndOfTheFrame) {
    Counted::alive = 0;
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    scene->addChild(fw::createAutoreleased<Counted>());
    // The result is dropped on purpose: this object has no owner but the autorelease pool, while
    // the one above is also held by the scene.
    fw::createAutoreleased<Counted>();
    // Both objects still exist because the pool is emptied by a step, not by the creating call.
    EXPECT_EQ(Counted::alive, 2);
    run(1);
    EXPECT_EQ(Counted::alive, 1);
    director().end();
    EXPECT_EQ(Counted::alive, 0) << "ending releases the running scene";
    EXPECT_TRUE(director().isEnded());
}

TEST_F(DirectorSceneTest, fadeShowsOldSceneThenNewAndSignalsTheEnd) {
    fwtest::RecordingRenderer renderer;
    director().setRenderer(&renderer);
    auto& order = order_;
    LifeProbe* oldProbe = LifeProbe::create("old", &order);
    Scene* oldScene = sceneWith(oldProbe);
    director().runWithScene(oldScene);
    run(1);
    int oldTicks = 0, newTicks = 0;
    oldProbe->schedule([&](float) { ++oldTicks; }, "tick");
    LifeProbe* newProbe = LifeProbe::create("new", &order);
    newProbe->schedule([&](float) { ++newTicks; }, "tick");
    Scene* newScene = sceneWith(newProbe);
    // The test keeps its own reference because it reads the transition's state over many frames.
    RefPtr<fw::TransitionFade> fade = fw::TransitionFade::create(1.0f, newScene, fw::Color3B(255, 255, 255));
    director().replaceScene(fade.get());
    order.clear();
    run(1);  // frame 2: the transition starts
    // The old scene has not exited and the new one is not ready: during the fade both are entered,
    // and the remaining calls wait for its end.
    EXPECT_EQ(order, (std::vector<std::string>{"new:enter@2"}));
    EXPECT_EQ(fade->getOutgoingScene(), oldScene);

    struct Sample {
        int frameAfterStart;
        bool incomingShown;
        int coverOpacity;
    };
    // One second is 60 frames, 30 for each half. The cover rises to full and then falls: frame 15
    // gives 255 * 15 / 30 = 127.5, frame 29 gives 246.5, and frame 59 has 1/30 left, 8.5. The
    // scenes swap at frame 30, when the cover hides everything.
    std::vector<Sample> expected = {{15, false, 128}, {29, false, 247}, {30, true, 255}, {45, true, 128}, {59, true, 8}};
    int done = 0;
    for (const Sample& s : expected) {
        // Sample times count from the start of the fade, so only the difference is stepped: 15,
        // 14, 1, 15 and 14 frames, 59 in all.
        run(s.frameAfterStart - done);
        done = s.frameAfterStart;
        EXPECT_EQ(fade->isShowingIncoming(), s.incomingShown) << "frame " << s.frameAfterStart;
        EXPECT_NEAR(fade->getCover()->getOpacity(), s.coverOpacity, 1) << "frame " << s.frameAfterStart;
        // The cover is drawn last, over the shown scene, in the fade colour.
        ASSERT_FALSE(renderer.quads.empty());
        EXPECT_EQ(renderer.quads.back().color.r, 255);
        EXPECT_EQ(renderer.quads.back().color.a, fade->getCover()->getOpacity());
    }
    EXPECT_EQ(director().getRunningScene(), fade.get());
    EXPECT_EQ(order, (std::vector<std::string>{"new:enter@2"})) << "nothing else before the end";
    run(1);  // 60 frames of 1/60 s after the start: done
    EXPECT_EQ(director().getRunningScene(), newScene);
    EXPECT_EQ(order, (std::vector<std::string>{"new:enter@2", "old:exit@62", "old:cleanup@62", "new:ready@62"}));
    // Both scenes ran their timers during the fade; the old one stops with its cleanup.
    // The old scene also ticked in the frame the fade started, before the scene change.
    EXPECT_EQ(oldTicks, 61);
    EXPECT_EQ(newTicks, 60);
    run(5);
    EXPECT_EQ(oldTicks, 61);
    EXPECT_EQ(newTicks, 65);
    EXPECT_EQ(std::count(order.begin(), order.end(), "new:ready@62"), 1);
}

TEST_F(DirectorSceneTest, replacingDuringAFadeExitsBothOfItsScenes) {
    auto& order = order_;
    director().runWithScene(sceneWith(LifeProbe::create("a", &order)));
    run(1);
    director().replaceScene(fw::TransitionFade::create(1.0f, sceneWith(LifeProbe::create("b", &order))));
    run(10);
    order.clear();
    // The fade began in frame 2 and has reached frame 11, so this replacement happens in frame 12
    // with both scenes still entered.
    director().replaceScene(sceneWith(LifeProbe::create("c", &order)));
    run(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a:exit@12", "a:cleanup@12", "b:exit@12", "b:cleanup@12",
                                                "c:enter@12", "c:ready@12"}));
    // Runs well past frame 62, where the abandoned fade would have ended, to show that it does not
    // bring "b" back.
    run(100);
    EXPECT_STREQ(director().getRunningScene()->getChildren()[0]->getName().c_str(), "c");
}

TEST_F(DirectorSceneTest, pushedOverScenesWaitAndComeBackWithTheirTimers) {
    auto& order = order_;
    LifeProbe* a = LifeProbe::create("a", &order);
    director().runWithScene(sceneWith(a));
    run(1);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    run(2);
    LifeProbe* b = LifeProbe::create("b", &order);
    director().pushScene(sceneWith(b));
    run(1);  // frame 4: a still ticks before the change point
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(director().getCoveredSceneCount(), 1u);
    run(5);
    EXPECT_EQ(ticks, 3) << "the covered scene waits";
    director().popScene();
    run(1);
    // Being covered gives "a" an exit without a cleanup, which is what keeps its timer. The popped
    // "b" gets both, because it will not return.
    EXPECT_EQ(order, (std::vector<std::string>{"a:enter@1", "a:ready@1", "a:exit@4", "b:enter@4", "b:ready@4",
                                                "b:exit@10", "b:cleanup@10", "a:enter@10", "a:ready@10"}));
    EXPECT_EQ(director().getRunningScene()->getChildren()[0], a);
    run(2);
    // The timer had 3 ticks when covered. Frame 10 adds none, since the scene returns after that
    // frame's timers, and the two frames after it make 5.
    EXPECT_EQ(ticks, 5) << "its timer survived the push";
    EXPECT_EQ(director().getCoveredSceneCount(), 0u);

    fw::LogCapture logs;
    director().popScene();
    EXPECT_TRUE(logs.contains("no scene below"));
    director().replaceScene(director().getRunningScene());
    run(1);
    EXPECT_TRUE(logs.contains("already the running scene"));
    EXPECT_EQ(ticks, 6) << "replacing a scene by itself must not clean it up";
    director().pushScene(fw::TransitionFade::create(1.0f, Scene::create()));
    EXPECT_TRUE(logs.contains("transitions cannot be pushed"));
    run(1);
    // The push is not dropped: one scene is now covered, but what runs on top is not a transition.
    EXPECT_EQ(director().getCoveredSceneCount(), 1u);
    EXPECT_FALSE(director().getRunningScene()->isTransition());
}

TEST_F(DirectorSceneTest, metricsAndBadSettingsAreLogged) {
    director().setDesignSize(fw::Size(640, 960));
    EXPECT_EQ(director().getWinSize(), fw::Size(640, 960));
    fw::LogCapture logs;
    director().setDesignSize(fw::Size(0, 10));
    director().setAnimationInterval(-1);
    director().replaceScene(nullptr);
    // Each of the three refused calls logs once, and the checks below show that the earlier values
    // stay in force.
    EXPECT_EQ(logs.count(), 3);
    EXPECT_EQ(director().getWinSize(), fw::Size(640, 960));
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
}

}  // namespace

// A cross-fade has no colour: the new scene is drawn over the old one, ever more opaque, and no
// cover is drawn at all.
TEST_F(DirectorSceneTest, crossFadeDrawsTheNewSceneOverTheOldOneEverMoreOpaque) {
    fwtest::RecordingRenderer renderer;
    director().setRenderer(&renderer);
    director().runWithScene(sceneWith(fw::LayerColor::create(fw::Color4B(200, 0, 0, 255), 40, 30)));
    run(1);
    Scene* newScene = sceneWith(fw::LayerColor::create(fw::Color4B(0, 0, 200, 255), 40, 30));
    RefPtr<fw::TransitionFade> fade = fw::TransitionFade::createCrossFade(1.0f, newScene);
    ASSERT_TRUE(fade->isCrossFade());
    director().replaceScene(fade.get());
    run(1);
    int done = 0;
    // The new scene's alpha should be 255 * frame / 60, about 64, 128, 191 and 251. The tolerance
    // of 5 is slightly more than one frame's step of 4.25.
    for (int frame : {15, 30, 45, 59}) {
        run(frame - done);
        done = frame;
        ASSERT_EQ(renderer.quads.size(), 2u) << "frame " << frame << ": the old scene, then the new one";
        EXPECT_EQ(renderer.quads[0].color.r, 200);
        EXPECT_EQ(renderer.quads[0].color.a, 255);
        EXPECT_EQ(renderer.quads[1].color.b, 200);
        EXPECT_NEAR(renderer.quads[1].color.a, 255.0 * frame / 60.0, 5.0) << "frame " << frame;
    }
    // The first of these frames completes the 60 of the fade; the second leaves time for the new
    // scene to be drawn alone and fully opaque.
    run(2);
    EXPECT_EQ(director().getRunningScene(), newScene);
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].color.a, 255);
    director().setRenderer(nullptr);
}
