// How world design points map onto a backend's pixels: a uniform scale and an offset, with the
// pixel origin at the top-left (world y grows up, pixel y grows down).
#pragma once

#include "core/Geometry.h"

namespace fw {

struct Viewport {
    Size framePixels;         // the drawing surface, pixels
    float scale = 1.0f;       // pixels per design point
    Vec2 offsetPixels;        // where world (0, 0) lands, measured from the surface's bottom-left

    // Design points map 1:1 onto a surface of `frame` pixels, world origin at its bottom-left.
    static Viewport identity(const Size& frame);
    // The no-border fit: the design canvas scaled uniformly by the larger of the two axis ratios so
    // it covers the whole surface, centred; the overflow on one axis is cut off.
    static Viewport noBorder(const Size& frame, const Size& design);

    // World point → pixel position (origin top-left, y down).
    Vec2 toPixels(const Vec2& world) const {
        return {offsetPixels.x + world.x * scale, framePixels.height - (offsetPixels.y + world.y * scale)};
    }
    // The part of the world that is on the surface (design points): the visible origin and size.
    Rect visibleWorldRect() const;

    bool operator==(const Viewport& o) const {
        return framePixels == o.framePixels && scale == o.scale && offsetPixels == o.offsetPixels;
    }
    bool operator!=(const Viewport& o) const { return !(*this == o); }
};

// The mapping the shared GL view has settled on (its frame, scale and offset after the launch set
// the design resolution).
Viewport viewportOfGLView();

}  // namespace fw
