/*
 * Covers the scene tree's nodes: sibling and drawing order, coordinate conversion, inherited
 * opacity and colour, misuse of tree operations, and the life of timers. Tests of geometry and
 * order build a small tree and query it directly. Timer tests need a scene run by the director and
 * step it frame by frame, because a node's timers advance only while it is in the running scene.
 * Nodes without a parent are held in a RefPtr, while children are kept alive by their parent.
 */
#include "core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "core/Layer.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace {

using fw::Node;
using fw::RefPtr;
using fw::Vec2;

// Records the order nodes are drawn in.
class DrawProbe : public Node {
public:
    // The probe borrows the output string, so the string must outlive every visit. Probes in one
    // tree share a single string, which then holds their names in drawing order.
    static DrawProbe* create(const std::string& name, std::string* out) {
        DrawProbe* p = fw::createAutoreleased<DrawProbe>();
        p->setName(name);
        p->out_ = out;
        return p;
    }
    void draw(fw::Renderer&, const fw::AffineTransform&) override { *out_ += getName(); }

private:
    std::string* out_ = nullptr;
};

// With one-letter names, the whole sibling order can be compared as a single string.
std::string childNames(const Node* parent) {
    std::string s;
    for (const Node* c : parent->getChildren()) s += c->getName();
    return s;
}

Node* named(const char* name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

class NodeTest : public fwtest::DirectorTest {};

TEST_F(NodeTest, childrenAreOrderedByZThenArrival) {
    RefPtr<Node> root = Node::create();
    root->addChild(named("a"), 0);
    root->addChild(named("b"), -1);
    root->addChild(named("c"), 2);
    root->addChild(named("d"), 0);
    root->addChild(named("e"), -1);
    // Grouped by z, this is b and e at −1, a and d at 0, then c at 2. Equal z keeps the order of
    // adding.
    EXPECT_EQ(childNames(root.get()), "beadc");
    // A reordered child goes after the siblings already at its new z.
    root->reorderChild(root->getChildByName("a"), 2);
    EXPECT_EQ(childNames(root.get()), "bedca");
    // Changing z through the child must re-sort the parent's list as well. The child lands after b
    // and e, which were already at −1.
    root->getChildByName("c")->setZOrder(-1);
    EXPECT_EQ(childNames(root.get()), "becda");
    EXPECT_EQ(root->getChildByName("c")->getZOrder(), -1);
}

TEST_F(NodeTest, visitDrawsNegativeZBeforeTheParentAndSkipsInvisibleSubtrees) {
    std::string order;
    RefPtr<DrawProbe> root = DrawProbe::create("P", &order);
    root->addChild(DrawProbe::create("x", &order), 1);
    root->addChild(DrawProbe::create("n", &order), -2);
    root->addChild(DrawProbe::create("m", &order), -1);
    DrawProbe* hidden = DrawProbe::create("h", &order);
    // This child is visible itself. It is missing from the result because the visit does not go
    // below its hidden parent.
    hidden->addChild(DrawProbe::create("k", &order));
    hidden->setVisible(false);
    root->addChild(hidden, 0);
    root->addChild(DrawProbe::create("z", &order), 0);
    fwtest::RecordingRenderer renderer;
    root->visit(renderer, fw::AffineTransform::identity());
    // Children at −2 and −1 come first, then the parent, then those at 0 and 1. A child at z 0 is
    // therefore drawn over its parent.
    EXPECT_EQ(order, "nmPzx");
}

TEST_F(NodeTest, transformsFollowAnchorScaleAndClockwiseRotation) {
    // Every case uses a 100 × 50 node at (200, 300). For the clockwise case the corner lies (−50,
    // −25) from the anchor; scale 2 makes that (−100, −50), a clockwise quarter turn (−50, 100),
    // and adding the position gives (150, 400).
    struct Case {
        const char* name;
        Vec2 anchor;
        bool ignoreAnchor;
        float scale, rotation;
        Vec2 local, expectedWorld;
    } cases[] = {
        {"plain node: position is the lower-left corner", {0, 0}, false, 1, 0, {0, 0}, {200, 300}},
        {"centred anchor sits at the position", {0.5f, 0.5f}, false, 1, 0, {50, 25}, {200, 300}},
        {"corner of a centred node", {0.5f, 0.5f}, false, 1, 0, {0, 0}, {150, 275}},
        {"scale pivots on the anchor", {0.5f, 0.5f}, false, 2, 0, {0, 0}, {100, 250}},
        {"positive rotation is clockwise", {0.5f, 0.5f}, false, 2, 90, {0, 0}, {150, 400}},
        {"right-hand point turns downwards", {0, 0}, false, 1, 90, {10, 0}, {200, 290}},
        {"ignored anchor: position is the corner", {0.5f, 0.5f}, true, 1, 0, {0, 0}, {200, 300}},
        {"ignored anchor still pivots on it", {0.5f, 0.5f}, true, 2, 0, {0, 0}, {150, 275}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> n = Node::create();
        n->setContentSize(fw::Size(100, 50));
        n->setAnchorPoint(c.anchor);
        // When the anchor is ignored, the position places the unscaled corner, but scale still
        // works around the anchor. In the last case the anchor point is at (250, 325), and the
        // doubled offset (−100, −50) puts the corner at (150, 275).
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(200, 300);
        n->setScale(c.scale);
        n->setRotation(c.rotation);
        Vec2 world = n->convertToWorldSpace(c.local);
        // Rotation goes through floating-point sines and cosines, so the results are compared with
        // a tolerance.
        EXPECT_TRUE(world.fuzzyEquals(c.expectedWorld, 1e-3f)) << c.name << ": " << world.x << "," << world.y;
        // Converting back must return the starting point, which checks the inverse transform
        // against the forward one.
        Vec2 back = n->convertToNodeSpace(world);
        EXPECT_TRUE(back.fuzzyEquals(c.local, 1e-3f)) << c.name;
    }
}

TEST_F(NodeTest, nestedTransformsBoundingBoxAndAnchorRelativeConversions) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(fw::Size(100, 50));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 20);
    child->setRotation(90);
    parent->addChild(child);

    // A 100 × 50 box turned a quarter about its centre stands 50 × 100 around (10, 20).
    fw::Rect box = child->getBoundingBox();
    // The box is in the parent's coordinates, so the parent's scale and position play no part: 10
    // − 25 = −15 and 20 − 50 = −30.
    EXPECT_NEAR(box.origin.x, -15, 1e-3);
    EXPECT_NEAR(box.origin.y, -30, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);

    // The anchor is at parent (10, 20), i.e. world (120, 140).
    EXPECT_TRUE(child->convertToWorldSpaceAR(Vec2(0, 0)).fuzzyEquals(Vec2(120, 140), 1e-3f));
    EXPECT_TRUE(child->convertToNodeSpaceAR(Vec2(120, 140)).fuzzyEquals(Vec2(0, 0), 1e-3f));
    // One point right of the anchor in the child is two world points down (scale 2, clockwise 90°).
    EXPECT_TRUE(child->convertToWorldSpaceAR(Vec2(1, 0)).fuzzyEquals(Vec2(120, 138), 1e-3f));
    // The same world point as above, now measured from the child's lower-left corner instead of
    // its anchor, hence half the content size.
    EXPECT_TRUE(child->convertToNodeSpace(Vec2(120, 140)).fuzzyEquals(Vec2(50, 25), 1e-3f));
}

TEST_F(NodeTest, defaultsOfPlainNodesLayersAndScenes) {
    // Set before the layer and scene are created, since both are expected to take this size as
    // their own.
    director().setDesignSize(fw::Size(640, 960));
    RefPtr<Node> node = Node::create();
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(node->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(node->getTag(), Node::kInvalidTag);
    EXPECT_EQ(node->getZOrder(), 0);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    EXPECT_STREQ(node->getClassName(), "Node");

    RefPtr<fw::Layer> layer = fw::Layer::create();
    RefPtr<fw::Scene> scene = fw::Scene::create();
    for (Node* n : {static_cast<Node*>(layer.get()), static_cast<Node*>(scene.get())}) {
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition()) << n->getClassName();
        EXPECT_EQ(n->getContentSize(), fw::Size(640, 960)) << n->getClassName();
        n->setPosition(5, 7);
        // The corner lands exactly on the position, since these nodes ignore their anchor when
        // placed.
        EXPECT_EQ(n->convertToWorldSpace(Vec2(0, 0)), Vec2(5, 7)) << n->getClassName();
    }
    EXPECT_STREQ(layer->getClassName(), "Layer");
    EXPECT_STREQ(scene->getClassName(), "Scene");
}

TEST_F(NodeTest, opacityAndColourCascadeOnlyWhenSwitchedOn) {
    RefPtr<Node> root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    root->setColor(fw::Color3B(255, 0, 0));
    mid->setOpacity(128);
    leaf->setOpacity(255);
    // Without cascading, the parents' half opacity and red colour do not touch the leaf.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    EXPECT_EQ(leaf->getDisplayedColor(), fw::Color3B::white());

    mid->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);  // root does not cascade, so it stops at mid
    // The switches are turned on after the values were set, so displayed values must be refreshed
    // down the tree at once. The middle node becomes 128 × 128 / 255, about 64, and the opaque
    // leaf shows the same.
    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(mid->getDisplayedColor(), fw::Color3B(255, 0, 0));
    EXPECT_EQ(leaf->getDisplayedColor(), fw::Color3B::white()) << "mid does not cascade colour";
}

TEST_F(NodeTest, layerColorDrawsItsRectangleInDisplayedColour) {
    RefPtr<Node> root = Node::create();
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(102);
    fw::LayerColor* layer = fw::LayerColor::create(fw::Color4B(10, 20, 30, 255), 40, 30);
    layer->setPosition(5, 6);
    root->addChild(layer);
    fwtest::RecordingRenderer renderer;
    renderer.beginFrame(fw::Color4B());
    root->visit(renderer, fw::AffineTransform::identity());
    // Stops the test here if nothing was drawn, because the next line reads the first quad.
    ASSERT_EQ(renderer.quads.size(), 1u);
    const auto& q = renderer.quads[0];
    // The alpha is 255 × 102 / 255 = 102. The colour parts stay as given and are not multiplied by
    // alpha.
    EXPECT_EQ(q.color, fw::Color4B(10, 20, 30, 102));
    // Corners run lower-left, lower-right, upper-left, upper-right: left to right, with the bottom
    // row first.
    EXPECT_EQ(q.corners[0], Vec2(5, 6));
    EXPECT_EQ(q.corners[1], Vec2(45, 6));
    EXPECT_EQ(q.corners[2], Vec2(5, 36));
    EXPECT_EQ(q.corners[3], Vec2(45, 36));
}

TEST_F(NodeTest, badTreeOperationsAreLoggedAndIgnored) {
    RefPtr<Node> root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    fw::LogCapture logs;

    root->addChild(nullptr);
    EXPECT_TRUE(logs.contains("null child"));
    RefPtr<Node> other = Node::create();
    other->addChild(child);
    EXPECT_TRUE(logs.contains("already has a parent"));
    EXPECT_EQ(child->getParent(), root.get());
    // The root is already this child's parent, so accepting it would close a loop in the tree.
    child->addChild(root.get());
    EXPECT_TRUE(logs.contains("cycle"));
    EXPECT_EQ(root->getParent(), nullptr);

    // The test's own reference keeps the child valid after its parent lets go, so later calls and
    // the count can still use it.
    RefPtr<Node> keep(child);
    child->removeFromParent();
    // Taken after the first, valid removal, as the baseline that the failed removals must not
    // change.
    unsigned references = child->getReferenceCount();
    // Drops earlier messages so that the checks below can match only what the repeated removals
    // log.
    logs.clear();
    child->removeFromParent();  // removing twice
    EXPECT_TRUE(logs.contains("has no parent"));
    root->removeChild(child);
    EXPECT_TRUE(logs.contains("is not a child"));
    root->removeChildByTag(42);
    EXPECT_TRUE(logs.contains("no child with tag 42"));
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(child->getReferenceCount(), references) << "double removal must not release twice";
}

TEST_F(NodeTest, timersAndActionsRunOnlyWhileInTheRunningScene) {
    fw::Scene* scene = fw::Scene::create();
    director().runWithScene(scene);
    run(1);
    RefPtr<Node> node = Node::create();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, "tick");
    run(3);
    EXPECT_EQ(runs, 0) << "not in the scene yet: waits";

    // The timer scheduled outside the scene was kept, and it starts counting frames from here.
    scene->addChild(node.get());
    run(3);
    EXPECT_EQ(runs, 3);

    node->removeFromParent(false);  // exit without cleanup: pauses
    run(3);
    EXPECT_EQ(runs, 3);
    scene->addChild(node.get());  // back in: resumes
    run(2);
    EXPECT_EQ(runs, 5);

    node->removeFromParent(true);  // cleanup drops the timer
    EXPECT_FALSE(node->isScheduled("tick"));
    // Coming back does not restore a timer dropped by cleanup, unlike the return after a removal
    // without cleanup.
    scene->addChild(node.get());
    run(2);
    EXPECT_EQ(runs, 5);
}

TEST_F(NodeTest, removalWithCleanupStopsTheWholeSubtree) {
    fw::Scene* scene = fw::Scene::create();
    director().runWithScene(scene);
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int runs = 0;
    child->schedule([&](float) { ++runs; }, "tick");
    run(2);
    EXPECT_EQ(runs, 1) << "the scene enters at the end of the first frame";
    // Removing the parent may destroy it and release its children, so the child needs a reference
    // of its own to be questioned afterwards.
    RefPtr<Node> keepChild(child);
    parent->removeFromParent(true);
    run(2);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(child->isRunning());
}

// Checks that it is not destroyed while its own timer callback runs.
class SelfRemover : public Node {
public:
    static SelfRemover* create() { return fw::createAutoreleased<SelfRemover>(); }
    // These are static because they are written by the destructor and read after the object is
    // gone.
    static bool inCallback;
    static bool destroyedInCallback;
    static int destroyed;
    ~SelfRemover() override {
        ++destroyed;
        if (inCallback) destroyedInCallback = true;
    }
    void tick(float) {
        inCallback = true;
        // This gives up the scene's reference. The code running the timer must hold another until
        // the callback returns, or the lines below would use a destroyed object.
        removeFromParent(true);
        // Still our own object: touching members must be fine.
        ticks_ += getParent() == nullptr ? 1 : 100;
        setPosition(1, 1);
        // Cleared as the last step, so that destruction after the callback is not counted as
        // destruction during it.
        inCallback = false;
    }
    int ticks_ = 0;
};
bool SelfRemover::inCallback = false;
bool SelfRemover::destroyedInCallback = false;
int SelfRemover::destroyed = 0;

TEST_F(NodeTest, aTimerMayRemoveItsOwnNode) {
    fw::Scene* scene = fw::Scene::create();
    director().runWithScene(scene);
    run(1);
    SelfRemover::destroyed = 0;
    SelfRemover* node = SelfRemover::create();
    scene->addChild(node);
    node->schedule(&SelfRemover::tick, 0.1f);
    EXPECT_TRUE(node->isScheduled(&SelfRemover::tick));
    // The frames must add up to at least the 0.1 second interval for the timer to fire.
    run(6);
    EXPECT_EQ(SelfRemover::destroyed, 1) << "the scene held the only reference";
    EXPECT_FALSE(SelfRemover::destroyedInCallback);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, memberFunctionTimersAreKeyedByTheMethod) {
    fw::Scene* scene = fw::Scene::create();
    director().runWithScene(scene);
    run(1);
    struct Two : Node {
        int a = 0, b = 0;
        void tickA(float) { ++a; }
        void tickB(float) { ++b; }
    };
    Two* two = fw::createAutoreleased<Two>();
    scene->addChild(two);
    two->schedule(&Two::tickA);
    two->schedule(&Two::tickB);
    run(2);
    // Only the named method's timer stops: tickA stays at its two runs while tickB goes on to
    // four.
    two->unschedule(&Two::tickA);
    run(2);
    EXPECT_EQ(two->a, 2);
    EXPECT_EQ(two->b, 4);
    two->scheduleOnce(&Two::tickA, 0.5f);
    run(40);
    // Far more frames pass than the delay needs, yet the count rises by just one, from 2 to 3.
    EXPECT_EQ(two->a, 3);
    fw::LogCapture logs;
    two->unschedule(&Two::tickA);  // already ran out
    // Such timers have no name string, so the log message uses this general label.
    EXPECT_TRUE(logs.contains("(member function)"));
}

}  // namespace
