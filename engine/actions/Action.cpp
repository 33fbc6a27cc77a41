/*
 * Supplies the default behaviour of actions and the two ways of turning steps into progress. An
 * interval adds up time and passes its share of the duration to update(); an instant passes 1 and
 * runs its effect once. Both must be started before stepping, since starting resets their
 * progress.
 */
#include "actions/Action.h"

#include <cmath>

#include "core/GameTime.h"
#include "core/Log.h"

namespace fw {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

Action* Action::clone() const {
    log("%s::clone: this action cannot be copied", getClassName());
    return nullptr;
}

Action* Action::reverse() const {
    log("%s::reverse: this action has no reverse", getClassName());
    return nullptr;
}

// Repeated in each class because each override returns its own, narrower type.
FiniteTimeAction* FiniteTimeAction::clone() const {
    log("%s::clone: this action cannot be copied", getClassName());
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("%s::reverse: this action has no reverse", getClassName());
    return nullptr;
}

ActionInterval* ActionInterval::clone() const {
    log("%s::clone: this action cannot be copied", getClassName());
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const {
    log("%s::reverse: this action has no reverse", getClassName());
    return nullptr;
}

ActionInstant* ActionInstant::clone() const {
    log("%s::clone: this action cannot be copied", getClassName());
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const {
    log("%s::reverse: this action has no reverse", getClassName());
    return nullptr;
}

void ActionInterval::initWithDuration(float durationSec) {
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // caught too.
    if (!(durationSec >= 0.0f) || !std::isfinite(durationSec)) {
        log("%s: bad duration %f; using 0", getClassName(), durationSec);
        durationSec = 0.0f;
    }
    duration_ = durationSec;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    started_ = true;
}

void ActionInterval::step(float dt) {
    if (dt > 0.0f) elapsed_ += dt;
    // 0.5 s into 2 s gives 0.25; a zero duration gives 1 without dividing.
    double t = duration_ > 0.0f ? elapsed_ / duration_ : 1.0;
    // The same test as isDone(), so the step that finishes the action also applies exactly 1,
    // never a value just short of or past it.
    if (elapsed_ + kTimeEpsilonSec >= duration_) t = 1.0;
    update(static_cast<float>(t));
}

bool ActionInterval::isDone() const { return started_ && elapsed_ + kTimeEpsilonSec >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) { update(1.0f); }

void ActionInstant::update(float) {
    // Without a target nothing runs and the action stays not done.
    if (done_ || !target_) return;
    // Set before execute(), so an update() reached from inside it cannot run the effect twice.
    done_ = true;
    execute();
}

}  // namespace fw
