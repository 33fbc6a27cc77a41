// The game with its whole asset pack read from an APK-like zip archive and from nowhere else: it
// launches, reaches the main menu (with its first-launch privacy panel), and a bot plays a game — with no file missing or unreadable on
// the way. The menu's picture goes to build/test-screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "AppDelegate.h"
#include "ArchiveSupport.h"
#include "AutoPlayer.h"
#include "InGame.h"
#include "MainMenu.h"
#include "Resources.h"
#include "Score.h"
#include "VisiblePoint.h"
#include "VisibleRect.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "render/OffscreenRenderer.h"
#include "store/UserDefault.h"

namespace {

// Launches the real AppDelegate on a zip of the asset folder, steps the Director by hand in frames
// of 1/60 s, then checks the menu, its drawn picture and a bot's game. The Director, FileUtils,
// UserDefault and Score are shared by the process, so the file source, data folder and random seed
// are set before the launch.
constexpr float kFrameSec = 1.0f / 60.0f;

std::string testFolder(const char* name) {
    std::filesystem::path dir = std::filesystem::path(TIDEPOOL_BINARY_DIR) / "test-data" / name;
    // Emptied first, so no archive or settings from an earlier run reach this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void step(float seconds) {
    // Adding 0.5 rounds to the nearest frame count, as a quotient just under 60 would otherwise be
    // cut to 59: step(1.0f) runs 60 frames, step(kFrameSec) one.
    for (int i = 0; i < int(seconds / kFrameSec + 0.5f); ++i) fw::Director::getInstance().step(kFrameSec);
}

template <class T>
T* runningLayer() {
    fw::Scene* scene = fw::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (fw::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

TEST(ArchiveGameTest, theGameLaunchesShowsTheMenuAndIsPlayedFromTheArchiveAlone) {
    std::string folder = testFolder("archive-game");
    std::string apk = folder + "/tidepool.apk";
    archivetest::zipFolderAsApk(TIDEPOOL_ASSET_DIR, apk);
    // With the search paths emptied, a file absent from the archive cannot be found in a loose
    // folder instead.
    fw::FileUtils::getInstance()->setSearchPaths({});
    fw::FileUtils::getInstance()->addArchive(apk, "assets");
    fw::UserDefault::setDataDirectory(folder + "/data");
    fw::seedRandom(5);

    fw::LogCapture log;
    fw::GLView::getInstance()->setFrameSize(640, 960);
    AppDelegate app;
    ASSERT_TRUE(app.run());
    for (int i = 0; i < 60 * 10 && !runningLayer<MainMenu>(); ++i) fw::Director::getInstance().step(kFrameSec);
    ASSERT_NE(runningLayer<MainMenu>(), nullptr) << "no main menu after 10 s:\n" << log.text();
    step(1.0f);

    fw::OffscreenRenderer renderer(640, 960);
    renderer.setDesignResolution(Resources::resourceSize);
    fw::Director::getInstance().setRenderer(&renderer);
    step(kFrameSec);
    std::filesystem::create_directories(std::string(TIDEPOOL_BINARY_DIR) + "/test-screenshots");
    ASSERT_TRUE(renderer.savePng(std::string(TIDEPOOL_BINARY_DIR) + "/test-screenshots/archive-main-menu.png"));
    std::set<uint32_t> colours;
    fw::Image picture = renderer.capture();
    // Samples every 97th pixel (4 bytes each), about 6,300 of the 614,400; alpha is left out of
    // the colour.
    for (size_t i = 0; i < picture.rgba.size(); i += 4 * 97) {
        colours.insert(uint32_t(picture.rgba[i]) << 16 | uint32_t(picture.rgba[i + 1]) << 8 | picture.rgba[i + 2]);
    }
    EXPECT_GT(colours.size(), 200u) << "the menu is drawn with its art, not left blank";
    // The renderer is a local of this test, so the Director must let go of it; the game below is
    // played undrawn.
    fw::Director::getInstance().setRenderer(nullptr);

    Score::sharedScore()->setToShowHelpIngame(false);
    fw::Director::getInstance().replaceScene(InGame::scene(2));
    step(2.0f);
    ASSERT_NE(InGame::runningOne, nullptr);
    AutoPlayer bot;
    for (int i = 0; i < 60 * 20; ++i) {
        bot.tick(kFrameSec);
        fw::Director::getInstance().step(kFrameSec);
    }
    EXPECT_GT(bot.getMoves(), 5);
    EXPECT_GT(Score::sharedScore()->getScores(), 0);

    // A missing file may only leave a log line while the game plays on, so the log since before
    // the launch is searched too.
    for (const char* bad : {"not found", "cannot read", "unreadable", "cannot decode", "no frame"}) {
        EXPECT_FALSE(log.contains(bad)) << bad << " in:\n" << log.text();
    }
    fw::Director::getInstance().end();
}

}  // namespace
