/*
 * Changes one node property over time: position, scale, rotation, opacity or color. create()
 * stores the settings, startWithTarget() reads the node's current value where the action depends
 * on it, and update() sets the value for progress t. Relative actions derive their end from that
 * starting value, so a restart continues from wherever the node is then. At t = 1 the end value is
 * used directly, without interpolation, so rounding does not leave the node just short of it.
 */
#include "actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Node.h"

namespace fw {

namespace {
// Hands the new object's first reference to the autorelease mechanism, so callers retain what they
// keep.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// From t = 1 on it returns b itself, because a + (b - a) can differ from b in float arithmetic.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }

// Clamps before the cast, since an out-of-range value would not fit a byte: 300 becomes 255 and
// -20 becomes 0. Halves round away from zero, so 127.5 becomes 128.
uint8_t clampChannel(float v) { return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, v)))); }
}  // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float durationSec, const Vec2& delta) {
    MoveBy* a = new MoveBy();
    a->initWithDuration(durationSec);
    a->delta_ = delta;
    return autoreleased(a);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    // Equal to start_ at first, so the first update() sees no foreign movement unless the node
    // moved in between.
    previous_ = start_;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Moves made meanwhile by others (another MoveBy in a spawn) add to ours instead of being undone.
    start_ += target_->getPosition() - previous_;
    // Say delta is 10 from 0 and the last update set 2. If something else then moves the node to
    // 5, start_ becomes 3, and t = 0.5 gives 3 + 5 = 8.
    Vec2 now = t >= 1.0f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(now);
    previous_ = now;
}

MoveTo* MoveTo::create(float durationSec, const Vec2& position) {
    MoveTo* a = new MoveTo();
    a->initWithDuration(durationSec);
    a->end_ = position;
    return autoreleased(a);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

// The starting point is not known until the action runs, so there is nothing to return to. A
// Sequence or Spawn holding a MoveTo has no reverse either.
MoveTo* MoveTo::reverse() const {
    log("MoveTo::reverse: a move to a point has no reverse");
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, so the base call comes first. From (10, 0) to (30, 0) the delta is (20, 0).
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Works from the fixed start, so unlike MoveBy it overwrites moves made by others during the
    // run.
    target_->setPosition(t >= 1.0f ? end_ : start_ + delta_ * t);
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float durationSec, float scale) { return create(durationSec, scale, scale); }

ScaleTo* ScaleTo::create(float durationSec, float scaleX, float scaleY) {
    ScaleTo* a = new ScaleTo();
    a->initWithDuration(durationSec);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read on each start, so an action run again scales from the node's current size.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float durationSec, float scale) { return create(durationSec, scale, scale); }

ScaleBy* ScaleBy::create(float durationSec, float scaleX, float scaleY) {
    ScaleBy* a = new ScaleBy();
    a->initWithDuration(durationSec);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return autoreleased(a);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }

ScaleBy* ScaleBy::reverse() const {
    // The reverse is the reciprocal, so a scale by 4 is undone by 0.25. A zero on either axis has
    // no reciprocal.
    if (byX_ == 0.0f || byY_ == 0.0f) {
        log("ScaleBy::reverse: a scale by 0 cannot be undone");
        return nullptr;
    }
    return create(duration_, 1.0f / byX_, 1.0f / byY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Turns the factor into an absolute end that ScaleTo::update() can use: 1.5 scaled by 2 ends
    // at 3. The factors stay in byX_ and byY_, so clones do not depend on a particular run.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float durationSec, float degrees) {
    RotateTo* a = new RotateTo();
    a->initWithDuration(durationSec);
    a->end_ = degrees;
    return autoreleased(a);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round. fmod leaves a value between -360 and 360, so a single
    // correction brings it within -180 to 180. From 350 to 10 gives -340, then +20; from 0 to 270
    // gives 270, then -90.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    diff_ = diff;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // Ending exactly on the requested angle when the short way gets there without wrapping.
    float end = start_ + diff_;
    // From 10 to 90 the end is snapped to 90. From 350 to 10 it stays at 370, the same direction
    // as 10, so the angle does not jump back at the end.
    if (std::fabs(end - end_) < 1e-3f) end = end_;
    target_->setRotation(t >= 1.0f ? end : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float durationSec, float degrees) {
    RotateBy* a = new RotateBy();
    a->initWithDuration(durationSec);
    a->by_ = degrees;
    return autoreleased(a);
}

RotateBy* RotateBy::clone() const { return create(duration_, by_); }

RotateBy* RotateBy::reverse() const { return create(duration_, -by_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The angle is not wrapped, so a rotation by 720 makes two full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1.0f ? start_ + by_ : start_ + by_ * t);
}

// ---- fades ----

FadeTo* FadeTo::create(float durationSec, uint8_t opacity) {
    FadeTo* a = new FadeTo();
    a->initWithDuration(durationSec);
    a->to_ = opacity;
    return autoreleased(a);
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // From 200 to 100, t = 0.25 gives 175. The end value is already a byte and skips the rounding.
    target_->setOpacity(t >= 1.0f ? to_ : clampChannel(from_ + (to_ - from_) * t));
}

FadeIn* FadeIn::create(float durationSec) {
    FadeIn* a = new FadeIn();
    a->initWithDuration(durationSec);
    a->to_ = 255;
    return autoreleased(a);
}

FadeIn* FadeIn::clone() const { return create(duration_); }

// Pairs with FadeOut, since each has both ends fixed and neither needs the node's earlier opacity.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

void FadeIn::startWithTarget(Node* target) {
    // Calls ActionInterval directly, skipping FadeTo's read of the node's opacity: the fade begins
    // at 0 even on a node that is partly visible.
    ActionInterval::startWithTarget(target);
    from_ = 0;
}

FadeOut* FadeOut::create(float durationSec) {
    FadeOut* a = new FadeOut();
    a->initWithDuration(durationSec);
    a->to_ = 0;
    return autoreleased(a);
}

FadeOut* FadeOut::clone() const { return create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

void FadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Begins fully opaque whatever the node's opacity is, so a half-transparent node jumps to 255
    // before fading.
    from_ = 255;
}

// ---- tints ----

TintTo* TintTo::create(float durationSec, uint8_t red, uint8_t green, uint8_t blue) {
    return create(durationSec, Color3B(red, green, blue));
}

TintTo* TintTo::create(float durationSec, const Color3B& color) {
    TintTo* a = new TintTo();
    a->initWithDuration(durationSec);
    a->to_ = color;
    return autoreleased(a);
}

TintTo* TintTo::clone() const { return create(duration_, to_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The starting color is read once; color changes made by others during the run are
    // overwritten.
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setColor(to_);
        return;
    }
    // The three channels are blended separately, each rounded to the nearest byte.
    target_->setColor(Color3B(clampChannel(from_.r + (to_.r - from_.r) * t),
                              clampChannel(from_.g + (to_.g - from_.g) * t),
                              clampChannel(from_.b + (to_.b - from_.b) * t)));
}

TintBy* TintBy::create(float durationSec, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    TintBy* a = new TintBy();
    a->initWithDuration(durationSec);
    a->dr_ = deltaRed;
    a->dg_ = deltaGreen;
    a->db_ = deltaBlue;
    return autoreleased(a);
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_), static_cast<int16_t>(-db_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // Caps progress so the tint does not go beyond the full delta.
    float k = std::min(t, 1.0f);
    // Deltas may push a channel out of range, and it then stops at the limit: 200 + 100 ends at
    // 255. Running the reverse from there leads to 155, not 200.
    target_->setColor(Color3B(clampChannel(from_.r + dr_ * k), clampChannel(from_.g + dg_ * k),
                              clampChannel(from_.b + db_ * k)));
}

// ---- Bézier ----

namespace {
// Cubic Bézier from the origin through c1 and c2 to `end`.
Vec2 bezierAt(const BezierConfig& c, float t) {
    // The weight of the starting point is left out because that point is the origin. At t = 0.5
    // the weights are 0.375, 0.375 and 0.125.
    float u = 1.0f - t;
    float b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
    return c.controlPoint_1 * b1 + c.controlPoint_2 * b2 + c.endPosition * b3;
}
}  // namespace

BezierBy* BezierBy::create(float durationSec, const BezierConfig& config) {
    BezierBy* a = new BezierBy();
    a->initWithDuration(durationSec);
    a->config_ = config;
    return autoreleased(a);
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end: controls swap, all measured from the old end.
    BezierConfig r;
    // With controls (2, 5) and (8, 5) and end (10, 0), the reverse has controls (-2, 5) and (-8,
    // 5) and end (-10, 0).
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    r.endPosition = -config_.endPosition;
    return create(duration_, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    // The curve is relative and is laid from the position read at the start, so moves made by
    // others meanwhile are overwritten.
    target_->setPosition(start_ + (t >= 1.0f ? config_.endPosition : bezierAt(config_, t)));
}

BezierTo* BezierTo::create(float durationSec, const BezierConfig& config) {
    BezierTo* a = new BezierTo();
    a->initWithDuration(durationSec);
    // Kept apart from config_, which each start rewrites relative to the node. clone() must copy
    // this one, or a copy of an action that has run would take offsets for points.
    a->absolute_ = config;
    a->config_ = config;
    return autoreleased(a);
}

BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

BezierTo* BezierTo::reverse() const {
    log("BezierTo::reverse: a path to a point has no reverse");
    return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Needs start_ from the base call above. Starting at (5, 5), an end point of (20, 5) becomes
    // the offset (15, 0).
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

void BezierTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        // Sets the requested point itself, since adding the offset back to start_ could round
        // differently.
        target_->setPosition(absolute_.endPosition);
        return;
    }
    BezierBy::update(t);
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float durationSec) {
    DelayTime* a = new DelayTime();
    a->initWithDuration(durationSec);
    return autoreleased(a);
}

DelayTime* DelayTime::clone() const { return create(duration_); }

// A pause is the same in both directions, so a reversed sequence keeps its gaps.
DelayTime* DelayTime::reverse() const { return create(duration_); }

// Nothing to change on the node; the duration alone holds back what follows in a sequence.
void DelayTime::update(float) {}

}  // namespace fw
