// Pictures of the versus screen for a person to look at, on the HD set at the default phone size
// and on the SD set: the nine rows with both portraits, a tip, and the portrait and name panel.
#include <string>

#include "AppDelegate.h"
#include "VersusTestSupport.h"
#include "render/OffscreenRenderer.h"
#include "render/Viewport.h"

namespace {

class VersusScreenshotTest : public versustest::VersusTest, public ::testing::WithParamInterface<fw::Size> {
protected:
    void SetUp() override {
        versustest::VersusTest::SetUp();
        // Launch again on the frame under test.
        fw::Director::getInstance().end();
        fw::AutoreleasePool::getInstance().clear();
        fw::GLView::getInstance()->reset();
        Resources::reset();
        fw::GLView::getInstance()->setFrameSize(GetParam().width, GetParam().height);
        fw::LogCapture quiet;
        AppDelegate app;
        ASSERT_TRUE(app.run());
        fw::Director::getInstance().resume();
    }

    // Draws the screen as the frame shows it and writes it under test-screenshots/.
    static bool shoot(const std::string& what) {
        const fw::Size frame = GetParam();
        fw::OffscreenRenderer renderer(int(frame.width), int(frame.height));
        renderer.setViewport(fw::viewportOfGLView());
        renderer.beginFrame(fw::Color4B(0, 0, 0, 255));
        if (fw::Scene* scene = fw::Director::getInstance().getRunningScene()) {
            scene->visit(renderer, fw::AffineTransform::identity());
        }
        renderer.endFrame();
        const std::string name = "versus-" + what + "-" + std::to_string(int(frame.width)) + "x" +
                                 std::to_string(int(frame.height)) + ".png";
        return renderer.savePng(scenetest::screenshotPath(name));
    }
};

}  // namespace

TEST_P(VersusScreenshotTest, rowsPortraitsTipAndNamePanel) {
    const float designHeight = Resources::resourceSize.height;
    ASSERT_EQ(designHeight, GetParam().height > 480.0f ? 960.0f : 480.0f);
    // A new best of 45000 beats place 8 (40000): the climb tip comes after the score effect.
    StartGame* versus = openVersus(2, 45000);
    ASSERT_NE(versus, nullptr);
    step(2.2f);
    ASSERT_EQ(inspect(versus).tipType(), 3);
    ASSERT_EQ(inspect(versus).listContainer()->getChildrenCount(), 9u);
    EXPECT_TRUE(shoot("tip"));

    tap(fw::Vec2(designHeight / 3.0f, designHeight / 2.0f));
    step(1.5f);
    EXPECT_EQ(players->getLocalPRankInLocal(), 8);
    EXPECT_TRUE(shoot("rows"));

    press(inspect(versus).localPortrait());
    ASSERT_TRUE(inspect(versus).photoPanelOpen());
    press(inspect(versus).nameField());
    step(0.1f);
    EXPECT_TRUE(shoot("name-panel"));
}

INSTANTIATE_TEST_SUITE_P(Frames, VersusScreenshotTest,
                         ::testing::Values(fw::Size(540.0f, 960.0f), fw::Size(320.0f, 480.0f)),
                         [](const ::testing::TestParamInfo<fw::Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
                         });
