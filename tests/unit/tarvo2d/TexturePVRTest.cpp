// The PVRTC decoder and the PVR file reader, without GL.
#include <gtest/gtest.h>

#include <array>

#include "PVRTCDecoder.h"
#include "PVRTexture.h"
#include "TestSupport.h"
#include "Texture2D.h"
#include "TextureTestData.h"

using namespace texture_test;

namespace {
std::array<int, 4> pixel(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t x, uint32_t y) {
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
using RGBA = std::array<int, 4>;
}  // namespace

TEST(PVRTCDecoder, FourBitQuadrantsDecodeToTheColoursTheyEncode) {
    std::vector<uint8_t> data = quadrants4bpp();
    std::vector<uint8_t> rgba(8 * 8 * 4);
    ASSERT_TRUE(tv::decodePVRTC(data.data(), data.size(), 8, 8, 4, rgba.data()));
    // Every corner pixel of each quadrant, so block placement and row order both show.
    struct Case {
        uint32_t x0, y0;
        RGBA expected;
    } cases[] = {
        {0, 0, {255, 0, 0, 255}},    // weight 0: colour A
        {4, 0, {0, 0, 255, 255}},    // weight 8: colour B
        {0, 4, {159, 0, 95, 255}},   // weight 3: (5 A + 3 B) / 8
        {4, 4, {127, 0, 127, 0}},    // punch-through: half and half, transparent
    };
    for (const auto& c : cases) {
        for (uint32_t y : {c.y0, c.y0 + 3}) {
            for (uint32_t x : {c.x0, c.x0 + 3}) EXPECT_EQ(pixel(rgba, 8, x, y), c.expected) << x << "," << y;
        }
    }
}

TEST(PVRTCDecoder, TwoBitModesAndTranslucentColours) {
    // 16 x 8 at 2 bpp is 2 x 2 blocks of 8 x 4 pixels.
    std::vector<uint8_t> direct(32), interpolated(32);
    for (size_t b = 0; b < 4; ++b) {
        putBlock(direct, b, {0xAAAAAAAA, redBlue()});         // one bit a pixel: odd columns B
        putBlock(interpolated, b, {0xFFFFFFFE, redBlue(true)});  // stored values all 3, the rest averaged
    }
    std::vector<uint8_t> rgba(16 * 8 * 4);
    ASSERT_TRUE(tv::decodePVRTC(direct.data(), direct.size(), 16, 8, 2, rgba.data()));
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            EXPECT_EQ(pixel(rgba, 16, x, y), (x % 2 ? RGBA{0, 0, 255, 255} : RGBA{255, 0, 0, 255})) << x << "," << y;
        }
    }
    ASSERT_TRUE(tv::decodePVRTC(interpolated.data(), interpolated.size(), 16, 8, 2, rgba.data()));
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(pixel(rgba, 16, x, y), (RGBA{0, 0, 255, 255})) << x << "," << y;
    }

    // Colour A translucent: 3 alpha bits 100 -> 4 bits 1000 -> 136; red 4 bits 1111 -> 255.
    std::vector<uint8_t> translucent(32);
    uint32_t a = 4u << 12 | 15u << 8;
    for (size_t b = 0; b < 4; ++b) putBlock(translucent, b, {0, a | (redBlue() & 0xFFFF0000u)});
    std::vector<uint8_t> px(8 * 8 * 4);
    ASSERT_TRUE(tv::decodePVRTC(translucent.data(), translucent.size(), 8, 8, 4, px.data()));
    EXPECT_EQ(pixel(px, 8, 5, 2), (RGBA{255, 0, 0, 136}));
}

TEST(PVRTCDecoder, SmallLevelsAndBadArguments) {
    EXPECT_EQ(tv::pvrtcLevelSize(8, 8, 4), 32u);
    EXPECT_EQ(tv::pvrtcLevelSize(1, 1, 4), 32u);
    EXPECT_EQ(tv::pvrtcLevelSize(16, 16, 2), 64u);  // 2 x 4 blocks
    EXPECT_EQ(tv::pvrtcLevelSize(512, 512, 4), 131072u);
    EXPECT_EQ(tv::pvrtcLevelSize(8, 8, 3), 0u);

    // A 2 x 2 level is coded on a 2 x 2-block grid and cropped: its pixels are the top-left ones.
    std::vector<uint8_t> data = quadrants4bpp(), px(2 * 2 * 4);
    ASSERT_TRUE(tv::decodePVRTC(data.data(), data.size(), 2, 2, 4, px.data()));
    EXPECT_EQ(pixel(px, 2, 1, 1), (RGBA{255, 0, 0, 255}));

    std::vector<uint8_t> out(12 * 8 * 4);
    EXPECT_FALSE(tv::decodePVRTC(data.data(), 31, 8, 8, 4, out.data()));  // short
    EXPECT_FALSE(tv::decodePVRTC(data.data(), 32, 12, 8, 4, out.data()));  // not a power of two
    EXPECT_FALSE(tv::decodePVRTC(data.data(), 32, 8, 8, 3, out.data()));   // bpp
}

TEST(PVRReader, CutsEveryMipLevel) {
    std::vector<uint8_t> file = quadrantsPVRFile();
    testing_support::TempDir dir;
    tv::RefPtr<PVRTexture> pvr;
    {
        std::string path = dir.path() + "/q.pvr";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
        pvr = PVRTexture::createUnpacked(path);
    }
    ASSERT_TRUE(pvr);
    EXPECT_EQ(pvr->width(), 8u);
    EXPECT_EQ(pvr->height(), 8u);
    EXPECT_EQ(pvr->internalFormat(), kGLCompressedRGBAPVRTC4);
    EXPECT_TRUE(pvr->hasAlpha());
    ASSERT_EQ(pvr->imageData().size(), 4u);
    for (const auto& level : pvr->imageData()) EXPECT_EQ(level.size(), 32u);
    EXPECT_EQ(pvr->imageData()[0], quadrants4bpp());
}

// Every refusal: no texture, one log line, nothing read beyond the bytes given.
TEST(PVRReader, RefusesShortCorruptAndUnknownFiles) {
    std::vector<uint8_t> good = quadrantsPVRFile();
    std::vector<uint8_t> level0 = quadrants4bpp();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 51)},
        {"header only, data promised", std::vector<uint8_t>(good.begin(), good.begin() + 52)},
        {"truncated inside level 0", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"truncated inside the last level", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"wrong last tag byte", pvrFile(8, 8, 0x19, level0, 0xFF, "PVR?")},
        {"pixel type 0x0D", pvrFile(8, 8, 0x0D, level0)},
        {"data length past the end", pvrFile(8, 8, 0x19, level0, 0xFF, "PVR!", 33)},
        {"data length ends inside a level", pvrFile(8, 8, 0x19, level0, 0xFF, "PVR!", 20)},
        {"zero data length", pvrFile(8, 8, 0x19, level0, 0xFF, "PVR!", 0)},
        {"zero width", pvrFile(0, 8, 0x19, level0)},
        {"width not a power of two", pvrFile(12, 8, 0x19, std::vector<uint8_t>(48))},
        {"huge height", pvrFile(8, 0x80000000u, 0x19, level0)},
        {"more data than the mip chain", pvrFile(1, 1, 0x19, std::vector<uint8_t>(64))},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
    };
    for (auto& c : cases) {
        testing_support::LogCapture log;
        // The reader takes the file into a buffer of its exact size: a read past it is caught
        // by the sanitizers.
        const std::vector<uint8_t>& bytes = c.bytes;
        testing_support::TempDir dir;
        std::string path = dir.path() + "/bad.pvr";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        EXPECT_FALSE(PVRTexture::createUnpacked(path)) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
}
