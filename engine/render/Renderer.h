// The drawing interface the scene graph feeds. Coordinates are world design points (origin
// bottom-left, y up); each backend maps them to its pixels. Drawing never changes game state.
#pragma once

#include "core/Color.h"
#include "core/Geometry.h"

namespace fw {

class Texture2D;

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame cleared to `clear`.
    virtual void beginFrame(const Color4B& clear) = 0;
    // Ends the frame (presents it, or keeps it for a screenshot).
    virtual void endFrame() = 0;

    // The rectangle `sourcePixels` of `texture` (origin top-left, in texture pixels) mapped onto the
    // quad `corners` (world points: bottom-left, bottom-right, top-left, top-right), modulated by
    // `tint` (rgb) and its alpha. `rotated` marks an atlas frame stored turned 90° clockwise;
    // `sourcePixels` is then the region as it lies in the texture (its width is the frame's height).
    virtual void drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated,
                                  const Vec2 corners[4], const Color4B& tint) = 0;
    // A solid quad (colour layers, empty sprites with a texture rectangle).
    virtual void drawSolidQuad(const Vec2 corners[4], const Color4B& color) = 0;
    // A line `widthPoints` thick.
    virtual void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) = 0;

    // Clips later drawing to `worldRect` intersected with the clip in force; pops restore it.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace fw
