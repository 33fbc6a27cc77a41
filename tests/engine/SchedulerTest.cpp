/*
 * Drives fw::Scheduler by hand with chosen frame times and checks how often, when and in what
 * order its callbacks run. Time moves only through the dt values passed to update, so the results
 * don't depend on a clock. The callbacks capture the tests' local counters, lists and strings by
 * reference, and the checks read these between and after the updates. Timers are found by target
 * and key together, while a target's per-frame update has a priority instead of a key.
 */
#include "core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Ref.h"
#include "core/RefPtr.h"

namespace {

struct Target : fw::Ref {};

// The pointer takes its own reference before release gives up the creator's, so the count never
// touches zero on the way and the caller ends up as the sole owner.
fw::RefPtr<Target> makeTarget() {
    Target* t = new Target();
    fw::RefPtr<Target> p(t);
    t->release();
    return p;
}

TEST(SchedulerTest, runCountsAndFirstRunTimes) {
    const unsigned forever = fw::Scheduler::kRepeatForever;
    // repeat counts the runs after the first, so 3 gives four runs and 0 gives one. With a delay,
    // the first run waits for the delay alone: at 0.25 s a frame, a delay of 0.5 and an interval
    // of 0.25 run on frames 2 and 3. Long frames run more than once: 0.35 s holds three intervals
    // of 0.1 and leaves 0.05, so the next frame has 0.40 to spend and runs four times, seven in
    // all.
    struct Case {
        const char* name;
        float interval, delay;
        unsigned repeat;
        float dt;
        int frames;
        int expectedRuns;
        int expectedFirstFrame;  // 1-based frame of the first run
    } cases[] = {
        {"every frame", 0.0f, 0.0f, forever, 1.0f / 60, 10, 10, 1},
        {"every frame, repeat 3 runs 4 times", 0.0f, 0.0f, 3, 1.0f / 60, 10, 4, 1},
        {"0.1 s at 60 fps first runs on frame 6", 0.1f, 0.0f, forever, 1.0f / 60, 60, 10, 6},
        {"repeat 2 runs 3 times", 0.1f, 0.0f, 2, 1.0f / 60, 120, 3, 6},
        {"once after a delay", 0.5f, 1.0f, 0, 1.0f / 60, 200, 1, 60},
        {"delay then interval", 0.25f, 0.5f, 1, 0.25f, 10, 2, 2},
        {"every frame after a delay", 0.0f, 0.1f, 2, 0.05f, 10, 3, 2},
        {"interval of one frame", 1.0f / 60, 0.0f, forever, 1.0f / 60, 60, 60, 1},
        {"long frames catch up", 0.1f, 0.0f, forever, 0.35f, 2, 7, 1},
        {"catch-up is bounded per frame", 0.001f, 0.0f, forever, 1.0f, 1, fw::Scheduler::kMaxCatchUpRuns, 1},
    };
    for (const Case& c : cases) {
        fw::Scheduler scheduler;
        auto target = makeTarget();
        int runs = 0;
        // Stays -1 if the callback is never called, which matches no expected frame.
        int firstFrame = -1;
        // Declared outside the loop so that the callback can read the number of the frame it runs
        // in.
        int frame = 0;
        scheduler.schedule(
            [&](float) {
                if (runs++ == 0) firstFrame = frame;
            },
            target.get(), "t", c.interval, c.repeat, c.delay, false);
        for (frame = 1; frame <= c.frames; ++frame) scheduler.update(c.dt);
        EXPECT_EQ(runs, c.expectedRuns) << c.name;
        EXPECT_EQ(firstFrame, c.expectedFirstFrame) << c.name;
        // The finite cases get enough frames to use up their repeats, after which the timer must
        // have removed itself; the endless ones must still be there.
        EXPECT_EQ(scheduler.isScheduled("t", target.get()), c.repeat == forever) << c.name;
    }
}

TEST(SchedulerTest, catchUpKeepsTheRemainderSoTimingDoesNotDrift) {
    fw::Scheduler scheduler;
    auto target = makeTarget();
    std::vector<float> passed;
    scheduler.schedule([&](float dt) { passed.push_back(dt); }, target.get(), "t", 0.1f, fw::Scheduler::kRepeatForever,
                       0.0f, false);
    // 0.25 + 0.25 + 0.5 = 1.0 s: exactly ten runs, 2 + 3 + 5.
    std::vector<size_t> after;
    // The first 0.25 leaves 0.05 over, which makes the second worth 0.30 and so three runs. If the
    // remainder were dropped, the totals would be 2, 4 and 9.
    for (float dt : {0.25f, 0.25f, 0.5f}) {
        scheduler.update(dt);
        after.push_back(passed.size());
    }
    EXPECT_EQ(after, (std::vector<size_t>{2, 5, 10}));
    for (float dt : passed) EXPECT_FLOAT_EQ(dt, 0.1f);  // each run reports one interval
}

TEST(SchedulerTest, pausedTargetsNeitherRunNorAdvance) {
    fw::Scheduler scheduler;
    auto target = makeTarget();
    int timerRuns = 0, updates = 0;
    scheduler.schedule([&](float) { ++timerRuns; }, target.get(), "t", 0.5f, fw::Scheduler::kRepeatForever, 0.0f,
                       false);
    scheduler.scheduleUpdate(target.get(), 0, false, [&](float) { ++updates; });
    scheduler.update(0.25f);
    scheduler.pauseTarget(target.get());
    EXPECT_TRUE(scheduler.isTargetPaused(target.get()));
    // These 2.5 s would be worth five timer runs if the target were not paused.
    for (int i = 0; i < 10; ++i) scheduler.update(0.25f);
    EXPECT_EQ(timerRuns, 0);
    EXPECT_EQ(updates, 1);
    scheduler.resumeTarget(target.get());
    scheduler.update(0.25f);  // 0.25 before the pause + 0.25 now
    EXPECT_EQ(timerRuns, 1);
    EXPECT_EQ(updates, 2);
}

TEST(SchedulerTest, targetsStartingPausedWaitUntilResumed) {
    fw::Scheduler scheduler;
    auto target = makeTarget();
    int runs = 0;
    scheduler.schedule([&](float) { ++runs; }, target.get(), "t", 0.0f, fw::Scheduler::kRepeatForever, 0.0f, true);
    scheduler.update(0.1f);
    EXPECT_EQ(runs, 0);
    // A later schedule does not override the target's pause state.
    scheduler.schedule([&](float) { ++runs; }, target.get(), "u", 0.0f, fw::Scheduler::kRepeatForever, 0.0f, false);
    scheduler.update(0.1f);
    EXPECT_EQ(runs, 0);
    scheduler.resumeTarget(target.get());
    scheduler.update(0.1f);
    // Both timers run every frame, so one update after the resume adds one run for each.
    EXPECT_EQ(runs, 2);
}

TEST(SchedulerTest, updatesRunByPriorityThenArrivalBeforeTimers) {
    fw::Scheduler scheduler;
    auto a = makeTarget(), b = makeTarget(), c = makeTarget(), d = makeTarget();
    std::string order;
    scheduler.schedule([&](float) { order += 'T'; }, a.get(), "t", 0.0f, fw::Scheduler::kRepeatForever, 0.0f, false);
    scheduler.scheduleUpdate(a.get(), 5, false, [&](float) { order += 'a'; });
    scheduler.scheduleUpdate(b.get(), -1, false, [&](float) { order += 'b'; });
    scheduler.scheduleUpdate(c.get(), 5, false, [&](float) { order += 'c'; });
    scheduler.scheduleUpdate(d.get(), 0, false, [&](float) { order += 'd'; });
    scheduler.update(0.1f);
    // Lower priorities go first, and a and c, equal at 5, keep the order they were scheduled in.
    // The timer comes last although it was scheduled before the updates.
    EXPECT_EQ(order, "bdacT");
    // Rescheduling moves a target to its new priority.
    scheduler.scheduleUpdate(c.get(), -5, false, [&](float) { order += 'c'; });
    order.clear();
    scheduler.update(0.1f);
    // c appears once, at the front: its new entry at -5 took the place of the one at 5 instead of
    // joining it.
    EXPECT_EQ(order, "cbdaT");
}

TEST(SchedulerTest, callbacksMayScheduleAndUnscheduleSafely) {
    fw::Scheduler scheduler;
    auto target = makeTarget();
    auto other = makeTarget();
    std::vector<std::string> log;
    int frame = 0;
    // "self" stops itself on its second run.
    int selfRuns = 0;
    scheduler.schedule(
        [&](float) {
            log.push_back("self@" + std::to_string(frame));
            if (++selfRuns == 2) scheduler.unschedule("self", target.get());
        },
        target.get(), "self", 0.0f, fw::Scheduler::kRepeatForever, 0.0f, false);
    // "spawner" starts a new every-frame timer on another target: it counts from the next frame.
    scheduler.schedule(
        [&](float) {
            log.push_back("spawn@" + std::to_string(frame));
            // The inner callbacks live on after the lambda that schedules them, but what they
            // refer to are the test's own locals, which last until its end.
            scheduler.schedule([&](float) { log.push_back("child@" + std::to_string(frame)); }, other.get(), "child",
                               0.0f, fw::Scheduler::kRepeatForever, 0.0f, false);
            // Replacing its own key from inside its run is allowed; the new one starts next frame.
            scheduler.schedule([&](float) { log.push_back("replaced@" + std::to_string(frame)); }, target.get(),
                               "spawner", 0.0f, 0, 0.0f, false);
        },
        target.get(), "spawner", 0.0f, fw::Scheduler::kRepeatForever, 0.0f, false);
    for (frame = 1; frame <= 3; ++frame) scheduler.update(1.0f / 60);
    // Frame 2 runs "self" for the last time, then the replacement, whose repeat of 0 makes it a
    // single run, then the child. That leaves only the child for frame 3.
    std::vector<std::string> expected = {"self@1", "spawn@1", "self@2", "replaced@2", "child@2", "child@3"};
    EXPECT_EQ(log, expected);
}

TEST(SchedulerTest, removingATargetFromAnotherTargetsCallbackStopsIt) {
    fw::Scheduler scheduler;
    auto first = makeTarget(), second = makeTarget();
    int secondRuns = 0;
    scheduler.schedule([&](float) { scheduler.unscheduleAllForTarget(second.get()); }, first.get(), "kill", 0.0f, 0,
                       0.0f, false);
    // Scheduled after "kill", so its turn in the first frame comes when its target has already
    // been removed.
    scheduler.schedule([&](float) { ++secondRuns; }, second.get(), "t", 0.0f, fw::Scheduler::kRepeatForever, 0.0f,
                       false);
    scheduler.scheduleUpdate(second.get(), 10, false, [&](float) { ++secondRuns; });
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(secondRuns, 1);  // its update ran before the kill, nothing after
    EXPECT_FALSE(scheduler.isUpdateScheduled(second.get()));
    EXPECT_EQ(scheduler.timerCount(second.get()), 0);
}

TEST(SchedulerTest, badInputIsLoggedAndHarmless) {
    fw::Scheduler scheduler;
    auto target = makeTarget();
    fw::LogCapture logs;
    scheduler.unschedule("never", target.get());
    EXPECT_TRUE(logs.contains("no timer 'never'"));
    logs.clear();
    int runs = 0;
    scheduler.schedule([&](float) { ++runs; }, target.get(), "t", 0.1f, fw::Scheduler::kRepeatForever, 0.0f, false);
    scheduler.update(-5.0f);
    EXPECT_TRUE(logs.contains("bad frame time"));
    EXPECT_EQ(runs, 0);
    // Had the -5 been added to the elapsed time, this 0.1 would leave the timer at -4.9 and
    // nothing would run.
    scheduler.update(0.1f);
    EXPECT_EQ(runs, 1) << "a negative frame must not push the timer back";
    logs.clear();
    scheduler.schedule([&](float) { ++runs; }, target.get(), "neg", -1.0f, 0, -2.0f, false);
    // One message for the interval and one for the delay.
    EXPECT_EQ(logs.count(), 2);
    // No time passes here, so "t" with its 0.1 s interval stays still and the one new run belongs
    // to "neg".
    scheduler.update(0.0f);
    EXPECT_EQ(runs, 2) << "a negative interval and delay become 'next frame'";
}

}  // namespace
