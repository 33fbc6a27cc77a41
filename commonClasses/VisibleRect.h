// Anchors of the visible part of the design canvas (design points), for placing things at the
// screen's edges and corners.
#pragma once

#include "core/Geometry.h"

// Static members only; keeps its own cache, apart from VisiblePoint's. The visible rectangle (and
// the frame size) are read from the view (fw::GLView) on first use, when the cached rectangle is
// still 0 × 0, and kept for the life of the process.
class VisibleRect {
public:
    // The view's frame size in pixels, cached with the visible rectangle (0 × 0 until then).
    static fw::Size windowSize;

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

    // Forgets the cached rectangle so the next call reads the view again (a second launch in one
    // process, as tests do).
    static void resetCache();

private:
    static void lazyInit();
    static fw::Rect s_visibleRect;
};
