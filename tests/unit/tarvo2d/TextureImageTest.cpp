// Images into texture pixels, without GL: format choice, padding, premultiplying, packing and
// what bad PNG files give.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "Exception.h"
#include "Image.h"
#include "TestSupport.h"
#include "Texture2D.h"

namespace {

// Restores the class default format after a test changes it.
struct DefaultFormatGuard {
    // The format is captured when the guard is constructed, so a test must declare the guard
    // before it changes the default.
    TexturePixelFormat saved = Texture2D::defaultAlphaPixelFormat();
    ~DefaultFormatGuard() { Texture2D::setDefaultAlphaPixelFormat(saved); }
};

// Builds a w by h image with every pixel set to rgba, always four bytes per pixel in the buffer
// whatever bpc the image declares.
tv::RefPtr<Image> solid(uint32_t w, uint32_t h, int bpc, int32_t alphaInfo, ImageColorSpace cs,
                        std::array<uint8_t, 4> rgba = {10, 20, 30, 255}) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], rgba.data(), 4);
    return Image::createWithPixels(w, h, bpc, alphaInfo, cs, std::move(px));
}

// Reads the 16-bit texel at (x, y) of level 0; a row takes pixelsWide times 2 bytes, padding
// included, and memcpy keeps the read aligned and in host byte order.
uint16_t packed16(const TextureData& d, uint32_t x, uint32_t y) {
    uint16_t v;
    std::memcpy(&v, d.levels[0].data() + (static_cast<size_t>(y) * d.pixelsWide + x) * 2, 2);
    return v;
}

// The PNG chunk checksum (CRC-32, reflected, polynomial 0xEDB88320).
uint32_t crc32Of(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // (0u - (c & 1)) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only for odd values, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(TextureImage, FormatChoiceAndPadding) {
    DefaultFormatGuard guard;
    // The default decides only for images that keep alpha or are opaque at 8 bits. Sizes are
    // padded to powers of two, so 100 x 60 becomes 128 x 64 and 9 x 2 becomes 16 x 2. Opaque
    // images below 8 bits and grey ones take RGB565, and an alpha-only mask takes A8.
    Texture2D::setDefaultAlphaPixelFormat(TexturePixelFormatRGBA4444);
    struct Case {
        const char* what;
        uint32_t w, h;
        int bpc;
        int32_t alphaInfo;
        ImageColorSpace cs;
        TexturePixelFormat format;
        uint32_t pw, ph;
    } cases[] = {
        {"alpha, padded", 100, 60, 8, kImageAlphaLast, ImageColorSpace::RGB, TexturePixelFormatRGBA4444, 128, 64},
        {"opaque 8 bits takes the default", 64, 64, 8, kImageAlphaNoneSkipLast, ImageColorSpace::RGB,
         TexturePixelFormatRGBA4444, 64, 64},
        {"opaque under 8 bits", 3, 5, 5, kImageAlphaNone, ImageColorSpace::RGB, TexturePixelFormatRGB565, 4, 8},
        {"grey 4 bits", 1, 1, 4, kImageAlphaNone, ImageColorSpace::Gray, TexturePixelFormatRGB565, 1, 1},
        {"mask", 9, 2, 8, kImageAlphaOnly, ImageColorSpace::None, TexturePixelFormatA8, 16, 2},
        {"largest", 1024, 1024, 8, kImageAlphaPremultipliedLast, ImageColorSpace::RGB, TexturePixelFormatRGBA4444,
         1024, 1024},
    };
    for (const auto& c : cases) {
        TextureData d;
        ASSERT_TRUE(Texture2D::prepareImage(solid(c.w, c.h, c.bpc, c.alphaInfo, c.cs).get(), &d)) << c.what;
        EXPECT_EQ(d.format, c.format) << c.what;
        EXPECT_EQ(d.pixelsWide, c.pw) << c.what;
        EXPECT_EQ(d.pixelsHigh, c.ph) << c.what;
        EXPECT_EQ(d.contentSize, tv::Size(static_cast<float>(c.w), static_cast<float>(c.h))) << c.what;
    }
    EXPECT_EQ(texturePowerOfTwo(1), 1u);
    // A size that is already a power of two is kept, and 1025 goes up to 2048.
    EXPECT_EQ(texturePowerOfTwo(1025), 2048u);
}

TEST(TextureImage, TooBigOrInvalidFormatFails) {
    DefaultFormatGuard guard;
    try {
        TextureData d;
        // A width of 1025 would pad to 2048, past the 1024 limit, so the size check asserts.
        Texture2D::prepareImage(solid(1025, 10, 8, kImageAlphaLast, ImageColorSpace::RGB).get(), &d);
        FAIL() << "a 2048-wide texture was made";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.text(), "Image is bigger than the supported 1024 x 1024");
        EXPECT_EQ(e.file(), "tarvo2d/Support/Texture2D");
        EXPECT_EQ(e.line(), 218);
    }
    // Format 9 is not one of the known formats, so choosing it raises an internal inconsistency.
    Texture2D::setDefaultAlphaPixelFormat(9);
    try {
        TextureData d;
        Texture2D::prepareImage(solid(4, 4, 8, kImageAlphaLast, ImageColorSpace::RGB).get(), &d);
        FAIL() << "format 9 was accepted";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), tv::kInternalInconsistency);
        EXPECT_EQ(e.reason(), "Invalid pixel format");
    }
    testing_support::LogCapture log;
    TextureData d;
    // A null image is refused with a log line rather than an exception.
    EXPECT_FALSE(Texture2D::prepareImage(nullptr, &d));
    EXPECT_TRUE(log.contains("Image is Null"));
}

TEST(TextureImage, PictureFillsTheFirstRowsAndColumnsPremultiplied) {
    // A 100 x 60 picture, straight alpha: white at half alpha. Its top-left pixel is red.
    std::vector<uint8_t> px(100 * 60 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = px[i + 1] = px[i + 2] = 255;
        px[i + 3] = 128;
    }
    px[0] = 255, px[1] = 0, px[2] = 0, px[3] = 255;
    TextureData d;
    ASSERT_TRUE(Texture2D::prepareImage(
        Image::createWithPixels(100, 60, 8, kImageAlphaLast, ImageColorSpace::RGB, px).get(), &d));
    ASSERT_EQ(d.format, TexturePixelFormatRGBA8888);
    EXPECT_TRUE(d.premultipliedAlpha);  // the buffer is premultiplied whatever the source kept
    auto at = [&](uint32_t x, uint32_t y) {
        // The row stride is 128 texels because the width 100 was padded to 128.
        const uint8_t* p = d.levels[0].data() + (static_cast<size_t>(y) * 128 + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), (std::array<int, 4>{255, 0, 0, 255}));       // row 0 is the top row
    // White at alpha 128 is premultiplied to 255 x 128 / 255 = 128 in each colour channel.
    EXPECT_EQ(at(99, 59), (std::array<int, 4>{128, 128, 128, 128}));  // premultiplied once
    EXPECT_EQ(at(100, 0), (std::array<int, 4>{0, 0, 0, 0}));          // padding: transparent black
    EXPECT_EQ(at(0, 60), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(127, 63), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(TextureImage, PackingTables) {
    DefaultFormatGuard guard;
    struct Case {
        TexturePixelFormat format;
        std::array<uint8_t, 4> rgba;  // premultiplied input
        uint16_t expected;
    } cases[] = {
        {TexturePixelFormatRGB565, {255, 255, 255, 255}, 0xFFFF},
        {TexturePixelFormatRGB565, {255, 0, 0, 255}, 0xF800},
        {TexturePixelFormatRGB565, {0, 255, 0, 255}, 0x07E0},
        {TexturePixelFormatRGB565, {0, 0, 255, 255}, 0x001F},
        {TexturePixelFormatRGB565, {7, 3, 7, 255}, 0x0000},  // below one step of each channel
        {TexturePixelFormatRGB565, {8, 4, 8, 255}, 0x0821},
        {TexturePixelFormatRGB565, {200, 100, 50, 0}, 0xCB26},  // no alpha in the buffer
        {TexturePixelFormatRGBA4444, {255, 255, 255, 255}, 0xFFFF},
        {TexturePixelFormatRGBA4444, {0x10, 0x20, 0x30, 0x40}, 0x1234},
        {TexturePixelFormatRGBA4444, {15, 15, 15, 15}, 0x0000},
        {TexturePixelFormatRGB5A1, {255, 255, 255, 255}, 0xFFFF},
        {TexturePixelFormatRGB5A1, {128, 128, 128, 128}, 0x8421},  // alpha 128 is opaque
        {TexturePixelFormatRGB5A1, {127, 127, 127, 127}, 0x7BDE},  // alpha 127 is not
        {TexturePixelFormatRGB5A1, {8, 8, 8, 0}, 0x0842},
    };
    for (const auto& c : cases) {
        Texture2D::setDefaultAlphaPixelFormat(c.format);
        TextureData d;
        ASSERT_TRUE(Texture2D::prepareImage(
            solid(2, 1, 8, kImageAlphaPremultipliedLast, ImageColorSpace::RGB, c.rgba).get(), &d));
        ASSERT_EQ(d.format, c.format);
        // Two texels at two bytes each in a single row, so the 2 x 1 image needs no padding.
        ASSERT_EQ(d.levels[0].size(), 2u * 2 * 1);
        EXPECT_EQ(packed16(d, 0, 0), c.expected)
            << "format " << c.format << " input " << int(c.rgba[0]) << "," << int(c.rgba[1]) << ","
            << int(c.rgba[2]) << "," << int(c.rgba[3]);
        // Both texels are filled from the same colour, so the second must pack the same way as the
        // first.
        EXPECT_EQ(packed16(d, 1, 0), c.expected);
    }
    // A8 keeps the mask's coverage byte for byte.
    for (uint8_t a : {0, 1, 127, 128, 254, 255}) {
        TextureData d;
        ASSERT_TRUE(Texture2D::prepareImage(
            solid(1, 1, 8, kImageAlphaOnly, ImageColorSpace::None, {9, 9, 9, a}).get(), &d));
        ASSERT_EQ(d.format, TexturePixelFormatA8);
        EXPECT_EQ(d.levels[0][0], a);
        EXPECT_FALSE(d.premultipliedAlpha);
    }
}

TEST(TextureImage, PNGFilesLoadPremultiplied) {
    testing_support::TempDir dir;
    std::string path = dir.path() + "/half.png";
    // 2 x 2: top row opaque red and green, bottom row white at alpha 128 and fully transparent.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 128, 255, 255, 255, 0};
    ASSERT_TRUE(platform::writePNG(path, 2, 2, rgba));
    tv::RefPtr<Image> image = Image::createWithContentsOfFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2u);
    // The loader reports PNG pixels as premultiplied, so preparing them does not premultiply them
    // a second time.
    EXPECT_EQ(image->alphaInfo(), kImageAlphaPremultipliedLast);
    TextureData d;
    ASSERT_TRUE(Texture2D::prepareImage(image.get(), &d));
    EXPECT_TRUE(d.premultipliedAlpha);
    // White at alpha 128 becomes 128 in each channel, and the transparent texel becomes all zeros.
    std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 128, 128, 128, 128, 0, 0, 0, 0};
    EXPECT_EQ(d.levels[0], expected);
}

// Truncated, corrupt and wrong-type files: no texture, "Image is Null", no crash.
TEST(TextureImage, BadPNGFilesGiveNoTexture) {
    testing_support::TempDir dir;
    std::string goodPath = dir.path() + "/good.png";
    std::vector<uint8_t> px(16 * 16 * 4, 200);
    ASSERT_TRUE(platform::writePNG(goodPath, 16, 16, px));
    std::vector<uint8_t> good = readFile(goodPath);
    ASSERT_GT(good.size(), 60u);
    // Each corrupt copy flips several bits of one byte of the good file.
    auto corrupt = [&](size_t at) {
        std::vector<uint8_t> v = good;
        v[at] ^= 0x5A;
        return v;
    };
    // A sound header claiming 2000 x 16 pixels.
    std::vector<uint8_t> hugeHeader = good;
    // In a PNG the width is the big-endian word after the signature and the IHDR length and type;
    // its low two bytes 0x07D0 make the width 2000.
    hugeHeader[18] = 0x07;
    hugeHeader[19] = 0xD0;
    // The chunk checksum covers the chunk type and its 13 data bytes, 17 bytes starting after the
    // length, and it is stored right after them in big-endian order.
    uint32_t crc = crc32Of(hugeHeader.data() + 12, 17);
    for (int i = 0; i < 4; ++i) hugeHeader[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"truncated in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"truncated in the data", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size()) - 20)},
        {"header checksum", corrupt(29)},
        {"image data", corrupt(good.size() - 20)},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"a PVR file", std::vector<uint8_t>(52, 0)},
    };
    // Every case overwrites the same file, truncated first, so no bytes from an earlier case are
    // left behind.
    for (const auto& c : cases) {
        std::string path = dir.path() + "/bad.png";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        testing_support::LogCapture log;
        TextureData d;
        EXPECT_FALSE(Texture2D::prepareImage(Image::createWithContentsOfFile(path).get(), &d)) << c.what;
        EXPECT_TRUE(log.contains("Image is Null")) << c.what;
        // Exactly one log line is expected, the "Image is Null" refusal, so a bad file adds no
        // further log output.
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
    // A forged size fails the size check before any pixel is decoded.
    tv::RefPtr<Image> huge = Image::createWithData(hugeHeader);
    ASSERT_TRUE(huge);
    // The header alone is read and accepted; the 2000-wide size is only refused when the texture
    // is prepared.
    EXPECT_EQ(huge->width(), 2000u);
    TextureData d;
    EXPECT_THROW(Texture2D::prepareImage(huge.get(), &d), tv::AssertionFailure);
}

// The part a whole-picture quad must cover: the texels that change the screen (alpha, or colour
// that adds light) and one texel of gutter, kept inside the picture; the whole picture (empty)
// when nothing is clear enough to be worth leaving out, when every texel is clear, for a picture
// without alpha and for a format that keeps no alpha (every texel opaque).
TEST(TextureImage, DrawnRectCoversTheVisibleTexelsAndAGutter) {
    DefaultFormatGuard guard;
    struct Case {
        const char* what;
        uint32_t w, h;
        uint32_t x0, y0, x1, y1;  // the visible block, end exclusive; x1 == 0 for none
        int32_t alphaInfo;
        TexelRect want;
        TexturePixelFormat format = TexturePixelFormatRGBA8888;
        uint32_t glowX = 0, glowY = 0;  // with glowX, a texel of colour and no alpha there
    };
    // The rect is the visible block plus one texel on each side, clipped to the picture. The
    // middle block 10..30 x 20..50 gives x 9, y 19, w 22, h 32, and the bottom-right block gives x
    // 39, y 59, w 25, h 37 because its far sides are clipped. The glow at (40, 60) stretches the
    // middle case to w 33, h 43.
    const Case cases[] = {
        {"block in the middle", 64, 96, 10, 20, 30, 50, kImageAlphaLast, {9, 19, 22, 32}},
        {"block at the top-left corner", 64, 96, 0, 0, 20, 30, kImageAlphaLast, {0, 0, 21, 31}},
        {"block at the bottom-right corner", 64, 96, 40, 60, 64, 96, kImageAlphaLast, {39, 59, 25, 37}},
        {"a single texel", 40, 40, 7, 9, 8, 10, kImageAlphaLast, {6, 8, 3, 3}},
        {"nearly all visible: not worth it", 64, 64, 2, 2, 62, 62, kImageAlphaLast, {}},
        {"everything clear", 32, 32, 0, 0, 0, 0, kImageAlphaLast, {}},
        {"no alpha", 64, 96, 10, 20, 30, 50, kImageAlphaNoneSkipLast, {}},
        {"additive light beyond the block", 64, 96, 10, 20, 30, 50, kImageAlphaPremultipliedLast, {9, 19, 33, 43},
         TexturePixelFormatRGBA8888, 40, 60},
        {"only additive light", 64, 96, 0, 0, 0, 0, kImageAlphaPremultipliedLast, {39, 59, 3, 3},
         TexturePixelFormatRGBA8888, 40, 60},
        {"loaded as RGB565: no alpha kept", 64, 96, 10, 20, 30, 50, kImageAlphaLast, {}, TexturePixelFormatRGB565},
        {"loaded as RGBA4444", 64, 96, 10, 20, 30, 50, kImageAlphaLast, {9, 19, 22, 32}, TexturePixelFormatRGBA4444},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4, 0);
        for (uint32_t y = c.y0; y < c.y1; ++y) {
            for (uint32_t x = c.x0; x < c.x1; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * c.w + x) * 4];
                p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
            }
        }
        // A faint texel still counts as visible.
        if (c.x1 != 0) px[(static_cast<size_t>(c.y0) * c.w + c.x0) * 4 + 3] = 1;
        // In the premultiplied cases this texel has colour but zero alpha, so it adds light and
        // must be covered too.
        if (c.glowX != 0) px[(static_cast<size_t>(c.glowY) * c.w + c.glowX) * 4 + 1] = 60;
        // Each case sets the default format, so that the RGB565 case drops the alpha channel and
        // the RGBA4444 case keeps it.
        Texture2D::setDefaultAlphaPixelFormat(c.format);
        TextureData d;
        ASSERT_TRUE(Texture2D::prepareImage(
            Image::createWithPixels(c.w, c.h, 8, c.alphaInfo, ImageColorSpace::RGB, px).get(), &d))
            << c.what;
        EXPECT_EQ((std::array<uint32_t, 4>{d.drawn.x, d.drawn.y, d.drawn.w, d.drawn.h}),
                  (std::array<uint32_t, 4>{c.want.x, c.want.y, c.want.w, c.want.h}))
            << c.what;
    }
}
