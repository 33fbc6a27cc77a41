#include "render/DamageRecorder.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "sprites/Texture2D.h"

namespace fw {

namespace {

// FNV-1a over the bytes of what decides a draw's pixels.
struct Key {
    uint64_t value = 1469598103934665603ull;
    template <class T>
    Key& add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ull;
        return *this;
    }
    Key& add(const Rect& r) { return add(r.origin.x).add(r.origin.y).add(r.size.width).add(r.size.height); }
    Key& add(const Vec2& p) { return add(p.x).add(p.y); }
    Key& add(const Color4B& c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
};

// How far ahead the comparison looks for a draw that moved in the list (inserted or removed draws
// before it); past that it counts as changed, which only costs a larger damage.
constexpr size_t kLookAhead = 48;

}  // namespace

void DamageRecorder::beginFrame(const Color4B&) {
    draws_.clear();
    clips_.clear();
}

void DamageRecorder::record(const Vec2* points, int count, uint64_t key, const Rect* cover) {
    Rect box = boundsOf(points, count);
    float minX = box.getMinX(), maxX = box.getMaxX(), minY = box.getMinY(), maxY = box.getMaxY();
    Rect opaque;
    if (cover) opaque = *cover;
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        minX = std::max(minX, c.getMinX());
        minY = std::max(minY, c.getMinY());
        maxX = std::min(maxX, c.getMaxX());
        maxY = std::min(maxY, c.getMaxY());
        // Entirely clipped away: it shows nothing, so it changes nothing.
        if (maxX <= minX || maxY <= minY) return;
        key = Key{key}.add(c).value;
        if (cover) {
            float x0 = std::max(opaque.getMinX(), c.getMinX()), y0 = std::max(opaque.getMinY(), c.getMinY());
            float x1 = std::min(opaque.getMaxX(), c.getMaxX()), y1 = std::min(opaque.getMaxY(), c.getMaxY());
            opaque = x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
        }
    }
    draws_.push_back(Draw{Rect(minX, minY, maxX - minX, maxY - minY), key, opaque});
}

namespace {

// Where an untinted, unturned picture is opaque, in world points: the renderer's opaque part of the
// region mapped through the quad, a point in from every side (rounding to pixels and smooth
// filtering reach that far). False when there is none.
bool opaqueCover(Renderer& source, Texture2D* texture, const Rect& sourcePixels, bool rotated,
                 const Vec2 corners[4], const Color4B& tint, Rect& cover) {
    if (rotated || tint.a != 255 || sourcePixels.size.width <= 0 || sourcePixels.size.height <= 0)
        return false;
    // Along the axes: bottom-left / bottom-right share y, bottom-left / top-left share x.
    if (corners[0].y != corners[1].y || corners[2].y != corners[3].y || corners[0].x != corners[2].x ||
        corners[1].x != corners[3].x) {
        return false;
    }
    Rect part;
    if (!source.opaquePart(texture, sourcePixels, part)) return false;
    // Texel (u, v) of the region shows at topLeft + u * (topRight - topLeft) + v * (bottomLeft - topLeft).
    const Vec2 topLeft = corners[2], across = corners[3] - corners[2], down = corners[0] - corners[2];
    auto at = [&](float u, float v) {
        return topLeft + across * ((u - sourcePixels.getMinX()) / sourcePixels.size.width) +
               down * ((v - sourcePixels.getMinY()) / sourcePixels.size.height);
    };
    Vec2 a = at(part.getMinX(), part.getMinY()), b = at(part.getMaxX(), part.getMaxY());
    float x0 = std::min(a.x, b.x) + 1.0f, x1 = std::max(a.x, b.x) - 1.0f;
    float y0 = std::min(a.y, b.y) + 1.0f, y1 = std::max(a.y, b.y) - 1.0f;
    if (x1 <= x0 || y1 <= y0) return false;
    cover = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// What of a changed box shows past an opaque `cover` drawn over it, as a box that, grown by
// `margin` as every damaged box is, still reaches every pixel of `box` grown by `margin` outside
// the cover. False when nothing shows. A cover across the whole box one way trims it the other;
// any other overlap leaves it whole.
bool outsideCover(Rect& box, const Rect& cover, float margin) {
    float x0 = box.getMinX(), y0 = box.getMinY(), x1 = box.getMaxX(), y1 = box.getMaxY();
    const bool acrossX = cover.getMinX() <= x0 - margin && cover.getMaxX() >= x1 + margin;
    const bool acrossY = cover.getMinY() <= y0 - margin && cover.getMaxY() >= y1 + margin;
    if (acrossX && acrossY) return false;
    if (acrossX) {
        if (cover.getMinY() <= y0 - margin && cover.getMaxY() > y0 - margin)
            y0 = std::min(cover.getMaxY() + margin, y1);
        if (cover.getMaxY() >= y1 + margin && cover.getMinY() < y1 + margin)
            y1 = std::max(cover.getMinY() - margin, y0);
    } else if (acrossY) {
        if (cover.getMinX() <= x0 - margin && cover.getMaxX() > x0 - margin)
            x0 = std::min(cover.getMaxX() + margin, x1);
        if (cover.getMaxX() >= x1 + margin && cover.getMinX() < x1 + margin)
            x1 = std::max(cover.getMinX() - margin, x0);
    }
    box = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

}  // namespace

void DamageRecorder::drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated,
                                      const Vec2 corners[4], const Color4B& tint) {
    if (texture == nullptr || tint.a == 0) return;
    Key key;
    key.add('t').add(texture->getUniqueId()).add(sourcePixels).add(rotated).add(tint).add(texture->isAntiAlias());
    for (int i = 0; i < 4; ++i) key.add(corners[i]);
    Rect cover;
    bool opaque = opacity_ && opaqueCover(*opacity_, texture, sourcePixels, rotated, corners, tint, cover);
    record(corners, 4, key.value, opaque ? &cover : nullptr);
}

void DamageRecorder::drawSolidQuad(const Vec2 corners[4], const Color4B& color) {
    if (color.a == 0) return;
    Key key;
    key.add('s').add(color);
    for (int i = 0; i < 4; ++i) key.add(corners[i]);
    record(corners, 4, key.value);
}

void DamageRecorder::drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) {
    if (color.a == 0) return;
    Key key;
    key.add('l').add(from).add(to).add(widthPoints).add(color);
    // The box of the line's ends grown by its half width (lines are at least a pixel wide; the
    // damage margin covers that).
    float half = std::max(widthPoints, 1.0f) * 0.5f;
    Vec2 points[4] = {from - Vec2(half, half), from + Vec2(half, half), to - Vec2(half, half), to + Vec2(half, half)};
    record(points, 4, key.value);
}

void DamageRecorder::pushClip(const Rect& worldRect) {
    Rect clip = worldRect;
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        float minX = std::max(clip.getMinX(), outer.getMinX()), minY = std::max(clip.getMinY(), outer.getMinY());
        float maxX = std::min(clip.getMaxX(), outer.getMaxX()), maxY = std::min(clip.getMaxY(), outer.getMaxY());
        clip = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    clips_.push_back(clip);
}

void DamageRecorder::popClip() {
    if (clips_.empty()) {
        fw::log("DamageRecorder: popClip without a matching pushClip ignored");
        return;
    }
    clips_.pop_back();
}

void DamageRecorder::diff(const std::vector<Draw>& before, const std::vector<Draw>& after,
                          std::vector<Rect>& damage, float hiddenMargin) {
    // Boxes of changed draws, with where they stand in their list (after: true for `after`).
    struct Changed {
        Rect box;
        bool after;
        size_t index;
    };
    // Draws both lists share that are opaque somewhere, with their places in both.
    struct Shared {
        size_t before, after;
    };
    std::vector<Changed> changed;
    std::vector<Shared> covers;
    size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i] == after[j]) {
            if (after[j].cover.size.width > 0) covers.push_back(Shared{i, j});
            ++i;
            ++j;
            continue;
        }
        // A draw inserted into the list, or one removed from it: the rest lines up again a little
        // further on. Take the nearer of the two; otherwise both draws changed.
        size_t inAfter = 0, inBefore = 0;
        for (size_t k = 1; k <= kLookAhead && j + k < after.size(); ++k) {
            if (after[j + k] == before[i]) {
                inAfter = k;
                break;
            }
        }
        for (size_t k = 1; k <= kLookAhead && i + k < before.size(); ++k) {
            if (before[i + k] == after[j]) {
                inBefore = k;
                break;
            }
        }
        if (inAfter != 0 && (inBefore == 0 || inAfter <= inBefore)) {
            for (size_t k = 0; k < inAfter; ++k) changed.push_back(Changed{after[j + k].bounds, true, j + k});
            j += inAfter;
        } else if (inBefore != 0) {
            for (size_t k = 0; k < inBefore; ++k)
                changed.push_back(Changed{before[i + k].bounds, false, i + k});
            i += inBefore;
        } else {
            changed.push_back(Changed{before[i].bounds, false, i});
            changed.push_back(Changed{after[j].bounds, true, j});
            ++i;
            ++j;
        }
    }
    for (; i < before.size(); ++i) changed.push_back(Changed{before[i].bounds, false, i});
    for (; j < after.size(); ++j) changed.push_back(Changed{after[j].bounds, true, j});

    for (const Changed& c : changed) {
        Rect box = c.box;
        bool shows = true;
        // Covers drawn over the changed draw (in the list the change is in).
        for (size_t k = 0; k < covers.size() && shows; ++k) {
            if ((c.after ? covers[k].after : covers[k].before) > c.index)
                shows = outsideCover(box, after[covers[k].after].cover, hiddenMargin);
        }
        if (shows) damage.push_back(box);
    }
}

}  // namespace fw
