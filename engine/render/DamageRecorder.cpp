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

void DamageRecorder::record(const Vec2* points, int count, uint64_t key) {
    Rect box = boundsOf(points, count);
    float minX = box.getMinX(), maxX = box.getMaxX(), minY = box.getMinY(), maxY = box.getMaxY();
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        minX = std::max(minX, c.getMinX());
        minY = std::max(minY, c.getMinY());
        maxX = std::min(maxX, c.getMaxX());
        maxY = std::min(maxY, c.getMaxY());
        // Entirely clipped away: it shows nothing, so it changes nothing.
        if (maxX <= minX || maxY <= minY) return;
        key = Key{key}.add(c).value;
    }
    draws_.push_back(Draw{Rect(minX, minY, maxX - minX, maxY - minY), key});
}

void DamageRecorder::drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated,
                                      const Vec2 corners[4], const Color4B& tint) {
    if (texture == nullptr || tint.a == 0) return;
    Key key;
    key.add('t').add(texture->getUniqueId()).add(sourcePixels).add(rotated).add(tint).add(texture->isAntiAlias());
    for (int i = 0; i < 4; ++i) key.add(corners[i]);
    record(corners, 4, key.value);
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

void DamageRecorder::diff(const std::vector<Draw>& before, const std::vector<Draw>& after, std::vector<Rect>& damage) {
    size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i] == after[j]) {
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
            for (size_t k = 0; k < inAfter; ++k) damage.push_back(after[j + k].bounds);
            j += inAfter;
        } else if (inBefore != 0) {
            for (size_t k = 0; k < inBefore; ++k) damage.push_back(before[i + k].bounds);
            i += inBefore;
        } else {
            damage.push_back(before[i++].bounds);
            damage.push_back(after[j++].bounds);
        }
    }
    for (; i < before.size(); ++i) damage.push_back(before[i].bounds);
    for (; j < after.size(); ++j) damage.push_back(after[j].bounds);
}

}  // namespace fw
