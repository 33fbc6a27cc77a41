/*
 * Computes the uniform scale and offset between design points and surface pixels, from given sizes
 * or the shared GL view, and inverts them to find the visible world.
 */
#include "render/Viewport.h"

#include "platform/GLView.h"

namespace fw {

Viewport Viewport::identity(const Size& frame) {
    Viewport v;
    v.framePixels = frame;
    return v;
}

Viewport Viewport::noBorder(const Size& frame, const Size& design) {
    Viewport v;
    v.framePixels = frame;
    if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0) return v;
    v.scale = std::max(frame.width / design.width, frame.height / design.height);
    // A 100 × 100 design on a 400 × 200 frame gets scale 4 and offset (0, -100), so
    // visibleWorldRect() starts at y 25 and is 50 high.
    v.offsetPixels = Vec2((frame.width - design.width * v.scale) * 0.5f, (frame.height - design.height * v.scale) * 0.5f);
    return v;
}

Rect Viewport::visibleWorldRect() const {
    return Rect(-offsetPixels.x / scale, -offsetPixels.y / scale, framePixels.width / scale,
                framePixels.height / scale);
}

Viewport viewportOfGLView() {
    GLView* view = GLView::getInstance();
    Viewport v;
    v.framePixels = view->getFrameSize();
    v.scale = view->getScaleX();
    v.offsetPixels = view->getViewportRect().origin;
    return v;
}

}  // namespace fw
