// What the director finds changed between frames, and how it turns that into rectangles to redraw.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "RenderTestSupport.h"
#include "core/Scene.h"
#include "render/DamageRecorder.h"
#include "render/DamageRegion.h"
#include "render/OffscreenRenderer.h"
#include "sprites/Sprite.h"

using fw::DamageRecorder;
using fw::Rect;

namespace {

// An empty third rectangle means that the draw hides nothing beneath it.
DamageRecorder::Draw draw(float x, float y, float w, float h, uint64_t key) {
    return DamageRecorder::Draw{Rect(x, y, w, h), key, Rect()};
}

// A draw opaque over `cover`.
DamageRecorder::Draw opaqueDraw(float x, float y, float w, float h, uint64_t key, const Rect& cover) {
    return DamageRecorder::Draw{Rect(x, y, w, h), key, cover};
}

// Looks for an exact match; a box that merely contains r does not count.
bool holds(const std::vector<Rect>& rects, const Rect& r) {
    for (const Rect& q : rects)
        if (q == r) return true;
    return false;
}

// Two frames' draws and the boxes their comparison must give (in any order).
struct DiffCase {
    const char* what;
    // Both lists are in drawing order, which decides what can cover what.
    std::vector<DamageRecorder::Draw> before, after;
    std::vector<Rect> damaged;
};

// Taking the array by reference lets the compiler work out N, so tables of different lengths need
// no separate count.
template <size_t N>
void expectDamage(const DiffCase (&cases)[N]) {
    for (const DiffCase& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<Rect> damage;
        DamageRecorder::diff(k.before, k.after, damage);
        // The equal count rules out extra boxes, and the loop rules out missing ones, so the order
        // in which diff() reports them does not matter.
        EXPECT_EQ(damage.size(), k.damaged.size());
        for (const Rect& r : k.damaged) EXPECT_TRUE(holds(damage, r));
    }
}

}  // namespace

TEST(DamageRecorderTest, onlyDrawsThatChangedOrMovedInTheOrderAreDamaged) {
    // The last number is the key for a draw's content. bMoved keeps b's key at another place, so
    // the bounds must take part in the comparison as well.
    const auto a = draw(0, 0, 10, 10, 1), b = draw(20, 0, 10, 10, 2), c = draw(40, 0, 10, 10, 3);
    const auto bMoved = draw(25, 0, 10, 10, 2), d = draw(60, 0, 5, 5, 4);
    // An added or missing draw shifts the later ones along the list, yet those are not damage: the
    // lists are matched in sequence and not position by position.
    const DiffCase cases[] = {
        {"the same frame", {a, b, c}, {a, b, c}, {}},
        {"one draw moved", {a, b, c}, {a, bMoved, c}, {b.bounds, bMoved.bounds}},
        {"one draw added", {a, b, c}, {a, d, b, c}, {d.bounds}},
        {"one draw gone", {a, b, c}, {a, c}, {b.bounds}},
        {"everything new", {a}, {d}, {a.bounds, d.bounds}},
    };
    expectDamage(cases);
    // Two draws that change places in the order: one of them is redrawn (over the other).
    std::vector<Rect> damage;
    // Either b or c may be taken as the one that moved, so the test accepts both, but a kept its
    // place and must not appear.
    DamageRecorder::diff({a, b, c}, {a, c, b}, damage);
    EXPECT_FALSE(damage.empty());
    for (const Rect& r : damage) EXPECT_TRUE(r == b.bounds || r == c.bounds);
    EXPECT_FALSE(holds(damage, a.bounds));
}

// A change under the opaque part of a draw both frames share, drawn after it, shows in neither
// frame; anything else about it still counts.
TEST(DamageRecorderTest, aChangeHiddenUnderAnUnchangedOpaqueDrawIsNotDamage) {
    const auto under = draw(20, 20, 10, 10, 1), underMoved = draw(24, 20, 10, 10, 1);
    // The cover runs from 5 to 95 both ways, smaller than the panel's bounds. A change is dropped
    // only if it lies at least 2 inside it, from 7 to 93.
    const auto panel = opaqueDraw(0, 0, 100, 100, 2, Rect(5, 5, 90, 90));
    const auto panelMoved = opaqueDraw(1, 0, 100, 100, 2, Rect(6, 5, 90, 90));
    const auto edge = draw(3, 40, 10, 10, 3), edgeMoved = draw(4, 40, 10, 10, 3);  // reaches past the cover
    // At x = 6 the draw is one short of that limit and leaves a box, while at x = 7 it is fully
    // hidden, so the case expects a single rectangle.
    const auto nearEdge = draw(6, 60, 10, 10, 4),
               nearEdgeMoved = draw(7, 60, 10, 10, 4);                                 // within the margin
    const auto glass = draw(0, 0, 100, 100, 5);                                        // not opaque
    const auto tall = draw(20, 80, 10, 30, 6), tallMoved = draw(22, 80, 10, 30, 6);    // out at the top
    const auto wide = draw(-10, 30, 30, 10, 7), wideMoved = draw(-10, 33, 30, 10, 7);  // out at the left
    // Cut boxes stop 2 short of the cover, since DamageRegion::merge() grows boxes by 2 later. The
    // tall draw spans y 80 to 110 and keeps 97 to 110, and growing brings it back to the cover's
    // edge at 95. For the same reason a box of zero width is not empty: the one at x = 3 grows to
    // 1 to 5.
    const DiffCase cases[] = {
        {"moved under the panel", {under, panel}, {underMoved, panel}, {}},
        {"added under the panel", {panel}, {under, panel}, {}},
        {"moved under it, the panel drawn first",
         {panel, under},
         {panel, underMoved},
         {under.bounds, underMoved.bounds}},
        {"the panel moved too",
         {under, panel},
         {underMoved, panelMoved},
         {under.bounds, underMoved.bounds, panel.bounds, panelMoved.bounds}},
        {"reaching past the cover: cut to its edge",
         {edge, panel},
         {edgeMoved, panel},
         {Rect(3, 40, 0, 10), Rect(4, 40, 0, 10)}},
        {"from within the margin of its edge",
         {nearEdge, panel},
         {nearEdgeMoved, panel},
         {Rect(6, 60, 0, 10)}},
        {"under a see-through draw", {under, glass}, {underMoved, glass}, {under.bounds, underMoved.bounds}},
        {"out past the top: cut to what shows",
         {tall, panel},
         {tallMoved, panel},
         {Rect(20, 97, 10, 13), Rect(22, 97, 10, 13)}},
        {"out past the left",
         {wide, panel},
         {wideMoved, panel},
         {Rect(-10, 30, 13, 10), Rect(-10, 33, 13, 10)}},
    };
    expectDamage(cases);
}

TEST(DamageRecorderTest, aDrawIsCutToTheClipAndAClippedAwayDrawIsNotRecorded) {
    DamageRecorder recorder;
    recorder.beginFrame(fw::Color4B());
    const fw::Vec2 quad[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    // The quad spans 0 to 100 and the clip 50 to 150, so 50 to 100 is left in both directions.
    recorder.pushClip(Rect(50, 50, 100, 100));
    recorder.drawSolidQuad(quad, fw::Color4B(1, 2, 3, 255));
    // This clip shares no area with the one around it or with the quad, so the second draw must
    // leave no record.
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
    // Together the boxes span x 10 to 32 and y 10 to 34. Grown by 2 on each side, that is 8 to 34
    // and 8 to 36, or 26 by 28.
    std::vector<Rect> one = fw::DamageRegion::merge({Rect(10, 10, 20, 20), Rect(12, 14, 20, 20)}, screen, most);
    ASSERT_EQ(one.size(), 1u) << "overlapping boxes become one rectangle";
    EXPECT_EQ(one[0], Rect(8, 8, 26, 28));
    EXPECT_FALSE(most);

    // The box ends at 10, grows to 12 and loses the part below 0.
    std::vector<Rect> edge = fw::DamageRegion::merge({Rect(-50, -50, 60, 60)}, screen, most);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0], Rect(0, 0, 12, 12)) << "cut to the screen";
    // Growing moves its far edge from -80 to -78 only, still outside the screen.
    EXPECT_TRUE(fw::DamageRegion::merge({Rect(-90, -90, 10, 10)}, screen, most).empty()) << "off the screen";

    std::vector<Rect> far;
    // Twenty small boxes in five columns and four rows, far enough apart that none touch even when
    // grown.
    for (int i = 0; i < 20; ++i) far.push_back(Rect(float(i % 5) * 120, float(i / 5) * 200, 4, 4));
    // The last two arguments are the margin and the highest number of rectangles, so boxes that do
    // not overlap have to be joined as well.
    std::vector<Rect> few = fw::DamageRegion::merge(far, screen, most, 2.0f, 6);
    EXPECT_LE(few.size(), 6u) << "never more passes than asked for";
    // Joining may add area but must not lose any: each box has to lie entirely within one of the
    // rectangles.
    for (const Rect& box : far) {
        bool covered = false;
        for (const Rect& r : few) covered |= r.getMinX() <= box.getMinX() && r.getMaxX() >= box.getMaxX() &&
                                             r.getMinY() <= box.getMinY() && r.getMaxY() >= box.getMaxY();
        EXPECT_TRUE(covered);
    }

    // 600 × 900 is about 88 percent of the 640 × 960 screen.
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
    // The sprite has no texture and shows as a plain white 20 by 20 square around its position,
    // here from 90 to 110 both ways.
    band->setTextureRect(Rect(0, 0, 20, 20));
    band->setPosition(100, 100);
    scene->addChild(band);
    director().runWithScene(scene);
    director().setRenderer(&renderer);
    // The renderer holds no earlier picture yet, so the first frame is drawn in full. The next one
    // finds nothing changed and is skipped.
    run(1);
    EXPECT_EQ(director().getLastFrameKind(), fw::Director::FrameKind::Full);
    run(1);
    EXPECT_EQ(director().getLastFrameKind(), fw::Director::FrameKind::Skipped);

    band->setPosition(140, 100);
    run(1);
    ASSERT_EQ(director().getLastFrameKind(), fw::Director::FrameKind::Damaged);
    Rect reach;
    // The first rectangle is taken as it is, because a union with the empty starting one could
    // stretch the result to the origin.
    for (const Rect& r : director().getLastDamage()) reach = reach.size.width > 0 ? reach.unionWith(r) : r;
    // The old place starts at x = 90 and the new one ends at 150, with y from 90 to 110 for both,
    // so the damage has to reach these four edges.
    EXPECT_LE(reach.getMinX(), 90.0f);
    EXPECT_GE(reach.getMaxX(), 150.0f);
    EXPECT_LE(reach.getMinY(), 90.0f);
    EXPECT_GE(reach.getMaxY(), 110.0f);
    // The limit is 15360, while the strip from the old place to the new one is only 60 × 20 =
    // 1200.
    EXPECT_LT(reach.size.width * reach.size.height, 320.0f * 480.0f * 0.1f) << "not the whole screen";
    // Image rows count from the top, so y = 100 in the scene is row 480 - 100 = 380.
    EXPECT_EQ(renderer.pixelAt(100, 380), fw::Color4B(0, 0, 0, 255)) << "where it was is cleared";
    EXPECT_EQ(renderer.pixelAt(140, 380), fw::Color4B(255, 255, 255, 255)) << "where it is shows it";

    band->setPosition(140, 100);  // the same place: no change
    // Damage comes from comparing what is drawn, so calling setters with values already in place
    // must not cause a redraw.
    band->setOpacity(255);
    run(1);
    EXPECT_EQ(director().getLastFrameKind(), fw::Director::FrameKind::Skipped);
    // The renderer is a local variable, so the director must let go of it before the test returns.
    director().setRenderer(nullptr);
}

// A sprite turning and moving under an opaque picture (a see-through rim around it) redraws
// nothing while it stays under it, and once it comes out, only the frame around it, the same
// picture as a whole redraw.
TEST_F(DamagedFrameTest, aChangeUnderAnOpaquePictureDrawsNothingUntilItShows) {
    // The second renderer draws the scene from scratch for comparison and is not handed to the
    // director.
    fw::OffscreenRenderer renderer(320, 480), whole(320, 480);
    director().setVisibleOrigin(fw::Vec2());
    director().setVisibleSize(fw::Size(320, 480));
    fw::Scene* scene = fw::Scene::create();
    fw::Sprite* under = fw::Sprite::create();
    under->setTextureRect(Rect(0, 0, 20, 20));
    under->setColor(fw::Color3B(250, 40, 40));
    under->setPosition(150, 200);
    scene->addChild(under);
    // The plate's rim is 3 pixels wide and see-through. With the cover placed as below, its opaque
    // part spans x 93 to 207 and y 153 to 247.
    fw::Texture2D* plate = fw::Texture2D::createWithImage(fwtest::makeImage(120, 100, [](int x, int y) {
        bool rim = x < 3 || y < 3 || x >= 117 || y >= 97;
        return fw::Color4B(uint8_t(40 + x), uint8_t(90 + y), 160, rim ? 100 : 255);
    }));
    fw::Sprite* cover = fw::Sprite::createWithTexture(plate);
    cover->setPosition(150, 200);  // spans x 90..210, y 150..250
    scene->addChild(cover);
    director().runWithScene(scene);
    director().setRenderer(&renderer);
    // The full first frame has to be over before the steps, or the first of them could not be
    // skipped.
    run(2);
    auto sameAsWhole = [&] {
        // The background must be the director's black, or the pixels around the sprites would
        // differ.
        whole.beginFrame(fw::Color4B(0, 0, 0, 255));
        scene->visit(whole, fw::AffineTransform::identity());
        whole.endFrame();
        int x = 0, y = 0;
        bool same = renderer.samePixels(whole, &x, &y);
        EXPECT_TRUE(same) << "differs first at " << x << "," << y;
    };
    using Kind = fw::Director::FrameKind;
    // At 196 and 10 degrees the square reaches 10 × (cos 10° + sin 10°), about 11.6, to each side.
    // That is x = 207.6, just past the opaque edge. The step to 140,190 ends under the plate but
    // is still damaged, because the place it leaves was visible; the last one goes from hidden to
    // hidden.
    const struct {
        float x, y, degrees;
        Kind kind;
    } steps[] = {
        {160, 210, 0, Kind::Skipped},  {160, 210, 30, Kind::Skipped}, {120, 180, 75, Kind::Skipped},
        {196, 210, 10, Kind::Damaged},  // a corner past the plate's opaque part
        {215, 200, 10, Kind::Damaged}, {140, 190, 45, Kind::Damaged}, {150, 200, 0, Kind::Skipped},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("at " + std::to_string(int(step.x)) + "," + std::to_string(int(step.y)));
        under->setPosition(step.x, step.y);
        under->setRotation(step.degrees);
        run(1);
        EXPECT_EQ(director().getLastFrameKind(), step.kind);
        // The comparison also runs after skipped frames, where it shows that leaving the old
        // picture alone was right.
        sameAsWhole();
    }
    director().setRenderer(nullptr);
}
