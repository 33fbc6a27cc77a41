/*
 * Turns world rectangles, texture regions and line ends into pixel quads and clips, with no state
 * kept between calls. For a textured quad, fitRegionToTexture comes first because it trims the
 * region and the corners together; regionTexCoords then works from the trimmed region. Both must
 * agree on which corner shows which texel, turned frames included.
 */
#include "render/QuadGeometry.h"

#include <algorithm>
#include <cmath>

namespace fw {

PixelRect clipToPixels(const Viewport& viewport, const Rect& worldRect, const PixelRect* outer) {
    // World y grows upwards and pixel y downwards, so the rectangle's greatest y gives the top
    // edge. Edges are rounded, not the size: 10.4 to 20.6 becomes 10 to 21, and rectangles sharing
    // an edge meet without a gap.
    Vec2 topLeft = viewport.toPixels(Vec2(worldRect.getMinX(), worldRect.getMaxY()));
    Vec2 bottomRight = viewport.toPixels(Vec2(worldRect.getMaxX(), worldRect.getMinY()));
    int x0 = int(std::lround(topLeft.x)), y0 = int(std::lround(topLeft.y));
    int x1 = int(std::lround(bottomRight.x)), y1 = int(std::lround(bottomRight.y));
    if (outer) {
        x0 = std::max(x0, outer->x);
        y0 = std::max(y0, outer->y);
        x1 = std::min(x1, outer->x + outer->w);
        y1 = std::min(y1, outer->y + outer->h);
    }
    // Rectangles that do not meet give a negative size, held at 0 so that empty() is true.
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool fitRegionToTexture(Rect& source, float tw, float th, bool rotated, Vec2 p[4]) {
    if (source.getMinX() >= 0 && source.getMinY() >= 0 && source.getMaxX() <= tw && source.getMaxY() <= th) {
        return source.size.width > 0 && source.size.height > 0;
    }
    float x0 = std::max(0.0f, source.getMinX()), x1 = std::min(tw, source.getMaxX());
    float y0 = std::max(0.0f, source.getMinY()), y1 = std::min(th, source.getMaxY());
    if (x1 <= x0 || y1 <= y0 || source.size.width <= 0 || source.size.height <= 0) return false;
    QuadCorners c = QuadCorners::of(rotated);
    Vec2 a = p[c.topLeft], u = p[c.topRight] - p[c.topLeft], v = p[c.bottomLeft] - p[c.topLeft];
    // Fractions of the untrimmed region, so source is replaced only at the end. A region 40 wide
    // starting at -10 gives fx0 = 0.25: the quad starts a quarter of the way along u.
    float fx0 = (x0 - source.getMinX()) / source.size.width, fx1 = (x1 - source.getMinX()) / source.size.width;
    float fy0 = (y0 - source.getMinY()) / source.size.height, fy1 = (y1 - source.getMinY()) / source.size.height;
    Vec2 topLeft = a + u * fx0 + v * fy0;
    Vec2 across = u * (fx1 - fx0), down = v * (fy1 - fy0);
    p[c.topLeft] = topLeft;
    p[c.topRight] = topLeft + across;
    p[c.bottomLeft] = topLeft + down;
    p[c.bottomRight] = topLeft + across + down;
    source = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

void regionTexCoords(const Rect& source, float tw, float th, bool rotated, Vec2 uv[4]) {
    float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
    float v0 = source.getMinY() / th, v1 = source.getMaxY() / th;  // v0 is the top edge
    if (rotated) {
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v0};
        uv[3] = {u1, v1};
    } else {
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u0, v0};
        uv[3] = {u1, v0};
    }
}

bool lineQuad(const Vec2& a, const Vec2& b, float widthPixels, Vec2 out[4]) {
    Vec2 d = b - a;
    float length = d.length();
    if (length <= 0.0f) return false;
    // At least one pixel wide so thin lines never vanish when the canvas is scaled down.
    float half = std::max(widthPixels, 1.0f) * 0.5f;
    // Perpendicular to the line and half as long as it is thick: d = (10, 0) at width 4 gives (0,
    // 2). The check for zero length above keeps this division valid.
    Vec2 n = Vec2(-d.y, d.x) * (half / length);
    out[0] = a - n;
    out[1] = b - n;
    out[2] = a + n;
    out[3] = b + n;
    return true;
}

}  // namespace fw
