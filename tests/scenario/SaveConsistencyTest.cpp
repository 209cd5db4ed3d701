// What a save made during a game leaves on disk when the game is killed right after it: the
// options overlay's BACK saves at once, and the missile levels it writes (bought in the shop, or
// reset by a new campaign) must go with the coins, score and buildings of the same moment.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "VirtualDisplay.h"

namespace {

using json = nlohmann::json;

// Intro, then the main menu's CONTINUE (view points, origin top-left).
constexpr const char* kToThePlayScreen = R"(130 began 200 300
132 ended 200 300
160 began 160 163
162 ended 160 163
)";

// A saved campaign: the given keys over a healthy city, coins 100,000, only type 0 owned.
json savedCampaign(const json& changes = json::object()) {
    json store = {{"isset_8", "1"}, {"sound", 1}, {"bgm", 1}, {"m_coin", 100000}, {"m_score", 0},
                  {"m_stage", 0},   {"m_mode", 0}, {"m_highScore", 0}};
    for (int i = 0; i < 8; ++i) store["m_missileLv" + std::to_string(i)] = i == 0 ? 1 : 0;
    for (int i = 0; i < 9; ++i) store["m_energy" + std::to_string(i)] = 100;
    store.update(changes);
    return store;
}

json readStore(const std::string& path) {
    std::ifstream in(path);
    return in ? json::parse(in, nullptr, false) : json();
}

struct Case {
    const char* name;
    json store;
    const char* steps;  // after the play screen is up
    // The save to catch: the first file in which this key holds this value.
    const char* key;
    int value;
    json expected;  // what that file holds
};

// Runs the game on `data` with the script until the store on disk holds `key` == `value`, then
// kills it with SIGKILL (no exit handler, no further save). Returns the store as it was then;
// null when the game ended, or took three minutes, before that save.
json killAfterSave(const std::string& script, const std::string& data, const std::string& log, const char* key,
                   int value) {
    const std::string file = data + "/options.json";
    const pid_t game = testing_support::spawn({TV_GAME_BINARY, "--headless", "--frames", "100000", "--script", script,
                                               "--resources", TV_TEST_RESOURCE_DIR, "--data", data},
                                              {}, log, log + ".err");
    if (game < 0) return json();
    bool ended = false;
    const bool caught = testing_support::pollUntil(
        [&] {
            // Saves replace the file whole, so each read sees one save or the one before it.
            const json seen = readStore(file);
            if (seen.is_object() && seen.value(key, -1) == value) return true;
            ended = testing_support::waitFor(game, std::chrono::seconds(0)).has_value();
            return ended;
        },
        std::chrono::minutes(3), std::chrono::milliseconds(2));
    if (ended) return json();  // ended on its own
    testing_support::killAndReap(game);
    if (!caught) return json();
    // What the kill left behind: the save caught, or none after it if the game got no further.
    return readStore(file);
}

TEST(SaveConsistencyTest, AGameKilledAfterAnEarlySaveKeepsLevelsAndCoinsTogether) {
    // Pause, OPTIONS, BACK: the overlay's save.
    const std::string pauseOptionsBack = R"(
360 began 289 400
362 ended 289 400
420 began 160 224
422 ended 160 224
440 began 160 284
442 ended 160 284
)";
    json ruinedCity = {{"m_score", 5000}, {"m_missileLv0", 3}, {"m_missileLv1", 2}};
    for (int i = 0; i < 9; ++i) ruinedCity["m_energy" + std::to_string(i)] = i == 4 ? 100 : 0;
    json freshCity = {{"m_coin", 0}, {"m_score", 0}, {"m_missileLv0", 1}, {"m_missileLv1", 0}, {"m_highScore", 5000}};
    for (int i = 0; i < 9; ++i) freshCity["m_energy" + std::to_string(i)] = 100;

    const Case cases[] = {
        // The shop: missile 0 from level 1 to 2 for 200 coins, then out of the shop.
        {"bought",
         savedCampaign(),
         R"(230 began 31 400
232 ended 31 400
300 began 90 132
302 ended 90 132
310 alert 0
330 began 274 70
332 ended 274 70
)",
         "m_missileLv0", 2, json{{"m_missileLv0", 2}, {"m_coin", 99800}}},
        // A saved city with no outer building standing starts a new campaign in place: the levels
        // are reset, and so are the coins, score and buildings that go with them (the old score
        // stays only as the best).
        {"new campaign", savedCampaign(ruinedCity), "", "m_missileLv0", 1, freshCity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const std::string data = dir.path() + "/data";
        std::filesystem::create_directories(data);
        std::ofstream(data + "/options.json") << c.store.dump(2);
        const std::string script = dir.path() + "/script.txt";
        std::ofstream(script) << kToThePlayScreen << c.steps << pauseOptionsBack;

        const json saved = killAfterSave(script, data, dir.path() + "/out.txt", c.key, c.value);
        ASSERT_TRUE(saved.is_object()) << "the game saved no " << c.key << " = " << c.value << " before it ended";
        json got = json::object();
        for (const auto& [key, want] : c.expected.items()) got[key] = saved.value(key, json());
        EXPECT_EQ(got.dump(), c.expected.dump());
    }
}

}  // namespace
