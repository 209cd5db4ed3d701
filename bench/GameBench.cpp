// The play screen at its busiest, headless on the generated game resources: the game-play manager
// on a play layer in the running scene, the waves cleared, N zombies spawned as the waves spawn
// them and spread over the sky, and a damaged city (every outer building hit, some down to
// ruins). Then frames of 1/60 s, each split into
//   update  the scheduler's tick (actions, effects) and the manager's run,
//   draw    the clear, the scene's visit and the present,
//   finish  glFinish: the rasteriser finishing the frame.
// draw_cpu is the main thread's own processor time within draw: the rest of draw is spent
// waiting, for the driver's rasteriser threads when its queue of work is full.
// BM_PlayFrame/N reports mean and p95 milliseconds of each part and of the whole frame (the least
// of 5 runs of 240 frames, each run on a newly built screen), and the whole frame as a ratio to
// the same screen without zombies measured the same way. N is 90 (the last waves' zombies alive)
// and 800 (a stress case).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "AtlasSpriteManager.h"
#include "Director.h"
#include "EngineHarness.h"
#include "GLContext.h"
#include "GLES.h"
#include "Log.h"
#include "MyGameManager.h"
#include "Paths.h"
#include "RunLoop.h"
#include "Scene.h"
#include "SceneGame.h"
#include "Scheduler.h"
#include "SingletonSoundManager.h"
#include "TestSupport.h"
#include "TextureMgr.h"
#include "UserDefaults.h"
#include "UserOptions.h"
#include "objEnermy.h"
#include "objStage.h"

namespace {

using Clock = std::chrono::steady_clock;

// The play layer without its own clock or music: the benchmark drives its manager.
class BenchLayer : public SceneGame {
public:
    void onEnter() override { Layer::onEnter(); }
    void onExit() override { Layer::onExit(); }
};

class BenchManager : public MyGameManager {
public:
    using MyGameManager::m_mgrZombie;
    size_t alive() const { return m_attackers.size(); }
};

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Parts {
    double update = 0, draw = 0, finish = 0, drawCpu = 0;
    double whole() const { return update + draw + finish; }
};

struct Summary {
    static constexpr int kParts = 5;
    double mean[kParts] = {1e30, 1e30, 1e30, 1e30, 1e30};  // update, draw, finish, whole, draw_cpu
    double p95[kParts] = {1e30, 1e30, 1e30, 1e30, 1e30};
    void keepLeast(const std::vector<Parts>& frames) {
        for (int k = 0; k < kParts; ++k) {
            std::vector<double> v;
            for (const Parts& p : frames) {
                const double parts[kParts] = {p.update, p.draw, p.finish, p.whole(), p.drawCpu};
                v.push_back(parts[k]);
            }
            double sum = 0;
            for (double x : v) sum += x;
            std::sort(v.begin(), v.end());
            mean[k] = std::min(mean[k], sum / static_cast<double>(v.size()));
            p95[k] = std::min(p95[k], v[std::min(v.size() - 1, v.size() * 95 / 100)]);
        }
    }
};

class PlayScreen {
public:
    bool open(std::string* why) {
        if (!std::filesystem::exists(std::string(TV_TEST_RESOURCE_DIR) + "/gameBack1.png")) {
            *why = "the game's resources are not built";
            return false;
        }
        platform::setResourceRoot(TV_TEST_RESOURCE_DIR);
        platform::setDataDir(data_.path());
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
        // GAMEBENCH_RGBA8=1: the view in 32-bit colour instead of the game's 16-bit, to see what
        // the 16-bit target costs the rasteriser (the pictures differ: it is not the game's look).
        if (std::getenv("GAMEBENCH_RGBA8")) Director::sharedDirector()->setPixelFormat(DirectorPixelFormatRGBA8888);
        if (!testing_support::startEngine(&window_, why, false)) return false;
        director_ = Director::sharedDirector();
        scene_ = Scene::node();
        director_->runWithScene(scene_.get());
        platform::RunLoop::main().runOnce();  // the scene enters
        return true;
    }
    ~PlayScreen() {
        manager_ = nullptr;
        layer_ = nullptr;
        scene_ = nullptr;
        testing_support::stopEngine();
        SingletonSoundManager::resetForTesting();
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
    }

    void build(int zombies) {
        // Every build starts from a new campaign on a new play layer: the last manager saves its
        // city when freed, and its pictures stay on its layer (in the game the layer goes with it).
        manager_ = nullptr;
        if (layer_) scene_->removeChild(layer_.get(), true);
        layer_ = tv::make<BenchLayer>();
        scene_->addChild(layer_.get());
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
        for (const auto& f : std::filesystem::directory_iterator(data_.path())) std::filesystem::remove_all(f.path());
        manager_ = tv::make<BenchManager>();
        manager_->initGame(layer_.get());
        std::srand(7);  // after initGame, which seeds from the clock: the same columns every run
        manager_->clearAllStage();
        // The city: every outer building hit, one of them down to a ruin (a third of its energy
        // left in all).
        const int damage[] = {35, 90, 60, 100, 0, 80, 55, 45, 70};
        for (int b = 0; b < MyGameManager::kBuildings; ++b) {
            if (damage[b] > 0) manager_->setBuildDamage(damage[b], b);
        }
        for (int i = 0; i < zombies; ++i) {
            tv::RefPtr<objStage> entry = objStage::create();
            entry->InitObj(tv::Point(0, 0), 0, i % 6, manager_->m_mgrZombie);
            manager_->SetEnermyByStage(entry.get());
        }
        // Spread over the sky above the roofs, as a long wave leaves them: none lands while the
        // frames are measured.
        for (TarvoNode* z : manager_->m_mgrZombie->children()) {
            z->setPosition({z->position().x, static_cast<float>(260 + std::rand() % 280)});
        }
    }

    Parts frame() {
        Parts p;
        const float dt = 1.0f / 60;
        const auto t0 = Clock::now();
        Scheduler::sharedScheduler()->tick(dt);
        manager_->run(dt);
        const auto t1 = Clock::now();
        const double cpu1 = threadMs();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        scene_->visit();
        glPopMatrix();
        director_->openGLView()->swapBuffers();
        const auto t2 = Clock::now();
        p.drawCpu = threadMs() - cpu1;
        glFinish();
        const auto t3 = Clock::now();
        p.update = std::chrono::duration<double, std::milli>(t1 - t0).count();
        p.draw = std::chrono::duration<double, std::milli>(t2 - t1).count();
        p.finish = std::chrono::duration<double, std::milli>(t3 - t2).count();
        return p;
    }

    size_t alive() const { return manager_->alive(); }

private:
    testing_support::TempDir data_;  // the campaign's and the options' files
    tv::RefPtr<platform::Window> window_;
    Director* director_ = nullptr;
    tv::RefPtr<Scene> scene_;
    tv::RefPtr<BenchLayer> layer_;
    tv::RefPtr<BenchManager> manager_;
};

Summary measure(PlayScreen& screen, int zombies, size_t* aliveAtEnd) {
    Summary s;
    for (int run = 0; run < 5; ++run) {
        screen.build(zombies);
        for (int i = 0; i < 10; ++i) screen.frame();  // first-use costs stay out
        std::vector<Parts> frames;
        for (int i = 0; i < 240; ++i) frames.push_back(screen.frame());
        s.keepLeast(frames);
        if (aliveAtEnd) *aliveAtEnd = screen.alive();
    }
    return s;
}

void BM_PlayFrame(benchmark::State& state) {
    auto previous = tv::setLogSink([](const std::string&) {});
    std::string why;
    {
        PlayScreen screen;
        if (!screen.open(&why)) {
            tv::setLogSink(previous);
            state.SkipWithError(why.c_str());
            return;
        }
        const int zombies = static_cast<int>(state.range(0));
        for (auto _ : state) {
            const Summary empty = measure(screen, 0, nullptr);
            size_t alive = 0;
            const Summary busy = measure(screen, zombies, &alive);
            const char* names[Summary::kParts] = {"update", "draw", "finish", "frame", "draw_cpu"};
            for (int k = 0; k < Summary::kParts; ++k) {
                state.counters[std::string(names[k]) + "_mean_ms"] = busy.mean[k];
                state.counters[std::string(names[k]) + "_p95_ms"] = busy.p95[k];
            }
            state.counters["update+draw_mean_ms"] = busy.mean[0] + busy.mean[1];
            state.counters["frame/empty"] = busy.mean[3] / empty.mean[3];
            state.counters["empty_frame_mean_ms"] = empty.mean[3];
            state.counters["alive_at_end"] = static_cast<double>(alive);
        }
    }
    tv::setLogSink(previous);
}
BENCHMARK(BM_PlayFrame)->Arg(90)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
