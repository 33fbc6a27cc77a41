/*
 * Builds larger actions out of smaller ones by translating the parent's progress into progress for
 * its children. Sequence, Spawn and Repeat turn t into seconds and pass each running child its own
 * 0 to 1 share, while RepeatForever has no total length and forwards frame time through step. A
 * child gets startWithTarget, then updates, then stop, and may be started again for another run.
 * Any child call can stop the parent, so the update loops hold a reference to themselves and check
 * target_ before going on.
 */
#include "actions/CompositeActions.h"

#include <algorithm>

#include "actions/IntervalActions.h"
#include "core/GameTime.h"
#include "core/Log.h"
#include "core/Node.h"

namespace fw {

namespace {
// Gives the creator's reference to the autorelease mechanism; a caller that wants to keep the
// result must retain it.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Time into a composite of length `duration` at progress t; t = 1 is exactly the end.
double timeAt(float t, double duration) { return t >= 1.0f ? duration : static_cast<double>(t) * duration; }

// Filtering first means the loops over children need no null checks. The order of the remaining
// actions is kept.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) {
        if (a) {
            out.push_back(a);
        } else {
            log("%s::create: null action skipped", who);
        }
    }
    return out;
}
}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& list) {
    Sequence* s = new Sequence();
    double at = 0.0;
    for (FiniteTimeAction* a : withoutNulls(list, "Sequence")) {
        s->actions_.emplace_back(a);
        // Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3. Summing in double keeps
        // rounding from building up along a long chain.
        s->starts_.push_back(at);
        at += a->getDuration();
    }
    s->initWithDuration(static_cast<float>(at));
    return autoreleased(s);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) {
        FiniteTimeAction* c = a->clone();
        // One child that cannot be copied makes the whole copy fail, rather than yielding a
        // shorter sequence.
        if (!c) return nullptr;
        copies.push_back(c);
    }
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // A MoveTo inside is enough to end up here, because its reverse() returns nullptr.
        if (!r) {
            log("Sequence::reverse: %s has no reverse, so the sequence has none", (*it)->getClassName());
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Just rewinds. Children start in update() when their turn comes, so each reads the node's
    // state as its predecessor left it.
    next_ = 0;
    nextStarted_ = false;
}

void Sequence::stop() {
    // At most one child is running: those before next_ were stopped by update(), and those after
    // it have not started.
    if (nextStarted_ && next_ < actions_.size()) actions_[next_]->stop();
    nextStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_) return;
    double time = timeAt(t, getDuration());
    // Keep ourselves alive: an inner callback may stop us, which releases us.
    RefPtr<Sequence> self(this);
    // Loops so that one long frame can finish several children. With durations 1 and 2, t = 0.5 is
    // 1.5 s: the first gets update(1) and stops, the second starts and gets (1.5 - 1) / 2 = 0.25.
    while (next_ < actions_.size()) {
        FiniteTimeAction* action = actions_[next_].get();
        double start = starts_[next_];
        double end = start + action->getDuration();
        // The epsilon absorbs small rounding differences between the float total and the double
        // start times, which could otherwise hold back the last child at t = 1.
        if (time + kTimeEpsilonSec < start) return;
        if (!nextStarted_) {
            action->startWithTarget(target_);
            nextStarted_ = true;
        }
        // Getting in here implies end > start, so the division is by a positive duration. A
        // zero-length child falls through to update(1) instead.
        if (time + kTimeEpsilonSec < end) {
            action->update(static_cast<float>((time - start) / action->getDuration()));
            return;
        }
        action->update(1.0f);
        if (!target_) return;  // stopped from inside
        // Cleared before the child's stop(), so that stopping the sequence from there does not
        // stop the child a second time.
        nextStarted_ = false;
        action->stop();
        ++next_;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& list) {
    Spawn* s = new Spawn();
    float longest = 0.0f;
    for (FiniteTimeAction* a : withoutNulls(list, "Spawn")) {
        s->actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Sized once here; startWithTarget() refills the flags but does not resize them.
    s->finished_.assign(s->actions_.size(), false);
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) {
        FiniteTimeAction* c = a->clone();
        if (!c) return nullptr;
        copies.push_back(c);
    }
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) {
            log("Spawn::reverse: %s has no reverse, so the spawn has none", a->getClassName());
            return nullptr;
        }
        // In a spawn of 3 s, a child of 1 s gets a 2 s delay before its reverse, mirroring the 2 s
        // it sat finished in the forward run.
        float wait = getDuration() - a->getDuration();
        reversed.push_back(wait > 0.0f ? Sequence::create(DelayTime::create(wait), r) : r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    // Unlike in a sequence, all children start now, so they read the node's state before any of
    // them has updated it.
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Children that ended early were already stopped by update(). Setting the flag keeps a
        // repeated stop() from reaching them again.
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    double time = timeAt(t, getDuration());
    RefPtr<Spawn> self(this);
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        double length = action->getDuration();
        // With children of 1 s and 3 s, t = 0.5 is 1.5 s: the first is finished and stopped, the
        // second gets 0.5. A zero-length child finishes on the first update and so does not reach
        // the division below.
        if (time + kTimeEpsilonSec >= length) {
            action->update(1.0f);
            // If the child stopped the spawn, Spawn::stop() has already dealt with the children
            // and their flags.
            if (!target_) return;
            finished_[i] = true;
            action->stop();
        } else {
            action->update(static_cast<float>(time / length));
            if (!target_) return;
        }
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat::create: no action to repeat");
        return nullptr;
    }
    Repeat* r = new Repeat();
    // The same inner object is restarted for each round; it is not copied, so it should not be
    // running elsewhere at the same time.
    r->inner_ = action;
    r->times_ = times;
    r->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return autoreleased(r);
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = inner_->clone();
    return c ? create(c, times_) : nullptr;
}

Repeat* Repeat::reverse() const {
    // All rounds are alike, so reversing the inner action is enough; their order does not matter.
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    // With times_ at 0 the inner action is not started, and update() and stop() skip it by the
    // same count test.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round update() has already stopped the inner action, and the target test
    // covers an inner action that is not running.
    if (count_ < times_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    double length = inner_->getDuration();
    // Computed in double rather than taken from getDuration(), so at t = 1 the time equals the
    // last roundEnd exactly.
    double time = timeAt(t, length * times_);
    RefPtr<Repeat> self(this);
    while (count_ < times_) {
        double roundEnd = (count_ + 1) * length;
        // With 3 rounds of 2 s, t = 0.5 is 3 s: round 0 is finished and restarted, then round 1
        // gets (3 - 2) / 2 = 0.5. With a zero-length inner action every roundEnd is 0, so all
        // rounds run in one update.
        if (time + kTimeEpsilonSec < roundEnd) {
            inner_->update(static_cast<float>((time - count_ * length) / length));
            return;
        }
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        ++count_;
        // The restart makes the inner action read the node's state again, so a MoveBy continues
        // from where the last round ended.
        if (count_ < times_) inner_->startWithTarget(target_);
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: no action to repeat");
        return nullptr;
    }
    RepeatForever* r = new RepeatForever();
    r->inner_ = action;
    return autoreleased(r);
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    // dynamic_cast of a null pointer gives null, so a null action falls through to the check
    // below.
    if (auto* interval = dynamic_cast<ActionInterval*>(action)) return create(interval);
    if (!action) {
        log("RepeatForever::create: no action to repeat");
        return nullptr;
    }
    // A zero-length sequence around it gives it the time base the loop needs.
    return create(Sequence::create(action));
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* c = inner_->clone();
    return c ? create(c) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    // A null result is passed on, so an inner action without a reverse gives a loop without one.
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // The inner action may have stopped already, for example when a callback during its step
    // stopped this loop.
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    // Enough rounds for any sane frame; a tiny inner duration cannot stall the frame.
    constexpr int kMaxRoundsPerStep = 64;
    RefPtr<RepeatForever> self(this);
    inner_->step(dt);
    for (int round = 0; target_ && inner_->isDone(); ++round) {
        // Read before the restart begins a new round. An inner action at 1.3 s of a 1 s duration
        // leaves 0.3 s, which the new round then steps by.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Tested after the restart, so the inner action is ready for the next frame whichever
        // limit applies. At the round cap the remaining time is dropped.
        if (round + 1 >= kMaxRoundsPerStep || inner_->getDuration() <= 0.0f || over <= kTimeEpsilonSec) break;
        inner_->step(static_cast<float>(over));
    }
}

}  // namespace fw
