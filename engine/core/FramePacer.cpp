#include "core/FramePacer.h"

#include <chrono>
#include <cmath>

#include "core/Log.h"

namespace fw {

namespace {
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

FramePacer::FramePacer(Clock clock, double stepSec, int maxSteps)
    : clock_(clock ? std::move(clock) : Clock(steadySeconds)),
      stepSec_(stepSec > 0.0 && std::isfinite(stepSec) ? stepSec : 1.0 / 60.0),
      maxSteps_(maxSteps > 0 ? maxSteps : 1) {
    restart();
}

void FramePacer::restart() { due_ = clock_(); }

int FramePacer::takeDueSteps() {
    double now = clock_();
    if (now < due_) return 0;
    // Every step whose time has come: the one due now and each whole step since.
    double behind = now - due_;
    double wanted = std::floor(behind / stepSec_) + 1.0;
    int steps = wanted > double(maxSteps_) ? maxSteps_ : int(wanted);
    due_ += steps * stepSec_;
    if (wanted > double(maxSteps_)) {
        // Too slow to catch up: the game slows down rather than racing, and the rest is dropped.
        uint64_t lost = uint64_t(wanted) - uint64_t(maxSteps_);
        dropped_ += lost;
        droppedSinceLog_ += lost;
        due_ = now + stepSec_;
        if (now - lastLog_ >= 1.0) {
            fw::log("FramePacer: frames fell behind real time; %llu logic step(s) of %.1f ms dropped",
                    static_cast<unsigned long long>(droppedSinceLog_), stepSec_ * 1000.0);
            droppedSinceLog_ = 0;
            lastLog_ = now;
        }
    }
    return steps;
}

int FramePacer::runDueSteps(const std::function<void(bool draw)>& step) {
    int steps = takeDueSteps();
    for (int i = 0; i < steps; ++i) step(i + 1 == steps);
    return steps;
}

double FramePacer::secondsUntilNextStep() const {
    double wait = due_ - clock_();
    return wait > 0.0 ? wait : 0.0;
}

}  // namespace fw
