#pragma once
// StageManager: the waves still to play, the current wave first.
#include <cstddef>
#include <vector>

#include "StageUnit.h"

class StageManager {
public:
    StageManager() = default;
    StageManager(const StageManager&) = delete;
    StageManager& operator=(const StageManager&) = delete;
    // Lets go of the waves first to last.
    ~StageManager() { removeAllObjects(); }

    size_t count() const { return m_waves.size(); }
    bool empty() const { return m_waves.empty(); }
    StageUnit* objectAtIndex(size_t i) const { return m_waves.at(i).get(); }
    void addObject(StageUnit* wave) { m_waves.emplace_back(wave); }
    void removeObjectAtIndex(size_t i) { m_waves.erase(m_waves.begin() + static_cast<std::ptrdiff_t>(i)); }
    // First to last, each wave freed once.
    void removeAllObjects() {
        while (!m_waves.empty()) removeObjectAtIndex(0);
    }

private:
    std::vector<tv::RefPtr<StageUnit>> m_waves;
};
