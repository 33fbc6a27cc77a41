// Finds what changed on screen between two frames: the scene is visited into this recorder instead
// of a real backend, which keeps one entry per draw (its world box, cut to the clip in force, and a
// key of everything that decides its pixels). Two frames' lists compared give the damage.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Renderer.h"

namespace fw {

class DamageRecorder : public Renderer {
public:
    struct Draw {
        Rect bounds;   // world points, inside the clip in force
        uint64_t key;  // texture, region, corners, colour, clip: equal keys draw equal pixels
        Rect cover;    // where the draw is opaque (world points, inside bounds); empty: nowhere known
        bool operator==(const Draw& o) const { return key == o.key && bounds == o.bounds; }
    };

    // Where pictures are opaque is asked of `source` (the renderer the frame is drawn with; null:
    // nothing counts as opaque).
    void setOpacitySource(Renderer* source) { opacity_ = source; }

    // Starts a new list (the previous one is forgotten).
    void beginFrame(const Color4B& clear) override;
    void endFrame() override {}
    void drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated, const Vec2 corners[4],
                          const Color4B& tint) override;
    void drawSolidQuad(const Vec2 corners[4], const Color4B& color) override;
    void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // The draws of the frame recorded last, in drawing order.
    const std::vector<Draw>& draws() const { return draws_; }
    // Hands the list over (cheaply) and starts an empty one.
    void takeDraws(std::vector<Draw>& into) { into.swap(draws_); }

    // The rectangles that differ between `before` and `after`: the boxes of every draw that is not
    // part of a run both lists share in the same order. Pixels outside them are drawn by the same
    // draws in the same order in both frames, so they are equal. Where a box, grown by
    // `hiddenMargin`, lies under the opaque part of a draw both lists share, drawn after it, both
    // frames show that draw and what comes after it: a box wholly under it is left out, one it
    // spans one way is cut to the part that shows. Appends to `damage`.
    static void diff(const std::vector<Draw>& before, const std::vector<Draw>& after,
                     std::vector<Rect>& damage, float hiddenMargin = 2.0f);

private:
    void record(const Vec2* points, int count, uint64_t key, const Rect* cover = nullptr);

    std::vector<Draw> draws_;
    std::vector<Rect> clips_;
    Renderer* opacity_ = nullptr;
};

}  // namespace fw
