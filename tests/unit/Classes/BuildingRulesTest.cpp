// The city's rules that need no pictures: the damage level an energy shows, each building's
// scale, and the total of the outer buildings.
#include <gtest/gtest.h>

#include "MyGameManager.h"
#include "tests/unit/Classes/GameTestSupport.h"

namespace {

class BareManager : public MyGameManager {
public:
    using MyGameManager::m_energyBuild;
};

class BuildingRulesTest : public game_test::BareManagerTest<BareManager> {};

TEST_F(BuildingRulesTest, DamageLevelByEnergy) {
    // Energies fall in steps of 10 from 100; the bounds belong to the level below them.
    const std::pair<float, int> cases[] = {
        {100, -1}, {90.5f, -1}, {90, 0}, {80, 0}, {70, 1}, {60, 1}, {50, 2}, {40, 2}, {30, 2},
        {25, 3},   {20, 3},     {10, 4}, {0.5f, 4}, {0, -1}, {-5, -1},
    };
    for (auto [energy, level] : cases) EXPECT_EQ(manager->getDamageLevel(energy), level) << "energy " << energy;
}

TEST_F(BuildingRulesTest, ScaleByRowFromTheBack) {
    const float scales[] = {0.6f, 0.7f, 0.7f, 0.8f, 1.0f, 0.8f, 0.9f, 0.9f, 1.0f};
    for (int b = 0; b < MyGameManager::kBuildings; ++b) EXPECT_EQ(manager->getObjScale(b), scales[b]) << b;
    EXPECT_EQ(manager->getObjScale(9), 1.0f);
    EXPECT_EQ(manager->getObjScale(-1), 1.0f);
}

TEST_F(BuildingRulesTest, TotalLeavesOutTheCentreBuilding) {
    const float energies[] = {10, 20, 30, 40, 100, 0, 0, 0, 5};
    for (int b = 0; b < MyGameManager::kBuildings; ++b) manager->m_energyBuild[b] = energies[b];
    EXPECT_EQ(manager->getTotalEnergy(), 105);
    for (float& e : manager->m_energyBuild) e = 0;
    manager->m_energyBuild[4] = 100;
    EXPECT_EQ(manager->getTotalEnergy(), 0) << "a city with only its centre building is destroyed";
}

}  // namespace
