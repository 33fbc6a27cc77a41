// Pixel geometry every drawing backend works out the same way: clip rectangles in surface pixels,
// a texture region mapped onto a quad (rotated atlas frames, regions reaching past the texture),
// and the quad a thick line covers.
#pragma once

#include "core/Geometry.h"
#include "render/Viewport.h"

namespace fw {

// A rectangle of surface pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// `worldRect` in the viewport's pixels (rounded to whole pixels), intersected with `outer` when given.
PixelRect clipToPixels(const Viewport& viewport, const Rect& worldRect, const PixelRect* outer);

// The corners (indices into a quad's bottom-left, bottom-right, top-left, top-right) that show the
// region's top-left, top-right, bottom-left and bottom-right texel. A rotated frame lies in the
// texture turned a quarter clockwise: its left edge runs along the region's top.
struct QuadCorners {
    int topLeft, topRight, bottomLeft, bottomRight;
    static QuadCorners of(bool rotated) {
        return rotated ? QuadCorners{0, 2, 1, 3} : QuadCorners{2, 3, 0, 1};
    }
};

// A region reaching past a `textureW` × `textureH` texture shows only the part inside it, where that
// part would be: trims `source` and moves the quad's pixel corners `p` to match. False when nothing
// of the region lies inside the texture (draw nothing).
bool fitRegionToTexture(Rect& source, float textureW, float textureH, bool rotated, Vec2 p[4]);

// Texture coordinates (0 … 1, v down) of the quad's bottom-left, bottom-right, top-left, top-right.
void regionTexCoords(const Rect& source, float textureW, float textureH, bool rotated, Vec2 uv[4]);

// The pixel quad (bottom-left, bottom-right, top-left, top-right order of a quad) a line from `a` to
// `b` covers, `widthPixels` thick (at least one pixel). False for a line of no length.
bool lineQuad(const Vec2& a, const Vec2& b, float widthPixels, Vec2 out[4]);

}  // namespace fw
