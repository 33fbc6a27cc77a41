/*
 * Runs per-frame updates and keyed interval timers on behalf of Ref targets. Each live target has
 * one record with its timers and pause flag, while the updates of all targets share one list
 * sorted by priority. update() calls the updates first, then the timers. Callbacks may schedule
 * and remove freely, so during a frame removal only sets flags and compact() erases later, when no
 * list is being walked; new updates wait in a side list and new timers are marked fresh until the
 * frame ends.
 */
#include "core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "core/GameTime.h"
#include "core/Log.h"
#include "core/Ref.h"

namespace fw {

namespace {
// Keys of member-function timers hold raw pointer bytes; print them as such.
const char* printableKey(const std::string& key) {
    // The lead byte is the one Node::methodKey() puts first. The bytes after it may include a
    // zero, which would cut a %s short.
    return (!key.empty() && key[0] == '\x1f') ? "(member function)" : key.c_str();
}
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Target* t : targets_) delete t;
    for (Target* t : freeTargets_) delete t;
}

Scheduler::Target* Scheduler::find(const Ref* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

Scheduler::Target* Scheduler::findOrCreate(Ref* target, bool paused) {
    // `paused` counts only for a new record; a known target keeps its current state, so adding a
    // timer cannot wake it.
    if (Target* t = find(target)) return t;
    Target* t;
    if (!freeTargets_.empty()) {
        t = freeTargets_.back();
        freeTargets_.pop_back();
    } else {
        t = new Target();
    }
    t->target = target;
    t->paused = paused;
    t->dead = false;
    t->timersRemoved = false;
    t->hasUpdate = false;
    targets_.push_back(t);
    byTarget_[target] = t;
    return t;
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float intervalSec,
                         unsigned repeat, float delaySec, bool paused) {
    if (!target || !callback) {
        log("Scheduler::schedule: '%s' needs a target and a callback; ignored", printableKey(key));
        return;
    }
    // Negated so that NaN, which fails every comparison, is caught along with negative values.
    if (!(intervalSec >= 0.0f)) {
        log("Scheduler::schedule: '%s' has interval %f; using 0 (every frame)", printableKey(key), intervalSec);
        intervalSec = 0.0f;
    }
    if (!(delaySec >= 0.0f)) {
        log("Scheduler::schedule: '%s' has delay %f; using 0", printableKey(key), delaySec);
        delaySec = 0.0f;
    }
    Target* entry = findOrCreate(target, paused);
    // A key names at most one live timer per target. The old one is flagged, not erased, because
    // its callback may be the one making this call.
    for (auto& timer : entry->timers) {
        if (!timer->removed && timer->key == key) {
            timer->removed = true;
            entry->timersRemoved = true;
            needsCompact_ = true;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->intervalSec = intervalSec;
    timer->delaySec = delaySec;
    timer->repeat = repeat;
    // With a delay the first run comes when the delay ends; without one, after a full interval.
    timer->waitingForDelay = delaySec > 0.0f;
    // Otherwise a timer made during update() could be credited with a dt that passed before it
    // existed.
    timer->fresh = updating_;
    if (updating_) anyFresh_ = true;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    Target* entry = find(target);
    if (entry) {
        for (auto& timer : entry->timers) {
            if (!timer->removed && timer->key == key) {
                timer->removed = true;
                entry->timersRemoved = true;
                needsCompact_ = true;
                if (!updating_) compact();
                return;
            }
        }
    }
    log("Scheduler::unschedule: no timer '%s' for target %p; nothing to do", printableKey(key),
        static_cast<void*>(target));
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    Target* entry = find(target);
    if (!entry) return false;
    for (const auto& timer : entry->timers)
        if (!timer->removed && timer->key == key) return true;
    return false;
}

int Scheduler::timerCount(const Ref* target) const {
    Target* entry = find(target);
    if (!entry) return 0;
    int n = 0;
    for (const auto& timer : entry->timers) n += timer->removed ? 0 : 1;
    return n;
}

void Scheduler::insertUpdate(Update u) {
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update& a, const Update& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    updates_.insert(pos, std::move(u));
}

void Scheduler::removeUpdateOf(const Ref* target) {
    // Most targets never had an update; skip the scan for them (node teardown calls this a lot).
    Target* entry = find(target);
    if (!entry || !entry->hasUpdate) return;
    entry->hasUpdate = false;
    for (Update& u : updates_) {
        if (!u.removed && u.target == target) {
            u.removed = true;
            needsCompact_ = true;
        }
    }
    for (Update& u : pendingUpdates_)
        if (u.target == target) u.removed = true;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback callback) {
    if (!target || !callback) {
        log("Scheduler::scheduleUpdate: needs a target and a callback; ignored");
        return;
    }
    // A target has at most one update; scheduling again replaces it and puts it behind others of
    // equal priority.
    removeUpdateOf(target);
    Update u;
    u.target = target;
    u.owner = findOrCreate(target, paused);
    u.owner->hasUpdate = true;
    u.priority = priority;
    u.order = nextOrder_++;
    u.callback = std::move(callback);
    // Inserting now could reallocate updates_ under the loop in update(), which is still using a
    // callback stored there.
    if (updating_) {
        pendingUpdates_.push_back(std::move(u));
    } else {
        compact();
        insertUpdate(std::move(u));
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    removeUpdateOf(target);
    if (!updating_) compact();
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    for (const Update& u : updates_)
        if (!u.removed && u.target == target) return true;
    for (const Update& u : pendingUpdates_)
        if (!u.removed && u.target == target) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    removeUpdateOf(target);
    Target* entry = find(target);
    if (entry) {
        for (auto& timer : entry->timers) timer->removed = true;
        entry->timersRemoved = true;
        entry->dead = true;
        // Scheduling the same pointer again now gets a new record, while this dead one stays in
        // targets_ for a loop that may be walking it.
        byTarget_.erase(target);
        needsCompact_ = true;
    }
    // Compaction is left to the next frame: tearing down a big scene removes many targets at once.
}

void Scheduler::unscheduleAll() {
    for (Target* t : targets_) {
        if (t->dead) continue;
        for (auto& timer : t->timers) timer->removed = true;
        t->timersRemoved = true;
        t->dead = true;
    }
    byTarget_.clear();
    // update() may be walking updates_, so its entries are only flagged; pendingUpdates_ is not
    // walked while callbacks run and can be cleared.
    for (Update& u : updates_) u.removed = true;
    pendingUpdates_.clear();
    needsCompact_ = true;
    if (!updating_) compact();
}

void Scheduler::pauseTarget(Ref* target) {
    // A target without a record is ignored and the pause is not remembered; its state is set by
    // `paused` when it is first scheduled.
    if (Target* entry = find(target)) entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (Target* entry = find(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    Target* entry = find(target);
    return entry && entry->paused;
}

// Must not run while update() walks the lists. Updates point at target records through `owner`, so
// removed updates go in the same pass that frees dead records for reuse.
void Scheduler::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.removed; }),
                   updates_.end());
    size_t kept = 0;
    for (size_t i = 0; i < targets_.size(); ++i) {
        Target* t = targets_[i];
        if (t->timersRemoved) {
            t->timers.erase(std::remove_if(t->timers.begin(), t->timers.end(),
                                           [](const std::unique_ptr<Timer>& timer) { return timer->removed; }),
                            t->timers.end());
            t->timersRemoved = false;
        }
        if (t->dead) {
            t->timers.clear();
            t->target = nullptr;
            freeTargets_.push_back(t);
        } else {
            // Live records slide down in order: with A, dead B, C, C moves to index 1 and
            // resize(2) drops the tail.
            targets_[kept++] = t;
        }
    }
    targets_.resize(kept);
}

// Adds dt to each timer and runs it for every full interval, within the catch-up bound. From zero,
// interval 0.1 and dt 0.25 give two runs, each passed 0.1, and 0.05 stays for the next frame.
void Scheduler::runTimers(Target& entry, double dt) {
    // Index loop: callbacks may append timers to this target (they are fresh and wait a frame).
    for (size_t i = 0; i < entry.timers.size(); ++i) {
        if (entry.dead || entry.paused) return;
        Timer* timer = entry.timers[i].get();
        if (timer->removed || timer->fresh) continue;
        timer->elapsed += dt;
        int runs = 0;
        while (!timer->removed && !entry.dead && !entry.paused) {
            double need = timer->waitingForDelay ? timer->delaySec : timer->intervalSec;
            if (timer->elapsed + kTimeEpsilonSec < need) break;
            double since;
            if (need > 0.0) {
                // The epsilon allows a run slightly early, which would leave a negative remainder;
                // max() stops that at zero. Any excess carries over, so late frames do not shift
                // the rhythm.
                timer->elapsed = std::max(0.0, timer->elapsed - need);
                since = need;
            } else {
                since = timer->elapsed;
                timer->elapsed = 0.0;
            }
            timer->waitingForDelay = false;
            ++timer->timesRun;
            // timesRun already includes this run: repeat 0 gives one run, repeat 2 gives three.
            bool last = timer->repeat != kRepeatForever && timer->timesRun > timer->repeat;
            if (last) {
                timer->removed = true;
                entry.timersRemoved = true;
                needsCompact_ = true;
            }
            // The timer object stays allocated until compaction, so the callback may unschedule or
            // replace it while it runs.
            timer->callback(static_cast<float>(since));
            if (last) break;
            // Every-frame timers run once per frame; interval timers catch up, within a bound.
            if (timer->intervalSec <= 0.0) break;
            if (++runs >= kMaxCatchUpRuns) {
                // Drops the whole intervals still owed but keeps the phase: 0.73 left at interval
                // 0.1 becomes about 0.03.
                if (timer->elapsed >= timer->intervalSec)
                    timer->elapsed = std::fmod(timer->elapsed, timer->intervalSec);
                break;
            }
        }
    }
}

void Scheduler::update(float dtIn) {
    double dt = dtIn;
    if (!(dtIn >= 0.0f)) {
        log("Scheduler::update: bad frame time %f; treated as 0", dtIn);
        dt = 0.0;
    }
    // Everything removed by a callback stays alive until this frame's timers are done.
    CallbackScope scope;
    compact();
    updating_ = true;

    for (size_t i = 0; i < updates_.size(); ++i) {
        Update& u = updates_[i];
        // Tested right before each call, so a callback that pauses or removes a target also stops
        // its update if that comes later in this frame.
        if (u.removed || u.owner->paused || u.owner->dead) continue;
        Callback& callback = u.callback;  // updates_ does not grow during the loop (new ones wait)
        callback(static_cast<float>(dt));
    }

    // Callbacks may append targets, hence the index; their timers are fresh, so reaching them here
    // runs nothing.
    for (size_t i = 0; i < targets_.size(); ++i) {
        Target* entry = targets_[i];
        if (entry->dead || entry->paused) continue;
        runTimers(*entry, dt);
    }

    updating_ = false;
    if (anyFresh_) {
        for (Target* t : targets_)
            for (auto& timer : t->timers) timer->fresh = false;
        anyFresh_ = false;
    }
    if (!pendingUpdates_.empty()) {
        compact();
        for (Update& u : pendingUpdates_)
            if (!u.removed) insertUpdate(std::move(u));
        pendingUpdates_.clear();
    }
    // Still inside `scope`, so an object whose last reference was held by a discarded callback is
    // not deleted in the middle of compaction.
    compact();
}

}  // namespace fw
