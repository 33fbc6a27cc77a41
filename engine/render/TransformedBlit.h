// Turned (or skewed) pictures drawn straight into a 32-bit pixel buffer: the software path's
// routine for quads that do not run along the pixel axes (the menu's turning ring). It samples the
// nearest texel and blends the way SDL's software renderer blends (straight alpha, tint as colour
// and alpha modulation), walking only the pixels of each row that the quad covers inside the clip.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"

namespace fw {

// A 32-bit buffer with 8-bit channels; each shift is the channel's bit position in a pixel read as
// a uint32_t. `alphaShift` < 0: the buffer has no alpha channel (its top byte is left alone).
struct PixelBuffer32 {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;  // pitch in bytes
    int redShift = 16, greenShift = 8, blueShift = 0, alphaShift = 24;
};

// Pixel rectangle, origin top-left.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Draws the texels of `region` of `source` onto `target`, blended, inside `clip`. The region's
// top-left corner shows at `topLeft`, its top-right at `topRight`, its bottom-left at `bottomLeft`
// (target pixels; any affine arrangement). A target pixel is covered when its centre falls inside
// the quad; it shows the texel under that centre. `source` must hold alpha.
void blendTransformedRegion(const PixelBuffer32& target, const PixelBox& clip, const PixelBuffer32& source,
                            const PixelBox& region, const Vec2& topLeft, const Vec2& topRight,
                            const Vec2& bottomLeft, const Color4B& tint);

// Regions of pictures that turned quads show, copied out of their atlas into rows of their own.
// Walked at an angle, an atlas (its rows a power of two bytes long, so that they share the
// processor's cache sets) misses the cache at nearly every texel; a copy whose row length is odd
// stays in it. Least recently used copies go past a byte limit.
class RegionTexelCache {
public:
    explicit RegionTexelCache(size_t limitBytes = 4u << 20) : limitBytes_(limitBytes) {}

    // The copy of `region` of `source` (texture `textureId`), made on first use. Its pixels are
    // valid until the next call; its region is then the whole of it.
    PixelBuffer32 get(uint64_t textureId, const PixelBuffer32& source, const PixelBox& region);
    // Copies of a texture that is gone (or whose pixels changed) are dropped.
    void forget(uint64_t textureId);
    void clear();
    size_t bytes() const { return bytes_; }

private:
    struct Key {
        uint64_t textureId;
        int x, y, w, h;
        bool operator==(const Key& o) const {
            return textureId == o.textureId && x == o.x && y == o.y && w == o.w && h == o.h;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        std::vector<uint32_t> texels;
        int pitchTexels;
    };
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    size_t limitBytes_;
    size_t bytes_ = 0;
};

}  // namespace fw
