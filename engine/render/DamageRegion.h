// Turns a frame's changed boxes into the few rectangles a damaged frame redraws: each grown by a
// margin (smooth filtering and pixel rounding reach past a draw's exact box), cut to the visible
// area, and merged while merging costs less than another pass over the scene.
#pragma once

#include <vector>

#include "core/Geometry.h"

namespace fw {

struct DamageRegion {
    // Above this share of the visible area, the whole frame is drawn instead.
    static constexpr float kMostShare = 0.6f;
    // The share of `visible` that `rects` cover (overlaps counted twice).
    static float coverage(const std::vector<Rect>& rects, const Rect& visible);

    // The changed boxes `boxes` (world points) as at most `maxRects` rectangles inside `visible`.
    // Empty when nothing visible changed. `coversMost` is set when they cover more than kMostShare
    // of `visible`: drawing the whole frame is then cheaper.
    static std::vector<Rect> merge(const std::vector<Rect>& boxes, const Rect& visible, bool& coversMost,
                                   float marginPoints = 2.0f, size_t maxRects = 6);
    // As above into `out` (replaced; its capacity is kept, so a frame need not allocate).
    static void merge(const std::vector<Rect>& boxes, const Rect& visible, bool& coversMost, std::vector<Rect>& out,
                      float marginPoints = 2.0f, size_t maxRects = 6);
};

}  // namespace fw
