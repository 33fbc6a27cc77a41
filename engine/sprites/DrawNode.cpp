/*
 * Records lines and rectangles in the node's own points and replays them in the order added,
 * mapping points to world space and tinting colours at each draw.
 */
#include "sprites/DrawNode.h"

#include <cmath>

#include "render/Renderer.h"

namespace fw {

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

void DrawNode::drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) {
    shapes_.push_back(Shape{true, from, to, widthPoints, color});
    noteChange();
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color) {
    shapes_.push_back(Shape{false, origin, destination, 0.0f, color});
    noteChange();
}

void DrawNode::clear() {
    if (!shapes_.empty()) noteChange();
    shapes_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (shapes_.empty()) return;
    Color3B tint = getDisplayedColor();
    unsigned opacity = getDisplayedOpacity();
    // Widths scale with the node: the square root of the area scale of its transform.
    float widthScale = std::sqrt(std::fabs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c));
    for (const Shape& s : shapes_) {
        // Products are divided by 255 with the fraction dropped: a red of 200 under a tint of 128
        // gives 100, and a tint of 255 changes nothing.
        Color4B c(uint8_t(s.color.r * tint.r / 255), uint8_t(s.color.g * tint.g / 255),
                  uint8_t(s.color.b * tint.b / 255), uint8_t(s.color.a * opacity / 255));
        if (s.line) {
            renderer.drawLine(nodeToWorld.apply(s.a), nodeToWorld.apply(s.b), s.width * widthScale, c);
        } else {
            // Each corner is transformed by itself, so a rotated node draws a turned rectangle.
            // The corners go row by row, not around the outline.
            Vec2 corners[4] = {nodeToWorld.apply(Vec2(s.a.x, s.a.y)), nodeToWorld.apply(Vec2(s.b.x, s.a.y)),
                               nodeToWorld.apply(Vec2(s.a.x, s.b.y)), nodeToWorld.apply(Vec2(s.b.x, s.b.y))};
            renderer.drawSolidQuad(corners, c);
        }
    }
}

}  // namespace fw
