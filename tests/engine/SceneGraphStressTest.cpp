// Random tree edits made from inside timers and action callbacks, checked against the tree's
// invariants every frame; under the sanitizer build this also shakes out use-after-free faults.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EngineTestSupport.h"
#include "actions/Actions.h"
#include "core/Random.h"
#include "core/Scene.h"

namespace {

using namespace fw;

struct Counted : Node {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

class SceneGraphStressTest : public fwtest::DirectorTest {
protected:
    // Every node reachable from the running scene, parents before children.
    std::vector<Node*> reachable() const {
        std::vector<Node*> out;
        if (Scene* s = director().getRunningScene()) out.push_back(s);
        for (size_t i = 0; i < out.size(); ++i)
            for (Node* c : out[i]->getChildren()) out.push_back(c);
        return out;
    }
    Node* pick() {
        std::vector<Node*> all = reachable();
        return all.empty() ? nullptr : all[random32() % all.size()];
    }
    // One random edit; called from timers and CallFuncs.
    void mutate() {
        ++edits_;
        Node* n = pick();
        if (!n) return;
        switch (random32() % 9) {
            case 0:
            case 1: {
                Counted* child = createAutoreleased<Counted>();
                n->addChild(child, static_cast<int>(random32() % 5) - 2);
                arm(child);
                break;
            }
            case 2:
                if (n->getParent()) n->removeFromParent(random32() % 2 == 0);
                break;
            case 3:
                n->stopAllActions();
                break;
            case 4:
                n->unscheduleAllSelectors();
                break;
            case 5:
                if (!n->getChildren().empty()) n->removeAllChildren(true);
                break;
            case 6:
                arm(n);
                break;
            case 7:
                if (n->getParent()) n->getParent()->reorderChild(n, static_cast<int>(random32() % 3));
                break;
            case 8:
                if (random32() % 20 == 0) director().replaceScene(freshScene());
                break;
        }
    }
    // Edits the tree, then uses the node the callback belongs to, which must still be alive even
    // if the edit removed it.
    void mutateFrom(Node* self) {
        mutate();
        self->setPosition(self->getPosition() + Vec2(0.5f, 0));
        touched_ += self->getParent() ? 1 : 0;
    }
    // Gives `n` a timer and an action sequence that both edit the tree.
    void arm(Node* n) {
        n->schedule([this, n](float) { mutateFrom(n); }, "edit", 0.05f * static_cast<float>(random32() % 4),
                    random32() % 6);
        auto edit = [this](Node* self) { mutateFrom(self); };
        n->runAction(Sequence::create(MoveBy::create(0.03f * static_cast<float>(random32() % 5), Vec2(1, 1)),
                                      CallFuncN::create(edit),
                                      Spawn::create(FadeTo::create(0.05f, 10), CallFuncN::create(edit))));
    }
    Scene* freshScene() {
        Scene* s = Scene::create();
        for (int i = 0; i < 5; ++i) {
            Counted* c = createAutoreleased<Counted>();
            s->addChild(c);
            arm(c);
        }
        return s;
    }
    int edits_ = 0;
    int touched_ = 0;
};

TEST_F(SceneGraphStressTest, randomEditsFromCallbacksKeepTheTreeConsistentAndLeakNothing) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        seedRandom(seed);
        Counted::alive = 0;
        edits_ = 0;
        director().runWithScene(freshScene());
        for (int frame = 0; frame < 400; ++frame) {
            run(1);
            Scene* scene = director().getRunningScene();
            ASSERT_NE(scene, nullptr);
            for (Node* n : reachable()) {
                EXPECT_TRUE(n->isRunning()) << "seed " << seed << " frame " << frame;
                int lastZ = -1000;
                for (Node* c : n->getChildren()) {
                    ASSERT_EQ(c->getParent(), n) << "seed " << seed << " frame " << frame;
                    EXPECT_LE(lastZ, c->getZOrder());
                    lastZ = c->getZOrder();
                }
            }
            // Keep the run going: timers run out and subtrees get removed, so add work now and then.
            if (scene->getChildren().empty() || frame % 8 == 0) {
                Counted* c = createAutoreleased<Counted>();
                scene->addChild(c);
                arm(c);
            }
        }
        EXPECT_GT(edits_, 500) << "seed " << seed;
        director().end();
        EXPECT_EQ(Counted::alive, 0) << "seed " << seed << ": nodes leaked";
    }
}

}  // namespace
