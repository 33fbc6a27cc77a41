// A launched game for scene tests: the HD art set on a 640 × 960 frame (design points = pixels),
// the generated asset pack, a settings store of the test's own, a fixed random seed, and helpers
// that step the director with a fixed dt and deliver touches at design points.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "InGame.h"
#include "InGameInspector.h"
#include "MyTile.h"
#include "Players.h"
#include "Resources.h"
#include "Score.h"
#include "Swap.h"
#include "VisiblePoint.h"
#include "VisibleRect.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "render/OffscreenRenderer.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "store/UserDefault.h"

namespace scenetest {

constexpr float kFrameSec = 1.0f / 60.0f;

// A fresh folder under the build tree for one test's settings store.
inline std::string freshDataDirectory(const char* what) {
    std::filesystem::path base = std::filesystem::path(TIDEPOOL_BINARY_DIR) / "test-data";
    std::filesystem::create_directories(base);
    std::string pattern = (base / (std::string(what) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a folder under " << base;
    return pattern;
}

// Where the tests put pictures for a person to look at.
inline std::string screenshotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(TIDEPOOL_BINARY_DIR) / "test-screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDirectory = freshDataDirectory("scene");
        fw::UserDefault::setDataDirectory(dataDirectory);
        savedPaths = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->setSearchPaths({TIDEPOOL_ASSET_DIR});
        fw::GLView::getInstance()->reset();
        Resources::reset();
        fw::GLView::getInstance()->setFrameSize(640, 960);
        {
            fw::LogCapture quiet;
            AppDelegate app;
            ASSERT_TRUE(app.run());
            // The launch opens the splash; each test runs the scene it is about instead.
            fw::Director::getInstance().end();
        }
        // Touches are given in design points (the frame is the design canvas, but y grows upwards).
        fw::TouchDispatcher::getInstance()->setViewToDesign([](const fw::Vec2& p) { return p; });
        fw::seedRandom(12345);
        score = Score::sharedScore();
        score->loadCoinsFromLocal();
        score->initScores();
        fw::Director::getInstance().resume();
    }

    void TearDown() override {
        fw::Director& director = fw::Director::getInstance();
        director.setRenderer(nullptr);
        director.end();
        fw::AutoreleasePool::getInstance().clear();
        fw::TouchDispatcher::getInstance()->setViewToDesign(nullptr);
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        score->initScores();
        fw::UserDefault::getInstance()->close();
        fw::FileUtils::getInstance()->setSearchPaths(savedPaths);
        std::error_code ignored;
        std::filesystem::remove_all(dataDirectory, ignored);
    }

    // Runs `scene` (auto-released) as the running scene, entered and settled by one frame.
    void run(fw::Scene* scene) {
        fw::Director::getInstance().runWithScene(scene);
        step(kFrameSec);
    }

    // Opens a game of `mode` (no help card) and plays the count-down: play has begun on return.
    InGame* startGame(int mode) {
        score->setToShowHelpIngame(false);
        run(InGame::scene(mode));
        step(1.7f);
        InGame* game = InGame::runningOne;
        EXPECT_NE(game, nullptr);
        return game;
    }

    // The world point of the centre of `cell` on `game`'s board.
    static fw::Vec2 cellPoint(InGame* game, int cell) {
        return game->getBm()->convertToWorldSpace(game->cellCentre(cell));
    }

    // Advances the game by `seconds` in frames of `dt`.
    static void step(float seconds, float dt = kFrameSec) {
        int frames = int(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) fw::Director::getInstance().step(dt);
    }

    static void touch(fw::TouchPhase phase, const fw::Vec2& designPoint, int id = 1) {
        fw::TouchDispatcher::getInstance()->handleTouch(phase, id, designPoint);
    }
    // Press and release at one design point.
    static void tap(const fw::Vec2& designPoint) {
        touch(fw::TouchPhase::Began, designPoint);
        touch(fw::TouchPhase::Ended, designPoint);
    }

    // Draws the running scene with the software renderer and writes it under test-screenshots/.
    static bool screenshot(const std::string& name) {
        fw::OffscreenRenderer renderer(640, 960);
        fw::Scene* scene = fw::Director::getInstance().getRunningScene();
        renderer.beginFrame(fw::Color4B(0, 0, 0, 255));
        if (scene) scene->visit(renderer, fw::AffineTransform::identity());
        renderer.endFrame();
        return renderer.savePng(screenshotPath(name));
    }

    Score* score = nullptr;
    std::string dataDirectory;
    std::vector<std::string> savedPaths;
};

}  // namespace scenetest
