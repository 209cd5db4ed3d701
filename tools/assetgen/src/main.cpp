// assetgen: draws every image and synthesises every sound of the game into one folder.
//   assetgen --out DIR [--contact-sheet FILE] [--threads N] [--only SUBSTRING]
//   assetgen --contact-sheet FILE          (generates into a temporary folder first)
#include "common.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace ag {
void writeContactSheet(const std::string& dir, const std::vector<std::string>& names, const std::string& file);
}

// Reads the options, builds the job list, runs the jobs on a pool of threads, counts the files the
// jobs wrote and can then build a contact sheet from the PNGs. Exit status is 2 for bad usage and
// 1 for a failed job, sheet or temporary folder.
int main(int argc, char** argv) {
    using namespace ag;
    std::string outDir, sheet, only;
    // hardware_concurrency may report 0, so max keeps at least one worker.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // val consumes the following argument by advancing i, so the loop never treats a value as
        // an option; a trailing option with no value exits with status 2.
        auto val = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out") outDir = val();
        else if (a == "--contact-sheet") sheet = val();
        else if (a == "--threads") threads = unsigned(std::max(1, std::atoi(val().c_str())));
        else if (a == "--only") only = val();
        else {
            std::fprintf(stderr, "usage: assetgen --out DIR [--contact-sheet FILE] [--threads N] [--only TEXT]\n");
            return 2;
        }
    }
    bool tempDir = false;
    // With only --contact-sheet given, assets go to a fresh mkdtemp folder that tempDir marks for
    // removal once the sheet is written.
    if (outDir.empty()) {
        if (sheet.empty()) {
            std::fprintf(stderr, "assetgen: give --out DIR and/or --contact-sheet FILE\n");
            return 2;
        }
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the template is a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/assetgen.XXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("assetgen: mkdtemp");
            return 1;
        }
        outDir = tmpl;
        tempDir = true;
    }
    std::error_code ec;
    // The error_code overload keeps an existing folder from throwing; a failure here is not
    // reported at this point.
    std::filesystem::create_directories(outDir, ec);

    // The order of these calls fixes the registry order, which later becomes the order of the
    // images on the sheet.
    Jobs jobs;
    addUiJobs(jobs);
    addShopJobs(jobs);
    addAlertJobs(jobs);
    addCityJobs(jobs);
    addZombieJobs(jobs);
    addMissileJobs(jobs);
    addEffectJobs(jobs);
    addSoundJobs(jobs);
    // Keeps jobs whose name contains the text, e.g. "--only blast" keeps "blast 1" to "blast 6"
    // and "ice blast".
    if (!only.empty()) std::erase_if(jobs, [&](const Job& j) { return j.name.find(only) == std::string::npos; });

    // Heaviest jobs first so the pool finishes together; the registry order is kept for the sheet.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // stable_sort keeps registry order among equal weights, so the weight 9 "blast 6" starts
    // first, then the weight 8 blasts in registry order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return jobs[a].weight > jobs[b].weight; });

    auto t0 = std::chrono::steady_clock::now();
    // One Output per job, indexed by job and not by run order, so no two workers ever share one.
    std::vector<Output> outs(jobs.size(), Output(outDir));
    std::atomic<size_t> next{0};
    std::mutex errMu;
    std::string firstError;
    auto worker = [&] {
        for (;;) {
            // fetch_add hands each position in order to exactly one thread; a thread stops once
            // positions run past the end.
            size_t k = next.fetch_add(1);
            if (k >= order.size()) return;
            size_t j = order[k];
            // A throwing job does not stop the others; only the first message is kept, and errMu
            // guards it.
            try {
                jobs[j].run(outs[j]);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> l(errMu);
                if (firstError.empty()) firstError = jobs[j].name + ": " + e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    // Only threads minus one extra threads are started because the calling thread also works; with
    // one thread nothing is spawned.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    // Any job failure exits with 1 after every job has run, before files are counted or a sheet is
    // made.
    if (!firstError.empty()) {
        std::fprintf(stderr, "assetgen: %s\n", firstError.c_str());
        return 1;
    }
    size_t files = 0;
    std::vector<std::string> images;
    // outs is walked in job order, so the images keep registry order whatever order the jobs ran
    // in.
    for (auto& o : outs)
        for (auto& n : o.written()) {
            ++files;
            // Only names longer than four characters that end in ".png" go to the sheet; other
            // files are only counted.
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) images.push_back(n);
        }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("assetgen: %zu files in %s (%.2f s, %u threads)\n", files, outDir.c_str(), secs, threads);

    if (!sheet.empty()) {
        try {
            writeContactSheet(outDir, images, sheet);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: contact sheet: %s\n", e.what());
            return 1;
        }
        std::printf("assetgen: contact sheet %s (%zu images)\n", sheet.c_str(), images.size());
    }
    if (tempDir) std::filesystem::remove_all(outDir, ec);
    return 0;
}
