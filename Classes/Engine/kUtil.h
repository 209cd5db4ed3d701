#pragma once
// Geometry and number helpers of the game: an inclusive point-in-rectangle test for the missile
// icons and shop items, the decimal digit count that places number labels, the distance between
// two points, and a hit test against a sprite's picture.
#include "Types.h"

class Sprite;

class kUtil {
public:
    static kUtil* getInstance();
    // Allocates the one instance; a second allocation fails the consistency check.
    static kUtil* alloc();

    // All four edges count as inside.
    bool IsClickedRect(tv::Rect rect, tv::Point pos) const;
    // 1 for 0..9 and for every negative number, 2 for 10..99, and so on.
    int GetCiphers(int n) const;
    float GetLength(tv::Point p1, tv::Point p2) const;
    bool IsClickedSprite(const Sprite* sprite, tv::Point pos) const;

private:
    kUtil() = default;
};
