/*
 * Fits the design canvas into the frame and converts points between the two. The frame and design
 * sizes may be set in either order: each setter stores its value and calls recompute, which waits
 * for a frame size and, once a design size exists too, derives scales, visible area and viewport
 * and passes the metrics to the Director. The conversions only read these results.
 */
#include "platform/GLView.h"

#include <cmath>

#include "core/Director.h"
#include "core/Log.h"

namespace fw {

namespace {

bool validSize(float width, float height) {
    // recompute divides by these sizes, so zero, infinity and NaN must be stopped here.
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

}  // namespace

GLView* GLView::getInstance() {
    static GLView view;
    return &view;
}

void GLView::setFrameSize(float widthPixels, float heightPixels) {
    if (!validSize(widthPixels, heightPixels)) {
        log("GLView: ignored frame size %g x %g", widthPixels, heightPixels);
        return;
    }
    frameSize_ = Size(widthPixels, heightPixels);
    recompute();
}

void GLView::setDesignResolutionSize(float widthPoints, float heightPoints, ResolutionPolicy policy) {
    if (!validSize(widthPoints, heightPoints)) {
        log("GLView: ignored design resolution %g x %g", widthPoints, heightPoints);
        return;
    }
    designSize_ = Size(widthPoints, heightPoints);
    designSet_ = true;
    policy_ = policy;
    if (!hasFrameSize()) log("GLView: design resolution set before the frame size; fitted when the frame is known");
    recompute();
}

Size GLView::getDesignResolutionSize() const { return designSet_ ? designSize_ : frameSize_; }

void GLView::recompute() {
    if (!hasFrameSize()) return;
    // The product of two floats fits a double exactly, so the ratio comparison below has no
    // rounding error.
    const double fw = frameSize_.width, fh = frameSize_.height;
    if (!designSet_) {
        // With no design size one point is one pixel, and the early return leaves the Director
        // untouched.
        scaleX_ = scaleY_ = 1.0f;
        visibleOrigin_ = Vec2();
        visibleSize_ = frameSize_;
        viewport_ = Rect(Vec2(), frameSize_);
        return;
    }
    const double dw = designSize_.width, dh = designSize_.height;
    // Which axis decides the uniform scale, compared without dividing (fw/dw vs fh/dh) so that equal
    // ratios compare equal.
    const bool widthRatioLarger = fw * dh > fh * dw;
    double sx = fw / dw, sy = fh / dh;
    double visibleW = dw, visibleH = dh;
    switch (policy_) {
        case ResolutionPolicy::NoBorder:
            // A 2000 x 1000 frame with a 1000 x 1000 canvas has ratios 2 and 1, so both scales
            // become 2 and the visible height is 1000 * 1000 / 2000 = 500. The visible origin is
            // then y = 250 and the viewport, 2000 high, starts at y = -500.
            if (widthRatioLarger) {
                sy = sx;
                visibleH = fh * dw / fw;  // the full width shows; height is cut
            } else {
                sx = sy;
                visibleW = fw * dh / fh;  // the full height shows; width is cut
            }
            break;
        case ResolutionPolicy::ShowAll:
            // The same sizes give scale 1 here and a 1000 x 1000 viewport at x = 500, with bars
            // left and right.
            if (widthRatioLarger) {
                sx = sy;
            } else {
                sy = sx;
            }
            break;
        case ResolutionPolicy::ExactFit:
            break;
    }
    scaleX_ = static_cast<float>(sx);
    scaleY_ = static_cast<float>(sy);
    visibleSize_ = Size(static_cast<float>(visibleW), static_cast<float>(visibleH));
    visibleOrigin_ = Vec2(static_cast<float>((dw - visibleW) / 2.0), static_cast<float>((dh - visibleH) / 2.0));
    const double viewW = dw * sx, viewH = dh * sy;
    viewport_ = Rect(static_cast<float>((fw - viewW) / 2.0), static_cast<float>((fh - viewH) / 2.0),
                     static_cast<float>(viewW), static_cast<float>(viewH));
    publish();
}

// Screens read the metrics through the Director (window size = design size, visible area).
void GLView::publish() const {
    Director& director = Director::getInstance();
    director.setDesignSize(designSize_);
    director.setVisibleOrigin(visibleOrigin_);
    director.setVisibleSize(visibleSize_);
}

Vec2 GLView::convertFrameToDesign(const Vec2& pixelTopLeft) const {
    // Flips y first, since the viewport is measured from the bottom.
    float yUp = frameSize_.height - pixelTopLeft.y;
    return Vec2((pixelTopLeft.x - viewport_.origin.x) / scaleX_, (yUp - viewport_.origin.y) / scaleY_);
}

Vec2 GLView::convertDesignToFrame(const Vec2& designPoint) const {
    return getDesignToFrameTransform().apply(designPoint);
}

AffineTransform GLView::getDesignToFrameTransform() const {
    // Scale into the viewport, then flip y so that the frame's origin is its top-left corner.
    AffineTransform t;
    t.a = scaleX_;
    t.d = -scaleY_;
    t.tx = viewport_.origin.x;
    // Undoes the flip in convertFrameToDesign, so the two conversions must change together.
    t.ty = frameSize_.height - viewport_.origin.y;
    return t;
}

// The object is overwritten in place, so pointers from getInstance stay valid.
void GLView::reset() { *this = GLView(); }

}  // namespace fw
