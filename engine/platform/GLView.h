// The drawing surface's metrics: frame size in pixels, the design canvas in points, how one is
// fitted to the other, and the part of the canvas that is on screen.
#pragma once

#include "core/Geometry.h"

namespace fw {

// How the design canvas is fitted into the frame.
enum class ResolutionPolicy {
    // Uniform scale by the larger ratio: the canvas covers the whole frame and the overflow on one
    // axis is cut off (the visible area is smaller than the design size on that axis).
    NoBorder,
    // Uniform scale by the smaller ratio: the whole canvas is shown, with bars on one axis.
    ShowAll,
    // Each axis scaled on its own: the canvas fills the frame exactly, stretched.
    ExactFit,
};

class GLView {
public:
    // The shared view, created on first use with no frame size.
    static GLView* getInstance();

    // The surface size in pixels. Zero, negative or non-finite sizes are logged and ignored. Once a
    // design resolution is set, a new frame size recomputes the fit.
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frameSize_; }
    // True once a valid frame size has been set.
    bool hasFrameSize() const { return frameSize_.width > 0.0f; }

    // Sets the design canvas (points) and the fit, computes the visible area and scale factors and
    // hands the design size and the visible origin and size to the Director. Invalid sizes are
    // logged and ignored. Needs a frame size first (logged otherwise, and applied when one comes).
    void setDesignResolutionSize(float widthPoints, float heightPoints, ResolutionPolicy policy);
    // The design size; the frame size (one point per pixel) until one is set.
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The part of the design canvas that is on screen, in design points: with NoBorder on a frame
    // wider than the canvas, the top and bottom are cut and the origin's y is positive.
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    Size getVisibleSize() const { return visibleSize_; }
    Rect getVisibleRect() const { return Rect(visibleOrigin_, visibleSize_); }

    // Pixels per design point on each axis (equal except with ExactFit).
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the whole design canvas lands in the frame, in pixels with the origin bottom-left (it may
    // reach outside the frame with NoBorder).
    Rect getViewportRect() const { return viewport_; }

    // A frame point (pixels, origin top-left, as windows report the mouse) in design points.
    Vec2 convertFrameToDesign(const Vec2& pixelTopLeft) const;
    // A design point in frame pixels (origin top-left).
    Vec2 convertDesignToFrame(const Vec2& designPoint) const;
    // The transform from design points (y up) to frame pixels (y down): what a renderer drawing into
    // the frame applies last.
    AffineTransform getDesignToFrameTransform() const;

    // Forgets frame and design sizes (tests, or a second start in one process).
    void reset();

private:
    GLView() = default;
    void recompute();
    void publish() const;

    Size frameSize_;
    Size designSize_;
    bool designSet_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    Vec2 visibleOrigin_;
    Size visibleSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Rect viewport_;
};

}  // namespace fw
