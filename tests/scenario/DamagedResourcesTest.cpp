// Every picture and sound of the resource list, damaged in turn (missing, cut in half, a folder in
// its place, a picture whose header claims 65535 x 65535), under the headless game played through
// the intro, the menu's options, help and RANKING, a saved campaign whose city is destroyed (the
// game-over path, then a new campaign in place), a missile, the shop with its alert, the pause and
// its options, and a new game on each map from the map choice. Every run must end with exit 0 and
// no sanitizer report, and the damaged file must be named in the log.
//
// Several damaged files share a run. A file the flow never reaches is not named in its run's log:
// it is tried again with other companions (one of them may have stopped the flow, a missing button
// cannot be tapped) until a round names no more files; what is left the flow never loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// View points, origin top-left.
constexpr const char* kFlow = R"(# intro: a tap anywhere
130 began 200 300
132 ended 200 300
# main menu: options, then back
160 began 160 244
162 ended 160 244
180 began 160 460
182 ended 160 460
# main menu: help, the next page, back
200 began 160 325
202 ended 160 325
215 began 290 240
217 ended 290 240
230 began 160 460
232 ended 160 460
# main menu: RANKING; its page is closed
250 began 160 406
252 ended 160 406
270 alert 0
# main menu: continue the saved campaign
290 began 160 163
292 ended 160 163
# play: load a missile, fire it, steer it, detonate it
360 began 70 456
362 ended 70 456
390 tilt 0.3 0 -0.95
400 began 160 200
402 ended 160 200
420 tilt 0 0 -1
450 began 160 200
452 ended 160 200
# the shop: a card, its alert answered, then out
480 began 31 400
482 ended 31 400
520 began 90 132
522 ended 90 132
540 alert 0
560 began 274 70
562 ended 274 70
# pause, its options, back to the pause, then the main menu
600 began 289 400
602 ended 289 400
660 began 160 224
662 ended 160 224
700 began 160 284
702 ended 160 284
740 began 160 284
742 ended 160 284
# new game on each of the other three maps: the map choice turned one, two and three pages,
# start, then pause and back to the main menu
780 began 160 82
782 ended 160 82
800 began 290 266
802 ended 290 266
890 began 160 266
892 ended 160 266
960 began 289 400
962 ended 289 400
1010 began 160 284
1012 ended 160 284
1050 began 160 82
1052 ended 160 82
1070 began 290 266
1072 ended 290 266
1160 began 290 266
1162 ended 290 266
1250 began 160 266
1252 ended 160 266
1320 began 289 400
1322 ended 289 400
1370 began 160 284
1372 ended 160 284
1410 began 160 82
1412 ended 160 82
1430 began 290 266
1432 ended 290 266
1520 began 290 266
1522 ended 290 266
1610 began 290 266
1612 ended 290 266
1700 began 160 266
1702 ended 160 266
)";
constexpr int kFrames = 1780;

// A saved campaign whose outer buildings all stand at 0: the play screen opens on game over.
constexpr const char* kDestroyedCity = R"({"isset_8": "1", "sound": 1, "bgm": 1, "m_coin": 1000, "m_score": 0,
  "m_stage": 0, "m_mode": 0, "m_highScore": 0, "m_missileLv0": 1, "m_energy0": 0, "m_energy1": 0,
  "m_energy2": 0, "m_energy3": 0, "m_energy4": 100, "m_energy5": 0, "m_energy6": 0, "m_energy7": 0,
  "m_energy8": 0})";

// A PNG whose header claims 65535 x 65535 RGBA (valid CRCs), with a few bytes of data.
const std::string kGiantHeader = std::string("\x89PNG\r\n\x1a\n", 8) +
                                 std::string("\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0\xb6\x05\xd9\x50", 25) +
                                 std::string("\0\0\0\x0bIDAT\x78\x9c\x63\x60\x40\x05\0\0\x10\0\x01\x39\xbd\x8f\x65", 23) +
                                 std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);

struct Shape {
    const char* what;
    bool picturesOnly;
    void (*apply)(const fs::path& file, const fs::path& original);
};

const Shape kShapes[] = {
    {"missing", false, [](const fs::path&, const fs::path&) {}},
    {"cut in half", false,
     [](const fs::path& file, const fs::path& original) {
         const std::string bytes = testing_support::readText(original);
         std::ofstream(file, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
     }},
    {"a folder", false, [](const fs::path& file, const fs::path&) { fs::create_directory(file); }},
    {"a 65535 x 65535 header", true,
     [](const fs::path& file, const fs::path&) { std::ofstream(file, std::ios::binary) << kGiantHeader; }},
};

struct Case {
    std::string file;
    const Shape* shape;
};

// The files of the resource list, each with the shape of its turn.
std::vector<Case> damagedFiles() {
    std::ifstream in(std::string(TV_TEST_SOURCE_DIR) + "/tools/assetgen/resources.txt");
    std::vector<Case> cases;
    size_t turn = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if (kind != "image" && kind != "sound") continue;
        const Shape* shape = &kShapes[turn++ % std::size(kShapes)];
        if (shape->picturesOnly && kind != "image") shape = &kShapes[0];
        cases.push_back({name, shape});
    }
    return cases;
}

struct GameRun {
    std::vector<Case> cases;
    int status = 0;
    std::string log;
};

// The built resources linked into a folder of their own, with the run's files damaged, then the
// game played on a fresh data folder.
void play(GameRun* run, const std::string& dir) {
    const fs::path built = TV_TEST_RESOURCE_DIR, resources = dir + "/resources", data = dir + "/data";
    fs::create_directories(resources);
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(built)) {
        std::error_code ec;
        fs::create_hard_link(entry.path(), resources / entry.path().filename(), ec);
        if (ec) fs::copy(entry.path(), resources / entry.path().filename(), fs::copy_options::recursive);
    }
    for (const Case& c : run->cases) {
        fs::remove(resources / c.file);
        c.shape->apply(resources / c.file, built / c.file);
    }
    std::ofstream(data / "options.json") << kDestroyedCity;
    std::ofstream(dir + "/flow.txt") << kFlow;
    const std::string log = dir + "/log.txt";
    const std::string cmd = testing_support::headlessGameCommand(dir + "/flow.txt", kFrames, dir + "/last.png",
                                                                 data.string(), log, resources.string());
    run->status = std::system(cmd.c_str());
    run->log = testing_support::readText(log);
}

TEST(DamagedResourcesTest, EveryPictureAndSoundDamagedInTurnIsLoggedAndLeftOut) {
    std::vector<Case> pending = damagedFiles();
    ASSERT_GT(pending.size(), 100u) << "the resource list was not read";
    testing_support::TempDir dir;
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency() / 2);
    constexpr size_t kPerRun = 12;

    for (int round = 0; !pending.empty(); ++round) {
        // Neighbours in the list often belong to one screen: each run takes every n-th file.
        const size_t runsNeeded = (pending.size() + kPerRun - 1) / kPerRun;
        std::vector<GameRun> runs(runsNeeded);
        for (size_t i = 0; i < pending.size(); ++i) runs[i % runsNeeded].cases.push_back(pending[i]);
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned w = 0; w < workers; ++w) {
            pool.emplace_back([&] {
                for (size_t i; (i = next++) < runs.size();) {
                    play(&runs[i], dir.path() + "/" + std::to_string(round) + "-" + std::to_string(i));
                }
            });
        }
        for (std::thread& t : pool) t.join();

        std::vector<Case> unnamed;
        bool progress = false;
        for (const GameRun& run : runs) {
            std::string files;
            for (const Case& c : run.cases) files += " " + c.file + " (" + c.shape->what + ")";
            EXPECT_EQ(run.status, 0) << "damaged:" << files << "\n" << run.log;
            EXPECT_EQ(run.log.find("Sanitizer"), std::string::npos) << "damaged:" << files << "\n" << run.log;
            EXPECT_EQ(run.log.find("runtime error"), std::string::npos) << "damaged:" << files << "\n" << run.log;
            for (const Case& c : run.cases) {
                if (run.log.find(c.file) != std::string::npos) {
                    progress = true;
                } else {
                    unnamed.push_back(c);
                }
            }
        }
        if (testing::Test::HasFailure()) return;
        if (!progress) {
            std::string files;
            for (const Case& c : unnamed) files += " " + c.file;
            std::cout << "not loaded by this flow:" << files << "\n";
            break;
        }
        pending = std::move(unnamed);
    }
}

}  // namespace
