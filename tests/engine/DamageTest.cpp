// What the director finds changed between frames, and how it turns that into rectangles to redraw.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "core/Scene.h"
#include "render/DamageRecorder.h"
#include "render/DamageRegion.h"
#include "render/OffscreenRenderer.h"
#include "sprites/Sprite.h"

using fw::DamageRecorder;
using fw::Rect;

namespace {

DamageRecorder::Draw draw(float x, float y, float w, float h, uint64_t key) {
    return DamageRecorder::Draw{Rect(x, y, w, h), key};
}

bool holds(const std::vector<Rect>& rects, const Rect& r) {
    for (const Rect& q : rects)
        if (q == r) return true;
    return false;
}

}  // namespace

TEST(DamageRecorderTest, onlyDrawsThatChangedOrMovedInTheOrderAreDamaged) {
    const auto a = draw(0, 0, 10, 10, 1), b = draw(20, 0, 10, 10, 2), c = draw(40, 0, 10, 10, 3);
    const auto bMoved = draw(25, 0, 10, 10, 2), d = draw(60, 0, 5, 5, 4);
    struct Case {
        const char* what;
        std::vector<DamageRecorder::Draw> before, after;
        std::vector<Rect> damaged;
    } cases[] = {
        {"the same frame", {a, b, c}, {a, b, c}, {}},
        {"one draw moved", {a, b, c}, {a, bMoved, c}, {b.bounds, bMoved.bounds}},
        {"one draw added", {a, b, c}, {a, d, b, c}, {d.bounds}},
        {"one draw gone", {a, b, c}, {a, c}, {b.bounds}},
        {"everything new", {a}, {d}, {a.bounds, d.bounds}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<Rect> damage;
        DamageRecorder::diff(k.before, k.after, damage);
        EXPECT_EQ(damage.size(), k.damaged.size());
        for (const Rect& r : k.damaged) EXPECT_TRUE(holds(damage, r));
    }
    // Two draws that change places in the order: one of them is redrawn (over the other).
    std::vector<Rect> damage;
    DamageRecorder::diff({a, b, c}, {a, c, b}, damage);
    EXPECT_FALSE(damage.empty());
    for (const Rect& r : damage) EXPECT_TRUE(r == b.bounds || r == c.bounds);
    EXPECT_FALSE(holds(damage, a.bounds));
}

TEST(DamageRecorderTest, aDrawIsCutToTheClipAndAClippedAwayDrawIsNotRecorded) {
    DamageRecorder recorder;
    recorder.beginFrame(fw::Color4B());
    const fw::Vec2 quad[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    recorder.pushClip(Rect(50, 50, 100, 100));
    recorder.drawSolidQuad(quad, fw::Color4B(1, 2, 3, 255));
    recorder.pushClip(Rect(200, 200, 10, 10));
    recorder.drawSolidQuad(quad, fw::Color4B(1, 2, 3, 255));
    recorder.popClip();
    recorder.popClip();
    ASSERT_EQ(recorder.draws().size(), 1u);
    EXPECT_EQ(recorder.draws()[0].bounds, Rect(50, 50, 50, 50));
}

TEST(DamageRegionTest, boxesAreGrownCutToTheScreenAndMergedIntoFewRectangles) {
    const Rect screen(0, 0, 640, 960);
    bool most = false;
    std::vector<Rect> one = fw::DamageRegion::merge({Rect(10, 10, 20, 20), Rect(12, 14, 20, 20)}, screen, most);
    ASSERT_EQ(one.size(), 1u) << "overlapping boxes become one rectangle";
    EXPECT_EQ(one[0], Rect(8, 8, 26, 28));
    EXPECT_FALSE(most);

    std::vector<Rect> edge = fw::DamageRegion::merge({Rect(-50, -50, 60, 60)}, screen, most);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0], Rect(0, 0, 12, 12)) << "cut to the screen";
    EXPECT_TRUE(fw::DamageRegion::merge({Rect(-90, -90, 10, 10)}, screen, most).empty()) << "off the screen";

    std::vector<Rect> far;
    for (int i = 0; i < 20; ++i) far.push_back(Rect(float(i % 5) * 120, float(i / 5) * 200, 4, 4));
    std::vector<Rect> few = fw::DamageRegion::merge(far, screen, most, 2.0f, 6);
    EXPECT_LE(few.size(), 6u) << "never more passes than asked for";
    for (const Rect& box : far) {
        bool covered = false;
        for (const Rect& r : few) covered |= r.getMinX() <= box.getMinX() && r.getMaxX() >= box.getMaxX() &&
                                             r.getMinY() <= box.getMinY() && r.getMaxY() >= box.getMaxY();
        EXPECT_TRUE(covered);
    }

    fw::DamageRegion::merge({Rect(0, 0, 600, 900)}, screen, most);
    EXPECT_TRUE(most) << "a change over most of the screen is drawn whole";
}

class DamagedFrameTest : public fwtest::DirectorTest {};

TEST_F(DamagedFrameTest, aMovedSpriteRedrawsWhereItWasAndWhereItIs) {
    fw::OffscreenRenderer renderer(320, 480);
    director().setVisibleOrigin(fw::Vec2());
    director().setVisibleSize(fw::Size(320, 480));
    fw::Scene* scene = fw::Scene::create();
    fw::Sprite* band = fw::Sprite::create();
    band->setTextureRect(Rect(0, 0, 20, 20));
    band->setPosition(100, 100);
    scene->addChild(band);
    director().runWithScene(scene);
    director().setRenderer(&renderer);
    run(1);
    EXPECT_EQ(director().getLastFrameKind(), fw::Director::FrameKind::Full);
    run(1);
    EXPECT_EQ(director().getLastFrameKind(), fw::Director::FrameKind::Skipped);

    band->setPosition(140, 100);
    run(1);
    ASSERT_EQ(director().getLastFrameKind(), fw::Director::FrameKind::Damaged);
    Rect reach;
    for (const Rect& r : director().getLastDamage()) reach = reach.size.width > 0 ? reach.unionWith(r) : r;
    EXPECT_LE(reach.getMinX(), 90.0f);
    EXPECT_GE(reach.getMaxX(), 150.0f);
    EXPECT_LE(reach.getMinY(), 90.0f);
    EXPECT_GE(reach.getMaxY(), 110.0f);
    EXPECT_LT(reach.size.width * reach.size.height, 320.0f * 480.0f * 0.1f) << "not the whole screen";
    EXPECT_EQ(renderer.pixelAt(100, 380), fw::Color4B(0, 0, 0, 255)) << "where it was is cleared";
    EXPECT_EQ(renderer.pixelAt(140, 380), fw::Color4B(255, 255, 255, 255)) << "where it is shows it";

    band->setPosition(140, 100);  // the same place: no change
    band->setOpacity(255);
    run(1);
    EXPECT_EQ(director().getLastFrameKind(), fw::Director::FrameKind::Skipped);
    director().setRenderer(nullptr);
}
