/*
 * Draws sprites and related nodes into memory and compares single pixels with places and colours
 * worked out by hand. Some tests visit one sprite directly between beginFrame and endFrame; others
 * run a whole scene through the director with the test's renderer set on it. World y grows upwards
 * and pixel rows grow downwards, so the probes turn y over before reading. Counting draw calls,
 * the fit of the design canvas to a surface and the software renderer's store of stretched
 * pictures are checked as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "RenderTestSupport.h"
#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "render/NullRenderer.h"
#include "render/OffscreenRenderer.h"
#include "sprites/ClippingNode.h"
#include "sprites/DrawNode.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteBatchNode.h"

namespace {

using fw::AffineTransform;
using fw::Color4B;
using fw::Rect;
using fw::Size;
using fw::Sprite;
using fw::Vec2;

// Gives each pixel of the 4 × 2 picture its own colour, so a flip or turn that goes wrong can't
// pass unnoticed. Pixel (3, 1), for example, is (210, 200, 80).
Color4B picturePixel(int x, int y) {
    return Color4B(uint8_t(30 + x * 60), uint8_t(50 + y * 150), uint8_t(200 - x * 40), 255);
}

// A 4 × 2 picture upright at (0, 0) of a 16 × 8 texture and turned a quarter clockwise at (8, 0).
fw::Texture2D* orientationTexture() {
    fw::Texture2D* t = fw::Texture2D::createWithImage(fwtest::makeImage(16, 8, [](int x, int y) {
        if (x < 4 && y < 2) return picturePixel(x, y);
        // The turned copy is 2 wide and 4 high. A clockwise quarter turn brings the picture's top
        // left pixel to the top right, so texel (9, 0) holds picture pixel (0, 0) and texel (8, 0)
        // holds (0, 1).
        if (x >= 8 && x < 10 && y < 4) return picturePixel(y, 1 - (x - 8));
        return Color4B(0, 0, 0, 0);
    }));
    // Smoothing would mix neighbouring texels, and the exact colour checks would fail.
    t->setAntiAlias(false);
    return t;
}

fw::Texture2D* solidTexture(const Color4B& c, int w = 8, int h = 8) {
    fw::Texture2D* t = fw::Texture2D::createWithImage(fwtest::makeImage(w, h, [&](int, int) { return c; }));
    t->setAntiAlias(false);
    return t;
}

class SpriteDrawTest : public fwtest::DirectorTest {
protected:
    void TearDown() override {
        fwtest::DirectorTest::TearDown();
        // Lets go of what is still waiting in the autorelease pool, so that it doesn't pile up
        // from test to test.
        fw::AutoreleasePool::getInstance().clear();
    }
};

}  // namespace

// Every combination of a stored-rotated frame, flips and quarter turns of the node lands each
// picture pixel where the node's geometry says it should.
TEST_F(SpriteDrawTest, framesFlipsAndQuarterTurnsShowThePictureTheRightWayRound) {
    fw::Texture2D* texture = orientationTexture();
    fw::SpriteFrame* upright = fw::SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 2));
    // The rectangle gives the picture's upright size, 4 × 2, although the block in the texture is
    // 2 × 4; the true flag says that it is stored turned.
    fw::SpriteFrame* turned = fw::SpriteFrame::createWithTexture(texture, Rect(8, 0, 4, 2), true, Vec2(), Size(4, 2));
    fw::OffscreenRenderer renderer(100, 100);
    int failures = 0;
    for (fw::SpriteFrame* frame : {upright, turned}) {
        // Bit 0 is the horizontal flip and bit 1 the vertical one, so 0 to 3 covers the four
        // combinations.
        for (int flips = 0; flips < 4; ++flips) {
            for (float rotation : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f}) {
                Sprite* s = Sprite::createWithSpriteFrame(frame);
                s->setFlipX(flips & 1);
                s->setFlipY(flips & 2);
                // Each picture pixel becomes a 10 × 10 block, and its centre lies five pixels from
                // the nearest edge, out of reach of rounding.
                s->setScale(10);
                s->setRotation(rotation);
                s->setPosition(50, 50);
                renderer.beginFrame(Color4B(0, 0, 0, 255));
                s->visit(renderer, AffineTransform::identity());
                renderer.endFrame();
                // Expected place of each picture pixel's centre, worked out independently: the
                // picture's own y grows downwards, the node's upwards; flips mirror about the
                // content centre; the node turns clockwise about its anchor (the centre).
                AffineTransform turn = AffineTransform::rotationClockwise(rotation);
                for (int py = 0; py < 2; ++py) {
                    for (int px = 0; px < 4; ++px) {
                        // For pixel (0, 0) without flip or turn, local is (0.5, 1.5). That is
                        // (-1.5, 0.5) from the centre, so it lands at world (35, 55), which is
                        // column 35 and row 45 of the surface.
                        Vec2 local(px + 0.5f, 2.0f - (py + 0.5f));
                        if (flips & 1) local.x = 4.0f - local.x;
                        if (flips & 2) local.y = 2.0f - local.y;
                        Vec2 world = Vec2(50, 50) + turn.applyToVector((local - Vec2(2, 1)) * 10.0f);
                        Color4B got = renderer.pixelAt(int(std::floor(world.x)), int(std::floor(100 - world.y)));
                        bool ok = fwtest::colorNear(got, picturePixel(px, py), 0);
                        EXPECT_TRUE(ok) << (frame == turned ? "rotated frame" : "upright frame") << " flipX "
                                        << (flips & 1) << " flipY " << bool(flips & 2) << " rotation " << rotation
                                        << " pixel " << px << "," << py;
                        failures += !ok;
                    }
                }
                // One sprite has eight pixels to get wrong, so a single bad combination is
                // reported in full and the test gives up during a later one, before the output
                // floods.
                if (failures > 8) return;
            }
        }
    }
}

TEST_F(SpriteDrawTest, knownSceneDrawsAtTheRightPixels) {
    // 540 × 960 pixels showing the 640 × 960 design canvas with the no-border fit: scale 1, the
    // canvas centred, so design x 50 is the surface's left edge.
    fw::OffscreenRenderer renderer(540, 960);
    renderer.setDesignResolution(Size(640, 960));
    // Takes design coordinates: (100, 800) reads column 50, row 160.
    auto pixel = [&](float wx, float wy) { return renderer.pixelAt(int(wx - 50), int(960 - wy)); };
    const Color4B water(20, 40, 80, 255);

    fw::Scene* scene = fw::Scene::create();
    scene->addChild(fw::LayerColor::create(water, 640, 960));
    // An 8 × 8 texture shared by several sprites: scale 5 makes it 40 × 40 and scale 10 makes it
    // 80 × 80.
    fw::Texture2D* white = solidTexture(Color4B(255, 255, 255, 255));

    Sprite* tinted = Sprite::createWithTexture(white);  // 40 × 40 at (100, 800), red
    tinted->setScale(5);
    tinted->setPosition(100, 800);
    tinted->setColor(fw::Color3B(255, 0, 0));
    scene->addChild(tinted);

    Sprite* faded = Sprite::createWithTexture(white);  // half-transparent over the water
    faded->setScale(5);
    faded->setPosition(300, 800);
    faded->setOpacity(128);
    scene->addChild(faded);

    Sprite* hidden = Sprite::createWithTexture(white);
    hidden->setScale(5);
    hidden->setPosition(500, 800);
    hidden->setVisible(false);
    scene->addChild(hidden);

    // A 60 × 6 bar turned 30° clockwise about its centre at (400, 600): its right end dips.
    Sprite* bar = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 0, 255), 60, 6));
    // The right end lies 30 from the centre in the direction (0.87, -0.5). The probe at (423, 586)
    // sits about 27 along it, just inside the bar, and (423, 614) is its mirror image for a turn
    // the other way.
    bar->setPosition(400, 600);
    bar->setRotation(30);
    scene->addChild(bar);

    // Clipped to (0, 0, 50, 50) of a clipping node at (400, 300); the child covers (10, 10)-(90, 90).
    fw::ClippingNode* clip = fw::ClippingNode::create(Rect(0, 0, 50, 50));
    // In the scene the clip covers (400, 300) to (450, 350) and the child (410, 310) to (490,
    // 390). The probes at (470, 320) and (420, 370) therefore hit the child but miss the clip.
    clip->setPosition(400, 300);
    Sprite* clipped = Sprite::createWithTexture(white);
    clipped->setScale(10);
    clipped->setPosition(50, 50);
    clip->addChild(clipped);
    scene->addChild(clip);

    // An empty sprite with a texture rectangle is a solid rectangle in its colour.
    Sprite* band = Sprite::create();
    // Centred on (500, 100), it reaches from x 470 to 530, so the probe at 535 must find water.
    band->setTextureRect(Rect(0, 0, 60, 20));
    band->setColor(fw::Color3B(0, 255, 0));
    band->setPosition(500, 100);
    scene->addChild(band);

    // Sprites in a batch node draw like any others.
    fw::SpriteBatchNode* batch = fw::SpriteBatchNode::createWithTexture(white);
    Sprite* batched = Sprite::createWithTexture(white);
    batched->setPosition(150, 400);
    batched->setColor(fw::Color3B(0, 0, 255));
    batch->addChild(batched);
    scene->addChild(batch);

    fw::DrawNode* line = fw::DrawNode::create();
    // Four wide around y 200, it covers 198 to 202, and the probe at 204 lies just above it.
    line->drawLine(Vec2(100, 200), Vec2(300, 200), 4, Color4B(255, 0, 255, 255));
    scene->addChild(line);

    director().setDesignSize(Size(640, 960));
    director().runWithScene(scene);
    director().setRenderer(&renderer);
    run(1);
    ASSERT_TRUE(renderer.savePng(fwtest::scratchFolder() + "/known-scene.png"));

    // Solid colours have to match exactly; only the blended probe has some slack for rounding. At
    // opacity 128 its red is (128 × 255 + 127 × 20) / 255, a little under 138.
    struct Probe {
        const char* what;
        Vec2 world;
        Color4B expected;
        int tolerance;
    } probes[] = {
        {"tinted sprite centre", {100, 800}, {255, 0, 0, 255}, 0},
        {"tinted sprite inner edge", {81, 781}, {255, 0, 0, 255}, 0},
        {"just outside the tinted sprite", {121, 800}, water, 0},
        {"half opacity over the water", {300, 800}, {137, 147, 167, 255}, 2},
        {"hidden sprite", {500, 800}, water, 0},
        {"bar centre", {400, 600}, {255, 255, 0, 255}, 0},
        {"bar right end, turned clockwise (down)", {423, 586}, {255, 255, 0, 255}, 0},
        {"where an anticlockwise turn would put it", {423, 614}, water, 0},
        {"clipped child inside the clip", {420, 320}, {255, 255, 255, 255}, 0},
        {"clipped child right of the clip", {470, 320}, water, 0},
        {"clipped child above the clip", {420, 370}, water, 0},
        {"solid band", {520, 95}, {0, 255, 0, 255}, 0},
        {"beside the band", {535, 100}, water, 0},
        {"batched sprite", {150, 400}, {0, 0, 255, 255}, 0},
        {"line", {200, 200}, {255, 0, 255, 255}, 0},
        {"above the line", {200, 204}, water, 0},
        {"left edge of the surface is design x 50", {50.5f, 500}, water, 0},
    };
    for (const Probe& p : probes) EXPECT_TRUE(fwtest::colorNear(pixel(p.world.x, p.world.y), p.expected, p.tolerance)) << p.what;
}

TEST_F(SpriteDrawTest, nullRendererCountsWhatWouldBeDrawn) {
    fw::NullRenderer renderer;
    fw::Scene* scene = fw::Scene::create();
    fw::Texture2D* white = solidTexture(Color4B(255, 255, 255, 255));
    for (int i = 0; i < 3; ++i) scene->addChild(Sprite::createWithTexture(white));
    Sprite* invisible = Sprite::createWithTexture(white);
    invisible->setVisible(false);
    scene->addChild(invisible);
    Sprite* transparent = Sprite::createWithTexture(white);
    transparent->setOpacity(0);
    scene->addChild(transparent);
    scene->addChild(Sprite::create());  // empty: nothing to draw
    Sprite* band = Sprite::create();
    band->setTextureRect(Rect(0, 0, 5, 5));
    scene->addChild(band);
    fw::ClippingNode* clip = fw::ClippingNode::create(Rect(0, 0, 10, 10));
    fw::DrawNode* lines = fw::DrawNode::create();
    lines->drawLine(Vec2(), Vec2(1, 1), 1, Color4B(1, 2, 3, 255));
    lines->drawSegment(Vec2(), Vec2(2, 1), 1, Color4B(1, 2, 3, 255));
    clip->addChild(lines);
    scene->addChild(clip);

    director().runWithScene(scene);
    director().setRenderer(&renderer);
    // Two frames with nothing changed between them, so only the first should be drawn.
    run(2);
    EXPECT_EQ(renderer.counts().frames, 1) << "the second frame changed nothing and is not drawn";
    // Moving one node is enough to make the next frame count as changed.
    band->setPositionX(1);
    run(1);
    EXPECT_EQ(renderer.counts().frames, 2) << "a renderer that keeps no frame draws a change whole";
    // The counts are those of the last frame drawn, not a sum: two drawn frames still give 3. The
    // hidden, the fully transparent and the empty sprite add nothing, and the band counts as a
    // solid quad because it has no texture.
    EXPECT_EQ(renderer.counts().texturedQuads, 3);
    EXPECT_EQ(renderer.counts().solidQuads, 1);
    EXPECT_EQ(renderer.counts().lines, 2);
    EXPECT_EQ(renderer.counts().clipDepth, 0) << "every clip pushed was popped";
}

TEST_F(SpriteDrawTest, switchingFilteringAfterTheFirstDrawTakesEffect) {
    fw::Texture2D* texture = fw::Texture2D::createWithImage(
        fwtest::makeImage(2, 1, [](int x, int) { return x == 0 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); }));
    Sprite* s = Sprite::createWithTexture(texture);
    s->setAnchorPoint(Vec2(0, 0));
    // Two texels at ten pixels each fill the 20 × 10 surface, with their border at x 10.
    s->setScale(10);
    fw::OffscreenRenderer renderer(20, 10);
    auto draw = [&] {
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        s->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        return renderer.pixelAt(9, 5);  // just left of the two texels' border
    };
    EXPECT_FALSE(fwtest::colorNear(draw(), Color4B(255, 0, 0, 255), 8)) << "smooth: red and blue blend at the border";
    // The texture has been drawn smooth by now, so the new setting has to reach whatever the
    // renderer prepared for that first draw.
    texture->setAntiAlias(false);
    EXPECT_TRUE(fwtest::colorNear(draw(), Color4B(255, 0, 0, 255), 0)) << "sharp: each texel a solid block";
}

// A texture rectangle reaching past its texture (a gauge set wider than its picture) shows the
// picture's part where it belongs and nothing beyond, straight or turned.
TEST_F(SpriteDrawTest, textureRectanglePastTheTextureShowsOnlyThePartInside) {
    fw::Texture2D* white = solidTexture(Color4B(255, 255, 255, 255));
    fw::OffscreenRenderer renderer(200, 200);
    for (float rotation : {0.0f, 30.0f, 90.0f}) {
        Sprite* s = Sprite::createWithTexture(white);
        s->setTextureRect(Rect(0, 0, 16, 8));  // twice as wide as the 8 × 8 texture
        s->setScale(5);
        s->setRotation(rotation);
        s->setPosition(100, 100);
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        s->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        AffineTransform toWorld = s->getNodeToParentTransform();
        // Reads the surface at a point given in the sprite's own coordinates, so the same three
        // points serve for each rotation. The texture ends at x 8: 1 and 4 lie on it, 12 lies past
        // it.
        auto at = [&](float x, float y) {
            Vec2 w = toWorld.apply(Vec2(x, y));
            return renderer.pixelAt(int(std::floor(w.x)), int(std::floor(200 - w.y)));
        };
        EXPECT_TRUE(fwtest::colorNear(at(4, 4), Color4B(255, 255, 255, 255), 0)) << "inside, rotation " << rotation;
        EXPECT_TRUE(fwtest::colorNear(at(1, 1), Color4B(255, 255, 255, 255), 0)) << "inside, rotation " << rotation;
        EXPECT_TRUE(fwtest::colorNear(at(12, 4), Color4B(0, 0, 0, 255), 0)) << "beyond, rotation " << rotation;
    }
}

TEST(ViewportTest, noBorderFitCoversTheSurface) {
    // The scale is the larger of the two side ratios, so the canvas covers the surface and the
    // overhang is cut equally on both sides. For 480 × 800 the ratios are 0.75 and 0.833; the
    // width then shows 480 / 0.833 = 576 of 640, starting at (640 - 576) / 2 = 32.
    struct Case {
        Size frame, design;
        float scale;
        Rect visible;
    } cases[] = {
        {{320, 480}, {320, 480}, 1.0f, {0, 0, 320, 480}},
        {{480, 800}, {640, 960}, 800.0f / 960.0f, {32, 0, 576, 960}},
        {{800, 1280}, {640, 960}, 1280.0f / 960.0f, {20, 0, 600, 960}},
        {{540, 960}, {640, 960}, 1.0f, {50, 0, 540, 960}},
        {{1280, 960}, {640, 960}, 2.0f, {0, 240, 640, 480}},
    };
    for (const Case& c : cases) {
        fw::Viewport v = fw::Viewport::noBorder(c.frame, c.design);
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.frame.width << "x" << c.frame.height;
        Rect r = v.visibleWorldRect();
        EXPECT_NEAR(r.origin.x, c.visible.origin.x, 1e-3) << c.frame.width;
        EXPECT_NEAR(r.origin.y, c.visible.origin.y, 1e-3) << c.frame.width;
        EXPECT_NEAR(r.size.width, c.visible.size.width, 1e-3) << c.frame.width;
        EXPECT_NEAR(r.size.height, c.visible.size.height, 1e-3) << c.frame.width;
        // The visible rectangle's corners are the surface's corners.
        Vec2 topLeft = v.toPixels(Vec2(r.getMinX(), r.getMaxY()));
        // Pixels count from the surface's top left, which is the lowest x and the highest y in
        // world terms.
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 0, 1e-3);
    }
}

// The software renderer keeps stretched pictures up to four screens' worth: a zoom that makes a new
// size every frame does not push out the picture a looping animation shows again and again.
TEST_F(SpriteDrawTest, stretchedPicturesOfAZoomGoBeforeOneShownEveryFrame) {
    fw::OffscreenRenderer renderer(32, 32);  // four screens: 16 KiB of stretched pictures
    // Four screens of 32 × 32 pixels at four bytes each: 16384 bytes. The zoom's forty sizes come
    // to 234480 bytes, so most of them can't stay.
    const size_t limit = 4 * 32 * 32 * 4;
    Sprite* loop = Sprite::createWithTexture(solidTexture(Color4B(200, 40, 40, 255), 10, 10));
    loop->setPosition(Vec2(8, 8));
    loop->setScale(2.3f);  // 23 × 23, the same every frame
    Sprite* zoom = Sprite::createWithTexture(solidTexture(Color4B(40, 40, 200, 255), 16, 16));
    zoom->setPosition(Vec2(24, 24));
    fw::LogCapture log;
    for (int frame = 0; frame < 40; ++frame) {
        zoom->setScale(1.0625f + 0.0625f * float(frame));  // 17, 18, ... 56 pixels: a new size each frame
        renderer.beginFrame(Color4B(0, 0, 0, 255));
        // The loop's sprite is drawn in each frame, so its picture has always been used more
        // recently than the zoom sizes of earlier frames.
        loop->visit(renderer, AffineTransform::identity());
        zoom->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        // The total may pass the limit by the two pictures the current frame needs: in the last
        // frame (23 × 23 + 56 × 56) × 4 = 14660 bytes.
        const size_t thisFrame = size_t(23 * 23 + (17 + frame) * (17 + frame)) * 4;
        ASSERT_LE(renderer.getStretchedBytes(), limit + thisFrame) << "frame " << frame;
    }
    size_t loopStretches = 0;
    // The log names the sizes whenever a picture is stretched. If the loop's picture were thrown
    // out and made again, the same text would turn up a second time.
    for (size_t at = log.text().find("10x10 to 23x23"); at != std::string::npos;
         at = log.text().find("10x10 to 23x23", at + 1)) {
        ++loopStretches;
    }
    EXPECT_EQ(loopStretches, 1u) << "the loop's picture was stretched once and kept\n" << log.text();
    EXPECT_TRUE(log.contains("16x16 to 56x56")) << "every size of the zoom was made";
    EXPECT_GT(renderer.getStretchedBytes(), limit / 2) << "and the kept ones fill the room there is";
}
