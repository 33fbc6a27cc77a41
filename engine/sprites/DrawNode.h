// A node that draws coloured lines and filled rectangles given in its own points.
#pragma once

#include <vector>

#include "core/Color.h"
#include "core/Node.h"

namespace fw {

class DrawNode : public Node {
public:
    static DrawNode* create();  // auto-released
    const char* getClassName() const override { return "DrawNode"; }

    // A line from `from` to `to`, `widthPoints` thick in the node's points (scaled with the node).
    void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color);
    // A line whose half-thickness is `radius`.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color) {
        drawLine(from, to, radius * 2.0f, color);
    }
    // A filled axis-aligned rectangle between two corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4B& color);
    // Forgets everything drawn.
    void clear();
    size_t getShapeCount() const { return shapes_.size(); }

    // Colours are modulated by the node's displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    DrawNode() = default;

protected:
    ~DrawNode() override = default;

private:
    struct Shape {
        bool line;
        Vec2 a, b;
        float width;
        Color4B color;
    };
    std::vector<Shape> shapes_;
};

}  // namespace fw
