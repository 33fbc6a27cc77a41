/*
 * Computes the edge, corner and centre points of the visible area from the view's current
 * rectangle, storing nothing between calls. Each anchor fetches the rectangle once and takes both
 * coordinates from that one copy, so x and y belong together. For an origin of (0, 80) and a size
 * of 640 × 800, left is (0, 480) and top is (320, 880).
 */
#include "VisibleRect.h"

#include "platform/GLView.h"

// This is the frame size, so it must not be mixed with the anchors, which come from the visible
// rectangle.
fw::Size VisibleRect::windowSize() {
    return fw::GLView::getInstance()->getFrameSize();
}

fw::Rect VisibleRect::getVisibleRect() {
    return fw::GLView::getInstance()->getVisibleRect();
}

fw::Size VisibleRect::getVisibleSize() {
    return getVisibleRect().size;
}

fw::Vec2 VisibleRect::left() {
    const fw::Rect r = getVisibleRect();
    return {r.getMinX(), r.getMidY()};
}

fw::Vec2 VisibleRect::right() {
    const fw::Rect r = getVisibleRect();
    return {r.getMaxX(), r.getMidY()};
}

fw::Vec2 VisibleRect::top() {
    const fw::Rect r = getVisibleRect();
    return {r.getMidX(), r.getMaxY()};
}

fw::Vec2 VisibleRect::bottom() {
    const fw::Rect r = getVisibleRect();
    return {r.getMidX(), r.getMinY()};
}

fw::Vec2 VisibleRect::center() {
    const fw::Rect r = getVisibleRect();
    return {r.getMidX(), r.getMidY()};
}

fw::Vec2 VisibleRect::leftTop() {
    const fw::Rect r = getVisibleRect();
    return {r.getMinX(), r.getMaxY()};
}

fw::Vec2 VisibleRect::rightTop() {
    const fw::Rect r = getVisibleRect();
    return {r.getMaxX(), r.getMaxY()};
}

fw::Vec2 VisibleRect::leftBottom() {
    return getVisibleRect().origin;
}

fw::Vec2 VisibleRect::rightBottom() {
    const fw::Rect r = getVisibleRect();
    return {r.getMaxX(), r.getMinY()};
}
