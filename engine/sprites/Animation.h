// Frame animations: a list of sprite frames shown one after another, the Animate action that plays
// one on a sprite, and a named cache of animations.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "actions/Action.h"
#include "core/Ref.h"
#include "core/RefPtr.h"
#include "sprites/SpriteFrame.h"

namespace fw {

class Sprite;

class Animation : public Ref {
public:
    // An empty animation (add frames later); auto-released.
    static Animation* create();
    // `frames` in order, each shown `delayPerUnitSec`, the whole played `loops` times (0 counts as
    // 1). Null entries are logged and become blank frames.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnitSec = 0.0f,
                                             unsigned loops = 1);

    // Appends `frame` (retained); null is logged and appends a blank frame.
    void addSpriteFrame(SpriteFrame* frame);
    // Appends the cached frame `frameName`; a missing name is logged and appends a blank frame, so
    // the timing of the rest is kept.
    void addSpriteFrameWithName(const std::string& frameName);
    // Appends the whole image file `file` as a frame (missing: logged, blank frame).
    void addSpriteFrameWithFileName(const std::string& file);
    // Appends a frame that shows nothing.
    void addBlankFrame() { frames_.push_back(SpriteFrame::createBlank()); }

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    // Seconds each frame is shown.
    void setDelayPerUnit(float delaySec);
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
    unsigned getLoops() const { return loops_; }
    // When on, the sprite shows the frame it had before once the animation ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // One loop's length: frames × delay, seconds.
    float getDuration() const { return float(frames_.size()) * delayPerUnit_; }

    Animation* clone() const;

protected:
    Animation() = default;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.0f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an Animation on the sprite it runs on (other nodes are logged and left alone). Its duration
// is the animation's duration × loops; frame i of a loop shows from i × delay on, and the last frame
// stays at the end unless the original frame is restored.
class Animate : public ActionInterval {
public:
    // Auto-released; retains `animation`. Null is logged and gives a zero-length action.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;
    const char* getClassName() const override { return "Animate"; }

    Animation* getAnimation() const { return animation_.get(); }

protected:
    Animate() = default;

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;  // the target as a sprite; kept alive by the action manager
    int shownIndex_ = -1;
};

// Process-wide named animations.
class AnimationCache {
public:
    static AnimationCache* getInstance();

    // Keeps `animation` (retained) under `name`, replacing an earlier one.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation called `name`, or null — logged the first time each missing name is asked for.
    Animation* animationByName(const std::string& name);
    Animation* getAnimation(const std::string& name) { return animationByName(name); }
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
    std::map<std::string, bool> reportedMissing_;
};

}  // namespace fw
