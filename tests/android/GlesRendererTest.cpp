// The GLES 2 renderer on Mesa's software driver through EGL: every screen the launcher can open
// drawn by it and by the off-screen software renderer, the pictures compared; the draw calls of a
// busy game frame counted; a GL context destroyed and made again mid-game drawing the same frame;
// labels drawn again from their text after that; a new surface size or mapping drawn whole.
// Both pictures of each screen go to build/test-screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../scenes/SceneTestSupport.h"
#include "AutoPlayer.h"
#include "EglContext.h"
#include "GameHooks.h"
#include "RenderTestSupport.h"
#include "StartTargets.h"
#include "core/LayerColor.h"
#include "render/GlesRenderer.h"
#include "render/OffscreenRenderer.h"
#include "sprites/TextureCache.h"
#include "text/LabelTTF.h"

namespace {

constexpr int kWidth = 640, kHeight = 960;

class GlesRendererTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_TRUE(egl.ok());
        gles = std::make_unique<fw::GlesRenderer>(fw::Size(kWidth, kHeight));
        gles->setDesignResolution(Resources::resourceSize);
        ASSERT_TRUE(software.isValid());
        software.setDesignResolution(Resources::resourceSize);
    }
    void TearDown() override {
        gles.reset();
        SceneTest::TearDown();
    }

    template <class R>
    static void draw(R& renderer) {
        renderer.beginFrame(fw::Color4B(0, 0, 0, 255));
        if (fw::Scene* scene = fw::Director::getInstance().getRunningScene())
            scene->visit(renderer, fw::AffineTransform::identity());
        renderer.endFrame();
    }
    fw::Image drawGles() {
        draw(*gles);
        return egl.read();
    }
    fw::Image drawSoftware() {
        draw(software);
        return software.capture();
    }

    egltest::EglContext egl{kWidth, kHeight};
    std::unique_ptr<fw::GlesRenderer> gles;
    fw::OffscreenRenderer software{kWidth, kHeight};
};

TEST_F(GlesRendererTest, everyScreenTheLauncherOpensLooksAsTheSoftwareRendererDrawsIt) {
    StartTargets targets;
    registerGameStartTargets(targets);
    ASSERT_FALSE(targets.all().empty());
    for (const StartTarget& target : targets.all()) {
        bool needsMode = target.name == "versus" || target.name == "game";
        for (int mode = needsMode ? 0 : -1; mode < (needsMode ? 5 : 0); ++mode) {
            std::string name = target.name + (mode >= 0 ? "-" + std::to_string(mode) : "");
            SCOPED_TRACE(name);
            LaunchOptions options;
            options.mode = mode;
            StartTargets::getInstance().setOptions(options);
            fw::seedRandom(3);
            fw::Director::getInstance().end();
            fw::Scene* scene = target.build();
            ASSERT_NE(scene, nullptr);
            run(scene);
            step(2.5f);  // intros, fades and count-downs under way
            fw::Image soft = drawSoftware();
            fw::Image gl = drawGles();
            fwtest::writePng(scenetest::screenshotPath("gles-" + name + ".png"), gl);
            fwtest::writePng(scenetest::screenshotPath("software-" + name + ".png"), soft);
            egltest::Difference d = egltest::compare(soft, gl, 24);
            fwtest::writePng(scenetest::screenshotPath("gles-differences-" + name + ".png"), d.marks);
            // Sprites scaled mid-animation (the menu's panel popping in) round their edges to
            // neighbouring pixels differently: a thin outline, a fraction of a percent. A missing or
            // misplaced sprite or label is thousands of pixels.
            EXPECT_LT(d.fractionOver(soft), 0.005) << d.pixelsOver << " pixels differ by more than 24 (largest "
                                                   << d.largest << ")";
            EXPECT_GT(gles->getQuadCount(), 0) << "the screen is drawn";
            // Each TrueType label has a texture of its own, so screens full of names (the versus
            // list) need more batches than a game.
            EXPECT_LE(gles->getDrawCount(), target.name == "game" ? 36 : 80);
            std::printf("%s: %d quads in %d draw calls; %zu pixels differ\n", name.c_str(), gles->getQuadCount(),
                        gles->getDrawCount(), d.pixelsOver);
        }
    }
}

TEST_F(GlesRendererTest, aBusyGameFrameTakesAFewDozenDrawCallsAtMost) {
    InGame* game = startGame(0);
    ASSERT_NE(game, nullptr);
    AutoPlayer bot;
    int busiestQuads = 0, mostDraws = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        bot.tick(scenetest::kFrameSec);
        fw::Director::getInstance().step(scenetest::kFrameSec);
        draw(*gles);
        busiestQuads = std::max(busiestQuads, gles->getQuadCount());
        mostDraws = std::max(mostDraws, gles->getDrawCount());
    }
    EXPECT_GT(bot.getMoves(), 5);
    EXPECT_GT(busiestQuads, 100) << "frames full of tiles, effects and labels";
    EXPECT_LE(mostDraws, 36) << "for " << busiestQuads << " quads";
    std::printf("busiest frame: %d quads; most draw calls in a frame: %d\n", busiestQuads, mostDraws);
}

TEST_F(GlesRendererTest, aContextLostMidGameDrawsTheSameNextFrame) {
    startGame(3);
    step(2.0f);
    fw::Image before = drawGles();
    egl.recreate();
    // What the Android entry does on the second surface: forget the lost names, reload the cached
    // textures from their files.
    gles->contextLost();
    EXPECT_GT(fw::TextureCache::getInstance()->reloadAllTextures(), 5);
    fw::Image after = drawGles();
    egltest::Difference d = egltest::compare(before, after, 0);
    EXPECT_EQ(d.pixelsOver, 0u) << "largest difference " << d.largest;
    EXPECT_GT(gles->getQuadCount(), 100);
    // A renderer that did not know the context went would draw with names the new context lacks.
    fwtest::writePng(scenetest::screenshotPath("gles-after-context-loss.png"), after);
}

// A label's picture is made from its text at run time, so nothing but the text can bring it back
// after a lost context: once GL holds the picture the label keeps no copy, and the next frame in a
// new context draws its text again, exactly as before.
TEST_F(GlesRendererTest, labelsAreDrawnAgainFromTheirTextAfterAContextLoss) {
    struct Case {
        const char* text;
        float size;
        fw::Size dimensions;
        fw::TextAlignment alignment;
    };
    const Case cases[] = {
        {"Tidepool", 44, {}, fw::TextAlignment::Left},
        {"Score 120450", 26, {}, fw::TextAlignment::Left},
        {"a line of text that wraps at its width", 22, {220, 0}, fw::TextAlignment::Center},
        {"right", 30, {300, 60}, fw::TextAlignment::Right},
        {"\xE5\xB0\x8F\xE6\x98\x8E", 34, {}, fw::TextAlignment::Left},  // from the CJK face
    };
    fw::Scene* scene = fw::Scene::create();
    std::vector<fw::LabelTTF*> labels;
    float y = 860;
    for (const Case& c : cases) {
        fw::LabelTTF* label =
            fw::LabelTTF::create(c.text, "STHeitiTC-Medium", c.size, c.dimensions, c.alignment);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->getTexture(), nullptr) << c.text;
        label->setPosition(320, y);
        y -= 170;
        scene->addChild(label);
        labels.push_back(label);
    }
    run(scene);
    fw::Image before = drawGles();
    size_t lit = 0;
    for (size_t i = 0; i < before.rgba.size(); i += 4) lit += before.rgba[i] > 128;
    EXPECT_GT(lit, 2000u) << "the labels' letters are drawn";
    for (fw::LabelTTF* label : labels) {
        EXPECT_FALSE(label->getTexture()->hasImage()) << label->getString() << ": GL holds the picture";
    }

    egl.recreate();
    gles->contextLost();
    fw::TextureCache::getInstance()->reloadAllTextures();
    fw::Image after = drawGles();
    fwtest::writePng(scenetest::screenshotPath("gles-labels-after-context-loss.png"), after);
    egltest::Difference d = egltest::compare(before, after, 0, 0);
    EXPECT_EQ(d.pixelsOver, 0u) << "largest difference " << d.largest;
    if (d.pixelsOver) fwtest::writePng(scenetest::screenshotPath("gles-labels-differences.png"), d.marks);
}

// A host that hands the renderer a new surface size or mapping between frames (a window resized, a
// surface changed) gets a whole frame next, of the new size: never the last picture with only the
// damage drawn over it in the new mapping.
TEST_F(GlesRendererTest, aNewViewportIsDrawnWholeAtItsSize) {
    const fw::Size design = Resources::resourceSize;
    fw::Viewport shifted = fw::Viewport::noBorder(fw::Size(kWidth, kHeight), design);
    shifted.offsetPixels = shifted.offsetPixels + fw::Vec2(40, -30);
    shifted.scale *= 0.8f;
    struct Case {
        const char* name;
        fw::Viewport viewport;
    } cases[] = {{"smaller surface", fw::Viewport::noBorder(fw::Size(480, 720), design)},
                 {"same surface, another fit", shifted}};
    fw::Director& director = fw::Director::getInstance();
    director.setRenderer(gles.get());
    startGame(2);
    AutoPlayer bot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gles->setViewport(fw::Viewport::noBorder(fw::Size(kWidth, kHeight), design));
        for (int frame = 0; frame < 90; ++frame) {
            bot.tick(scenetest::kFrameSec);
            director.step(scenetest::kFrameSec);
        }
        ASSERT_TRUE(gles->canDrawDamageOnly());
        gles->setViewport(c.viewport);
        EXPECT_FALSE(gles->canDrawDamageOnly()) << "the kept picture is of the old viewport";
        // The game goes on: whatever the director asks for, the renderer draws the frame whole.
        bot.tick(scenetest::kFrameSec);
        director.step(scenetest::kFrameSec);
        EXPECT_EQ(director.getLastFrameKind(), fw::Director::FrameKind::Full);
        std::vector<uint8_t> kept;
        int w = 0, h = 0;
        ASSERT_TRUE(gles->readPicture(kept, w, h));
        EXPECT_EQ(w, int(c.viewport.framePixels.width));
        EXPECT_EQ(h, int(c.viewport.framePixels.height));
        fw::GlesRenderer whole(c.viewport.framePixels);
        whole.setViewport(c.viewport);
        draw(whole);
        std::vector<uint8_t> redrawn;
        int rw = 0, rh = 0;
        ASSERT_TRUE(whole.readPicture(redrawn, rw, rh));
        ASSERT_EQ(std::make_pair(rw, rh), std::make_pair(w, h));
        size_t differing = 0;
        for (size_t i = 0; i < kept.size(); ++i) differing += kept[i] != redrawn[i];
        EXPECT_EQ(differing, 0u) << "the kept picture is the frame drawn whole in the new viewport";
    }
    director.setRenderer(nullptr);
}

TEST_F(GlesRendererTest, damagedFramesShowWhatAWholeRedrawShowsAndAnUnchangedFrameDrawsNothing) {
    // The director draws a bot's game into the renderer, whole or only its damage; every so often
    // the same frame is drawn whole by a second renderer and the two surfaces compared.
    fw::GlesRenderer whole(fw::Size(kWidth, kHeight));
    whole.setDesignResolution(Resources::resourceSize);
    fw::Director& director = fw::Director::getInstance();
    director.setRenderer(gles.get());
    InGame* game = startGame(2);
    ASSERT_NE(game, nullptr);
    AutoPlayer bot;
    int damaged = 0, skipped = 0, compared = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        bot.tick(scenetest::kFrameSec);
        director.step(scenetest::kFrameSec);
        if (director.getLastFrameKind() == fw::Director::FrameKind::Skipped) {
            ++skipped;
            EXPECT_EQ(gles->getDrawCount(), 0) << "frame " << frame;
        }
        if (director.getLastFrameKind() != fw::Director::FrameKind::Damaged) continue;
        ++damaged;
        if (damaged % 15 != 1) continue;
        fw::Image kept = egl.read();
        draw(whole);
        fw::Image redrawn = egl.read();
        egltest::Difference d = egltest::compare(redrawn, kept, 0, 0);
        EXPECT_EQ(d.pixelsOver, 0u) << "frame " << frame << ", largest difference " << d.largest;
        if (d.pixelsOver) fwtest::writePng(scenetest::screenshotPath("gles-damage-differences.png"), d.marks);
        ++compared;
    }
    EXPECT_GT(damaged, 30);
    EXPECT_GT(compared, 2);

    // A screen that does not move: after its first frame nothing is drawn, and the surface still
    // shows the kept picture.
    fw::Scene* still = fw::Scene::create();
    still->addChild(fw::LayerColor::create(fw::Color4B(30, 90, 160, 255)));
    director.replaceScene(still);
    for (int i = 0; i < 3; ++i) director.step(scenetest::kFrameSec);
    fw::Image first = egl.read();
    director.step(scenetest::kFrameSec);
    EXPECT_EQ(director.getLastFrameKind(), fw::Director::FrameKind::Skipped);
    EXPECT_EQ(gles->getDrawCount(), 0);
    EXPECT_EQ(egltest::compare(egl.read(), first, 0, 0).pixelsOver, 0u);
    EXPECT_EQ(first.at(kWidth / 2, kHeight / 2)[2], 160);
    director.setRenderer(nullptr);
    std::printf("%d damaged frames, %d with nothing to draw\n", damaged, skipped);
}

}  // namespace
