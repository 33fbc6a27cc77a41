/*
 * Plays frame animations on a sprite with fixed time steps and asks after them which picture is
 * showing. The fixture cuts one texture into four frames: the animations use the first three,
 * while the fourth is what the sprite wears beforehand, so seeing it again means it was restored.
 * Expected values follow from the elapsed time divided by the frame delay. Further tests cover
 * names and targets that cannot be animated, and the lookup of animations by name.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "RenderTestSupport.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"

namespace {

using fw::Animate;
using fw::Animation;
using fw::Rect;
using fw::Sprite;
using fw::SpriteFrame;

// The fixture holds counted references to the texture and frames, but plain pointers to the scene
// and sprite, which must not be used once the director has let the scene go.
class AnimationTest : public fwtest::DirectorTest {
protected:
    void SetUp() override {
        fwtest::DirectorTest::SetUp();
        texture_ = fw::Texture2D::createWithImage(
            fwtest::makeImage(40, 10, [](int x, int) { return fw::Color4B(uint8_t(x), 0, 0, 255); }));
        // Frame i covers x from i × 10 to i × 10 + 10, so the four together fill the 40 pixel
        // width without overlapping.
        for (int i = 0; i < 4; ++i) frames_.push_back(SpriteFrame::createWithTexture(texture_.get(), Rect(i * 10.0f, 0, 10, 10)));
        scene_ = fw::Scene::create();
        sprite_ = Sprite::createWithSpriteFrame(frames_[3].get());  // the "original" frame
        scene_->addChild(sprite_);
        director().runWithScene(scene_);
        // A zero-length frame makes the scene current without using up any animation time, so the
        // tests' clocks start at 0.
        run(1, 0.0f);  // enter the scene
    }
    // The frames are dropped before the director shuts down, and the pool is emptied last to free
    // what the shutdown left in it.
    void TearDown() override {
        frames_.clear();
        fwtest::DirectorTest::TearDown();
        fw::AutoreleasePool::getInstance().clear();
    }
    // The result is not retained here: a test that needs it after the pool drains must hold it in
    // a RefPtr.
    Animation* threeFrames(float delaySec) {
        return Animation::createWithSpriteFrames({frames_[0].get(), frames_[1].get(), frames_[2].get()}, delaySec);
    }
    // Which of the four frames the sprite shows (-1: none of them).
    int shown() const {
        for (size_t i = 0; i < frames_.size(); ++i) {
            if (sprite_->isFrameDisplayed(frames_[i].get())) return int(i);
        }
        return -1;
    }

    fw::RefPtr<fw::Texture2D> texture_;
    std::vector<fw::RefPtr<SpriteFrame>> frames_;
    fw::Scene* scene_ = nullptr;
    Sprite* sprite_ = nullptr;
};

}  // namespace

TEST_F(AnimationTest, framesChangeOnTheirDelayAndTheLastOneStays) {
    Animate* animate = Animate::create(threeFrames(0.1f));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    sprite_->runAction(animate);
    // Frame i shows from i × 0.1 s on; 0.05 s steps land between the boundaries and on them.
    int expected[] = {0, 1, 1, 2, 2, 2, 2};
    // Seven steps reach 0.35 s, one step past the 0.3 s duration, so the action has finished by
    // the count check below.
    for (int step = 0; step < 7; ++step) {
        run(1, 0.05f);
        EXPECT_EQ(shown(), expected[step]) << "after " << (step + 1) * 0.05f << " s";
    }
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0);
}

TEST_F(AnimationTest, loopsRepeatAndRestoringBringsBackTheOriginalFrame) {
    fw::RefPtr<Animation> animation = threeFrames(0.1f);  // reused below, after the pool has drained
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    sprite_->runAction(Animate::create(animation));
    // Two loops last 0.6 s. At 0.3 s the second loop begins, hence the 0 in the middle. The sixth
    // step lands on the end, where the original frame replaces frame 2, so it is checked after the
    // loop.
    int expected[] = {1, 2, 0, 1, 2};
    for (int step = 0; step < 6; ++step) {
        run(1, 0.1f);
        if (step < 5) {
            EXPECT_EQ(shown(), expected[step]) << "after " << (step + 1) * 0.1f << " s";
        }
    }
    EXPECT_EQ(shown(), 3) << "the original frame is back once the animation has ended";

    // A sprite showing an image file (not an atlas frame) gets that picture, and its name, back.
    fwtest::writePng(fwtest::scratchFolder() + "/still.png",
                     fwtest::makeImage(40, 10, [](int, int) { return fw::Color4B(9, 9, 9, 255); }));
    Sprite* fromFile = Sprite::create("still.png");
    scene_->addChild(fromFile);
    Animation* once = threeFrames(0.1f);
    once->setRestoreOriginalFrame(true);
    fromFile->runAction(Animate::create(once));
    run(4, 0.1f);
    EXPECT_EQ(fromFile->getTextureRect(), Rect(0, 0, 40, 10));
    EXPECT_EQ(fromFile->getContentSize(), fw::Size(40, 10));
    // The sheet is 40 by 10 as well, so the rectangle and size alone would not tell the restored
    // picture from the animation's texture.
    EXPECT_NE(fromFile->getTexture(), texture_.get());
    EXPECT_EQ(fromFile->getDisplayFrameName(), "still.png");

    // Stopping half-way restores it too.
    sprite_->runAction(Animate::create(animation));
    // 0.15 s falls in the second frame's time, from 0.1 to 0.2 s.
    run(1, 0.15f);
    EXPECT_EQ(shown(), 1);
    sprite_->stopAllActions();
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimationTest, blankFrameHidesAndReverseRunsBackwards) {
    Animation* animation = threeFrames(0.05f);
    animation->addBlankFrame();
    sprite_->runAction(Animate::create(animation));
    // Three frames and the blank take 4 × 0.05 = 0.2 s, so the animation has just ended. It does
    // not restore, so the blank stays.
    run(4, 0.05f);
    EXPECT_EQ(shown(), -1);
    // This is a newly made blank, not the one in the animation, so blanks must compare by content
    // and not by address.
    EXPECT_TRUE(sprite_->isFrameDisplayed(SpriteFrame::createBlank()));
    EXPECT_EQ(sprite_->getContentSize(), fw::Size(0, 0));

    sprite_->setDisplayFrame(frames_[3].get());
    sprite_->runAction(Animate::create(threeFrames(0.1f))->reverse());
    run(1, 0.05f);
    EXPECT_EQ(shown(), 2);
    // The total is now 0.25 s, inside the third slot, which holds frame 0 when played backwards.
    run(2, 0.1f);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimationTest, missingFramesAndNonSpriteTargetsAreLoggedNotFatal) {
    // With the cache emptied, the lookup by name below must fail.
    fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
    fw::LogCapture log;
    fw::RefPtr<Animation> animation = Animation::create();
    animation->addSpriteFrameWithName("gone%d.png");
    animation->addSpriteFrame(frames_[1].get());
    animation->setDelayPerUnit(0.1f);
    EXPECT_EQ(animation->getFrames().size(), 2u) << "a blank frame keeps the missing one's time";
    // The %d must come out in the log as written: a name is text to print, not a format string.
    EXPECT_TRUE(log.contains("gone%d.png"));

    fw::Node* plain = fw::Node::create();
    scene_->addChild(plain);
    plain->runAction(Animate::create(animation));
    run(3, 0.1f);
    EXPECT_TRUE(log.contains("not a sprite")) << log.text();
}

TEST_F(AnimationTest, cacheKeepsAnimationsByName) {
    fw::AnimationCache* cache = fw::AnimationCache::getInstance();
    cache->addAnimation(threeFrames(0.1f), "swim");
    // Draining the pool shows that the cache keeps its own reference to the animation.
    fw::AutoreleasePool::getInstance().clear();
    ASSERT_NE(cache->animationByName("swim"), nullptr);
    EXPECT_EQ(cache->animationByName("swim")->getFrames().size(), 3u);
    fw::LogCapture log;
    EXPECT_EQ(cache->animationByName("dive"), nullptr);
    // A second miss on the same name adds no second log line.
    EXPECT_EQ(cache->animationByName("dive"), nullptr);
    EXPECT_EQ(log.count(), 1);
    cache->removeAnimationByName("swim");
    EXPECT_EQ(cache->animationByName("swim"), nullptr);
    cache->removeAllAnimations();
}
