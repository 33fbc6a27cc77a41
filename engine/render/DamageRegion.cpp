#include "render/DamageRegion.h"

#include <algorithm>

namespace fw {

namespace {

float area(const Rect& r) { return r.size.width * r.size.height; }

// What one more rectangle costs beyond its pixels (a pass over the scene, a clear), as an area.
constexpr float kPassCostArea = 48.0f * 48.0f;

bool clipTo(const Rect& r, const Rect& bounds, Rect& out) {
    float minX = std::max(r.getMinX(), bounds.getMinX()), minY = std::max(r.getMinY(), bounds.getMinY());
    float maxX = std::min(r.getMaxX(), bounds.getMaxX()), maxY = std::min(r.getMaxY(), bounds.getMaxY());
    if (maxX <= minX || maxY <= minY) return false;
    out = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

// What merging `a` and `b` into one rectangle adds to the pixels drawn, minus the pass it saves.
float mergeCost(const Rect& a, const Rect& b) { return area(a.unionWith(b)) - area(a) - area(b) - kPassCostArea; }

}  // namespace

std::vector<Rect> DamageRegion::merge(const std::vector<Rect>& boxes, const Rect& visible, bool& coversMost,
                                      float marginPoints, size_t maxRects) {
    std::vector<Rect> out;
    merge(boxes, visible, coversMost, out, marginPoints, maxRects);
    return out;
}

void DamageRegion::merge(const std::vector<Rect>& boxes, const Rect& visible, bool& coversMost, std::vector<Rect>& out,
                         float marginPoints, size_t maxRects) {
    coversMost = false;
    out.clear();
    for (const Rect& box : boxes) {
        Rect r;
        Rect grown(box.getMinX() - marginPoints, box.getMinY() - marginPoints, box.size.width + 2 * marginPoints,
                   box.size.height + 2 * marginPoints);
        if (!clipTo(grown, visible, r)) continue;
        // Fold it into whatever it overlaps or nearly touches; the grown rectangle may then reach
        // others, so look again.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t k = 0; k < out.size(); ++k) {
                if (mergeCost(out[k], r) <= 0.0f) {
                    r = out[k].unionWith(r);
                    out[k] = out.back();
                    out.pop_back();
                    merged = true;
                    break;
                }
            }
        }
        out.push_back(r);
    }
    // Too many passes: merge the cheapest pairs.
    while (out.size() > std::max<size_t>(1, maxRects)) {
        size_t bestA = 0, bestB = 1;
        float best = mergeCost(out[0], out[1]);
        for (size_t a = 0; a < out.size(); ++a) {
            for (size_t b = a + 1; b < out.size(); ++b) {
                float c = mergeCost(out[a], out[b]);
                if (c < best) {
                    best = c;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        out[bestA] = out[bestA].unionWith(out[bestB]);
        out[bestB] = out.back();
        out.pop_back();
    }
    coversMost = !out.empty() && coverage(out, visible) > kMostShare;
}

float DamageRegion::coverage(const std::vector<Rect>& rects, const Rect& visible) {
    if (area(visible) <= 0.0f) return 0.0f;
    float total = 0.0f;
    for (const Rect& r : rects) {
        Rect inside;
        if (clipTo(r, visible, inside)) total += area(inside);
    }
    return total / area(visible);
}

}  // namespace fw
