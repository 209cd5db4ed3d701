// Texture loading: decoding and uploading a 1024 x 1024 PNG and a 512 x 512 PVRTC picture, each
// next to a plain copy of the same number of pixel bytes, so the figures read as ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "GLContext.h"
#include "Image.h"
#include "PVRTCDecoder.h"
#include "PVRTexture.h"
#include "Texture2D.h"

namespace {

// A picture with both smooth areas and noise, as game art has, and some transparency.
std::vector<uint8_t> samplePicture(uint32_t w, uint32_t h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    std::mt19937 rng(7);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            bool noisy = ((x / 64) + (y / 64)) % 3 == 0;
            p[0] = static_cast<uint8_t>(noisy ? rng() : x / 4);
            p[1] = static_cast<uint8_t>(noisy ? rng() : y / 4);
            p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
            p[3] = static_cast<uint8_t>((x / 128) % 2 ? 255 : 128 + (y & 127));
        }
    }
    return px;
}

struct Fixture {
    std::string dir, pngPath, pvrPath;
    std::vector<uint8_t> pvrtc;  // 512 x 512, 4 bpp
    tv::RefPtr<platform::GLContext> ctx;
    Fixture() {
        dir = (std::filesystem::temp_directory_path() / "cragmoor-texture-bench").string();
        std::filesystem::create_directories(dir);
        pngPath = dir + "/picture.png";
        platform::writePNG(pngPath, 1024, 1024, samplePicture(1024, 1024));
        pvrtc.resize(tv::pvrtcLevelSize(512, 512, 4));
        std::mt19937 rng(11);
        for (auto& b : pvrtc) b = static_cast<uint8_t>(rng());
        // A PVR file with level 0 only.
        std::vector<uint8_t> file(52, 0);
        auto put = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
        put(0, 52), put(4, 512), put(8, 512), put(16, 0x19), put(20, static_cast<uint32_t>(pvrtc.size()));
        std::memcpy(file.data() + 44, "PVR!", 4);
        file.insert(file.end(), pvrtc.begin(), pvrtc.end());
        pvrPath = dir + "/picture.pvr";
        FILE* f = std::fopen(pvrPath.c_str(), "wb");
        if (f) {
            std::fwrite(file.data(), 1, file.size(), f);
            std::fclose(f);
        }
        std::string why;
        if (auto backend = platform::makeHeadlessGLBackend(&why)) {
            platform::setGLBackend(std::move(backend));
            ctx = platform::GLContext::create(platform::kRenderingAPIOpenGLES1);
            if (ctx) platform::GLContext::setCurrentContext(ctx);
        }
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The reference: copying the bytes of the finished 1024 x 1024 RGBA8888 texture.
void BM_CopyPixels_1024(benchmark::State& state) {
    std::vector<uint8_t> src(1024 * 1024 * 4, 1), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPixels_1024)->Unit(benchmark::kMillisecond);

// Reading, decoding, premultiplying and laying out the PNG (the loading thread's part).
void BM_DecodePNG_1024(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        tv::RefPtr<Image> image = Image::createWithContentsOfFile(f.pngPath);
        TextureData data;
        if (!image || !Texture2D::prepareImage(image.get(), &data)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(data.levels[0].data());
    }
}
BENCHMARK(BM_DecodePNG_1024)->Unit(benchmark::kMillisecond);

// Uploading the decoded 1024 x 1024 RGBA8888 pixels (glFinish included).
void BM_UploadPNG_1024(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ctx) {
        state.SkipWithError("no GL");
        return;
    }
    tv::RefPtr<Image> image = Image::createWithContentsOfFile(f.pngPath);
    TextureData data;
    Texture2D::prepareImage(image.get(), &data);
    for (auto _ : state) {
        tv::RefPtr<Texture2D> t = Texture2D::createWithTextureData(data);
        glFinish();
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_UploadPNG_1024)->Unit(benchmark::kMillisecond);

// Decoding 512 x 512 PVRTC (4 bpp) to RGBA8888 on the CPU.
void BM_DecodePVRTC_512(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<uint8_t> rgba(512 * 512 * 4);
    for (auto _ : state) {
        tv::decodePVRTC(f.pvrtc.data(), f.pvrtc.size(), 512, 512, 4, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_DecodePVRTC_512)->Unit(benchmark::kMillisecond);

// Reading the PVR file and uploading it: compressed where the driver has PVRTC, else decoded
// on the CPU first (the path taken on Mesa).
void BM_LoadPVRFile_512(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ctx) {
        state.SkipWithError("no GL");
        return;
    }
    state.SetLabel(glHasPVRTC() ? "compressed upload" : "CPU decode + RGBA upload");
    for (auto _ : state) {
        tv::RefPtr<Texture2D> t = Texture2D::createWithPVRTCFile(f.pvrPath);
        glFinish();
        if (!t) {
            state.SkipWithError("load failed");
            break;
        }
    }
}
BENCHMARK(BM_LoadPVRFile_512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
