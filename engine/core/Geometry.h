// Geometry: points, sizes, rectangles, colours and the 2D affine transform of the scene graph.
// Design points: the 800 x 480 canvas, origin at the bottom left, y up.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison of both components, without tolerance; a NaN makes two vectors unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Sizes are expected to be zero or more. With a negative width the maximum lies below the minimum,
// and containsPoint rejects every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside.
    constexpr bool containsPoint(Vec2 p) const {
        // For x 10 and width 20, both 10 and 30 are inside. A rectangle of size zero still
        // contains its own origin.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rectangles that only touch at an edge do not intersect.
    constexpr bool intersectsRect(const Rect& o) const {
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
};

struct Color3 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

inline constexpr Color3 kWhite{255, 255, 255};

// 2D affine transform:  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct Transform {
    // The defaults form the identity, which is what identity() returns through its empty braces.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Transform identity() { return {}; }

    // With a = d = 2, b = c = 0 and a translation of (10, 5), the point (3, 4) goes to (16, 13).
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o): applies o first, then this.
    constexpr Transform operator*(const Transform& o) const {
        // Order matters. A move by 10 times a scale by 2 takes x = 3 to 6 and then 16; the scale
        // times the move takes it to 13 and then 26.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Transform inverse() const {
        const float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0, has no inverse. The identity
        // is returned instead, so callers get their points back unchanged and no division by zero
        // happens.
        if (det == 0) {
            return identity();
        }
        const float inv = 1.0f / det;
        // The translation is undone in the inverted axes. A scale by 2 with translation (10, 6)
        // has det 4 and gives a scale of 0.5 with translation (-5, -3), which takes (10, 6) back
        // to (0, 0).
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

} // namespace engine
