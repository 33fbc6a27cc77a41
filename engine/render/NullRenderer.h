// A renderer that draws nothing: logic-only runs, simulations and benchmarks. It counts what it
// was asked to draw, so tests can see what a scene would have drawn.
#pragma once

#include "render/Renderer.h"

namespace fw {

class NullRenderer : public Renderer {
public:
    struct Counts {
        int frames = 0;        // frames begun since construction or reset()
        int texturedQuads = 0;  // in the current (or last) frame
        int solidQuads = 0;
        int lines = 0;
        int clipDepth = 0;      // clips pushed and not yet popped
    };

    void beginFrame(const Color4B& clear) override;
    void endFrame() override {}
    void drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated, const Vec2 corners[4],
                          const Color4B& tint) override;
    void drawSolidQuad(const Vec2 corners[4], const Color4B& color) override { ++counts_.solidQuads; }
    void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) override {
        ++counts_.lines;
    }
    void pushClip(const Rect& worldRect) override { ++counts_.clipDepth; }
    void popClip() override;

    const Counts& counts() const { return counts_; }
    void reset() { counts_ = Counts(); }

private:
    Counts counts_;
};

}  // namespace fw
