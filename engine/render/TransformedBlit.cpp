#include "render/TransformedBlit.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// Texel coordinates in fixed point: 20 fractional bits keep a texel's position exact to far below
// a pixel across the largest picture. Each row starts from its own exact value and steps by a
// whole number, so a pixel's texel does not depend on where a clip starts the row.
constexpr int kFractionBits = 20;
constexpr double kOne = double(int64_t(1) << kFractionBits);

inline uint32_t channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xffu;
}
// x / 255 rounded down, for x <= 65535 (also in each 16-bit half of a packed pair).
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}
inline uint32_t div255Pair(uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Blends one texel over one target pixel: straight alpha, src * a + dst * (1 - a), each product
// divided by 255 rounding down, as SDL's software blending does.
struct GenericBlend {
    int sr, sg, sb, sa;  // source shifts
    int tr, tg, tb, ta;  // target shifts (ta < 0: no alpha)
    uint32_t modR, modG, modB, modA;
    bool modulateColour;
    uint32_t targetMask;

    void operator()(uint32_t texel, uint32_t& out) const {
        uint32_t a = channel(texel, sa);
        if (modA != 255) a = a * modA / 255;
        if (a == 0) return;
        uint32_t r = channel(texel, sr), g = channel(texel, sg), b = channel(texel, sb);
        if (modulateColour) {
            r = r * modR / 255;
            g = g * modG / 255;
            b = b * modB / 255;
        }
        uint32_t outA = 255;
        if (a < 255) {
            const uint32_t keep = 255 - a;
            r = div255(r * a) + div255(keep * channel(out, tr));
            g = div255(g * a) + div255(keep * channel(out, tg));
            b = div255(b * a) + div255(keep * channel(out, tb));
            if (ta >= 0) outA = a + div255(keep * channel(out, ta));
        }
        uint32_t value = (r << tr) | (g << tg) | (b << tb);
        if (ta >= 0) value |= outA << ta;
        out = (out & ~targetMask) | value;
    }
};

// The same for the usual case, source and target with their colours in the same three low bytes
// and alpha (if the target has it) in the top one: two colours at once in the halves of a word.
struct PackedBlend {
    uint32_t mod0, mod8, mod16, modA;  // tint of the colour in each byte
    bool modulateColour, targetAlpha;

    void operator()(uint32_t texel, uint32_t& out) const {
        uint32_t a = texel >> 24;
        if (modA != 255) a = a * modA / 255;
        if (a == 0) return;
        uint32_t rb = texel & 0x00ff00ffu, g = (texel >> 8) & 0xffu;
        if (modulateColour) {
            rb = (((texel & 0xffu) * mod0 / 255)) | (((texel >> 16) & 0xffu) * mod16 / 255) << 16;
            g = g * mod8 / 255;
        }
        if (a == 255) {
            out = rb | g << 8 | (targetAlpha ? 0xff000000u : out & 0xff000000u);
            return;
        }
        const uint32_t keep = 255 - a, d = out;
        rb = div255Pair(rb * a) + div255Pair((d & 0x00ff00ffu) * keep);
        g = div255(g * a) + div255(((d >> 8) & 0xffu) * keep);
        const uint32_t top = targetAlpha ? (a + div255((d >> 24) * keep)) << 24 : d & 0xff000000u;
        out = rb | g << 8 | top;
    }
};

struct Walk {
    int x0, y0, x1, y1;  // target pixels to visit
    double s0, t0, dsDx, dsDy, dtDx, dtDy;
    int64_t stepS, stepT;
    int regionX, regionY, rx0, ry0, rx1, ry1;
};

template <class Blend>
void walk(const Walk& w, const PixelBuffer32& target, const PixelBuffer32& source, const Blend& blend) {
    // Everything the loop reads, in locals: the pixel writes could otherwise alias them.
    uint8_t* const targetPixels = target.pixels;
    const size_t targetPitch = size_t(target.pitch);
    const uint8_t* const sourcePixels = source.pixels;
    const size_t sourcePitch = size_t(source.pitch);
    const int64_t stepS = w.stepS, stepT = w.stepT;
    // The texels that may be read, as fixed-point ranges of s and t (the region cut to the source).
    const int64_t minS = int64_t(w.rx0 - w.regionX) << kFractionBits;
    const int64_t minT = int64_t(w.ry0 - w.regionY) << kFractionBits;
    const uint64_t spanS = uint64_t(int64_t(w.rx1 - w.rx0) << kFractionBits);
    const uint64_t spanT = uint64_t(int64_t(w.ry1 - w.ry0) << kFractionBits);
    const Blend pixel = blend;
    const int regionX = w.regionX, regionY = w.regionY;
    const int64_t nextRowS = std::llround(w.dsDy * kOne), nextRowT = std::llround(w.dtDy * kOne);
    for (int y = w.y0; y < w.y1; ++y) {
        const double py = y + 0.5;
        // Texel position at column 0's centre of this row; column x adds x steps.
        const int64_t rowS = std::llround((w.s0 + 0.5 * w.dsDx + py * w.dsDy) * kOne);
        const int64_t rowT = std::llround((w.t0 + 0.5 * w.dtDx + py * w.dtDy) * kOne);
        // The columns where both lie in their range, found from the row's line, a column wider
        // each side; each pixel is still checked.
        double from = w.x0, to = w.x1;
        for (int axis = 0; axis < 2; ++axis) {
            const double start = double(axis == 0 ? rowS - minS : rowT - minT);
            const double step = double(axis == 0 ? stepS : stepT);
            const double limit = double(axis == 0 ? spanS : spanT);
            if (step == 0.0) {
                if (start < 0.0 || start >= limit) from = to;
                continue;
            }
            double a = -start / step, b = (limit - start) / step;
            if (a > b) std::swap(a, b);
            from = std::max(from, std::floor(a) - 1.0);
            to = std::min(to, std::ceil(b) + 1.0);
        }
        if (to <= from) continue;
        const int first = int(from), last = int(to);
        uint32_t* row = reinterpret_cast<uint32_t*>(targetPixels + size_t(y) * targetPitch);
        int64_t s = rowS + stepS * first, t = rowT + stepT * first;
        for (int x = first; x < last; ++x, s += stepS, t += stepT) {
            // The texel the next row reads at this column, asked for a row ahead: walked at an
            // angle, each pixel reads another texel row, seldom still in the cache by the next frame.
            const int64_t aheadS = s + nextRowS, aheadT = t + nextRowT;
            if (uint64_t(aheadS - minS) < spanS && uint64_t(aheadT - minT) < spanT) {
                __builtin_prefetch(sourcePixels +
                                   size_t(regionY + int(aheadT >> kFractionBits)) * sourcePitch +
                                   size_t(regionX + int(aheadS >> kFractionBits)) * 4);
            }
            if (uint64_t(s - minS) >= spanS || uint64_t(t - minT) >= spanT) continue;
            const int sx = regionX + int(s >> kFractionBits), sy = regionY + int(t >> kFractionBits);
            pixel(reinterpret_cast<const uint32_t*>(sourcePixels + size_t(sy) * sourcePitch)[sx], row[x]);
        }
    }
}

}  // namespace

void blendTransformedRegion(const PixelBuffer32& target, const PixelBox& clip, const PixelBuffer32& source,
                            const PixelBox& region, const Vec2& topLeft, const Vec2& topRight,
                            const Vec2& bottomLeft, const Color4B& tint) {
    if (target.pixels == nullptr || source.pixels == nullptr || source.alphaShift < 0 || tint.a == 0) return;
    Walk w;
    // The region, cut to the source.
    w.rx0 = std::max(0, region.x);
    w.ry0 = std::max(0, region.y);
    w.rx1 = std::min(source.width, region.x + region.w);
    w.ry1 = std::min(source.height, region.y + region.h);
    if (w.rx1 <= w.rx0 || w.ry1 <= w.ry0 || region.w <= 0 || region.h <= 0) return;
    w.regionX = region.x;
    w.regionY = region.y;

    // Target pixel centre (px, py) -> texel (s, t) of the region: the inverse of the quad's map.
    const double ux = double(topRight.x) - topLeft.x, uy = double(topRight.y) - topLeft.y;
    const double vx = double(bottomLeft.x) - topLeft.x, vy = double(bottomLeft.y) - topLeft.y;
    const double det = ux * vy - uy * vx;
    if (std::fabs(det) < 1e-9) return;
    // a = ((p - tl) x v) / det runs 0..1 along u, b = (u x (p - tl)) / det along v.
    w.dsDx = vy / det * region.w;
    w.dsDy = -vx / det * region.w;
    w.dtDx = -uy / det * region.h;
    w.dtDy = ux / det * region.h;
    w.s0 = -(topLeft.x * w.dsDx + topLeft.y * w.dsDy);
    w.t0 = -(topLeft.x * w.dtDx + topLeft.y * w.dtDy);

    // The pixels the quad can reach, inside the clip and the target.
    const double bx[4] = {topLeft.x, topRight.x, bottomLeft.x, double(topRight.x) + bottomLeft.x - topLeft.x};
    const double by[4] = {topLeft.y, topRight.y, bottomLeft.y, double(topRight.y) + bottomLeft.y - topLeft.y};
    w.x0 = std::max({int(std::floor(*std::min_element(bx, bx + 4))), clip.x, 0});
    w.y0 = std::max({int(std::floor(*std::min_element(by, by + 4))), clip.y, 0});
    w.x1 = std::min({int(std::ceil(*std::max_element(bx, bx + 4))), clip.x + clip.w, target.width});
    w.y1 = std::min({int(std::ceil(*std::max_element(by, by + 4))), clip.y + clip.h, target.height});
    if (w.x1 <= w.x0 || w.y1 <= w.y0) return;
    w.stepS = std::llround(w.dsDx * kOne);
    w.stepT = std::llround(w.dtDx * kOne);

    const bool modulateColour = tint.r != 255 || tint.g != 255 || tint.b != 255;
    const bool sameColours = source.redShift == target.redShift && source.greenShift == target.greenShift &&
                             source.blueShift == target.blueShift;
    const bool lowColours = source.redShift != 24 && source.greenShift != 24 && source.blueShift != 24;
    if (sameColours && lowColours && source.alphaShift == 24 &&
        (target.alphaShift == 24 || target.alphaShift < 0)) {
        auto tintAt = [&](int shift) {
            return uint32_t(shift == source.redShift ? tint.r : shift == source.greenShift ? tint.g : tint.b);
        };
        walk(w, target, source,
             PackedBlend{tintAt(0), tintAt(8), tintAt(16), tint.a, modulateColour, target.alphaShift == 24});
        return;
    }
    const bool targetAlpha = target.alphaShift >= 0;
    const uint32_t targetMask = (0xffu << target.redShift) | (0xffu << target.greenShift) |
                                (0xffu << target.blueShift) | (targetAlpha ? 0xffu << target.alphaShift : 0u);
    walk(w, target, source,
         GenericBlend{source.redShift, source.greenShift, source.blueShift, source.alphaShift,
                      target.redShift, target.greenShift, target.blueShift, target.alphaShift, tint.r, tint.g,
                      tint.b, tint.a, modulateColour, targetMask});
}

size_t RegionTexelCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>()(k.textureId);
    for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

PixelBuffer32 RegionTexelCache::get(uint64_t textureId, const PixelBuffer32& source, const PixelBox& region) {
    const int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
    const int w = std::min(source.width, region.x + region.w) - x0,
              h = std::min(source.height, region.y + region.h) - y0;
    PixelBuffer32 out = source;
    out.pixels = nullptr;
    if (w <= 0 || h <= 0 || source.pixels == nullptr) return out;
    const Key key{textureId, x0, y0, w, h};
    auto found = index_.find(key);
    if (found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
    } else {
        Entry entry{key, {}, w | 1};
        entry.texels.resize(size_t(entry.pitchTexels) * h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* from = source.pixels + size_t(y0 + y) * source.pitch + size_t(x0) * 4;
            std::copy(from, from + size_t(w) * 4,
                      reinterpret_cast<uint8_t*>(entry.texels.data() + size_t(y) * entry.pitchTexels));
        }
        bytes_ += entry.texels.size() * 4;
        entries_.push_front(std::move(entry));
        index_[key] = entries_.begin();
        // The oldest go; never the one just made.
        while (bytes_ > limitBytes_ && entries_.size() > 1) {
            bytes_ -= entries_.back().texels.size() * 4;
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
    }
    Entry& entry = entries_.front();
    out.pixels = reinterpret_cast<uint8_t*>(entry.texels.data());
    out.width = w;
    out.height = h;
    out.pitch = entry.pitchTexels * 4;
    return out;
}

void RegionTexelCache::forget(uint64_t textureId) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->key.textureId == textureId) {
            bytes_ -= it->texels.size() * 4;
            index_.erase(it->key);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void RegionTexelCache::clear() {
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

}  // namespace fw
