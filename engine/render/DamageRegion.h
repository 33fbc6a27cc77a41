// Turns a frame's changed boxes into the few rectangles a damaged frame redraws: each grown by a
// margin (smooth filtering and pixel rounding reach past a draw's exact box), cut to the visible
// area, and merged while merging costs less than another pass over the scene.
#pragma once

#include <vector>

#include "core/Geometry.h"

namespace fw {

struct DamageRegion {
    // The changed boxes `boxes` (world points) as at most `maxRects` rectangles inside `visible`.
    // Empty when nothing visible changed. `coversMost` is set when they cover so much of `visible`
    // that drawing the whole frame is cheaper.
    static std::vector<Rect> merge(const std::vector<Rect>& boxes, const Rect& visible, bool& coversMost,
                                   float marginPoints = 2.0f, size_t maxRects = 6);
};

}  // namespace fw
