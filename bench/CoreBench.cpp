// One scheduler tick with many timers, and one visit of a large node tree, side by side with a
// baseline loop that does the same amount of bookkeeping-free work.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "GLContext.h"
#include "Scheduler.h"
#include "TarvoNode.h"

// Every heap allocation of the process is counted, so a benchmark can report how many its loop made.
namespace {
std::atomic<long> g_allocations{0};
}

// GCC takes the malloc/free pair below for a mismatch once the replacements are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Ticker : public tv::Ref {
public:
    void tick(float dt) { sum += dt; }
    float sum = 0;
};

void BM_SchedulerTick(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scheduler* s = Scheduler::sharedScheduler();
    std::vector<tv::RefPtr<Ticker>> targets;
    for (int i = 0; i < n; ++i) {
        targets.emplace_back(new Ticker());
        s->scheduleTimer(Timer::timerWithTarget(targets.back(), TV_SEL(Ticker, tick), (i % 3) / 60.0f));
    }
    s->tick(0);
    for (auto _ : state) s->tick(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    Scheduler::releaseShared();
}
BENCHMARK(BM_SchedulerTick)->Arg(1000);

// A node that leaves and re-enters the running scene: unschedule -> tick -> schedule -> tick, with
// other timers active. Once the lists are warm, a cycle must not touch the heap; the benchmark
// reports the allocations per cycle and fails when there are any.
void BM_SchedulerSteadyCycleAllocations(benchmark::State& state) {
    Scheduler* s = Scheduler::sharedScheduler();
    std::vector<tv::RefPtr<Ticker>> targets;
    std::vector<tv::RefPtr<Timer>> timers;
    for (int i = 0; i < 20; ++i) {
        targets.emplace_back(new Ticker());
        timers.push_back(Timer::timerWithTarget(targets.back(), TV_SEL(Ticker, tick)));
        s->scheduleTimer(timers.back());
    }
    auto cycle = [&] {
        for (int i = 0; i < 3; ++i) s->unscheduleTimer(timers[i]);
        s->tick(1.0f / 60);
        for (int i = 0; i < 3; ++i) s->scheduleTimer(timers[i]);
        s->tick(1.0f / 60);
    };
    cycle();  // warm-up: the first ticks may still size the lists
    long before = g_allocations.load();
    for (auto _ : state) cycle();
    long allocations = g_allocations.load() - before;
    double perCycle = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs_per_cycle"] = perCycle;
    if (allocations != 0) {
        static std::string why;
        why = "a steady scheduler cycle allocated (" + std::to_string(perCycle) + " per cycle)";
        state.SkipWithError(why.c_str());
    }
    Scheduler::releaseShared();
}
BENCHMARK(BM_SchedulerSteadyCycleAllocations);

// Plain calls through a function pointer, for scale.
void BM_DirectCallsBaseline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<tv::RefPtr<Ticker>> targets;
    for (int i = 0; i < n; ++i) targets.emplace_back(new Ticker());
    auto sel = TV_SEL(Ticker, tick);
    for (auto _ : state) {
        for (auto& t : targets) sel(t.get(), 1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DirectCallsBaseline)->Arg(1000);

// A tree of n nodes: a root with 100 groups of n/100 leaves, every node placed, turned and
// scaled so every transform step issues its matrix call.
void BM_VisitTree(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string why;
    auto backend = platform::makeHeadlessGLBackend(&why);
    if (!backend) {
        state.SkipWithError(why.c_str());
        return;
    }
    platform::setGLBackend(std::move(backend));
    auto ctx = platform::GLContext::create(platform::kRenderingAPIOpenGLES1);
    platform::GLContext::setCurrentContext(ctx);
    auto root = TarvoNode::node();
    const int groups = 100;
    for (int g = 0; g < groups; ++g) {
        auto group = TarvoNode::node();
        group->setPosition({static_cast<float>(g), 10});
        root->addChild(group, g % 7);
        for (int i = 0; i < n / groups - 1; ++i) {
            auto leaf = TarvoNode::node();
            leaf->setPosition({static_cast<float>(i), static_cast<float>(g)});
            leaf->setAnchorPoint({0.5f, 0.5f});
            leaf->setContentSize({10, 10});
            leaf->setRotation(static_cast<float>(i % 360));
            leaf->setScale(1.5f);
            group->addChild(leaf, i % 5 - 2);
        }
    }
    for (auto _ : state) root->visit();
    state.SetItemsProcessed(state.iterations() * n);
    root = nullptr;
    platform::GLContext::setCurrentContext(nullptr);
}
BENCHMARK(BM_VisitTree)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
