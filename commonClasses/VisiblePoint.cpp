/*
 * Derives the edge, corner and centre points of the visible area from one static copy of the
 * view's rectangle. Each getter calls lazyInit first, which fills the copy while its size is 0 ×
 * 0, so later calls do not ask the view again. After the visible area changes, resetCache has to
 * run before the getters give the new points.
 */
#include "VisiblePoint.h"

#include "platform/GLView.h"

fw::Rect VisiblePoint::s_visibleRect;

void VisiblePoint::lazyInit() {
    // A size of 0 × 0 marks the copy as unfilled, so a view that has no size yet is asked again on
    // the next call.
    if (s_visibleRect.size.width == 0.0f && s_visibleRect.size.height == 0.0f) {
        fw::GLView* view = fw::GLView::getInstance();
        s_visibleRect = fw::Rect(view->getVisibleOrigin(), view->getVisibleSize());
    }
}

void VisiblePoint::resetCache() {
    s_visibleRect = fw::Rect::zero();
}

fw::Rect VisiblePoint::getVisibleRect() {
    lazyInit();
    return s_visibleRect;
}

fw::Vec2 VisiblePoint::left() {
    lazyInit();
    return {s_visibleRect.getMinX(), s_visibleRect.getMidY()};
}

fw::Vec2 VisiblePoint::right() {
    lazyInit();
    return {s_visibleRect.getMaxX(), s_visibleRect.getMidY()};
}

fw::Vec2 VisiblePoint::top() {
    lazyInit();
    return {s_visibleRect.getMidX(), s_visibleRect.getMaxY()};
}

fw::Vec2 VisiblePoint::bottom() {
    lazyInit();
    return {s_visibleRect.getMidX(), s_visibleRect.getMinY()};
}

fw::Vec2 VisiblePoint::center() {
    lazyInit();
    return {s_visibleRect.getMidX(), s_visibleRect.getMidY()};
}

fw::Vec2 VisiblePoint::leftTop() {
    lazyInit();
    return {s_visibleRect.getMinX(), s_visibleRect.getMaxY()};
}

fw::Vec2 VisiblePoint::rightTop() {
    lazyInit();
    return {s_visibleRect.getMaxX(), s_visibleRect.getMaxY()};
}

fw::Vec2 VisiblePoint::leftBottom() {
    lazyInit();
    return s_visibleRect.origin;
}

fw::Vec2 VisiblePoint::rightBottom() {
    lazyInit();
    return {s_visibleRect.getMaxX(), s_visibleRect.getMinY()};
}
