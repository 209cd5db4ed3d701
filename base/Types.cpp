/*
 * Implements rectangle edge queries that accept negative widths and heights, and the affine
 * transform algebra: building, concatenating, inverting and applying transforms to points.
 */
#include "Types.h"

#include <cmath>

namespace tv {

// A negative width extends left of the origin, so Rect(10, 0, -4, 1) gives a minimum x of 6 and a
// maximum x of 10.
float rectGetMinX(const Rect& r) { return r.size.width < 0 ? r.origin.x + r.size.width : r.origin.x; }
float rectGetMaxX(const Rect& r) { return r.size.width < 0 ? r.origin.x : r.origin.x + r.size.width; }
float rectGetMinY(const Rect& r) { return r.size.height < 0 ? r.origin.y + r.size.height : r.origin.y; }
float rectGetMaxY(const Rect& r) { return r.size.height < 0 ? r.origin.y : r.origin.y + r.size.height; }

bool rectContainsPoint(const Rect& r, Point p) {
    return p.x >= rectGetMinX(r) && p.x < rectGetMaxX(r) && p.y >= rectGetMinY(r) && p.y < rectGetMaxY(r);
}

AffineTransform affineMakeTranslation(float tx, float ty) { return {1, 0, 0, 1, tx, ty}; }
AffineTransform affineMakeRotation(float radians) {
    float s = std::sin(radians), c = std::cos(radians);
    // This is a counter-clockwise rotation in the (a, b, c, d) layout: the point (1, 0) maps to
    // (cos, sin).
    return {c, s, -s, c, 0, 0};
}
AffineTransform affineMakeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform affineConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // The point goes through t1 first, and t1's offset then passes through t2's linear part before
    // t2's own offset is added.
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform affineTranslate(const AffineTransform& t, float tx, float ty) {
    return affineConcat(affineMakeTranslation(tx, ty), t);
}
AffineTransform affineRotate(const AffineTransform& t, float radians) {
    return affineConcat(affineMakeRotation(radians), t);
}
AffineTransform affineScale(const AffineTransform& t, float sx, float sy) {
    return affineConcat(affineMakeScale(sx, sy), t);
}

AffineTransform affineInvert(const AffineTransform& t) {
    float det = t.a * t.d - t.b * t.c;
    if (det == 0) return t;
    float inv = 1.0f / det;
    // Worked example: a scale of (2, 4) with offset (6, 8) has determinant 8 and inverts to a
    // scale of (0.5, 0.25) with offset (-3, -2).
    return {t.d * inv,
            -t.b * inv,
            -t.c * inv,
            t.a * inv,
            (t.c * t.ty - t.d * t.tx) * inv,
            (t.b * t.tx - t.a * t.ty) * inv};
}

Point pointApplyAffine(Point p, const AffineTransform& t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

}  // namespace tv
