#pragma once
// Two-dimensional records (points, sizes, rectangles, affine transforms) in 32-bit float points,
// and the engine's value records shared by nodes, atlases and grids.
#include <cstdint>

namespace tv {

struct Point {
    float x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, float s) { return {a.x * s, a.y * s}; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    friend constexpr bool operator==(Size a, Size b) { return a.width == b.width && a.height == b.height; }
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    friend constexpr bool operator==(Rect a, Rect b) { return a.origin == b.origin && a.size == b.size; }
};

inline constexpr Point PointZero{0, 0};
inline constexpr Size SizeZero{0, 0};
inline constexpr Rect RectZero{0, 0, 0, 0};

float rectGetMinX(const Rect& r);
float rectGetMaxX(const Rect& r);
float rectGetMinY(const Rect& r);
float rectGetMaxY(const Rect& r);
// Half-open on the far sides: a point on the maximum x or y edge is outside.
bool rectContainsPoint(const Rect& r, Point p);

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend constexpr bool operator==(const AffineTransform& l, const AffineTransform& r) {
        return l.a == r.a && l.b == r.b && l.c == r.c && l.d == r.d && l.tx == r.tx && l.ty == r.ty;
    }
};

inline constexpr AffineTransform AffineTransformIdentity{};

AffineTransform affineMakeTranslation(float tx, float ty);
AffineTransform affineMakeRotation(float radians);
AffineTransform affineMakeScale(float sx, float sy);
// Appending an operation: the operation named last acts first on a point, so
// affineTranslate(t, x, y) maps q to t(q + (x, y)).
AffineTransform affineTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform affineRotate(const AffineTransform& t, float radians);
AffineTransform affineScale(const AffineTransform& t, float sx, float sy);
// t1 acts first, then t2.
AffineTransform affineConcat(const AffineTransform& t1, const AffineTransform& t2);
// A singular transform is returned unchanged.
AffineTransform affineInvert(const AffineTransform& t);
Point pointApplyAffine(Point p, const AffineTransform& t);

// π as the engine's 32-bit float.
inline constexpr float kPI = 3.1415927f;
inline float degreesToRadians(float deg) { return deg / 180.0f * kPI; }
inline float radiansToDegrees(float rad) { return rad * 180.0f / kPI; }

}  // namespace tv

// Engine value records.
struct tvColor3B {
    uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(tvColor3B x, tvColor3B y) { return x.r == y.r && x.g == y.g && x.b == y.b; }
};
struct tvColor4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend constexpr bool operator==(tvColor4B x, tvColor4B y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};
struct tvColor4F {
    float r = 0, g = 0, b = 0, a = 0;
};
struct tvBlendFunc {
    uint32_t src = 0;  // GLenum
    uint32_t dst = 0;
};
struct tvVertex2F {
    float x = 0, y = 0;
};
struct tvVertex3F {
    float x = 0, y = 0, z = 0;
};
struct tvTex2F {
    float u = 0, v = 0;
};
struct tvV3F_C4B_T2F {
    tvVertex3F vertices;
    tvColor4B colors;
    tvTex2F texCoords;
};
struct tvV3F_C4B_T2F_Quad {
    tvV3F_C4B_T2F tl, bl, tr, br;
};
struct tvQuad2 {
    tvVertex2F tl, tr, bl, br;
};
struct tvQuad3 {
    tvVertex3F bl, br, tl, tr;
};
struct tvGridSize {
    int x = 0, y = 0;
};
static_assert(sizeof(tvV3F_C4B_T2F) == 24, "vertex layout");
static_assert(sizeof(tvV3F_C4B_T2F_Quad) == 96, "quad layout");

inline constexpr tvColor3B tvWHITE{255, 255, 255};
inline constexpr tvColor3B tvBLACK{0, 0, 0};
