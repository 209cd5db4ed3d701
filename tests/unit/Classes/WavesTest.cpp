// The waves: the table of nineteen waves and the wave clock that spawns, waits out and drops the
// entries and ends a wave only when its last zombie is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "AtlasSpriteManager.h"
#include "MyGameManager.h"
#include "Paths.h"
#include "TestSupport.h"
#include "Texture2D.h"
#include "UserDefaults.h"
#include "UserOptions.h"
#include "objStage.h"

namespace {

// The wave clock's hooks recorded instead of spawning zombies and leaving the screen.
class WaveManager : public MyGameManager {
public:
    using MyGameManager::m_attackers;
    using MyGameManager::m_maxStage;
    using MyGameManager::m_mgrStage;

    void SetEnermyByStage(objStage* stage) override {
        ++spawns;
        spawnedTypes.push_back(stage->GetEnermyType());  // the entry is freed once waited out
    }
    void SetNextStage() override { ++nextStages; }
    void SetGameWin() override { ++wins; }

    // Runs the clock frame by frame; returns the frames (1-based) in which entries spawned.
    std::vector<int> play(int frames, float dt) {
        std::vector<int> at;
        for (int f = 1; f <= frames; ++f) {
            const int before = spawns;
            runCheckStage(dt);
            if (spawns != before) at.push_back(f);
        }
        return at;
    }

    int spawns = 0, nextStages = 0, wins = 0;
    std::vector<int> spawnedTypes;
};

// The manager saves to the options store when freed: each test gets its own data folder.
class WavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setDataDir(dir.path());
        reset();
        std::srand(20240611);
    }
    void TearDown() override { reset(); }
    static void reset() {
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
    }
    testing_support::TempDir dir;
};

TEST_F(WavesTest, NineteenWavesOfGrowingSizeEachWithOneWaitInItsBounds) {
    struct Row {
        size_t count;
        float lo, hi;
    };
    const Row rows[] = {{6, 17, 20},      {10, 15, 17.5f},  {15, 12, 14.5f},  {20, 10, 12.5f}, {25, 8, 10.5f},
                        {30, 7, 9.5f},    {35, 6, 7.5f},    {40, 5, 6.5f},    {45, 4, 5.5f},   {50, 3.5f, 4.5f},
                        {55, 2.5f, 3.5f}, {80, 2.5f, 3},    {100, 2, 2.4f},   {120, 1.6f, 2},  {150, 1.4f, 1.8f},
                        {200, 1.2f, 1.6f}, {300, 1.1f, 1.4f}, {500, 1, 1.2f}, {800, 0.8f, 1}};
    auto m = tv::make<WaveManager>();
    m->initStage();
    ASSERT_EQ(m->m_mgrStage.count(), 19u);
    EXPECT_EQ(m->m_maxStage, 19);
    EXPECT_EQ(m->getCurStage(), 0);
    size_t total = 0;
    std::set<int> types;
    for (size_t w = 0; w < 19; ++w) {
        const auto& entries = m->m_mgrStage.objectAtIndex(w)->getArr();
        ASSERT_EQ(entries.size(), rows[w].count) << "wave " << w + 1;
        total += entries.size();
        const float wait = entries.front()->GetTotalWaitTime();
        EXPECT_GE(wait, rows[w].lo) << "wave " << w + 1;
        EXPECT_LE(wait, rows[w].hi) << "wave " << w + 1;
        for (const auto& e : entries) {
            EXPECT_EQ(e->GetTotalWaitTime(), wait) << "wave " << w + 1;
            EXPECT_FALSE(e->IsFired());
            types.insert(e->GetEnermyType());
        }
    }
    EXPECT_EQ(total, 2581u);
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(WavesTest, EntriesSpawnTheirWaitPlusOneFrameApartAndTheWaveEndsWithItsLastZombie) {
    auto m = tv::make<WaveManager>();
    m->addStage(2, 2, 3, 1000, 1000);  // three zombies of type 2, one second apart
    m->addStage(0, 5, 1, 500, 500);
    m->m_maxStage = 2;

    // A spawn, four frames of 0.25 s to wait it out (dropped in the fourth), the next spawn.
    EXPECT_EQ(m->play(15, 0.25f), (std::vector<int>{1, 6, 11}));
    EXPECT_EQ(m->spawnedTypes, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(m->nextStages, 1);  // the last entry was dropped in frame 15 with nobody alive
    EXPECT_EQ(m->getCurStage(), 1);
    EXPECT_EQ(m->play(1, 0.25f), (std::vector<int>{1}));

    // A zombie still alive holds the wave open after its list is spent.
    m->m_attackers.emplace_back(nullptr);
    m->play(10, 0.25f);
    EXPECT_EQ(m->wins, 0);
    EXPECT_EQ(m->m_mgrStage.count(), 1u);
    m->m_attackers.clear();
    m->play(1, 0.25f);
    EXPECT_EQ(m->wins, 1);
    EXPECT_EQ(m->nextStages, 1);
    EXPECT_EQ(m->getCurStage(), 2);
    EXPECT_TRUE(m->m_mgrStage.empty());
    m->play(5, 0.25f);  // nothing left to do
    EXPECT_EQ(m->wins, 1);
}

TEST_F(WavesTest, TheFirstWaveSpawnsInTheFirstFrameAndAgainSeventeenToTwentySecondsLater) {
    auto m = tv::make<WaveManager>();
    m->initStage();
    const float dt = 1.0f / 60;
    const std::vector<int> at = m->play(60 * 21, dt);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0], 1);
    const float apart = static_cast<float>(at[1] - at[0]) * dt;
    EXPECT_GE(apart, 17.0f);
    EXPECT_LE(apart, 20.0f + 2 * dt);
}

}  // namespace
