// Timers and per-frame updates, stepped once per frame by the director with the frame's dt.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

class Ref;

// Runs callbacks on behalf of targets (usually nodes).
//
// Timing rules, all in game time (the dt handed to update()):
// - A timer with interval t, repeat n and delay d runs n + 1 times: the first run comes when d has
//   passed (t when d is 0), then one every t. Repeat kRepeatForever never stops on its own.
// - Interval 0 means once every frame (after the delay, if any).
// - A timer advances by the dt of every update() that starts after it was scheduled; one scheduled
//   from inside a callback starts counting in the next frame.
// - A long frame runs an interval timer as many times as the interval fits (at most
//   kMaxCatchUpRuns per frame); the rest of the time carries over, so timing does not drift.
// - Per-frame updates run first, by priority (lower first), ties in the order they were scheduled;
//   then timers, target by target in the order the targets first scheduled something.
// - Pausing a target stops both its timers and its update until it is resumed.
// Scheduling, unscheduling and removing targets from inside a callback are safe, and the target of a
// running callback stays alive until the callback returns. The scheduler does not retain targets:
// a target unschedules everything before it goes (Node does this on cleanup and destruction).
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    static constexpr int kMaxCatchUpRuns = 32;
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules `callback` under `key` for `target`; an existing timer with that key is replaced
    // (it restarts). `paused` only applies when the target has nothing scheduled yet; otherwise the
    // target's current pause state holds. The callback gets the time since its previous run.
    void schedule(Callback callback, Ref* target, const std::string& key, float intervalSec, unsigned repeat,
                  float delaySec, bool paused);
    // Removes the timer; a key that is not scheduled is logged and ignored.
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    // Calls `callback` every frame with the frame's dt. Scheduling it again changes the priority.
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // Drops the target's timers, its update and its pause state.
    void unscheduleAllForTarget(Ref* target);
    // Drops everything for every target.
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;
    // Number of live timers of `target` (not counting its per-frame update).
    int timerCount(const Ref* target) const;

    // Runs one frame: updates, then timers. A negative dt is logged and treated as 0.
    void update(float dt);

private:
    struct Timer {
        std::string key;
        Callback callback;
        double intervalSec = 0;
        double delaySec = 0;
        unsigned repeat = 0;
        unsigned timesRun = 0;
        double elapsed = 0;
        bool waitingForDelay = false;
        bool removed = false;
        bool fresh = false;  // scheduled during this update(); starts counting next frame
    };
    struct Target {
        Ref* target = nullptr;
        bool paused = false;
        bool dead = false;
        std::vector<std::unique_ptr<Timer>> timers;
        bool timersRemoved = false;
        bool hasUpdate = false;
    };
    struct Update {
        Ref* target = nullptr;
        Target* owner = nullptr;
        int priority = 0;
        uint64_t order = 0;
        Callback callback;
        bool removed = false;
    };

    Target* find(const Ref* target) const;
    Target* findOrCreate(Ref* target, bool paused);
    void runTimers(Target& entry, double dt);
    void insertUpdate(Update update);
    void removeUpdateOf(const Ref* target);
    void compact();

    std::vector<Target*> targets_;  // in order of first use: keeps runs deterministic
    std::unordered_map<const Ref*, Target*> byTarget_;
    std::vector<Update> updates_;  // sorted by (priority, order)
    std::vector<Update> pendingUpdates_;  // scheduled during update(); merged after it
    std::vector<Target*> freeTargets_;
    uint64_t nextOrder_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;
    bool anyFresh_ = false;
};

}  // namespace fw
