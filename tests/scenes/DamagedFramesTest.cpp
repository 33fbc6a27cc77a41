// Frames that redraw only what changed show the same picture as frames drawn whole: a bot plays
// games, and the menu's beams turn, while every frame is drawn both ways and compared pixel for
// pixel.
#include "PlayTestSupport.h"

#include "AutoPlayer.h"
#include "MainMenu.h"
#include "render/DamageRecorder.h"

namespace {

// 720 × 1280 puts the HD canvas at a scale of 4/3: pictures are stretched and land between pixels.
constexpr int kWidth = 720, kHeight = 1280;

class DamagedFramesTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        damaged.setDesignResolution(fw::Size(640, 960));
        whole.setDesignResolution(fw::Size(640, 960));
        fw::Director::getInstance().setRenderer(&damaged);
    }

    // Steps `frames` frames (the bot playing when there is one), each checked against a whole
    // redraw. Returns how many of them were drawn damage-only.
    int stepComparing(int frames, AutoPlayer* bot = nullptr) {
        fw::Director& director = fw::Director::getInstance();
        int damagedFrames = 0;
        for (int i = 0; i < frames; ++i) {
            if (bot) bot->tick(scenetest::kFrameSec);
            director.step(scenetest::kFrameSec);
            if (director.getLastFrameKind() == fw::Director::FrameKind::Damaged) ++damagedFrames;
            whole.beginFrame(fw::Color4B(0, 0, 0, 255));
            if (fw::Scene* scene = director.getRunningScene()) scene->visit(whole, fw::AffineTransform::identity());
            whole.endFrame();
            int x = 0, y = 0;
            if (!damaged.samePixels(whole, &x, &y)) {
                damaged.savePng(scenetest::screenshotPath("damaged-frame.png"));
                ADD_FAILURE() << "frame " << i << " differs first at pixel (" << x << ", " << y << "): "
                              << describeDifference();
                return damagedFrames;
            }
        }
        return damagedFrames;
    }

    // The rectangles the frame redrew, and how many pixels differ, inside which box, by how much.
    std::string describeDifference() const {
        fw::Image a = damaged.capture(), b = whole.capture();
        int count = 0, x0 = a.width, y0 = a.height, x1 = -1, y1 = -1, most = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                int d = 0;
                for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])));
                if (d == 0) continue;
                ++count;
                most = std::max(most, d);
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        std::string rects;
        for (const fw::Rect& r : fw::Director::getInstance().getLastDamage())
            rects += " [" + std::to_string(r.getMinX()) + "," + std::to_string(r.getMinY()) + " " +
                     std::to_string(r.size.width) + "x" + std::to_string(r.size.height) + "]";
        return "redrew" + rects + "; " + std::to_string(count) + " pixels in x " + std::to_string(x0) + "-" +
               std::to_string(x1) + ", y " + std::to_string(y0) + "-" + std::to_string(y1) + ", by up to " +
               std::to_string(most);
    }

    fw::OffscreenRenderer damaged{kWidth, kHeight};
    fw::OffscreenRenderer whole{kWidth, kHeight};
};

}  // namespace

TEST_F(DamagedFramesTest, aBotsGameLooksTheSameDrawnInPartsAsDrawnWhole) {
    for (int mode : {Swap::MODE_CLICK, Swap::MODE_LINE}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        fw::LogCapture quiet;
        fw::seedRandom(21);
        score->setToShowHelpIngame(true);
        run(InGame::scene(mode));
        AutoPlayer bot;
        int damagedFrames = stepComparing(600, &bot);
        EXPECT_GT(bot.getMoves(), 3);
        EXPECT_GT(damagedFrames, 200) << "most frames of play change only a part of the screen";
        fw::Director::getInstance().end();
    }
}

TEST_F(DamagedFramesTest, theMenuLooksTheSameDrawnInPartsAsDrawnWhole) {
    fw::LogCapture quiet;
    run(MainMenu::scene(false));
    stepComparing(240);
}

TEST_F(DamagedFramesTest, aGameAtRestDrawsNothing) {
    play(Swap::MODE_CLICK, playtest::kDiagonals);
    fw::Director& director = fw::Director::getInstance();
    director.pause();
    step(0.5f);
    fw::Director::FrameCounts before = director.getFrameCounts();
    step(1.0f);
    fw::Director::FrameCounts after = director.getFrameCounts();
    EXPECT_EQ(after.full, before.full);
    EXPECT_EQ(after.damaged, before.damaged);
    EXPECT_EQ(after.skipped, before.skipped + 60);
    director.resume();
}
