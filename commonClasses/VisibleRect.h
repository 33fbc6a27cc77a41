// Anchors of the visible part of the design canvas (design points), for placing things at the
// screen's edges and corners.
#pragma once

#include "core/Geometry.h"

// Static members only. Every call reads the view (fw::GLView), which owns the visible rectangle, so a
// new frame size (a resized window, a second launch in one process) is seen by the next reader and
// no copy can go stale.
class VisibleRect {
public:
    // The view's frame size in pixels (0 × 0 before the platform has set one).
    static fw::Size windowSize();

    static fw::Rect getVisibleRect();
    static fw::Size getVisibleSize();

    static fw::Vec2 left();
    static fw::Vec2 right();
    static fw::Vec2 top();
    static fw::Vec2 bottom();
    static fw::Vec2 center();
    static fw::Vec2 leftTop();
    static fw::Vec2 rightTop();
    static fw::Vec2 leftBottom();
    static fw::Vec2 rightBottom();
};
