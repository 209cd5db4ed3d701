/*
 * Keeps one lazily created kUtil for the process and gives stateless helpers: inclusive rectangle
 * and sprite hit tests, a decimal digit count and a point distance.
 */
#include "kUtil.h"

#include <cmath>
#include <mutex>

#include "Exception.h"

#include "Sprite.h"
#include "Texture2D.h"

namespace {
kUtil* g_sharedUtil = nullptr;
// Recursive because getInstance holds it while alloc locks it again.
std::recursive_mutex g_utilLock;
}  // namespace

kUtil* kUtil::alloc() {
    std::lock_guard<std::recursive_mutex> lock(g_utilLock);
    TV_ASSERT_AT(g_sharedUtil == nullptr, "Classes/Engine/kUtil", 22,
                 "Attempted to allocate a second instance of a singleton.");
    g_sharedUtil = new kUtil();
    return g_sharedUtil;
}

kUtil* kUtil::getInstance() {
    std::lock_guard<std::recursive_mutex> lock(g_utilLock);
    if (!g_sharedUtil) alloc();
    return g_sharedUtil;
}

bool kUtil::IsClickedRect(tv::Rect r, tv::Point p) const {
    return r.origin.x <= p.x && p.x <= r.origin.x + r.size.width && r.origin.y <= p.y &&
           p.y <= r.origin.y + r.size.height;
}

int kUtil::GetCiphers(int n) const {
    int digits = 1;
    // Each pass drops one digit: 345 gives 34 then 3, so 3 digits; negatives skip the loop.
    while (n / 10 > 0) {
        n /= 10;
        ++digits;
    }
    return digits;
}

float kUtil::GetLength(tv::Point p1, tv::Point p2) const {
    double dy = static_cast<double>(p1.y) - p2.y, dx = static_cast<double>(p1.x) - p2.x;
    return static_cast<float>(std::sqrt(dy * dy + dx * dx));
}

bool kUtil::IsClickedSprite(const Sprite* sprite, tv::Point pos) const {
    if (!sprite || !sprite->texture()) return false;
    float s = sprite->scale();
    tv::Point p = sprite->position();
    float w = static_cast<float>(sprite->texture()->pixelsWide()), h = static_cast<float>(sprite->texture()->pixelsHigh());
    // The box reaches scale times the full texture size on each side of the position: scale 0.5
    // and width 40 accept x within 20.
    return p.x - s * w <= pos.x && pos.x <= p.x + s * w && p.y - s * h <= pos.y && pos.y <= p.y + s * h;
}
