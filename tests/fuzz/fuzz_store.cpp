// Store file bytes through the options store (load, read every key the game reads, save) and the
// reader that the local leaderboard shares with it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Log.h"
#include "Paths.h"
#include "StoreFile.h"
#include "UserDefaults.h"

namespace {

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        tv::setLogSink([](const std::string&) {});
        // Memory-backed when there is one: the store syncs each save to the disk.
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string d = base + "/fuzz_store." + std::to_string(getpid());
        std::filesystem::create_directories(d);
        platform::setDataDir(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(platform::dataDir(), ec);
        });
        return d;
    }();
    const std::string options = dir + "/options.json";
    writeFile(options, data, size);
    {
        platform::UserDefaults store(options);
        store.stringForKey("isset_8");
        for (const char* key : {"sound", "bgm", "m_coin", "m_score", "m_highScore", "m_missileLv0", "m_energy8"})
            store.integerForKey(key);
        store.keys();
        store.setObject("1", "isset_8");
        store.synchronize();
    }
    // Every bad input is kept aside under a name of its own: clear them all, or the names run out.
    std::error_code ec;
    for (int n = 1; n <= platform::kMaxKeptAside; ++n) std::filesystem::remove(platform::corruptName(options, n), ec);

    std::vector<std::string> order;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = platform::parseStoreText(text, nullptr, &order)) {
        if (order.size() != parsed->size()) std::abort();  // every key once, in the order of the text
    }
    return 0;
}
