/*
 * Checks that the high score manager keeps a five-slot table, largest first, in the user defaults
 * store under the keys score_0 to score_4. Each test gets its own temporary data folder and a
 * fresh store, and reads the table back through loadScore.
 */
#include "HighScoreManager.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "Paths.h"
#include "TestSupport.h"
#include "UserDefaults.h"

using platform::UserDefaults;
using testing_support::TempDir;

namespace {

using Table = std::array<int32_t, 5>;

class ScoreTableTest : public ::testing::Test {
protected:
    // The data folder is switched before the store is reset, so the fresh store starts from the
    // empty temporary folder.
    void SetUp() override {
        previousData_ = platform::dataDir();
        platform::setDataDir(dir.path());
        UserDefaults::resetStandardForTesting();
    }
    void TearDown() override {
        UserDefaults::resetStandardForTesting();
        platform::setDataDir(previousData_);
    }
    static HighScoreManager* scores() { return HighScoreManager::getInstance(); }
    static Table table() {
        Table t{};
        for (int i = 0; i < 5; ++i) t[i] = scores()->loadScore(i);
        return t;
    }

    TempDir dir;
    std::string previousData_;
};

TEST_F(ScoreTableTest, NewScoresTakeTheirPlaceAndTheSmallestFallsOut) {
    EXPECT_EQ(table(), (Table{0, 0, 0, 0, 0})) << "absent keys read 0";
    struct Step {
        int32_t score;
        Table after;
    };
    // A score enters above the first slot it beats, and the fifth falls out. 0 and -10 beat
    // nothing in 70, 50, 0, 0, 0, and a second 60 lands beside the first.
    const Step steps[] = {
        {50, {50, 0, 0, 0, 0}},
        {70, {70, 50, 0, 0, 0}},
        {0, {70, 50, 0, 0, 0}},
        {-10, {70, 50, 0, 0, 0}},
        {60, {70, 60, 50, 0, 0}},
        {60, {70, 60, 60, 50, 0}},
        {10, {70, 60, 60, 50, 10}},
        {5, {70, 60, 60, 50, 10}},  // does not beat the fifth
        {INT32_MAX, {INT32_MAX, 70, 60, 60, 50}},
    };
    for (const Step& s : steps) {
        scores()->saveNewScore(s.score);
        EXPECT_EQ(table(), s.after) << "after " << s.score;
    }
    EXPECT_EQ(UserDefaults::standard().integerForKey("score_0"), INT32_MAX);
    EXPECT_EQ(UserDefaults::standard().integerForKey("score_4"), 50);
}

TEST_F(ScoreTableTest, ClearWritesFiveZeros) {
    for (int32_t s : {30, 20, 10}) scores()->saveNewScore(s);
    scores()->clear();
    EXPECT_EQ(table(), (Table{0, 0, 0, 0, 0}));
    // Clear stores zeros under all five keys rather than removing them.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(UserDefaults::standard().hasKey("score_" + std::to_string(i))) << i;
}

}  // namespace
