// The game clock follows real time in a window whatever the frame rate: a renderer slowed on purpose
// (each frame it draws costs a fixed time on a clock of the test's own) makes the window draw fewer
// frames, and ten seconds later the game's clock shows ten seconds less.
#include "SceneTestSupport.h"

#include <cmath>

#include "core/FramePacer.h"
#include "render/NullRenderer.h"

namespace {

// Drawing a frame takes `drawSec` of the test's clock.
class SlowRenderer : public fw::NullRenderer {
public:
    SlowRenderer(double& clock, double drawSec) : clock_(clock), drawSec_(drawSec) {}
    void endFrame() override {
        clock_ += drawSec_;
        ++drawn;
    }
    int drawn = 0;

private:
    double& clock_;
    double drawSec_;
};

class WindowClockTest : public scenetest::SceneTest {};

}  // namespace

TEST_F(WindowClockTest, tenSecondsOfWallTimeLeaveFiftyOnTheClockAtAnyFrameRate) {
    struct Case {
        double drawSec;  // what each drawn frame costs
        bool keepsUp;    // the pacer's cap still covers it
    } cases[] = {{0.0, true}, {0.045, true}, {0.1, true}, {0.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("a frame takes " + std::to_string(c.drawSec) + " s to draw");
        double now = 1000.0;
        SlowRenderer renderer(now, c.drawSec);
        fw::Director& director = fw::Director::getInstance();
        InGame* game = startGame(Swap::MODE_CLICK);
        ASSERT_NE(game, nullptr);
        // Play has begun a moment ago: the clock is running, a little under its sixty seconds.
        const int startLeft = game->getTimeLeft();
        ASSERT_GT(startLeft, 590);
        director.setRenderer(&renderer);
        fw::FramePacer pacer([&] { return now; });
        const double start = now;
        const uint64_t firstStep = director.getTotalFrames();
        fw::LogCapture log;
        // The window's loop: the steps due, one drawing, then sleep until the next step is due.
        while (now - start < 10.0) {
            pacer.runDueSteps([&](bool draw) { director.step(scenetest::kFrameSec, draw); });
            now += pacer.secondsUntilNextStep();
        }
        const long long steps = static_cast<long long>(director.getTotalFrames() - firstStep);
        if (c.keepsUp) {
            // What the screen shows at ten seconds is at most one drawn frame old.
            const double frameSteps = 1.0 + c.drawSec * 60.0;
            EXPECT_NEAR(double(steps), 600.0, frameSteps);
            EXPECT_NEAR(double(game->getTimeLeft()), double(startLeft - 100), std::ceil(frameSteps / 6.0))
                << "ten seconds less, in tenths";
            EXPECT_EQ(pacer.getDroppedSteps(), 0u);
            if (c.drawSec > 0) {
                EXPECT_LT(renderer.drawn, int(10.0 / c.drawSec) + 2) << "fewer frames drawn than steps";
            }
        } else {
            // Slower than the cap: the game slows down rather than racing, and says so.
            EXPECT_LT(steps, 600);
            EXPECT_GT(game->getTimeLeft(), startLeft - 99);
            EXPECT_GT(pacer.getDroppedSteps(), 0u);
            EXPECT_NE(log.text().find("fell behind real time"), std::string::npos);
        }
        director.setRenderer(nullptr);
        director.end();
    }
}
