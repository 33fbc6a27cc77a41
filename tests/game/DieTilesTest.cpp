/*
 * Checks a `DieTiles` group: the cells, colour and timing it holds, the references it keeps to its
 * actions, and how it follows and stops a removal sequence. initWith puts the group into its
 * starting state; a sequence built around its wait is then stored with setSeq and run by a node,
 * while the director advances time in fixed frames.
 */
#include "DieTiles.h"
#include "actions/Actions.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A running scene to run removal sequences in; the director is idle again afterwards.
struct DieTilesTest : ::testing::Test {
    fw::Scene* scene = nullptr;
    void SetUp() override {
        idle();
        scene = fw::Scene::create();
        fw::Director::getInstance().runWithScene(scene);
        step(1);
    }
    void TearDown() override { idle(); }
    // Ends the director before clearing the pool, so that objects whose release is still pending
    // go as well. It runs before and after each test.
    static void idle() {
        fw::Director::getInstance().end();
        fw::AutoreleasePool::getInstance().clear();
    }
    static void step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) fw::Director::getInstance().step(dt);
    }
};

}  // namespace

// The fields are changed first, so a pass shows that initWith resets them and does not merely find
// their defaults.
TEST_F(DieTilesTest, initWithSetsAFreshGroup) {
    fw::RefPtr<DieTiles> group = DieTiles::create();
    group->setColor(4);
    group->setIsNew(false);
    group->addTileI(9);
    group->initWith(17);
    EXPECT_EQ(group->getActionCtl(), 17);
    EXPECT_TRUE(group->getIsNew());
    EXPECT_EQ(group->getColor(), -1);
    EXPECT_FLOAT_EQ(group->getShakingTime(), 2.5f);
    EXPECT_TRUE(group->getTilesI().empty());
    ASSERT_NE(group->getWait(), nullptr);
    EXPECT_FLOAT_EQ(group->getWait()->getDuration(), 2.5f);
    EXPECT_EQ(group->getSeq(), nullptr);
    EXPECT_FLOAT_EQ(group->getSeqElapsed(), 0.0f);
}

TEST_F(DieTilesTest, cellsKeepTheirOrderAnchorFirst) {
    fw::RefPtr<DieTiles> group = DieTiles::create();
    group->initWith(30);
    for (int cell : {30, 31, 22, 31}) group->addTileI(cell);
    EXPECT_EQ(group->getTilesI(), (std::vector<int>{30, 31, 22, 31})) << "duplicates are not prevented";
    group->setTilesI({1, 2});
    EXPECT_EQ(group->getTilesI(), (std::vector<int>{1, 2}));
}

TEST_F(DieTilesTest, objectFieldsAreRetained) {
    fw::RefPtr<DieTiles> group = DieTiles::create();
    group->initWith(0);
    fw::RefPtr<fw::DelayTime> wait = fw::DelayTime::create(1.2f);
    fw::RefPtr<fw::Action> seq = fw::Sequence::create(wait.get(), fw::CallFunc::create([] {}));
    // References still pending in the pool would be counted too and could drop later, which would
    // upset the before-and-after comparison.
    fw::AutoreleasePool::getInstance().clear();  // only the references counted here are left
    unsigned waitRefs = wait->getReferenceCount();
    unsigned seqRefs = seq->getReferenceCount();
    group->setWait(wait);
    group->setSeq(seq);
    EXPECT_EQ(wait->getReferenceCount(), waitRefs + 1);
    EXPECT_EQ(seq->getReferenceCount(), seqRefs + 1);
    group = nullptr;
    EXPECT_EQ(wait->getReferenceCount(), waitRefs) << "the group let go of what it held";
    EXPECT_EQ(seq->getReferenceCount(), seqRefs);
}

TEST_F(DieTilesTest, elapsedTimeAndStopFollowTheRunningSequence) {
    fw::Node* sprite = fw::Node::create();
    scene->addChild(sprite);
    fw::RefPtr<DieTiles> group = DieTiles::create();
    group->initWith(12);
    int removals = 0;
    group->setSeq(fw::Sequence::create(group->getWait(), fw::CallFunc::create([&] { ++removals; })));
    group->stopSeq();  // not running yet: nothing to stop
    sprite->runAction(group->getSeq());
    // Sixty frames of 1/60 s make about 1 s, well inside the 2.5 s wait.
    step(60);
    EXPECT_NEAR(group->getSeqElapsed(), 1.0f, 0.02f);
    group->stopSeq();
    // Another 3 s would bring the sequence to about 4 s, past its 2.5 s wait, so a count of zero
    // shows that the stop took effect.
    step(180);
    EXPECT_EQ(removals, 0) << "a stopped removal never fires";
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}
