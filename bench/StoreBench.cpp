// Loading the options store from its file: the game's own store (about 30 keys) beside the
// largest one taken (just under 1 MB, about 60,000 keys) and files that are refused as damaged
// (100,000 levels deep; a million keys). Read the large cases as a ratio to the game's store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Log.h"
#include "TestSupport.h"
#include "UserDefaults.h"

namespace {

std::string keys(int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i % 10);
    return text + "}";
}

std::string caseText(int which) {
    switch (which) {
        case 0: return keys(30);
        case 1: return keys(60000);
        case 2: return R"({"isset_8":"1","deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
        default: return keys(1000000);
    }
}

void BM_LoadOptionsStore(benchmark::State& state) {
    tv::setLogSink([](const std::string&) {});
    const testing_support::TempDir dir;
    const std::string path = dir.path() + "/options.json";
    const std::string text = caseText(static_cast<int>(state.range(0)));
    size_t keysRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;  // a refused file is moved aside
        state.ResumeTiming();
        platform::UserDefaults store(path);
        keysRead = store.keys().size();
        benchmark::DoNotOptimize(store.integerForKey("k29"));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["keys"] = static_cast<double>(keysRead);
}
BENCHMARK(BM_LoadOptionsStore)
    ->ArgName("case")  // 0 the game's, 1 under 1 MB, 2 deep (refused), 3 a million keys (refused)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
