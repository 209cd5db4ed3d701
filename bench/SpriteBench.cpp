// One frame of N moving sprites cut from one sheet, headless: every sprite gets a new position
// (the update), then the tree is drawn and GL finishes. Side by side: the sprites as atlas
// sprites of one manager (one draw call for all) and as plain Sprite nodes (one draw each).
// BM_PlainOverAtlas runs both in the same iteration and reports their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "AtlasSpriteManager.h"
#include "Director.h"
#include "GLContext.h"
#include "GLES.h"
#include "Log.h"
#include "Scheduler.h"
#include "Sprite.h"
#include "TextureMgr.h"

namespace {

constexpr int kCell = 8;        // sprites are 8 x 8 pixels
constexpr int kSheetCells = 8;  // the sheet is 8 x 8 cells, 64 x 64 pixels

// The Director on a 320 x 480 headless window, for one benchmark run.
class Stage {
public:
    bool open(std::string* why) {
        static bool backendReady = false;
        if (!backendReady) {
            auto backend = platform::makeHeadlessGLBackend(why);
            if (!backend) return false;
            platform::setGLBackend(std::move(backend));
            backendReady = true;
        }
        // The director's frame-counter map is not among these resources; keep its line quiet.
        previousSink_ = tv::setLogSink([](const std::string&) {});
        window_ = new platform::Window(tv::Rect(0, 0, 320, 480));
        Director::sharedDirector()->attachInWindow(window_);
        tv::setLogSink(previousSink_);
        return true;
    }
    ~Stage() {
        if (Director* d = Director::instanceIfExists()) {
            if (d->isOpenGLAttached()) d->end();
            Director::purgeSharedDirector();
        }
        Scheduler::releaseShared();
        ActionManager::releaseShared();
        TextureMgr::releaseShared();
    }

private:
    tv::RefPtr<platform::Window> window_;
    tv::LogSink previousSink_;
};

tv::RefPtr<Texture2D> solidTexture(int w, int h, uint8_t shade) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = shade;
        px[i + 1] = static_cast<uint8_t>(255 - shade);
        px[i + 2] = static_cast<uint8_t>(i / 4);
        px[i + 3] = 255;
    }
    return Texture2D::create(px.data(), TexturePixelFormatRGBA8888, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                             tv::Size(static_cast<float>(w), static_cast<float>(h)));
}

tv::Point placeOf(int i, int frame) {
    return {static_cast<float>((i * 37 + frame) % 320), static_cast<float>((i * 53 + frame * 2) % 480)};
}

// N sprites under one root: every frame moves them all, then draws the root.
class Scene {
public:
    void frame(int f) {
        for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->setPosition(placeOf(static_cast<int>(i), f));
        root_->visit();
        glFinish();
    }

protected:
    void add(tv::RefPtr<TarvoNode> sprite) {
        root_->addChild(sprite.get());
        sprites_.push_back(sprite.get());
    }

    tv::RefPtr<TarvoNode> root_;
    std::vector<TarvoNode*> sprites_;
};

// The N sprites as atlas sprites of one manager.
class AtlasScene : public Scene {
public:
    explicit AtlasScene(int n) {
        auto manager = AtlasSpriteManager::createWithTexture(
            solidTexture(kCell * kSheetCells, kCell * kSheetCells, 40).get(), static_cast<uint32_t>(n));
        root_ = manager;
        for (int i = 0; i < n; ++i) {
            const int cell = i % (kSheetCells * kSheetCells);
            add(manager->createSpriteWithRect({static_cast<float>(cell % kSheetCells * kCell),
                                               static_cast<float>(cell / kSheetCells * kCell), kCell, kCell}));
        }
    }
};

// The same N as plain sprites, each showing an 8 x 8 texture (the same pixel count to fill).
class PlainScene : public Scene {
public:
    explicit PlainScene(int n) {
        root_ = TarvoNode::node();
        std::vector<tv::RefPtr<Texture2D>> cells;
        for (int c = 0; c < kSheetCells * kSheetCells; ++c) cells.push_back(solidTexture(kCell, kCell, static_cast<uint8_t>(c)));
        for (int i = 0; i < n; ++i) add(Sprite::createWithTexture(cells[static_cast<size_t>(i % (kSheetCells * kSheetCells))].get()));
    }
};

template <class SceneT>
void runFrames(benchmark::State& state) {
    Stage stage;
    std::string why;
    if (!stage.open(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    {
        SceneT scene(n);
        scene.frame(0);  // first-use costs (texture uploads, driver state) stay out of the timing
        int f = 1;
        for (auto _ : state) scene.frame(f++);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AtlasSpritesFrame(benchmark::State& state) { runFrames<AtlasScene>(state); }
void BM_PlainSpritesFrame(benchmark::State& state) { runFrames<PlainScene>(state); }

// Both paths in every iteration, timed separately: the ratio is measured side by side.
void BM_PlainOverAtlas(benchmark::State& state) {
    Stage stage;
    std::string why;
    if (!stage.open(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    double atlasSeconds = 0, plainSeconds = 0;
    {
        AtlasScene atlas(n);
        PlainScene plain(n);
        atlas.frame(0);
        plain.frame(0);
        int f = 1;
        for (auto _ : state) {
            auto t0 = Clock::now();
            atlas.frame(f);
            auto t1 = Clock::now();
            plain.frame(f);
            auto t2 = Clock::now();
            ++f;
            atlasSeconds += std::chrono::duration<double>(t1 - t0).count();
            plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["atlas_ms"] = atlasSeconds / frames * 1e3;
    state.counters["plain_ms"] = plainSeconds / frames * 1e3;
    state.counters["plain/atlas"] = atlasSeconds > 0 ? plainSeconds / atlasSeconds : 0;
}

BENCHMARK(BM_AtlasSpritesFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PlainSpritesFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PlainOverAtlas)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
