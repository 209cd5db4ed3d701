/*
 * Keeps the five best scores in the user-defaults store, one integer per rank key. A new score is
 * placed by sorting six values and writing the first five back.
 */
#include "HighScoreManager.h"

#include <mutex>
#include <string>
#include <utility>

#include "UserDefaults.h"

namespace {

std::string keyForRank(int rank) { return "score_" + std::to_string(rank); }

}  // namespace

HighScoreManager* HighScoreManager::getInstance() {
    // The mutex makes the first creation happen once even when several threads call.
    static std::mutex mutex;
    static HighScoreManager* instance = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!instance) instance = new HighScoreManager();
    return instance;
}

platform::UserDefaults& HighScoreManager::userDefault() { return platform::UserDefaults::standard(); }

int32_t HighScoreManager::loadScore(int rank) const {
    return static_cast<int32_t>(userDefault().integerForKey(keyForRank(rank)));
}

// Example: a table of 50 40 30 20 10 and a score of 35 become 50 40 35 30 20, and 10 drops. An
// equal score goes below the one already there.
void HighScoreManager::saveNewScore(int32_t score) {
    if (score <= 0) return;
    int32_t slots[kRanks + 1];
    for (int i = 0; i < kRanks; ++i) slots[i] = loadScore(i);
    slots[kRanks] = score;
    // Bubble sort, descending; equal neighbours stay as they are.
    for (int limit = kRanks; limit >= 1; --limit) {
        for (int i = 0; i < limit; ++i) {
            if (slots[i] < slots[i + 1]) std::swap(slots[i], slots[i + 1]);
        }
    }
    for (int i = 0; i < kRanks; ++i) userDefault().setInteger(slots[i], keyForRank(i));
}

void HighScoreManager::clear() {
    for (int i = 0; i < kRanks; ++i) userDefault().setInteger(0, keyForRank(i));
}
