/*
 * Checks the timed and instant actions that nodes run: where they end, on which frame, and what
 * they do when stopped, paused, reversed or cut off by their own callbacks. A test puts a node in
 * the fixture's scene, hands it actions through runAction, steps the director, and then compares
 * node state, callback traces or captured log text. Time moves only when the director is stepped,
 * by run() in frames of 1/60 s or by step() with one chosen length, so expected values can be
 * worked out by hand. Probe and Witness add static counters that show when actions and nodes are
 * destroyed.
 */
#include "actions/Actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "core/Layer.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace {

using namespace fw;

// Gives each test a director that is already running an empty scene. One frame is stepped during
// SetUp, so a test that counts frames has to measure from its own starting point and not from
// zero.
class ActionsTest : public fwtest::DirectorTest {
protected:
    void SetUp() override {
        fwtest::DirectorTest::SetUp();
        scene_ = Scene::create();
        director().runWithScene(scene_);
        run(1);
    }
    // A fresh node in the running scene.
    Node* addNode() {
        Node* n = Node::create();
        scene_->addChild(n);
        return n;
    }
    // Not an owning pointer. After a test replaces the scene it may still be compared as an
    // address, but it must not be followed.
    Scene* scene_ = nullptr;
};

// Holds all the properties the table test compares, not just the one an action is meant to change,
// so an action that disturbs another property fails too.
struct NodeState {
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
    bool visible = true;
};

// Writes every field, so a node's start state depends only on the NodeState and not on the
// defaults of Node.
void apply(Node* n, const NodeState& s) {
    n->setPosition(s.position);
    n->setScale(s.scaleX, s.scaleY);
    n->setRotation(s.rotation);
    n->setOpacity(s.opacity);
    n->setColor(s.color);
    n->setVisible(s.visible);
}

// Position and rotation get a tolerance of 1e-3 because they are summed or interpolated in floats.
// Opacity, colour and visibility must match exactly. The name goes into each message, since one
// loop checks many cases.
void expectState(const Node* n, const NodeState& s, const std::string& name) {
    EXPECT_TRUE(n->getPosition().fuzzyEquals(s.position, 1e-3f))
        << name << ": position " << n->getPosition().x << "," << n->getPosition().y;
    EXPECT_FLOAT_EQ(n->getScaleX(), s.scaleX) << name;
    EXPECT_FLOAT_EQ(n->getScaleY(), s.scaleY) << name;
    EXPECT_NEAR(n->getRotation(), s.rotation, 1e-3) << name;
    EXPECT_EQ(n->getOpacity(), s.opacity) << name;
    EXPECT_EQ(n->getColor(), s.color) << name;
    EXPECT_EQ(n->isVisible(), s.visible) << name;
}

// Runs each table row on its own node and pins the exact frame on which the action ends. The frame
// count is the duration times 60, so 0.25 s gives 15, while instant and zero-length actions take
// 1.
TEST_F(ActionsTest, eachActionReachesItsEndStateOnTime) {
    NodeState base;
    base.position = Vec2(10, 10);
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<void(NodeState&)> before;  // start state changes from `base`
        std::function<void(NodeState&)> after;   // expected end state changes from the start state
        int frames;                              // frames of 1/60 s until done
    };
    // Leaves the state as it is. As `before` it means the case starts from `base`; as `after` it
    // means the action must change nothing.
    auto same = [](NodeState&) {};
    // Some end values need working out. RotateTo from 350 to 10 turns by +20 and stops at 370, as
    // the angle is not wrapped. TintBy on 200, 200, 200 gives 100, 250 and 500, the last held at
    // 255. BezierBy adds its end point to the start, so (10, 10) becomes (110, 10).
    std::vector<Case> cases = {
        {"MoveTo", [] { return MoveTo::create(0.5f, Vec2(100, 50)); }, same,
         [](NodeState& s) { s.position = Vec2(100, 50); }, 30},
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(5, -5)); }, same,
         [](NodeState& s) { s.position = Vec2(15, 5); }, 30},
        {"ScaleTo uniform", [] { return ScaleTo::create(0.3f, 2.0f); }, same,
         [](NodeState& s) { s.scaleX = s.scaleY = 2; }, 18},
        {"ScaleTo per axis", [] { return ScaleTo::create(0.3f, 2.0f, 3.0f); }, same,
         [](NodeState& s) { s.scaleX = 2, s.scaleY = 3; }, 18},
        {"ScaleBy multiplies", [] { return ScaleBy::create(0.2f, 3.0f); },
         [](NodeState& s) { s.scaleX = s.scaleY = 2; }, [](NodeState& s) { s.scaleX = s.scaleY = 6; }, 12},
        {"RotateTo", [] { return RotateTo::create(0.5f, 90.0f); }, same, [](NodeState& s) { s.rotation = 90; }, 30},
        {"RotateTo goes the short way", [] { return RotateTo::create(0.5f, 10.0f); },
         [](NodeState& s) { s.rotation = 350; }, [](NodeState& s) { s.rotation = 370; }, 30},
        {"RotateBy", [] { return RotateBy::create(0.5f, -45.0f); }, [](NodeState& s) { s.rotation = 30; },
         [](NodeState& s) { s.rotation = -15; }, 30},
        {"FadeIn", [] { return FadeIn::create(0.25f); }, [](NodeState& s) { s.opacity = 0; },
         [](NodeState& s) { s.opacity = 255; }, 15},
        {"FadeOut", [] { return FadeOut::create(0.25f); }, same, [](NodeState& s) { s.opacity = 0; }, 15},
        {"FadeTo", [] { return FadeTo::create(0.5f, 50); }, [](NodeState& s) { s.opacity = 250; },
         [](NodeState& s) { s.opacity = 50; }, 30},
        {"TintTo", [] { return TintTo::create(0.5f, 10, 20, 30); }, same,
         [](NodeState& s) { s.color = Color3B(10, 20, 30); }, 30},
        {"TintBy clamps", [] { return TintBy::create(0.5f, -100, 50, 300); },
         [](NodeState& s) { s.color = Color3B(200, 200, 200); },
         [](NodeState& s) { s.color = Color3B(100, 250, 255); }, 30},
        {"BezierBy", [] { return BezierBy::create(1.0f, BezierConfig{{0, 100}, {100, 100}, {100, 0}}); }, same,
         [](NodeState& s) { s.position = Vec2(110, 10); }, 60},
        {"BezierTo", [] { return BezierTo::create(1.0f, BezierConfig{{0, 100}, {100, 100}, {33.3f, 7.7f}}); },
         same, [](NodeState& s) { s.position = Vec2(33.3f, 7.7f); }, 60},
        {"DelayTime changes nothing", [] { return DelayTime::create(0.1f); }, same, same, 6},
        {"Hide", [] { return Hide::create(); }, same, [](NodeState& s) { s.visible = false; }, 1},
        {"Show", [] { return Show::create(); }, [](NodeState& s) { s.visible = false; },
         [](NodeState& s) { s.visible = true; }, 1},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(1, 0)), 5); }, same,
         [](NodeState& s) { s.position = Vec2(15, 10); }, 30},
        {"Spawn lasts as long as its longest part",
         [] { return Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.25f, 0)); }, same,
         [](NodeState& s) {
             // The fade is over after 15 frames, but the spawn has to count as running until the
             // move ends on frame 30.
             s.position = Vec2(20, 10);
             s.opacity = 0;
         },
         30},
        {"zero duration is done at once", [] { return MoveTo::create(0.0f, Vec2(1, 2)); }, same,
         [](NodeState& s) { s.position = Vec2(1, 2); }, 1},
    };
    for (const Case& c : cases) {
        Node* n = addNode();
        NodeState start = base;
        c.before(start);
        apply(n, start);
        // The end state starts as a copy of the start state, so whatever `after` leaves alone is
        // expected to be unchanged.
        NodeState end = start;
        c.after(end);
        // The reference keeps the action alive once the node has let go of it, so that its target
        // can still be read below.
        RefPtr<Action> action = n->runAction(c.make());
        // Stops one frame short of the end to catch an action that finishes early. For one-frame
        // cases this steps nothing, and there is no earlier frame to check.
        run(c.frames - 1);
        if (c.frames > 1) {
            EXPECT_EQ(n->getNumberOfRunningActions(), 1) << c.name << " ended early";
        }
        run(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0) << c.name << " did not end on frame " << c.frames;
        EXPECT_EQ(action->getTarget(), nullptr) << c.name;
        expectState(n, end, c.name);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, intervalActionsInterpolateOnTheWay) {
    Node* n = addNode();
    n->setPosition(10, 10);
    n->runAction(BezierBy::create(1.0f, BezierConfig{{0, 100}, {100, 100}, {100, 0}}));
    n->runAction(FadeIn::create(1.0f));  // starts from transparent whatever the opacity was
    n->runAction(RotateTo::create(1.0f, 10.0f));
    n->setRotation(350);  // RotateTo took its start before this: 0 → 10
    run(30);
    // Halfway along the curve the weights are 1/8, 3/8, 3/8 and 1/8. That gives x = 37.5 + 12.5 =
    // 50 and y = 37.5 + 37.5 = 75, and with the start at (10, 10) the node is at (60, 85).
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(60, 85), 1e-3f)) << n->getPosition().x << "," << n->getPosition().y;
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    EXPECT_NEAR(n->getRotation(), 5, 1e-3);
}

// Guards against rounding errors that add up over many short parts: 0.1 s has no exact float
// value, and a small drift would push a later call to the wrong frame.
TEST_F(ActionsTest, longSequenceKeepsExactTimingAtFixedDt) {
    Node* n = addNode();
    std::vector<uint64_t> fired;
    // Callbacks record frames relative to this, because the director has already stepped during
    // SetUp.
    uint64_t first = director().getTotalFrames();
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 40; ++i) {
        steps.push_back(DelayTime::create(0.1f));
        steps.push_back(CallFunc::create([&] { fired.push_back(director().getTotalFrames() - first); }));
    }
    Sequence* seq = Sequence::create(steps);
    EXPECT_NEAR(seq->getDuration(), 4.0, 1e-5);
    n->runAction(seq);
    // The last call is due on frame 40 * 6 = 240, so 250 frames leave room to notice an extra or
    // late one.
    run(250);
    ASSERT_EQ(fired.size(), 40u);
    // Each delay lasts 6 frames, so call 0 belongs on frame 6, call 1 on frame 12, and call 39 on
    // frame 240.
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i], 6 * (i + 1)) << "call " << i;
}

TEST_F(ActionsTest, sequenceSplitsTimeExactlyBetweenItsParts) {
    Node* n = addNode();
    // The parts take 15, 30 and 15 frames. Frame 5 is a third of the first move, giving x = 20;
    // frame 30 is halfway through the second, giving y = 30; frames 15 and 45 fall right on the
    // joints.
    n->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(60, 0)), MoveBy::create(0.5f, Vec2(0, 60)),
                                  RotateBy::create(0.25f, 90)));
    struct Sample {
        int frame;
        Vec2 position;
        float rotation;
    } samples[] = {{5, {20, 0}, 0}, {15, {60, 0}, 0}, {30, {60, 30}, 0}, {45, {60, 60}, 0}, {60, {60, 60}, 90}};
    int done = 0;
    for (const Sample& s : samples) {
        // Sample frames are counted from the start, so only the difference from the last sample is
        // stepped. The samples must therefore stay in rising order.
        run(s.frame - done);
        done = s.frame;
        EXPECT_TRUE(n->getPosition().fuzzyEquals(s.position, 1e-3f))
            << "frame " << s.frame << ": " << n->getPosition().x << "," << n->getPosition().y;
        EXPECT_NEAR(n->getRotation(), s.rotation, 1e-3) << "frame " << s.frame;
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, aLongFrameFinishesEveryPartAndFiresEachInstantOnce) {
    Node* n = addNode();
    std::string calls;
    n->runAction(Sequence::create(MoveBy::create(1, Vec2(10, 0)), CallFunc::create([&] { calls += 'a'; }),
                                  MoveBy::create(1, Vec2(0, 10)), CallFunc::create([&] { calls += 'b'; }),
                                  Hide::create(), CallFunc::create([&] { calls += 'c'; })));
    n->runAction(Repeat::create(CallFunc::create([&] { calls += 'r'; }), 3));
    n->runAction(Spawn::create(CallFunc::create([&] { calls += 's'; }), DelayTime::create(1)));
    // One step longer than all three actions together. Their letters must come out grouped, "abc",
    // "rrr", "s", because the node's actions are stepped in the order they were added and each
    // uses the whole step.
    director().step(10.0f);
    EXPECT_EQ(calls, "abcrrrs");
    EXPECT_EQ(n->getPosition(), Vec2(10, 10));
    EXPECT_FALSE(n->isVisible());
    // More frames after the end show that no instant fires a second time.
    run(120);
    EXPECT_EQ(calls, "abcrrrs");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, repeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    Node* mover = addNode();
    mover->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    int everyFrame = 0;
    // An instant action uses up no time, so repeating it for as long as time is left would never
    // finish. It has to be limited to one round per frame.
    mover->runAction(RepeatForever::create(CallFunc::create([&] { ++everyFrame; })));
    run(60);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(everyFrame, 60) << "an instant action repeats once per frame";
    EXPECT_NEAR(mover->getPositionX(), 10, 1e-3);
    // The first step covers 3 rounds of 0.1 s and leaves 0.05 s; with that the second has 0.4 s
    // and covers 4, so 10 becomes 17. If the leftover were dropped, each step would give 3 rounds
    // and the total would be 16.
    director().step(0.35f);
    director().step(0.35f);
    EXPECT_EQ(calls, 17);
    EXPECT_NEAR(mover->getPositionX(), 17, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "never ends on its own";
}

TEST_F(ActionsTest, reversesUndoWhatTheyReverse) {
    Node* n = addNode();
    n->setPosition(10, 20);
    n->setScale(2);
    n->setColor(Color3B(100, 100, 100));
    // Each part is relative or has an opposite, which reverse() needs. The tint stays within 0 to
    // 255 on the way (120, 70, 140), since a clamped channel could not be brought back.
    Sequence* there = Sequence::create(MoveBy::create(0.2f, Vec2(30, -5)), ScaleBy::create(0.1f, 4),
                                       RotateBy::create(0.1f, 33), TintBy::create(0.1f, 20, -30, 40),
                                       BezierBy::create(0.3f, BezierConfig{{5, 5}, {10, 0}, {20, 7}}),
                                       DelayTime::create(0.1f), Show::create());
    Sequence* back = there->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), there->getDuration());
    n->runAction(Sequence::create(there, back));
    // Both halves take 0.9 s, 108 frames in all, so 120 frames are enough to finish.
    run(120);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(10, 20), 1e-3f)) << n->getPosition().x << "," << n->getPosition().y;
    EXPECT_FLOAT_EQ(n->getScale(), 2);
    EXPECT_NEAR(n->getRotation(), 0, 1e-3);
    EXPECT_EQ(n->getColor(), Color3B(100, 100, 100));
    EXPECT_FALSE(n->isVisible()) << "the reverse of Show is Hide";

    // A spawn's reverse delays its shorter parts so that all of them end together.
    Spawn* spawn = Spawn::create(MoveBy::create(1, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
    Node* m = addNode();
    m->runAction(spawn->reverse());
    // After a quarter of a second only the long part has moved, by -2.5. The short one waits 0.5 s
    // first, so y is still 0; without that delay it would already be at -5.
    run(15);
    EXPECT_TRUE(m->getPosition().fuzzyEquals(Vec2(-2.5f, 0), 1e-3f)) << m->getPosition().x << "," << m->getPosition().y;
    run(45);
    EXPECT_TRUE(m->getPosition().fuzzyEquals(Vec2(-10, -10), 1e-3f)) << m->getPosition().x << "," << m->getPosition().y;

    LogCapture logs;
    // MoveTo knows only its destination, so it gives null, and a sequence holding such a part has
    // no reverse either.
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(DelayTime::create(1), MoveTo::create(1, Vec2()))->reverse(), nullptr);
    EXPECT_TRUE(logs.contains("Sequence::reverse: MoveTo has no reverse"));
}

// A delay that counts its destructions.
struct Probe : DelayTime {
    // Shared by all probes and kept between tests, so a test has to reset it before counting.
    static int deaths;
    ~Probe() override { ++deaths; }
    static Probe* make(float d) {
        Probe* p = new Probe();
        p->initWithDuration(d);
        p->autorelease();
        return p;
    }
};
int Probe::deaths = 0;

TEST_F(ActionsTest, actionsWaitOffSceneAndAreDroppedWithTheirNode) {
    Probe::deaths = 0;
    {
        // Without a parent nothing else owns the node, so this reference keeps it alive across
        // frames, and the end of the block lets it go.
        RefPtr<Node> orphan = Node::create();
        orphan->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), Probe::make(0.1f)));
        run(30);
        EXPECT_EQ(orphan->getPosition(), Vec2(0, 0)) << "a node without a parent waits";
        scene_->addChild(orphan.get());
        run(6);
        EXPECT_EQ(orphan->getPosition(), Vec2(5, 0));
        // Passing false keeps the node's actions instead of dropping them. The move is done after
        // its 6 frames, but the probe's 0.1 s is still to come, so the sequence must survive the
        // 30 frames off the scene.
        orphan->removeFromParent(false);
        run(30);
        EXPECT_EQ(orphan->getNumberOfRunningActions(), 1) << "paused while off the scene";
        EXPECT_EQ(Probe::deaths, 0);
    }
    run(1);
    EXPECT_EQ(Probe::deaths, 1) << "the node's destruction drops its actions";

    LogCapture logs;
    RefPtr<Node> lonely = Node::create();
    lonely->runAction(nullptr);
    EXPECT_TRUE(logs.contains("null action"));
    // RemoveSelf on a node without a parent: logged, nothing else happens.
    RefPtr<Action> remove = lonely->runAction(RemoveSelf::create());
    lonely->resumeSchedulerAndActions();  // let it run although off the scene
    run(1);
    EXPECT_TRUE(logs.contains("RemoveSelf: Node")) << logs.text();
    // The action still ends normally although there was nothing to remove.
    EXPECT_EQ(remove->getTarget(), nullptr);
    EXPECT_EQ(lonely->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, callbacksMayStopAndStartActions) {
    Node* n = addNode();
    std::string calls;
    // Stopping every action from inside a sequence ends it there.
    n->runAction(Sequence::create(CallFunc::create([&] {
                                      calls += 'a';
                                      // The sequence is stopped while it is inside its own first
                                      // part, so it must not go on to the next part when the
                                      // callback returns.
                                      n->stopAllActions();
                                  }),
                                  CallFunc::create([&] { calls += 'b'; })));
    run(1);
    EXPECT_EQ(calls, "a");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    // An action started from a callback begins stepping in the next frame.
    n->setPosition(0, 0);
    n->runAction(CallFuncN::create([&](Node* target) {
        EXPECT_EQ(target, n);
        target->runAction(MoveBy::create(1.0f / 6, Vec2(10, 0)));
    }));
    run(1);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    // The move lasts 1/6 s, which is 10 frames. It arrives exactly now only if none of its time
    // was spent in the frame that started it.
    run(10);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(10, 0), 1e-4f));

    // Stopping another node's action, and one's own sequence by tag, from a callback.
    Node* other = addNode();
    Action* spin = other->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    spin->setTag(7);
    int data = 42;
    int* seen = nullptr;
    Action* seq = n->runAction(Sequence::create(CallFuncND::create(
                                                    [&](Node* target, void* d) {
                                                        seen = static_cast<int*>(d);
                                                        other->stopActionByTag(7);
                                                        target->stopActionByTag(3);
                                                    },
                                                    &data),
                                                CallFunc::create([&] { calls += 'x'; })));
    // Set after runAction but before the next frame, so the callback already finds the sequence
    // under tag 3 when it stops it.
    seq->setTag(3);
    EXPECT_EQ(n->getActionByTag(3), seq);
    run(2);
    EXPECT_EQ(seen, &data);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
    // Still the "a" from the first part of this test: the 'x' callback never ran, because the
    // sequence stopped itself.
    EXPECT_EQ(calls, "a");
    LogCapture logs;
    n->stopActionByTag(99);
    EXPECT_TRUE(logs.contains("no action tagged 99"));
}

// Records whether it was destroyed while a callback was still running.
struct Witness : Node {
    // Set by the test around the body of its callback, so that the destructor can tell whether it
    // runs inside it.
    static bool inCallback;
    static bool destroyedInCallback;
    static int destroyed;
    ~Witness() override {
        ++destroyed;
        if (inCallback) destroyedInCallback = true;
    }
};
bool Witness::inCallback = false;
bool Witness::destroyedInCallback = false;
int Witness::destroyed = 0;

// The callback removes the node whose action is running it, along with the scene. Both nodes must
// stay valid until the callback returns, and be destroyed by the end of that frame.
TEST_F(ActionsTest, aCallbackMayRemoveTheWholeScene) {
    Witness::destroyed = 0;
    Witness::destroyedInCallback = false;
    Layer* layer = Layer::create();
    scene_->addChild(layer);
    Witness* sprite = createAutoreleased<Witness>();
    Witness* owner = createAutoreleased<Witness>();
    layer->addChild(sprite);
    layer->addChild(owner);
    int after = 0;
    sprite->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&, owner, sprite] {
                                           Witness::inCallback = true;
                                           // Tear down everything, then keep using the objects.
                                           scene_->removeAllChildren(true);
                                           director().replaceScene(Scene::create());
                                           owner->setTag(5);
                                           sprite->setPosition(1, 2);
                                           // Reads back what was just written to the removed
                                           // nodes: tag 5 plus y position 2 gives the 7 expected
                                           // below. The second callback would overwrite it with
                                           // -1.
                                           after = owner->getTag() + static_cast<int>(sprite->getPositionY());
                                           Witness::inCallback = false;
                                       }),
                                       CallFunc::create([&] { after = -1; })));
    run(6);
    EXPECT_EQ(after, 7) << "the rest of the sequence must not run";
    EXPECT_FALSE(Witness::destroyedInCallback);
    EXPECT_EQ(Witness::destroyed, 2);
    EXPECT_NE(director().getRunningScene(), scene_);
}

TEST_F(ActionsTest, pausedNodesKeepTheirActionsStillAndSameActionTwiceRunsACopy) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    run(30);
    n->pauseSchedulerAndActions();
    run(30);
    // Half of the 60-frame move was done before the pause, and the 30 paused frames must not count
    // towards it.
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    n->resumeSchedulerAndActions();
    run(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);

    Node* a = addNode();
    Node* b = addNode();
    Action* move = MoveBy::create(0.5f, Vec2(0, 10));
    a->runAction(move);
    LogCapture logs;
    // The action already belongs to the first node, so the second one gets a copy and a log line.
    // Both nodes must finish the full move, which shows that neither run takes over the other's
    // target or time.
    b->runAction(move);
    EXPECT_TRUE(logs.contains("already running"));
    run(30);
    EXPECT_NEAR(a->getPositionY(), 10, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 10, 1e-3);
}

}  // namespace
