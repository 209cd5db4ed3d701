// Textures drawn headlessly and read back.
#include <cstdio>

#include "Exception.h"
#include "Image.h"
#include "Log.h"
#include "PVRTexture.h"
#include "TextureGLFixture.h"
#include "../../unit/tarvo2d/TextureTestData.h"

namespace {

using RGBA = std::array<int, 4>;

// Restores the default alpha pixel format when the guard leaves scope, so a test that changes it
// hands the saved format back even when an ASSERT returns early, and later tests start from the
// same default.
struct DefaultFormatGuard {
    TexturePixelFormat saved = Texture2D::defaultAlphaPixelFormat();
    ~DefaultFormatGuard() { Texture2D::setDefaultAlphaPixelFormat(saved); }
};

// A picture whose top row is red and the rest blue, opaque.
tv::RefPtr<Image> redTopRow(uint32_t w, uint32_t h) {
    // Zero-filled, so green stays 0 everywhere; pixels run row by row from the top, four bytes
    // each, 3 x 5 giving 60 bytes.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // Byte offset of (x, y): for width 3, pixel (1, 2) starts at (2 * 3 + 1) * 4 = 28.
            uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = y == 0 ? 255 : 0;
            p[2] = y == 0 ? 0 : 255;
            p[3] = 255;
        }
    }
    return Image::createWithPixels(w, h, 8, kImageAlphaNoneSkipLast, ImageColorSpace::RGB, px);
}

// The ASSERT inside this helper returns only from the helper, so the calling test goes on after a
// failed open.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

TEST_F(TextureGLTest, TopRowOfThePictureDrawsAtTheTop) {
    // 3 x 5 pads to 4 x 8; only the picture shows, stretched over the framebuffer.
    tv::RefPtr<Texture2D> t = Texture2D::create(redTopRow(3, 5).get());
    ASSERT_TRUE(t);
    // The texture size is the picture's rounded up to powers of two: 3 becomes 4 and 5 becomes 8.
    EXPECT_EQ(t->pixelsWide(), 4u);
    EXPECT_EQ(t->pixelsHigh(), 8u);
    // The picture's share of the texture: 3 / 4 = 0.75 across and 5 / 8 = 0.625 down, which the
    // description prints as 0.62.
    EXPECT_FLOAT_EQ(t->maxS(), 0.75f);
    EXPECT_FLOAT_EQ(t->maxT(), 0.625f);
    EXPECT_NE(t->description().find("| Dimensions = 4x8 | Coordinates = (0.75, 0.62)>"), std::string::npos)
        << t->description();
    // Keeps the sampled pixels exact rather than blended between the red row and the blue rows
    // below it.
    t->setAliasTexParameters();
    drawFilling(t.get());
    // The red row is one of five picture rows, so it fills the top fifth of the stretched picture;
    // y = 2 falls inside it and y = 40 falls below it.
    EXPECT_EQ(pixelAt(32, 2), (RGBA{255, 0, 0, 255})) << str(pixelAt(32, 2));
    EXPECT_EQ(pixelAt(32, 40), (RGBA{0, 0, 255, 255})) << str(pixelAt(32, 40));
    EXPECT_EQ(pixelAt(63, 63), (RGBA{0, 0, 255, 255})) << str(pixelAt(63, 63));  // no padding shows

    // At a point: the content size with its lower-left corner there.
    clear();
    draw(t.get());
    // The picture's lower-left corner sits at the framebuffer's bottom, so its five rows read as
    // kH - 5 (red, the top) through kH - 1.
    EXPECT_EQ(pixelAt(1, kH - 5), (RGBA{255, 0, 0, 255})) << str(pixelAt(1, kH - 5));
    EXPECT_EQ(pixelAt(1, kH - 1), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(3, kH - 1), (RGBA{0, 0, 0, 255}));  // beyond the 3-pixel width
    EXPECT_EQ(pixelAt(1, kH - 6), (RGBA{0, 0, 0, 255}));  // above the 5-pixel height
}

TEST_F(TextureGLTest, HalfTransparentPixelOverBlackReadsHalf) {
    testing_support::TempDir dir;
    std::string path = dir.path() + "/half.png";
    ASSERT_TRUE(platform::writePNG(path, 1, 1, {255, 255, 255, 128}));
    struct Case {
        const char* what;
        tv::RefPtr<Image> image;
    } cases[] = {
        {"PNG file (straight alpha)", Image::createWithContentsOfFile(path)},
        {"straight-alpha pixels", Image::createWithPixels(1, 1, 8, kImageAlphaLast, ImageColorSpace::RGB,
                                                          {255, 255, 255, 128})},
        {"premultiplied pixels", Image::createWithPixels(1, 1, 8, kImageAlphaPremultipliedLast,
                                                         ImageColorSpace::RGB, {128, 128, 128, 128})},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.image) << c.what;
        tv::RefPtr<Texture2D> t = Texture2D::create(c.image.get());
        ASSERT_TRUE(t) << c.what;
        // All three inputs, straight or premultiplied, must end as premultiplied textures for the
        // blend below to give half.
        EXPECT_TRUE(t->hasPremultipliedAlpha()) << c.what;
        clear();
        drawFilling(t.get());
        // Half intensity (128), not a quarter (64) from applying the alpha twice.
        RGBA p = pixelAt(32, 32);
        // White at alpha 128, premultiplied, is 128 per channel; over black it reads 128, with 2
        // allowed for rounding.
        EXPECT_TRUE(near(p, {128, 128, 128, 255}, 2)) << c.what << " " << str(p);
    }
}

TEST_F(TextureGLTest, EveryPixelFormatDrawsItsColour) {
    DefaultFormatGuard guard;
    struct Case {
        TexturePixelFormat format;
        // RGB565 keeps 5 bits per channel, a step of 255 / 31, about 8.2, rounded up to 9;
        // RGBA4444 keeps 4 bits, a step of 255 / 15 = 17.
        int tolerance;  // one step of the narrowest channel
    } cases[] = {
        {TexturePixelFormatRGBA8888, 1},
        {TexturePixelFormatRGB565, 9},
        {TexturePixelFormatRGBA4444, 17},
        {TexturePixelFormatRGB5A1, 9},
    };
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 1] = 128, px[i + 2] = 32, px[i + 3] = 255;
    tv::RefPtr<Image> image = Image::createWithPixels(4, 4, 8, kImageAlphaNoneSkipLast, ImageColorSpace::RGB, px);
    for (const auto& c : cases) {
        // Texture2D::create takes its format from this default, which the guard puts back after
        // the loop.
        Texture2D::setDefaultAlphaPixelFormat(c.format);
        tv::RefPtr<Texture2D> t = Texture2D::create(image.get());
        ASSERT_TRUE(t);
        ASSERT_EQ(t->pixelFormat(), c.format);
        clear();
        drawFilling(t.get());
        RGBA p = pixelAt(20, 20);
        EXPECT_TRUE(near(p, {255, 128, 32, 255}, c.tolerance)) << "format " << c.format << " " << str(p);
    }
    // An A8 mask takes its colour from the current colour.
    tv::RefPtr<Texture2D> mask = Texture2D::create(
        Image::createWithPixels(1, 1, 8, kImageAlphaOnly, ImageColorSpace::None, {0, 0, 0, 128}).get());
    ASSERT_TRUE(mask);
    // An alpha-only image yields an A8 texture.
    EXPECT_EQ(mask->pixelFormat(), TexturePixelFormatA8);
    clear();
    drawFilling(mask.get());
    EXPECT_TRUE(near(pixelAt(10, 10), {128, 128, 128, 255}, 2)) << str(pixelAt(10, 10));

    EXPECT_THROW(Texture2D::create(px.data(), 7, 4, 4, tv::Size(4, 4)), tv::Exception);
}

TEST_F(TextureGLTest, PVRFileDrawsTheColoursItEncodes) {
    testing_support::TempDir dir;
    std::string path = dir.path() + "/quadrants.pvr";
    writeBytes(path, texture_test::quadrantsPVRFile());
    // This branch only records a message; the checks below run the same on both paths.
    if (!glHasPVRTC()) {
        // The usual case here (Mesa): the levels are decoded on the CPU.
        SUCCEED() << "driver without PVRTC: CPU decoding";
    }
    tv::RefPtr<Texture2D> t = Texture2D::createWithPVRTCFile(path);
    ASSERT_TRUE(t);
    EXPECT_NE(t->name(), 0u);
    EXPECT_EQ(t->contentSize(), tv::Size(8, 8));
    EXPECT_FLOAT_EQ(t->maxS(), 1);
    EXPECT_FALSE(t->hasPremultipliedAlpha());
    t->setAliasTexParameters();
    drawFilling(t.get());
    EXPECT_EQ(pixelAt(8, 8), (RGBA{255, 0, 0, 255})) << str(pixelAt(8, 8));    // top-left
    EXPECT_EQ(pixelAt(56, 8), (RGBA{0, 0, 255, 255})) << str(pixelAt(56, 8));  // top-right
    // The bottom-left quarter decodes to a mixed colour, so it is compared within 1 rather than
    // exactly.
    EXPECT_TRUE(near(pixelAt(8, 56), {159, 0, 95, 255}, 1)) << str(pixelAt(8, 56));
    EXPECT_EQ(pixelAt(56, 56), (RGBA{0, 0, 0, 255})) << str(pixelAt(56, 56));  // punch-through: clear

    // Raw PVRTC data: bpp 2 at 8 pixels needs 32 bytes (16 raised to the minimum).
    std::vector<uint8_t> blocks = texture_test::quadrants4bpp();
    EXPECT_TRUE(Texture2D::createWithPVRTCData(blocks.data(), blocks.size(), 0, 4, true, 8));
    EXPECT_TRUE(Texture2D::createWithPVRTCData(blocks.data(), 32, 0, 2, false, 8));
    testing_support::LogCapture log;
    // 31 bytes is one short of the 32-byte minimum, so no texture is made and exactly one line is
    // logged.
    EXPECT_FALSE(Texture2D::createWithPVRTCData(blocks.data(), 31, 0, 2, false, 8));
    EXPECT_EQ(log.lines().size(), 1u);

    // A file the reader refuses gives no texture.
    writeBytes(path, std::vector<uint8_t>(40, 0));
    EXPECT_FALSE(Texture2D::createWithPVRTCFile(path));
    EXPECT_FALSE(PVRTexture::createWithContentsOfFile(dir.path() + "/none.pvr"));
}

TEST_F(TextureGLTest, TextTextureDrawsInTheCurrentColour) {
    tv::RefPtr<Texture2D> t = Texture2D::create("HH", "DejaVu Sans", 24);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelFormat(), TexturePixelFormatA8);
    draw(t.get());
    int lit = 0;
    std::vector<uint8_t> px = platform::readFramebufferRGBA(kW, kH);
    // Counts the pixels whose red channel is above 200; more than 20 of them means the glyph
    // strokes were drawn.
    for (size_t i = 0; i < px.size(); i += 4) lit += px[i] > 200;
    EXPECT_GT(lit, 20);
}
