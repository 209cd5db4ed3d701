/*
 * Checks the kUtil singleton's helpers: digit count, point-in-rect and point-in-sprite hit tests,
 * and the distance between points. A second allocation must raise an assertion failure with a
 * known file, line and message.
 */
#include <gtest/gtest.h>

#include "Exception.h"
#include "Sprite.h"
#include "kUtil.h"

TEST(kUtil, DigitCount) {
    const struct {
        int n, digits;
    } cases[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {-5, 1}, {-12345, 1}, {2147483647, 10}};
    // The expectations count only the digits after the sign, so -12345 is expected to give 1, and
    // 0 gives 1.
    for (auto c : cases) EXPECT_EQ(kUtil::getInstance()->GetCiphers(c.n), c.digits) << c.n;
}

TEST(kUtil, ClickedRectIncludesEveryEdge) {
    kUtil* u = kUtil::getInstance();
    // The rect spans x 10 to 40 and y 20 to 60. The corners count as hits, and points 0.1 outside
    // any edge do not.
    tv::Rect r(10, 20, 30, 40);
    for (tv::Point p : {tv::Point(10, 20), tv::Point(40, 60), tv::Point(10, 60), tv::Point(40, 20), tv::Point(25, 40)})
        EXPECT_TRUE(u->IsClickedRect(r, p)) << p.x << "," << p.y;
    for (tv::Point p : {tv::Point(9.9f, 30), tv::Point(40.1f, 30), tv::Point(20, 19.9f), tv::Point(20, 60.1f)})
        EXPECT_FALSE(u->IsClickedRect(r, p)) << p.x << "," << p.y;
}

TEST(kUtil, LengthAndSingleton) {
    EXPECT_FLOAT_EQ(kUtil::getInstance()->GetLength({0, 0}, {3, 4}), 5);
    EXPECT_EQ(kUtil::getInstance(), kUtil::getInstance());
    try {
        // getInstance has already made the instance, so this call must throw before the FAIL line
        // is reached.
        kUtil::alloc();
        FAIL() << "no assertion";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), "Classes/Engine/kUtil");
        EXPECT_EQ(e.line(), 22);
        EXPECT_EQ(e.text(), "Attempted to allocate a second instance of a singleton.");
    }
}

TEST(kUtil, ClickedSpriteReachesScaledTextureSizeEachWay) {
    // The texture's full pixel size (not the picture's) times the scale, on every side of the
    // position, edges included.
    TextureData d;
    d.format = TexturePixelFormatRGBA8888;
    d.pixelsWide = 64;
    d.pixelsHigh = 32;
    d.contentSize = tv::Size(40, 20);
    auto sprite = Sprite::createWithTexture(Texture2D::createWithName(0, d).get());
    sprite->setPosition(tv::Point(100, 100));
    sprite->setScale(0.5f);
    kUtil* u = kUtil::getInstance();
    // The half extents are 64 x 0.5 = 32 and 32 x 0.5 = 16 around (100, 100), which gives x 68 to
    // 132 and y 84 to 116. The content size of 40 by 20 plays no part.
    for (tv::Point p : {tv::Point(68, 84), tv::Point(132, 116), tv::Point(100, 100)})
        EXPECT_TRUE(u->IsClickedSprite(sprite.get(), p)) << p.x << "," << p.y;
    for (tv::Point p : {tv::Point(67.9f, 100), tv::Point(132.1f, 100), tv::Point(100, 83.9f), tv::Point(100, 116.1f)})
        EXPECT_FALSE(u->IsClickedSprite(sprite.get(), p)) << p.x << "," << p.y;
}
