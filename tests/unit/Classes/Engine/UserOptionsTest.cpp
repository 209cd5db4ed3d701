/*
 * Tests the game's persistent options against a user defaults store kept as options.json in a
 * temporary data folder. The options cover the switches, campaign counters, best score, speed,
 * missile level per type and energy per building. reload resets both singletons, so the next
 * getInstance imports from disk as a new launch would. Changes stay in memory until export_ writes
 * every stored key in a fixed order and saves the file. Imported values are brought into range,
 * and a file that fails to parse is set aside.
 */
#include "UserOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "Paths.h"
#include "TestSupport.h"
#include "UserDefaults.h"

namespace fs = std::filesystem;
using platform::UserDefaults;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Every test runs on an empty data folder of its own.
class UserOptionsTest : public ::testing::Test {
protected:
    // The data folder is set before reload, so the store each test reads starts from an empty
    // folder.
    void SetUp() override {
        platform::setDataDir(dir.path());
        reload();
    }
    void TearDown() override {
        UserOptions::resetForTesting();
        UserDefaults::resetStandardForTesting();
    }
    // Starts over as a new launch would: the store and the options read again from disk.
    static void reload() {
        UserOptions::resetForTesting();
        UserDefaults::resetStandardForTesting();
    }
    std::string file() const { return dir.path() + "/options.json"; }
    UserDefaults& store() { return UserDefaults::standard(); }

    TempDir dir;
};

// Defaults are both switches on and every counter zero. Missile type 0 is owned at level 1 and
// every other type is at 0, and every building has the full energy of 100.
void expectDefaults(const UserOptions& o) {
    EXPECT_TRUE(o.GetSound());
    EXPECT_TRUE(o.GetBGM());
    EXPECT_EQ(o.GetHighScore(), 0);
    EXPECT_EQ(o.GetMode(), 0);
    EXPECT_EQ(o.GetCoin(), 0);
    EXPECT_EQ(o.GetScore(), 0);
    EXPECT_EQ(o.GetStage(), 0);
    EXPECT_EQ(o.GetSpeed(), 0);
    for (int t = 0; t < UserOptions::kMissileTypes; ++t) EXPECT_EQ(o.GetMissileLv(t), t == 0 ? 1 : 0) << t;
    for (int b = 0; b < UserOptions::kBuildings; ++b) EXPECT_EQ(o.GetEnergy(b), 100) << b;
}

TEST_F(UserOptionsTest, EmptyStoreGivesDefaultsAndWritesNothing) {
    UserOptions* o = UserOptions::getInstance();
    EXPECT_EQ(o, UserOptions::getInstance());
    expectDefaults(*o);
    // Reading the defaults neither stores a key nor creates the file.
    EXPECT_TRUE(store().keys().empty());
    EXPECT_FALSE(fs::exists(file()));

    // A first run without an export starts from the defaults again.
    o->SetCoin(500);
    reload();
    expectDefaults(*UserOptions::getInstance());
}

TEST_F(UserOptionsTest, ExportWritesEveryKeyInOrderAndSavesTheFile) {
    UserOptions* o = UserOptions::getInstance();
    o->SetSound(false);
    o->SetBGM(true);
    o->SetCoin(1234);
    o->SetScore(5678);
    o->SetStage(7);
    o->SetMode(2);
    o->SetHighScore(99999);
    o->SetSpeed(3);
    for (int t = 0; t < 6; ++t) o->SetMissileLv(t, 5 - t);
    for (int b = 0; b < 9; ++b) o->SetEnergy(b, b * 11);
    o->export_();

    // The marker isset_8 is written first as the string "1", then the switches as 0 or 1, then the
    // counters. Speed is absent, which is why it reads back as 0 below.
    std::vector<std::pair<std::string, nlohmann::json>> expected = {
        {"isset_8", "1"}, {"sound", 0},       {"bgm", 1},          {"m_coin", 1234},
        {"m_score", 5678}, {"m_stage", 7},    {"m_mode", 2},       {"m_highScore", 99999},
    };
    // Types 6 and 7 were never set and go out as 0. With 8 missile levels, 9 energies and 8 other
    // keys, that makes 25 in all.
    for (int t = 0; t < 8; ++t) expected.emplace_back("m_missileLv" + std::to_string(t), t < 6 ? 5 - t : 0);
    for (int b = 0; b < 9; ++b) expected.emplace_back("m_energy" + std::to_string(b), b * 11);
    ASSERT_EQ(expected.size(), 25u);

    // On disk straight away, keys in the order they were written.
    std::ifstream in(file());
    ASSERT_TRUE(in) << "export saves the store";
    // ordered_json keeps the file's key order, so the comparison checks the order of writing as
    // well as the values.
    nlohmann::ordered_json onDisk = nlohmann::ordered_json::parse(in);
    std::vector<std::pair<std::string, nlohmann::json>> actual;
    for (auto it = onDisk.begin(); it != onDisk.end(); ++it) actual.emplace_back(it.key(), it.value());
    EXPECT_EQ(actual, expected);

    // The next launch reads back exactly what was written; the speed is not stored.
    reload();
    UserOptions* r = UserOptions::getInstance();
    EXPECT_FALSE(r->GetSound());
    EXPECT_TRUE(r->GetBGM());
    EXPECT_EQ(r->GetCoin(), 1234);
    EXPECT_EQ(r->GetScore(), 5678);
    EXPECT_EQ(r->GetStage(), 7);
    EXPECT_EQ(r->GetMode(), 2);
    EXPECT_EQ(r->GetHighScore(), 99999);
    EXPECT_EQ(r->GetSpeed(), 0);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(r->GetMissileLv(t), t < 6 ? 5 - t : 0) << t;
    for (int b = 0; b < 9; ++b) EXPECT_EQ(r->GetEnergy(b), b * 11) << b;
}

TEST_F(UserOptionsTest, StartingMissileIsAlwaysOwned) {
    UserOptions* o = UserOptions::getInstance();
    // Level 0 of the starting missile is exported as it stands and only afterwards raised to 1 in
    // memory.
    o->SetMissileLv(0, 0);
    o->export_();
    EXPECT_EQ(store().integerForKey("m_missileLv0"), 0) << "written as it stood";
    EXPECT_EQ(o->GetMissileLv(0), 1) << "raised in memory after writing";

    // A stored 0 imports as 1; a non-zero switch imports as on.
    store().setInteger(5, "sound");
    reload();
    EXPECT_EQ(UserOptions::getInstance()->GetMissileLv(0), 1);
    EXPECT_TRUE(UserOptions::getInstance()->GetSound());
}

TEST_F(UserOptionsTest, TamperedValuesAreBroughtIntoRange) {
    struct Case {
        const char* key;
        int64_t stored;
        int32_t (*read)(const UserOptions&);
        int32_t expected;
    };
    auto mode = [](const UserOptions& o) { return o.GetMode(); };
    auto lv1 = [](const UserOptions& o) { return o.GetMissileLv(1); };
    auto lv7 = [](const UserOptions& o) { return o.GetMissileLv(7); };
    auto energy4 = [](const UserOptions& o) { return o.GetEnergy(4); };
    auto coin = [](const UserOptions& o) { return o.GetCoin(); };
    auto score = [](const UserOptions& o) { return o.GetScore(); };
    auto high = [](const UserOptions& o) { return o.GetHighScore(); };
    // The ranges seen here are mode 0 to 3, missile level 0 to 5 up to type 7, and energy 0 to
    // 100. Coins, score and best score run from 0 to INT32_MAX, so 1 << 40 = 1099511627776 reads
    // as 2147483647.
    const Case cases[] = {
        {"m_mode", 3, mode, 3},          {"m_mode", 4, mode, 3},          {"m_mode", -1, mode, 0},
        {"m_missileLv1", 5, lv1, 5},     {"m_missileLv1", 6, lv1, 5},     {"m_missileLv1", -3, lv1, 0},
        {"m_missileLv7", 99, lv7, 5},    {"m_energy4", 100, energy4, 100}, {"m_energy4", 101, energy4, 100},
        {"m_energy4", -20, energy4, 0},  {"m_coin", -1, coin, 0},         {"m_coin", 1LL << 40, coin, INT32_MAX},
        {"m_score", INT32_MAX, score, INT32_MAX}, {"m_highScore", -7, high, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // Each case starts from an empty store and writes the marker and the one tampered value.
        // It then resets only the options, so they import from the store as it stands in memory.
        reload();
        UserDefaults::standard().setObject("1", "isset_8");
        UserDefaults::standard().setInteger(c.stored, c.key);
        UserOptions::resetForTesting();
        EXPECT_EQ(c.read(*UserOptions::getInstance()), c.expected);
    }
}

TEST_F(UserOptionsTest, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
    reload();
    // The truncated JSON is written after the reset and before anything reads the store, so the
    // next getInstance meets it. The file is kept as options.json.corrupt, one line is logged and
    // the defaults apply.
    std::ofstream(file()) << R"({"isset_8": "1", "m_coin": 5, "m_mo)";
    LogCapture log;
    expectDefaults(*UserOptions::getInstance());
    EXPECT_TRUE(fs::exists(file() + ".corrupt"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(UserOptionsTest, AvailableMissileIsTheFirstTypeNotOwned) {
    struct Case {
        std::array<int32_t, 8> levels;
        int32_t expected;
    };
    // The result is the lowest type whose level is 0, whether or not later types are owned. With
    // every type owned, it is 0.
    const Case cases[] = {
        {{1, 1, 0, 0, 0, 0, 0, 0}, 2},
        {{1, 1, 1, 1, 1, 1, 0, 0}, 6},
        {{1, 0, 3, 0, 0, 0, 0, 0}, 1},
        {{5, 2, 1, 1, 4, 1, 1, 1}, 0},
    };
    UserOptions* o = UserOptions::getInstance();
    for (const Case& c : cases) {
        for (int t = 0; t < 8; ++t) o->SetMissileLv(t, c.levels[t]);
        EXPECT_EQ(o->GetAvalibleMissile(), c.expected) << ::testing::PrintToString(c.levels);
    }
}

TEST_F(UserOptionsTest, NewCampaignKeepsSwitchesAndBestScoreAndWritesNothing) {
    UserOptions* o = UserOptions::getInstance();
    o->SetSound(false);
    o->SetBGM(false);
    o->SetHighScore(777);
    o->SetCoin(50);
    o->SetScore(60);
    o->SetStage(4);
    o->SetMode(3);
    o->SetMissileLv(2, 4);
    o->SetEnergy(8, 10);
    // initGame puts the campaign values back to their defaults but keeps both switches and the
    // best score, and it stores nothing.
    o->initGame();
    EXPECT_FALSE(o->GetSound());
    EXPECT_FALSE(o->GetBGM());
    EXPECT_EQ(o->GetHighScore(), 777);
    EXPECT_EQ(o->GetCoin(), 0);
    EXPECT_EQ(o->GetScore(), 0);
    EXPECT_EQ(o->GetStage(), 0);
    EXPECT_EQ(o->GetMode(), 0);
    EXPECT_EQ(o->GetMissileLv(0), 1);
    EXPECT_EQ(o->GetMissileLv(2), 0);
    EXPECT_EQ(o->GetEnergy(8), 100);
    EXPECT_TRUE(store().keys().empty());
}

}  // namespace
