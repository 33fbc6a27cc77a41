// Paces a window's frames by real time: the game's logic always steps in fixed 1/60 s steps, and a
// frame takes as many of them as wall time has passed, then draws once. A slow machine draws fewer
// frames but the game lasts as long; past a cap the lag is dropped (and logged) instead of caught up.
#pragma once

#include <cstdint>
#include <functional>

namespace fw {

class FramePacer {
public:
    // Monotonic seconds; the default is the system's steady clock.
    using Clock = std::function<double()>;

    // `stepSec` of logic per step; at most `maxSteps` steps per drawn frame (8: real time is kept
    // down to 7.5 drawn frames a second).
    explicit FramePacer(Clock clock = Clock(), double stepSec = 1.0 / 60.0, int maxSteps = 8);

    // Counts from now: the first step is due at once.
    void restart();
    // The steps due since the last call (0 when called early), at most the cap; the time past the
    // cap is dropped and logged (once a second at most).
    int takeDueSteps();
    // Takes the due steps, calling `step(draw)` for each; `draw` is true for the last, so a frame
    // draws once however many steps it took. Returns the steps taken.
    int runDueSteps(const std::function<void(bool draw)>& step);
    // Seconds until the next step is due (0 when one is due already).
    double secondsUntilNextStep() const;
    // Logic steps dropped so far because the frames fell too far behind.
    uint64_t getDroppedSteps() const { return dropped_; }
    double getStepSec() const { return stepSec_; }

private:
    Clock clock_;
    double stepSec_;
    int maxSteps_;
    double due_ = 0.0;  // clock time of the next step
    uint64_t dropped_ = 0;
    uint64_t droppedSinceLog_ = 0;
    double lastLog_ = -1e9;
};

}  // namespace fw
