// Points, sizes, rectangles and 2-D affine transforms in design points (origin bottom-left, y up).
#pragma once

#include <algorithm>
#include <cmath>

namespace fw {

// A plain value pair that serves both as a position and as a direction. Which one it is depends on
// the call it goes through: AffineTransform::apply adds the translation, applyToVector leaves it
// out.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact float comparison with no tolerance, which suits checks such as "was this value already
    // set". Coordinates that went through arithmetic can differ in the last bit, and fuzzyEquals
    // is the test for those.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root. Squares sort in the same order as lengths, so this is enough to
    // compare distances: (3, 4) gives 25 where length() gives 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // True when both coordinates differ by at most `epsilon`.
    bool fuzzyEquals(const Vec2& o, float epsilon) const {
        // Each axis is tested on its own, so the accepted area is a square and not a circle: with
        // an epsilon of 1, a point off by (1, 1) passes although it is about 1.41 away.
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }
    static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
};

inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    static constexpr Size zero() { return {0.0f, 0.0f}; }
};

struct Rect {
    Vec2 origin;  // lower-left corner
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    // Inclusive on every edge, as touch hit tests expect.
    constexpr bool containsPoint(const Vec2& p) const {
        // Neighbours that share an edge both contain the points on it: (10, 5) lies in Rect(0, 0,
        // 10, 10) and in Rect(10, 0, 10, 10). A rectangle of zero size still contains its own
        // origin.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the rectangles overlap; touching edges count.
    constexpr bool intersects(const Rect& o) const {
        // Negates "apart": two rectangles are apart when one ends strictly before the other begins
        // on some axis. For x spans 0..10 and 10..20 the test 10 < 10 is false, so they count as
        // overlapping.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    Rect unionWith(const Rect& o) const {
        // A rectangle of zero size still counts as a place: zero() joined with Rect(5, 5, 10, 10)
        // gives (0, 0, 15, 15). Start an accumulation from the first real rectangle, not from
        // zero().
        float minX = std::min(getMinX(), o.getMinX());
        float minY = std::min(getMinY(), o.getMinY());
        float maxX = std::max(getMaxX(), o.getMaxX());
        float maxY = std::max(getMaxY(), o.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
    static constexpr Rect zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// The axis-aligned box around `count` (at least one) points.
inline Rect boundsOf(const Vec2* points, int count) {
    // The first point seeds all four limits and is read before `count` is looked at, hence the
    // need for at least one point. The points (1, 5) and (4, 2) give origin (1, 2) and size 3 by
    // 3; a single point gives a size of zero.
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults form the identity. (a, b) is where the unit x axis lands, (c, d) where the unit
    // y axis lands, and (tx, ty) where the origin lands.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) {
        AffineTransform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    static AffineTransform scaling(float sx, float sy) {
        AffineTransform t;
        t.a = sx;
        t.d = sy;
        return t;
    }
    // Clockwise rotation by `degrees` (y up), the framework's sense of a positive angle.
    static AffineTransform rotationClockwise(float degrees) {
        // The angle is negated because the cosine and sine matrix below turns counterclockwise
        // when y points up. For 90 degrees, b is -1 and c is 1, so (1, 0) goes to (0, -1): right
        // turns to down.
        float r = -degrees * 3.14159265358979323846f / 180.0f;
        AffineTransform t;
        t.a = std::cos(r);
        t.b = std::sin(r);
        t.c = -std::sin(r);
        t.d = std::cos(r);
        return t;
    }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (directions, sizes).
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const {
        // All four corners are needed, since after a turn any of them can be the outermost.
        // Rect(0, 0, 10, 2) turned 90 degrees clockwise has corners (0, 0), (0, -10), (2, 0) and
        // (2, -10), which gives the box (0, -10, 2, 10).
        Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                     apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }

    // (*this then other): the transform that applies *this first, then `other`.
    AffineTransform then(const AffineTransform& o) const {
        // The order matters. Scaling by 2 and then moving by 5 sends x = 1 to 7; moving first and
        // then scaling sends it to 12.
        AffineTransform t;
        t.a = o.a * a + o.c * b;
        t.b = o.b * a + o.d * b;
        t.c = o.a * c + o.c * d;
        t.d = o.b * c + o.d * d;
        // This transform's translation passes through the linear part of `o` before the
        // translation of `o` is added.
        t.tx = o.a * tx + o.c * ty + o.tx;
        t.ty = o.b * tx + o.d * ty + o.ty;
        return t;
    }

    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A determinant of zero means the plane is flattened, for example by a scale of 0 on one
        // axis, and no inverse exists. The identity is returned in its place, which also avoids
        // dividing by zero.
        if (det == 0.0f) return identity();
        float inv = 1.0f / det;
        AffineTransform t;
        t.a = d * inv;
        t.b = -b * inv;
        t.c = -c * inv;
        t.d = a * inv;
        // The inverse linear part applied to (-tx, -ty), so the old translation is undone. With a
        // scale of 2 on both axes and tx = 10, det is 4, the inverse scale 0.5 and the inverse tx
        // -5: x = 1 goes to 12 and back to 1.
        t.tx = (c * ty - d * tx) * inv;
        t.ty = (b * tx - a * ty) * inv;
        return t;
    }
};

}  // namespace fw
