// One frame of N moving 4 x 4 pixel sprites, headless on the director's 320 x 480 view: every
// sprite gets a new position (the update), then it is drawn and GL finishes. Three ways side by
// side, each frame of each timed in the same iteration:
//   raw    the same N quads with hand-written GL ES 1.1: positions written into one client
//          array, drawn with one glDrawElements per 16,384 quads (16-bit indices) - the limit of
//          this drawing path on this machine;
//   atlas  atlas sprites of one manager per 16,384 sprites;
//   plain  plain Sprite nodes under one node, one draw each (each shows a whole 4 x 4 texture;
//          8 textures, each shown by a run of N/8 sprites in a row).
// BM_Frame/N reports each way's ms per frame (the least of 8 blocks of frames) and its speed as a
// ratio to raw (raw time / its time: 1 is as fast as raw). Page faults per frame are counted too,
// and the main thread's own processor time (_cpu_ms, /raw_cpu): the part the engine's node work
// adds to, less moved by other load on the machine than the time the rasteriser threads take.
// BM_WindowedFrame/N is the atlas way as the game draws it (the Director's frame: clear, visit,
// present; then GL finishes) presented through the window back end into a real X window, against
// the same frame on the headless back end: rounds alternate between the two, each reports its
// least block mean, and windowed/headless is the ratio. It needs an X display (run it under
// `xvfb-run -a -s "-screen 0 1280x1024x24"`); without one it is skipped with the reason.
// BM_AddChildren/N adds N children with mixed z (or rising z) to a node and to atlas sprite
// managers and reports the time per child.
// BM_AddSprites makes and adds 1,000, 4,000 and 16,000 atlas sprites one by one, with mixed z (or
// rising z), and reports the time per sprite at each size and the ratios of the total times 4k/1k
// and 16k/4k (4 when the cost grows in step with the number of sprites).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "AtlasSpriteManager.h"
#include "Clock.h"
#include "Director.h"
#include "EngineHarness.h"
#include "Exception.h"
#include "GLCache.h"
#include "GLContext.h"
#include "GLES.h"
#include "Log.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "Sprite.h"
#include "TestSupport.h"
#include "TextureMgr.h"
#include "sdl/SDLBackend.h"

namespace {

constexpr int kCell = 4;        // sprites are 4 x 4 pixels
constexpr int kSheetCells = 8;  // the sheet is 8 x 8 cells, 32 x 32 pixels
constexpr int kPerAtlas = 16384;

using Clock = std::chrono::steady_clock;

// The Director on a 320 x 480 headless window, for one benchmark run.
class Stage {
public:
    bool open(std::string* why) {
        // The director's frame-counter map is not among these resources; keep its line quiet.
        const tv::LogSink previous = tv::setLogSink([](const std::string&) {});
        const bool ok = testing_support::startEngine(&window_, why, false);
        tv::setLogSink(previous);
        return ok;
    }
    ~Stage() { testing_support::stopEngine(); }

private:
    tv::RefPtr<platform::Window> window_;
};

// An opaque picture with premultiplied alpha, as the game's PNG pictures are loaded.
tv::RefPtr<Texture2D> pictureTexture(int w, int h, uint8_t shade) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = shade;
        px[i + 1] = static_cast<uint8_t>(255 - shade);
        px[i + 2] = static_cast<uint8_t>(i / 4);
        px[i + 3] = 255;
    }
    auto image = Image::createWithPixels(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 8,
                                         kImageAlphaPremultipliedLast, ImageColorSpace::RGB, std::move(px));
    return Texture2D::create(image.get());
}

tv::Point placeOf(int i, int frame) {
    return {static_cast<float>((i * 37 + frame) % 320), static_cast<float>((i * 53 + frame * 2) % 480)};
}

class Way {
public:
    virtual ~Way() = default;
    virtual void frame(int f) = 0;
};

// N sprites under one root: every frame moves them all, then draws the root.
class NodeWay : public Way {
public:
    void frame(int f) override {
        move(f);
        root_->visit();
        glFinish();
    }
    void move(int f) {
        for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->setPosition(placeOf(static_cast<int>(i), f));
    }
    TarvoNode* root() const { return root_.get(); }

protected:
    tv::RefPtr<TarvoNode> root_ = TarvoNode::node();
    std::vector<TarvoNode*> sprites_;
};

class AtlasWay : public NodeWay {
public:
    explicit AtlasWay(int n) {
        sheet_ = pictureTexture(kCell * kSheetCells, kCell * kSheetCells, 40);
        for (int first = 0; first < n; first += kPerAtlas) {
            const int count = std::min(kPerAtlas, n - first);
            auto manager = AtlasSpriteManager::createWithTexture(sheet_.get(), static_cast<uint32_t>(count));
            root_->addChild(manager.get());
            for (int i = first; i < first + count; ++i) {
                const int cell = i % (kSheetCells * kSheetCells);
                auto s = manager->createSpriteWithRect({static_cast<float>(cell % kSheetCells * kCell),
                                                        static_cast<float>(cell / kSheetCells * kCell), kCell, kCell});
                manager->addChild(s.get());
                sprites_.push_back(s.get());
            }
        }
    }

private:
    tv::RefPtr<Texture2D> sheet_;
};

class PlainWay : public NodeWay {
public:
    explicit PlainWay(int n) {
        constexpr int kTextures = 8;
        std::vector<tv::RefPtr<Texture2D>> cells;
        for (int c = 0; c < kTextures; ++c) cells.push_back(pictureTexture(kCell, kCell, static_cast<uint8_t>(c * 30)));
        for (int i = 0; i < n; ++i) {
            auto s = Sprite::createWithTexture(cells[static_cast<size_t>(i) * kTextures / static_cast<size_t>(n)].get());
            root_->addChild(s.get());
            sprites_.push_back(s.get());
        }
    }
};

// The same quads by hand: one interleaved client array (position, colour, texture coordinates),
// rewritten every frame, and 16-bit indices made once.
class RawWay : public Way {
public:
    explicit RawWay(int n) : n_(n) {
        sheet_ = pictureTexture(kCell * kSheetCells, kCell * kSheetCells, 40);
        vertices_.resize(static_cast<size_t>(n) * 4);
        const float side = kCell * kSheetCells;
        for (int i = 0; i < n; ++i) {
            const int cell = i % (kSheetCells * kSheetCells);
            const float l = static_cast<float>(cell % kSheetCells * kCell) / side, r = l + kCell / side;
            const float t = static_cast<float>(cell / kSheetCells * kCell) / side, b = t + kCell / side;
            Vertex* v = &vertices_[static_cast<size_t>(i) * 4];
            v[0].u = l, v[0].v = t;  // top left
            v[1].u = l, v[1].v = b;  // bottom left
            v[2].u = r, v[2].v = t;  // top right
            v[3].u = r, v[3].v = b;  // bottom right
            for (int k = 0; k < 4; ++k) v[k].rgba = 0xffffffffu;
        }
        const int quads = std::min(n, kPerAtlas);
        indices_.resize(static_cast<size_t>(quads) * 6);
        for (int i = 0; i < quads; ++i) {
            const auto b = static_cast<uint16_t>(i * 4);
            uint16_t* six = &indices_[static_cast<size_t>(i) * 6];
            six[0] = b, six[1] = static_cast<uint16_t>(b + 1), six[2] = static_cast<uint16_t>(b + 2);
            six[3] = static_cast<uint16_t>(b + 3), six[4] = static_cast<uint16_t>(b + 2), six[5] = static_cast<uint16_t>(b + 1);
        }
    }
    void frame(int f) override {
        const float h = kCell / 2.0f;
        for (int i = 0; i < n_; ++i) {
            const tv::Point p = placeOf(i, f);
            Vertex* v = &vertices_[static_cast<size_t>(i) * 4];
            v[0].x = p.x - h, v[0].y = p.y + h;
            v[1].x = p.x - h, v[1].y = p.y - h;
            v[2].x = p.x + h, v[2].y = p.y + h;
            v[3].x = p.x + h, v[3].y = p.y - h;
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, sheet_->name());
        for (int first = 0; first < n_; first += kPerAtlas) {
            const Vertex* base = &vertices_[static_cast<size_t>(first) * 4];
            glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &base->x);
            glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &base->rgba);
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &base->u);
            glDrawElements(GL_TRIANGLES, std::min(kPerAtlas, n_ - first) * 6, GL_UNSIGNED_SHORT, indices_.data());
        }
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glColor4ub(255, 255, 255, 255);
        glFinish();
    }

private:
    struct Vertex {
        float x = 0, y = 0, z = 0;
        uint32_t rgba = 0;
        float u = 0, v = 0;
    };
    int n_;
    tv::RefPtr<Texture2D> sheet_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

// The calling thread's processor time in seconds: the main thread's own work, without the
// driver's rasteriser threads and without waiting for them.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long pageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

// The z of child i of n: 64 values from -32, scrambled (mixed) or in rising steps.
int childZ(int i, int n, bool mixed) {
    if (!mixed) return static_cast<int>(static_cast<int64_t>(i) * 64 / n) - 32;
    return static_cast<int>((static_cast<uint32_t>(i) * 2654435761u) >> 26) - 32;
}

// The three ways interleaved frame by frame; per way the least mean of kBlocks blocks of frames.
void BM_Frame(benchmark::State& state) {
    Stage stage;
    std::string why;
    if (!stage.open(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    constexpr int kWays = 3;
    const char* names[kWays] = {"raw", "atlas", "plain"};
    RawWay raw(n);
    AtlasWay atlas(n);
    PlainWay plain(n);
    Way* ways[kWays] = {&raw, &atlas, &plain};
    for (Way* w : ways) w->frame(0);  // first-use costs (texture uploads, driver state) stay out

    constexpr int kBlocks = 8;
    const int framesPerBlock = std::max(3, 400 / std::max(1, n / 100));
    double best[kWays] = {1e30, 1e30, 1e30};
    double sum[kWays] = {};
    double bestCpu[kWays] = {1e30, 1e30, 1e30};
    double sumCpu[kWays] = {};
    long faults[kWays] = {};
    int f = 1, inBlock = 0, blocks = 0;
    for (auto _ : state) {
      while (blocks < kBlocks) {
        for (int k = 0; k < kWays; ++k) {
            const long pf = pageFaults();
            const auto t0 = Clock::now();
            const double c0 = threadSeconds();
            ways[k]->frame(f);
            sumCpu[k] += threadSeconds() - c0;
            sum[k] += std::chrono::duration<double>(Clock::now() - t0).count();
            faults[k] += pageFaults() - pf;
        }
        ++f;
        if (++inBlock == framesPerBlock) {
            for (int k = 0; k < kWays; ++k) {
                best[k] = std::min(best[k], sum[k] / inBlock);
                bestCpu[k] = std::min(bestCpu[k], sumCpu[k] / inBlock);
                sum[k] = 0;
                sumCpu[k] = 0;
            }
            inBlock = 0;
            ++blocks;
        }
      }
    }
    const double frames = f - 1;
    for (int k = 0; k < kWays; ++k) {
        state.counters[std::string(names[k]) + "_ms"] = best[k] * 1e3;
        state.counters[std::string(names[k]) + "_faults"] = static_cast<double>(faults[k]) / frames;
        state.counters[std::string(names[k]) + "_cpu_ms"] = bestCpu[k] * 1e3;
        if (k > 0) state.counters[std::string(names[k]) + "/raw"] = best[0] / best[k];
        if (k > 0) state.counters[std::string(names[k]) + "/raw_cpu"] = bestCpu[0] / bestCpu[k];
    }
}
BENCHMARK(BM_Frame)->Arg(2000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A back end used through another that does not own it, so the bench can switch between the
// headless and the window back end without closing either.
class Borrowed : public platform::GLBackend {
public:
    explicit Borrowed(platform::GLBackend* inner) : inner_(inner) {}
    const char* name() const override { return inner_->name(); }
    void* createContext(void* shareWith) override { return inner_->createContext(shareWith); }
    void destroyContext(void* ctx) override { inner_->destroyContext(ctx); }
    bool makeCurrent(void* ctx) override { return inner_->makeCurrent(ctx); }
    void* getProc(const char* name) override { return inner_->getProc(name); }
    bool present(GLuint framebuffer, int w, int h) override { return inner_->present(framebuffer, w, h); }

private:
    platform::GLBackend* inner_;
};

// The Director on a 320 x 480 window of whichever back end is set (the harness's own start
// would put its headless back end in place).
class BackendStage {
public:
    bool open() {
        platform::useVirtualClock(true);
        platform::RunLoop::main().reset();
        window_ = new platform::Window(tv::Rect(0, 0, 320, 480));
        try {
            Director::sharedDirector()->attachInWindow(window_);
        } catch (const tv::Exception&) {
            return false;
        }
        tv::glcache::setChecked(false);
        return true;
    }
    ~BackendStage() { testing_support::stopEngine(); }

private:
    tv::RefPtr<platform::Window> window_;
};

// The least mean frame time of `blocks` blocks of `frames` frames of n atlas sprites, each frame
// the Director's own (clear, visit, present) followed by glFinish, on whichever back end is set;
// negative when the engine cannot start on it.
double bestAtlasFrame(int n, int blocks, int frames, int* f) {
    BackendStage stage;
    if (!stage.open()) return -1;
    Director* director = Director::sharedDirector();
    auto scene = Scene::node();
    AtlasWay atlas(n);
    scene->addChild(atlas.root());
    director->runWithScene(scene.get());
    auto frame = [&] {
        atlas.move(++*f);
        director->mainLoop();
        glFinish();
    };
    // First-use costs (uploads, the window's first swaps) stay out.
    for (int i = 0; i < 5; ++i) frame();
    double best = 1e30;
    for (int b = 0; b < blocks; ++b) {
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) frame();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / frames);
    }
    return best;
}

void BM_WindowedFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int scale = static_cast<int>(state.range(1));
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: DISPLAY is not set (run under xvfb-run -a)");
        return;
    }
    std::string why;
    // Every headless back end shares the one EGL display that its end terminates: the harness's
    // goes before this bench makes its own, and this one is left in its place at the end.
    testing_support::ensureHeadlessGL();
    platform::setGLBackend(nullptr);
    auto headless = platform::makeHeadlessGLBackend(&why);
    if (!headless) {
        state.SkipWithError(why.c_str());
        return;
    }
    // The window is what is measured: an offscreen driver chosen for the tests must not stand in.
    const std::string previousDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::sdl::WindowConfig config;
    config.scale = scale;
    config.title = "Cragmoor bench";
    auto window = platform::sdl::SDLBackend::create(config, &why);
    auto restoreDriver = [&previousDriver] {
        if (previousDriver.empty()) {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
        }
    };
    if (!window) {
        restoreDriver();
        platform::setGLBackend(std::move(headless));
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    window->show();

    constexpr int kRounds = 4, kBlocks = 3, kFrames = 60;
    double best[2] = {1e30, 1e30};
    platform::GLBackend* backends[2] = {headless.get(), window.get()};
    int f = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int k = 0; k < 2; ++k) {
                platform::setGLBackend(std::make_unique<Borrowed>(backends[k]));
                const double t = bestAtlasFrame(n, kBlocks, kFrames, &f);
                platform::GLContext::setCurrentContext(nullptr);
                if (t < 0) {
                    state.SkipWithError("the engine could not start");
                    break;
                }
                best[k] = std::min(best[k], t);
            }
        }
    }
    platform::setGLBackend(std::move(headless));
    window.reset();
    restoreDriver();
    state.counters["headless_ms"] = best[0] * 1e3;
    state.counters["windowed_ms"] = best[1] * 1e3;
    state.counters["windowed/headless"] = best[1] / best[0];
}
BENCHMARK(BM_WindowedFrame)
    ->ArgsProduct({{2000}, {1, 2}})
    ->ArgNames({"n", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Adding n children to a node and to atlas sprite managers, then one read of the children (which
// puts any children still out of order in z order, quads too); ns per child for each, the least of
// 3 rounds. Flat from 1,000 to 100,000 means the building cost grows as n log n at most.
void BM_AddChildren(benchmark::State& state) {
    Stage stage;
    std::string why;
    if (!stage.open(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    // Mixed: z of 64 values in a scrambled order, so most children go between others and the
    // later siblings move up one place. Rising: z in 64 rising steps, as a scene is usually built
    // (a child goes after its siblings); the search alone.
    const bool mixed = state.range(1) == 0;
    auto zOf = [mixed, n](int i) { return childZ(i, n, mixed); };
    auto sheet = pictureTexture(kCell * kSheetCells, kCell * kSheetCells, 40);
    double nodeBest = 1e30, atlasBest = 1e30;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            std::vector<tv::RefPtr<TarvoNode>> kids;
            kids.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) kids.push_back(TarvoNode::node());
            auto parent = TarvoNode::node();
            auto t0 = Clock::now();
            for (int i = 0; i < n; ++i) parent->addChild(kids[static_cast<size_t>(i)].get(), zOf(i));
            benchmark::DoNotOptimize(parent->children().data());
            nodeBest = std::min(nodeBest, std::chrono::duration<double>(Clock::now() - t0).count());

            // One manager holds at most 16,384 sprites: beyond that, one manager per 16,384.
            std::vector<tv::RefPtr<AtlasSpriteManager>> managers;
            std::vector<tv::RefPtr<AtlasSprite>> sprites;
            sprites.reserve(static_cast<size_t>(n));
            for (int first = 0; first < n; first += kPerAtlas) {
                const int count = std::min(kPerAtlas, n - first);
                managers.push_back(AtlasSpriteManager::createWithTexture(sheet.get(), static_cast<uint32_t>(count)));
                for (int i = 0; i < count; ++i) sprites.push_back(managers.back()->createSpriteWithRect({0, 0, kCell, kCell}));
            }
            t0 = Clock::now();
            for (int i = 0; i < n; ++i) {
                managers[static_cast<size_t>(i / kPerAtlas)]->addChild(sprites[static_cast<size_t>(i)].get(), zOf(i));
            }
            for (auto& m : managers) benchmark::DoNotOptimize(m->textureAtlas()->quads());
            atlasBest = std::min(atlasBest, std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    state.counters["node_ns_per_child"] = nodeBest / n * 1e9;
    state.counters["atlas_ns_per_child"] = atlasBest / n * 1e9;
}
BENCHMARK(BM_AddChildren)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"n", "rising"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Making and adding n sprites one by one, as a scene is built (a manager of the default capacity,
// each sprite made by the manager and added at once), then one read of the atlas, which puts the
// quads in the children's order. The three sizes take turns in each round, so that load on the
// machine falls on all of them alike; each reports the least of the rounds.
void BM_AddSprites(benchmark::State& state) {
    Stage stage;
    std::string why;
    if (!stage.open(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const bool mixed = state.range(0) == 0;
    constexpr int kSizes[] = {1000, 4000, 16000};
    auto sheet = pictureTexture(kCell * kSheetCells, kCell * kSheetCells, 40);
    double best[3] = {1e30, 1e30, 1e30};
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            for (int k = 0; k < 3; ++k) {
                const int n = kSizes[k];
                auto manager = AtlasSpriteManager::createWithTexture(sheet.get());
                const auto t0 = Clock::now();
                for (int i = 0; i < n; ++i) {
                    const int cell = i % (kSheetCells * kSheetCells);
                    auto s = manager->createSpriteWithRect({static_cast<float>(cell % kSheetCells * kCell),
                                                            static_cast<float>(cell / kSheetCells * kCell), kCell, kCell});
                    manager->addChild(s.get(), childZ(i, n, mixed));
                }
                benchmark::DoNotOptimize(manager->textureAtlas()->quads());
                best[k] = std::min(best[k], std::chrono::duration<double>(Clock::now() - t0).count() / n * 1e9);
            }
        }
    }
    state.counters["ns_per_sprite_1k"] = best[0];
    state.counters["ns_per_sprite_4k"] = best[1];
    state.counters["ns_per_sprite_16k"] = best[2];
    state.counters["ratio_4k_1k"] = best[1] * 4 / best[0];
    state.counters["ratio_16k_4k"] = best[2] * 4 / best[1];
}
BENCHMARK(BM_AddSprites)->Arg(0)->Arg(1)->ArgNames({"rising"})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
