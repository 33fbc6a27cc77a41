/*
 * Builds an animated underwater scene whose fish, bubbles and starfish are painted pixel by pixel
 * at run time. The texture functions describe each shape as a signed distance, negative inside,
 * which fillShape turns into soft-edged coverage and blend composites into an Image.
 * createDemoScene stacks the backdrop, then adds the swimming fish, the starfish and the porthole,
 * whose movement comes from repeating actions. Art sizes are multiplied by one unit derived from
 * the visible width, so the picture keeps its proportions across.
 */
#include "DemoScene.h"

#include <algorithm>
#include <cmath>

#include "actions/Actions.h"
#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "sprites/Animation.h"
#include "sprites/ClippingNode.h"
#include "sprites/DrawNode.h"
#include "sprites/Sprite.h"

namespace {

using fw::Color4B;
using fw::Image;
using fw::Vec2;

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Paints `color` over pixel (x, y) with coverage `amount` (0 … 1), straight alpha.
void blend(Image& image, int x, int y, const Color4B& color, float amount) {
    // Pixels outside the image are skipped, so a shape may reach past the border without writing
    // outside the buffer.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || amount <= 0.0f) return;
    uint8_t* p = image.at(x, y);
    float a = clamp01(amount) * color.a / 255.0f;
    float da = p[3] / 255.0f;
    float outA = a + da * (1.0f - a);
    // Guards the division below when both the paint and the pixel are fully transparent.
    if (outA <= 0.0f) return;
    const uint8_t src[3] = {color.r, color.g, color.b};
    // The colours are stored without their alpha multiplied in, so the weighted sum is divided by
    // the resulting alpha. White with alpha 60 on an empty pixel therefore stays 255 in colour and
    // gets alpha 60. Adding 0.5 rounds to the nearest value.
    for (int c = 0; c < 3; ++c) p[c] = uint8_t((src[c] * a + p[c] * da * (1.0f - a)) / outA + 0.5f);
    p[3] = uint8_t(outA * 255.0f + 0.5f);
}

Image blankImage(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    // Four zero bytes per pixel, fully transparent. Widening w first keeps the product out of int
    // arithmetic.
    image.rgba.assign(size_t(w) * h * 4, 0);
    return image;
}

// Fills every pixel whose centre has `distance(x, y)` ≤ 0, with a one-pixel soft edge.
template <class F>
void fillShape(Image& image, const Color4B& color, F distance) {
    for (int y = 0; y < image.height; ++y) {
        // Distances are taken at pixel centres. A centre on the edge gets half coverage, one half
        // a pixel inside gets all of it, and one half a pixel outside gets none.
        for (int x = 0; x < image.width; ++x) blend(image, x, y, color, 0.5f - distance(x + 0.5f, y + 0.5f));
    }
}

// Measures in units of the radii and scales back by the smaller one. This is exact for a circle
// and an approximation for other ellipses: with radii 36 and 22, a point one pixel beyond the wide
// end gives about 0.6 instead of 1. The centre gives minus the smaller radius, and neither radius
// may be 0.
float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

// An oval fish facing right with a forked tail and an eye; `tailBeat` bends the tail (-1 … 1).
fw::Texture2D* fishTexture(const Color4B& body, float tailBeat) {
    Image image = blankImage(96, 56);
    Color4B outline(122, 60, 20, 255);
    auto tail = [&](float x, float y, float grow) {
        // A triangle from the body's back (x 30) to the tail's end (x 4), tilted by the beat.
        float tip = 28.0f + tailBeat * 6.0f;
        // Runs from 0 at x 30 to 1 at x 4. Outside that span the returned distance of 1 means no
        // paint at all.
        float t = (30.0f - x) / 26.0f;
        if (t < 0.0f || t > 1.0f) return 1.0f;
        // The half height grows from 4 pixels at the body to 22 at the end, plus `grow` for the
        // outline. Meanwhile the centre line moves from y 28 to the tip, which is 22 for a beat of
        // −1 and 34 for 1.
        float half = 4.0f + 18.0f * t + grow;
        float centre = tip * t + 28.0f * (1.0f - t);
        // Starts the fork in the last fifth of the tail: 4 pixels either side of the centre line
        // at t 0.9 and 8 at t 1. The max below then leaves that wedge unpainted.
        float notch = t > 0.8f ? (t - 0.8f) * 40.0f : 0.0f;
        float d = std::fabs(y - centre) - half;
        return std::max(d, notch - std::fabs(y - centre) + grow);
    };
    // The order of the fills matters, as each one covers the last. The body's outline and fill
    // hide the root of the tail, and the pupil has to come after the white of the eye.
    fillShape(image, outline, [&](float x, float y) { return tail(x, y, 2.0f); });
    fillShape(image, body, [&](float x, float y) { return tail(x, y, 0.0f); });
    fillShape(image, outline, [&](float x, float y) { return ellipseDistance(x, y, 56, 28, 36, 22); });
    fillShape(image, body, [&](float x, float y) { return ellipseDistance(x, y, 56, 28, 34, 20); });
    fillShape(image, Color4B(255, 243, 196, 110), [&](float x, float y) { return ellipseDistance(x, y, 52, 20, 22, 7); });
    fillShape(image, Color4B(255, 255, 255, 255), [&](float x, float y) { return ellipseDistance(x, y, 74, 24, 6, 6); });
    fillShape(image, Color4B(11, 37, 69, 255), [&](float x, float y) { return ellipseDistance(x, y, 75, 24, 3, 3); });
    return fw::Texture2D::createWithImage(std::move(image));
}

// A glassy bubble: white rim, faint body, a highlight whose size is `shine`.
fw::Texture2D* bubbleTexture(float shine) {
    Image image = blankImage(40, 40);
    fillShape(image, Color4B(255, 255, 255, 60), [](float x, float y) { return ellipseDistance(x, y, 20, 20, 18, 18); });
    // Taking the absolute distance turns the disc into a ring: everything within 1.2 pixels of
    // radius 17 is painted, from 15.8 to 18.2.
    fillShape(image, Color4B(255, 255, 255, 230), [](float x, float y) {
        return std::fabs(ellipseDistance(x, y, 20, 20, 17, 17)) - 1.2f;
    });
    fillShape(image, Color4B(255, 255, 255, 240),
              [&](float x, float y) { return ellipseDistance(x, y, 13, 13, 3.0f + shine, 2.0f + shine * 0.7f); });
    return fw::Texture2D::createWithImage(std::move(image));
}

// A five-armed starfish.
fw::Texture2D* starTexture() {
    Image image = blankImage(72, 72);
    auto star = [](float x, float y, float grow) {
        float dx = x - 36, dy = y - 36;
        float r = std::sqrt(dx * dx + dy * dy);
        // The quarter turn makes the angle 0 straight toward row 0, so one arm points that way.
        float angle = std::atan2(dy, dx) + 1.5708f;
        // The cosine peaks five times in a turn, once for each arm. The radius is 32 at a tip and
        // 12 in a valley. Squaring narrows the arms, since halfway (0.5) gives 17 and not 22. The
        // outline's extra 2 pixels reach 34, which still fits the 72-pixel image.
        float arm = 0.5f + 0.5f * std::cos(angle * 5.0f);
        return r - (12.0f + 20.0f * arm * arm + grow);
    };
    fillShape(image, Color4B(122, 30, 36, 255), [&](float x, float y) { return star(x, y, 2.0f); });
    fillShape(image, Color4B(230, 57, 70, 255), [&](float x, float y) { return star(x, y, 0.0f); });
    fillShape(image, Color4B(255, 200, 180, 200), [](float x, float y) { return ellipseDistance(x, y, 36, 36, 4, 4); });
    return fw::Texture2D::createWithImage(std::move(image));
}

// Runs two endless actions side by side on one sprite, the tail beat and the swim. Both textures
// must be 96 × 56, the size of the frame rectangles. A negative distance makes the first leg go
// left.
fw::Sprite* swimmingFish(fw::Texture2D* frameA, fw::Texture2D* frameB, const Vec2& from, float distance,
                         float seconds, float scale) {
    fw::Sprite* fish = fw::Sprite::createWithTexture(frameA);
    fish->setPosition(from);
    fish->setScale(scale);
    fw::Animation* beat = fw::Animation::createWithSpriteFrames(
        {fw::SpriteFrame::createWithTexture(frameA, fw::Rect(0, 0, 96, 56)),
         fw::SpriteFrame::createWithTexture(frameB, fw::Rect(0, 0, 96, 56))},
        0.25f);
    fish->runAction(fw::RepeatForever::create(fw::Animate::create(beat)));
    // Across, turn round (a flip), back, turn again.
    auto turn = [fish](bool back) { return fw::CallFunc::create([fish, back] { fish->setFlipX(back); }); };
    // The two moves cancel out, so each round ends where it began and the fish does not drift over
    // time.
    fish->runAction(fw::RepeatForever::create(fw::Sequence::create(
        fw::MoveBy::create(seconds, Vec2(distance, 0)), turn(true), fw::MoveBy::create(seconds, Vec2(-distance, 0)),
        turn(false))));
    return fish;
}

// Bubbles rise through a porthole at `portAt`: a clipped window in a sand-coloured frame.
void addPorthole(fw::Scene* scene, const Vec2& portAt, float unit) {
    fw::Size port(220 * unit, 260 * unit);
    fw::LayerColor* frame =
        fw::LayerColor::create(Color4B(200, 155, 90, 255), port.width + 16 * unit, port.height + 16 * unit);
    // The frame is 16 units larger than the port and shifted back by 8, which leaves a border of 8
    // units on every side.
    frame->setPosition(portAt - Vec2(8 * unit, 8 * unit));
    scene->addChild(frame);
    fw::ClippingNode* window = fw::ClippingNode::create(fw::Rect(Vec2(), port));
    // The bubbles are children of the clipping node, so their positions count from the port's
    // corner and not from the scene's.
    window->setPosition(portAt);
    window->addChild(fw::LayerColor::create(Color4B(95, 184, 230, 255), port.width, port.height));
    fw::Animation* shimmer = fw::Animation::createWithSpriteFrames(
        {fw::SpriteFrame::createWithTexture(bubbleTexture(0.0f), fw::Rect(0, 0, 40, 40)),
         fw::SpriteFrame::createWithTexture(bubbleTexture(1.5f), fw::Rect(0, 0, 40, 40)),
         fw::SpriteFrame::createWithTexture(bubbleTexture(3.0f), fw::Rect(0, 0, 40, 40))},
        0.2f);
    for (int i = 0; i < 7; ++i) {
        fw::Sprite* bubble = fw::Sprite::createWithSpriteFrame(shimmer->getFrames()[0].get());
        // Scatters the bubbles without random numbers: for i from 0 to 6 the remainder is 0, 7, 4,
        // 1, 8, 5, 2, so no two share a column. They lie between 15% and 71% of the port's width.
        float x = port.width * (0.15f + 0.7f * float((i * 37) % 10) / 10.0f);
        // Start heights are staggered from 30 units below the port upward, so the bubbles do not
        // rise in a row.
        float y = port.height * (float(i) / 7.0f) - 30 * unit;
        bubble->setPosition(x, y);
        bubble->setScale(unit * (0.6f + 0.1f * float(i % 4)));
        bubble->runAction(fw::RepeatForever::create(fw::Animate::create(shimmer)));
        // Rise past the top (where the clip cuts them), then start again below the bottom.
        float rise = port.height + 60 * unit;
        float seconds = 3.0f + 0.4f * float(i % 3);
        // The share of the climb still ahead of this bubble. It is 1 for i 0, which starts at the
        // bottom, and about 0.3 for i 6, which starts 223 units up. Scaling both time and distance
        // by it keeps the speed the same as in the later rounds.
        float firstPart = (rise - (y + 30 * unit)) / rise;
        auto reset = [rise](fw::Node* n) { n->setPositionY(n->getPositionY() - rise); };
        // Builds a new action on each call. Every round moves up by the full climb and then drops
        // back by the same amount, so the heights repeat exactly.
        auto cycle = [rise, seconds, reset] {
            return fw::RepeatForever::create(fw::Sequence::create(fw::MoveBy::create(seconds, Vec2(0, rise)),
                                                                  fw::CallFuncN::create(reset)));
        };
        bubble->runAction(
            fw::Sequence::create(fw::MoveBy::create(seconds * firstPart, Vec2(0, rise * firstPart)),
                                 fw::CallFuncN::create([reset, cycle](fw::Node* n) {
                                     // The first climb ends 30 units above the port, so the bubble
                                     // has to drop to the bottom before the full rounds start from
                                     // there.
                                     reset(n);
                                     n->runAction(cycle());
                                 })));
        window->addChild(bubble);
    }
    scene->addChild(window);
    // A bubble half outside the porthole: only the part inside shows.
    fw::Sprite* cut = fw::Sprite::createWithSpriteFrame(shimmer->getFrames()[2].get());
    cut->setScale(2.0f * unit);
    // With x 0 the bubble's centre lies on the port's left edge.
    cut->setPosition(0, port.height * 0.6f);
    window->addChild(cut);
}

}  // namespace

// Backdrop widths come from the whole design canvas, while the art is placed across the visible
// part of it, by origin and visible width. Heights are fractions of the design height throughout.
fw::Scene* createDemoScene() {
    fw::Director& director = fw::Director::getInstance();
    fw::Size design = director.getWinSize();
    Vec2 origin = director.getVisibleOrigin();
    fw::Size visible = director.getVisibleSize();
    float w = design.width, h = design.height;
    float unit = visible.width / 640.0f;  // art is sized for a 640-point-wide view

    fw::Scene* scene = fw::Scene::create();
    // The deepest colour fills the canvas first and the bands go over it. The middle band spans
    // 30% to 55% of the height, the shallow one 55% to the top and the sand the lowest 10%, so the
    // deep colour stays visible from 10% to 30%.
    scene->addChild(fw::LayerColor::create(Color4B(11, 37, 69, 255), w, h));
    fw::LayerColor* shallow = fw::LayerColor::create(Color4B(27, 108, 168, 255), w, h * 0.45f);
    shallow->setPosition(0, h * 0.55f);
    scene->addChild(shallow);
    fw::LayerColor* middle = fw::LayerColor::create(Color4B(19, 49, 92, 255), w, h * 0.25f);
    middle->setPosition(0, h * 0.30f);
    scene->addChild(middle);
    fw::LayerColor* sand = fw::LayerColor::create(Color4B(233, 201, 139, 255), w, h * 0.10f);
    scene->addChild(sand);

    // Light rays slanting down from the surface, and a fishing line.
    fw::DrawNode* rays = fw::DrawNode::create();
    for (int i = 0; i < 6; ++i) {
        // Six rays start from 10% to 95% of the visible width and lean 120 units to the left on
        // the way down.
        float x = origin.x + visible.width * (0.1f + 0.17f * i);
        rays->drawLine(Vec2(x, h), Vec2(x - 120 * unit, h * 0.35f), 18 * unit, Color4B(255, 243, 196, 28));
    }
    rays->drawLine(Vec2(origin.x + visible.width * 0.72f, h), Vec2(origin.x + visible.width * 0.72f, h * 0.62f),
                   2 * unit, Color4B(255, 255, 255, 160));
    scene->addChild(rays);

    fw::Texture2D* orangeA = fishTexture(Color4B(255, 140, 26, 255), -1.0f);
    fw::Texture2D* orangeB = fishTexture(Color4B(255, 140, 26, 255), 1.0f);
    fw::Texture2D* blueA = fishTexture(Color4B(67, 97, 238, 255), -1.0f);
    fw::Texture2D* blueB = fishTexture(Color4B(67, 97, 238, 255), 1.0f);
    // Swims between 20% and 75% of the visible width.
    scene->addChild(swimmingFish(orangeA, orangeB, Vec2(origin.x + visible.width * 0.2f, h * 0.70f),
                                 visible.width * 0.55f, 4.0f, 1.2f * unit));
    // The negative distance takes this fish left first, from 75% to 30% of the visible width.
    fw::Sprite* blue = swimmingFish(blueA, blueB, Vec2(origin.x + visible.width * 0.75f, h * 0.42f),
                                    -visible.width * 0.45f, 3.0f, 0.9f * unit);
    blue->setFlipX(true);
    blue->setColor(fw::Color3B(220, 230, 255));
    scene->addChild(blue);

    fw::Sprite* star = fw::Sprite::createWithTexture(starTexture());
    star->setPosition(origin.x + visible.width * 0.25f, h * 0.08f);
    star->setScale(unit);
    star->setRotation(15);
    star->runAction(fw::RepeatForever::create(fw::RotateBy::create(6.0f, 360)));
    scene->addChild(star);

    // At 62% of the width the port still fits: in a view 640 wide it starts at 396.8, and its
    // frame ends at 624.8.
    addPorthole(scene, Vec2(origin.x + visible.width * 0.62f, h * 0.12f), unit);
    return scene;
}
