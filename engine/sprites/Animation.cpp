/*
 * Builds frame lists and plays them on sprites. An Animation gathers frames with a delay and a
 * loop count, and Animate wraps it in an interval action that turns progress from 0 to 1 into a
 * step number and touches the sprite just when that number changes. startWithTarget has to come
 * before update, because it finds the sprite and notes the frame to restore, which stop puts back.
 * The cache keeps animations by name and remembers which missing names it has logged.
 */
#include "sprites/Animation.h"

#include <cmath>

#include "core/Log.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/TextureCache.h"

namespace fw {

// ---- Animation ----

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnitSec,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnitSec);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        fw::log("Animation: null frame added as a blank frame");
        addBlankFrame();
        return;
    }
    frames_.push_back(frame);
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (frame == nullptr) {
        addBlankFrame();  // the cache has logged the missing name
        return;
    }
    frames_.push_back(frame);
}

void Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (texture == nullptr) {
        fw::log("Animation: image \"%s\" missing; a blank frame stands in", file.c_str());
        addBlankFrame();
        return;
    }
    frames_.push_back(SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSize())));
}

void Animation::setDelayPerUnit(float delaySec) {
    // Written as a negated comparison so that NaN, which fails it, is caught along with negative
    // values; infinity needs the separate test.
    if (!(delaySec >= 0.0f) || !std::isfinite(delaySec)) {
        fw::log("Animation: bad frame delay %f; using 0", delaySec);
        delaySec = 0.0f;
    }
    delayPerUnit_ = delaySec;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Copying the list shares the frame objects but not the list itself, so adding frames to the
    // copy leaves the source alone.
    copy->frames_ = frames_;
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

// ---- Animate ----

Animate* Animate::create(Animation* animation) {
    auto* animate = new Animate();
    if (animation == nullptr) {
        fw::log("Animate: null animation; the action does nothing");
        animate->initWithDuration(0.0f);
    } else {
        animate->animation_ = animation;
        // The length is fixed here: 4 frames at 0.1 s played twice give 0.8 s. Frames added to the
        // animation later are seen by update but do not lengthen the action.
        animate->initWithDuration(animation->getDuration() * float(animation->getLoops()));
    }
    animate->autorelease();
    return animate;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (target && !sprite_) fw::log("Animate: target %s is not a sprite; nothing is animated", target->getClassName());
    // No step has the index -1, so the first update with a frame to show sets it, also when the
    // action is started again.
    shownIndex_ = -1;
    originalFrame_ = nullptr;
    if (sprite_ && animation_ && animation_->getRestoreOriginalFrame()) originalFrame_ = sprite_->getDisplayFrame();
}

void Animate::stop() {
    // originalFrame_ is set just when restoring was on at the start, and it has to be used before
    // both pointers are dropped.
    if (sprite_ && originalFrame_) sprite_->setDisplayFrame(originalFrame_.get());
    originalFrame_ = nullptr;
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_ || !animation_) return;
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    size_t perLoop = frames.size();
    size_t total = perLoop * animation_->getLoops();
    // The small bias keeps a frame boundary that falls exactly on a step from rounding down.
    double position = double(t) * double(total) + 1e-4;
    // With 4 frames and 2 loops total is 8: t = 0.5 gives step 4, the first frame of the second
    // loop, while t = 1 would give step 8 and is held at 7, the last frame.
    size_t index = position >= double(total) ? total - 1 : size_t(position);
    int frameIndex = int(index % perLoop);
    int showing = int(index);
    if (showing == shownIndex_) return;
    shownIndex_ = showing;
    sprite_->setDisplayFrame(frames[size_t(frameIndex)].get());
}

// The copy gets its own Animation, so later changes to one action's animation do not reach the
// other.
Animate* Animate::clone() const { return create(animation_ ? animation_->clone() : nullptr); }

Animate* Animate::reverse() const {
    if (!animation_) return create(nullptr);
    Animation* reversed = Animation::create();
    const auto& frames = animation_->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) reversed->addSpriteFrame(it->get());
    reversed->setDelayPerUnit(animation_->getDelayPerUnit());
    reversed->setLoops(animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

// ---- AnimationCache ----

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* instance = new AnimationCache();
    return instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation == nullptr) {
        fw::log("AnimationCache: null animation for \"%s\" ignored", name.c_str());
        return;
    }
    animations_[name] = animation;
    // Forgetting the earlier report lets the name be logged once more if the animation is removed
    // and asked for again.
    reportedMissing_.erase(name);
}

Animation* AnimationCache::animationByName(const std::string& name) {
    auto it = animations_.find(name);
    if (it != animations_.end()) return it->second.get();
    if (!reportedMissing_[name]) {
        reportedMissing_[name] = true;
        fw::log("AnimationCache: no animation named \"%s\"", name.c_str());
    }
    return nullptr;
}

void AnimationCache::removeAnimationByName(const std::string& name) { animations_.erase(name); }

void AnimationCache::removeAllAnimations() { animations_.clear(); }

}  // namespace fw
