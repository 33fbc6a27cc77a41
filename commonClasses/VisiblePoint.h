// Anchors of the visible part of the design canvas (design points), for placing things at the
// screen's edges and corners.
#pragma once

#include "VisibleRect.h"

// Static members only: the anchors of VisibleRect under the name the menus use, read from the same
// view on every call, so the two never disagree.
class VisiblePoint : private VisibleRect {
public:
    using VisibleRect::getVisibleRect;

    using VisibleRect::bottom;
    using VisibleRect::center;
    using VisibleRect::left;
    using VisibleRect::leftBottom;
    using VisibleRect::leftTop;
    using VisibleRect::right;
    using VisibleRect::rightBottom;
    using VisibleRect::rightTop;
    using VisibleRect::top;
};
