#include "VisibleRect.h"

#include "platform/GLView.h"

fw::Rect VisibleRect::s_visibleRect;
fw::Size VisibleRect::windowSize;

void VisibleRect::lazyInit() {
    if (s_visibleRect.size.width == 0.0f && s_visibleRect.size.height == 0.0f) {
        fw::GLView* view = fw::GLView::getInstance();
        s_visibleRect = fw::Rect(view->getVisibleOrigin(), view->getVisibleSize());
        windowSize = view->getFrameSize();
    }
}

void VisibleRect::resetCache() {
    s_visibleRect = fw::Rect::zero();
    windowSize = fw::Size::zero();
}

fw::Rect VisibleRect::getVisibleRect() {
    lazyInit();
    return s_visibleRect;
}

fw::Size VisibleRect::getVisibleSize() {
    lazyInit();
    return s_visibleRect.size;
}

fw::Vec2 VisibleRect::left() {
    lazyInit();
    return {s_visibleRect.getMinX(), s_visibleRect.getMidY()};
}

fw::Vec2 VisibleRect::right() {
    lazyInit();
    return {s_visibleRect.getMaxX(), s_visibleRect.getMidY()};
}

fw::Vec2 VisibleRect::top() {
    lazyInit();
    return {s_visibleRect.getMidX(), s_visibleRect.getMaxY()};
}

fw::Vec2 VisibleRect::bottom() {
    lazyInit();
    return {s_visibleRect.getMidX(), s_visibleRect.getMinY()};
}

fw::Vec2 VisibleRect::center() {
    lazyInit();
    return {s_visibleRect.getMidX(), s_visibleRect.getMidY()};
}

fw::Vec2 VisibleRect::leftTop() {
    lazyInit();
    return {s_visibleRect.getMinX(), s_visibleRect.getMaxY()};
}

fw::Vec2 VisibleRect::rightTop() {
    lazyInit();
    return {s_visibleRect.getMaxX(), s_visibleRect.getMaxY()};
}

fw::Vec2 VisibleRect::leftBottom() {
    lazyInit();
    return s_visibleRect.origin;
}

fw::Vec2 VisibleRect::rightBottom() {
    lazyInit();
    return {s_visibleRect.getMaxX(), s_visibleRect.getMinY()};
}
