// The missile rules that need no pictures: the tables by type and level, the blast scale, and
// the speed and turn rate that a tilt gives.
#include <gtest/gtest.h>

#include <cmath>

#include "MyGameManager.h"
#include "tests/unit/Classes/GameTestSupport.h"

namespace {

// A manager that was never given a layer; its fields are open to the test.
class BareManager : public MyGameManager {
public:
    using MyGameManager::m_gameState;
    using MyGameManager::m_missileSpeedMax;
    using MyGameManager::m_missileSpeedUp;
    using MyGameManager::m_missileTurnSpeed;
};

class MissileRulesTest : public game_test::BareManagerTest<BareManager> {};

TEST_F(MissileRulesTest, TablesAnswerZeroOutsideTheirTypesAndLevels) {
    struct Case {
        int type, lv;
        int price;
        float speed, damage, reload;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},  // the first type is never bought; level 0 has no flight values
        {1, 0, 500, 0, 0, 0},
        {0, 1, 200, 65, 15, 5},
        {0, 4, 1500, 85, 30, 2},
        {0, 5, 0, 95, 40, 2},  // nothing above level 5 to buy
        {3, 2, 1200, 75, 40, 9},
        {4, 3, 2000, 75, 60, 11},
        {5, 4, 5000, 65, 80, 13},
        {5, 5, 0, 75, 90, 12},
        {5, 6, 0, 0, 0, 0},
        {6, 1, 0, 0, 0, 0},  // the store knows types 6 and 7; nothing sells them
        {-1, 1, 0, 0, 0, 0},
        {2, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.lv);
        EXPECT_EQ(manager->getMissilePrice(c.type, c.lv), c.price);
        EXPECT_EQ(manager->getMissileSpeed(c.type, c.lv), c.speed);
        EXPECT_EQ(manager->getMissileDamage(c.type, c.lv), c.damage);
        EXPECT_EQ(manager->getMissileReadyTime(c.type, c.lv), c.reload);
    }
}

TEST_F(MissileRulesTest, BlastScaleByLevel) {
    const std::pair<int, float> cases[] = {{1, 0.6f}, {2, 0.7f}, {3, 0.8f}, {4, 0.9f}, {5, 1.0f}, {0, 1.0f}, {9, 1.0f}};
    for (auto [lv, scale] : cases) EXPECT_EQ(manager->getMissleScale(lv), scale) << "level " << lv;
}

TEST_F(MissileRulesTest, TiltSetsSpeedAndTurnRate) {
    manager->m_gameState = kGameStatePlaying;
    manager->m_missileSpeedMax = 90;
    struct Case {
        float x, y;
        float speed, turn;
    };
    const Case cases[] = {
        {0, -0.9f, 8, 0},     // tilted back: the slowest flight
        {0, -0.6f, 8, 0},     // the slow end itself, continuous
        {0, 0.22f, 90, 0},    // the fast end itself, continuous
        {0, 0.5f, 90, 0},     // beyond it: full speed
        {0, -0.19f, 49, 0},   // half way between the ends
        {0.13f, 0, 0, 18},    // half the full sideways tilt
        {0.26f, 0, 0, 36},    // the full rate...
        {0.8f, 0, 0, 36},     // ...and no more
        {-0.26f, 0, 0, -36},  // the other way
        {-1.0f, 0, 0, -36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        manager->accelerometer(c.x, c.y, -1);
        if (c.y == 0) {
            EXPECT_NEAR(manager->m_missileTurnSpeed, c.turn, 1e-4);
        } else {
            EXPECT_NEAR(manager->m_missileSpeedUp, c.speed, 1e-4);
            EXPECT_EQ(manager->m_missileTurnSpeed, 0);
        }
    }
}

TEST_F(MissileRulesTest, TiltBeforeAnyMissileIsLoadedGivesNoSpeed) {
    manager->m_gameState = kGameStatePlaying;
    manager->m_missileSpeedMax = 0;  // as a game starts
    manager->accelerometer(0, 0.5f, -1);
    EXPECT_EQ(manager->m_missileSpeedUp, 0);
    manager->accelerometer(0, -0.9f, -1);
    EXPECT_EQ(manager->m_missileSpeedUp, 8);
}

TEST_F(MissileRulesTest, TiltOutsideThePlayIsDropped) {
    manager->m_missileSpeedMax = 90;
    manager->m_missileSpeedUp = 20;
    manager->m_missileTurnSpeed = 5;
    for (int state : {kGameStatePause, kGameStateOption, kGameStateGameOver, kGameStateInit, kGameStateShop}) {
        manager->m_gameState = state;
        manager->accelerometer(0.26f, 0.5f, -1);
        EXPECT_EQ(manager->m_missileSpeedUp, 20) << "state " << state;
        EXPECT_EQ(manager->m_missileTurnSpeed, 5) << "state " << state;
    }
}

}  // namespace
