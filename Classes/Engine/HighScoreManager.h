#pragma once
// The local score table: the five best scores, best first, under the keys "score_0" to
// "score_4" of the user-defaults store (an absent key reads 0). It changes the store in memory
// only; the store reaches the disk with the next save of the options.
#include <cstdint>

namespace platform {
class UserDefaults;
}

class HighScoreManager {
public:
    static constexpr int kRanks = 5;

    // The one instance, made on the first call; never freed.
    static HighScoreManager* getInstance();

    // The score of rank 0..4.
    int32_t loadScore(int rank) const;
    // Puts a score above 0 into its place; the smallest of the six falls out.
    void saveNewScore(int32_t score);
    // Five zeros.
    void clear();

    HighScoreManager(const HighScoreManager&) = delete;
    HighScoreManager& operator=(const HighScoreManager&) = delete;

private:
    HighScoreManager() = default;
    // The standard store, looked up at each use so the table always follows the current one.
    static platform::UserDefaults& userDefault();
};
