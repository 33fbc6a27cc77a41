// The drawing interface the scene graph feeds. Coordinates are world design points (origin
// bottom-left, y up); each backend maps them to its pixels. Drawing never changes game state.
//
// A frame goes one of three ways, chosen by the director from what changed on screen:
// - nothing changed: skipFrame() alone; nothing is drawn and nothing is presented;
// - little changed, and canDrawDamageOnly(): beginDamagedFrame(clear, rects), then for each rect
//   pushClip(rect) … the scene's draws … popClip(), then endFrame();
// - otherwise (first frame, new scene, resize, lost context, a backend without a persistent target):
//   beginFrame(clear), the scene's draws, endFrame().
#pragma once

#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"

namespace fw {

class Texture2D;

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame that redraws the whole target, cleared to `clear`.
    virtual void beginFrame(const Color4B& clear) = 0;
    // Starts a frame that redraws only `damage` (world rectangles, at least one). The backend clears
    // each to `clear` — exactly the pixels pushClip() of that rectangle lets through — and keeps every
    // other pixel as the last frame left it. Only called while canDrawDamageOnly() is true. The
    // default draws the whole frame.
    virtual void beginDamagedFrame(const Color4B& clear, const std::vector<Rect>& damage) { beginFrame(clear); }
    // True when the target still holds the last frame drawn, so beginDamagedFrame() may be used: a
    // persistent target (an off-screen surface, a render texture, a window framebuffer that keeps its
    // pixels, or the platform's buffer-age rules). False before the first frame, after a resize or a
    // lost context, and always for a backend that cannot keep its pixels (the default).
    virtual bool canDrawDamageOnly() const { return false; }
    // Ends the frame: presents it, or keeps it for a screenshot. After beginDamagedFrame() a backend
    // may present only the damaged rectangles.
    virtual void endFrame() = 0;
    // Nothing on screen changed since the last frame: nothing is drawn and nothing is presented. A
    // host that presents after every frame callback whatever happens shows its persistent target
    // again. Default: nothing.
    virtual void skipFrame() {}

    // The rectangle `sourcePixels` of `texture` (origin top-left, in texture pixels) mapped onto the
    // quad `corners` (world points: bottom-left, bottom-right, top-left, top-right), modulated by
    // `tint` (rgb) and its alpha. `rotated` marks an atlas frame stored turned 90° clockwise;
    // `sourcePixels` is then the region as it lies in the texture (its width is the frame's height).
    virtual void drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated,
                                  const Vec2 corners[4], const Color4B& tint) = 0;
    // The part of `sourcePixels` of `texture` (texture pixels) where every texel is opaque, when the
    // backend can tell (false when it cannot, or none is). The damage finder then leaves out changes
    // hidden under an unchanged opaque picture. Default: false.
    virtual bool opaquePart(Texture2D* texture, const Rect& sourcePixels, Rect& opaque) { return false; }
    // A solid quad (colour layers, empty sprites with a texture rectangle).
    virtual void drawSolidQuad(const Vec2 corners[4], const Color4B& color) = 0;
    // A line `widthPoints` thick.
    virtual void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) = 0;

    // Clips later drawing to `worldRect` intersected with the clip in force; pops restore it. The
    // rectangle becomes whole pixels the same way every time (a damaged frame relies on it).
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace fw
