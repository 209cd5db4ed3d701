// The game-play manager in a real game (generated art, headless GL): starting from saved
// progress or from a destroyed city, the frame's routing by state, the first spawn, a landing,
// and the win that leaves for the main menu with the campaign saved.
#include <algorithm>

#include "HudPlayFixture.h"
#include "FactoryEnermy.h"
#include "Leaderboard.h"
#include "kAni.h"
#include "objStage.h"

namespace {

using play_test::PlayTest;
using play_test::textureOf;

class PlayManager : public MyGameManager {
public:
    using MyGameManager::m_attackers;
    using MyGameManager::m_energyBuild;
    using MyGameManager::m_frameEffects;
    using MyGameManager::m_gameMoney;
    using MyGameManager::m_gameState;
    using MyGameManager::m_maxStage;
    using MyGameManager::m_mgrStage;
    using MyGameManager::m_mgrZombie;
    using MyGameManager::m_score;
    using MyGameManager::m_spDamageBuild;
    using MyGameManager::m_spGameOverBack;
    using MyGameManager::m_spObject;
    using MyGameManager::m_spTile;
};

bool holds(TarvoNode* parent, TarvoNode* child) {
    const auto& c = parent->children();
    return std::any_of(c.begin(), c.end(), [child](const tv::RefPtr<TarvoNode>& n) { return n.get() == child; });
}

class GameManagerPlayTest : public PlayTest {
protected:
    void TearDown() override {
        game = nullptr;  // saves, while the layer and the director still stand
        PlayTest::TearDown();
        platform::Leaderboard::shared()->resetForTesting();
        platform::setServiceSettings(platform::ServiceSettings{});
    }
    void begin() {
        game = tv::make<PlayManager>();
        game->initGame(layer.get());
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) game->run(dt);
    }
    // A walking type-0 zombie over building col at height y, made as the factory makes one.
    objEnermy* addZombieTo(int col, float y) {
        objStage entry;
        entry.InitObj(tv::Point(0, 0), 1.0f, 0, game->m_mgrZombie);
        objEnermy* z = FactoryEnermy::getInstance()->GetEnermyByStage(&entry, layer.get());
        z->setCol(col);
        z->setPosition(tv::Point(game->m_spObject[col]->position().x, y));
        z->initObj(col);
        game->m_attackers.emplace_back(z);
        return z;
    }
    objStage* headEntry() const { return game->m_mgrStage.objectAtIndex(0)->getArr().front().get(); }

    tv::RefPtr<PlayManager> game;
};

TEST_F(GameManagerPlayTest, AGameContinuesTheSavedCampaignFromWaveOne) {
    options()->SetCoin(300);
    options()->SetScore(4000);
    options()->SetEnergy(2, 0);
    options()->SetEnergy(5, 40);
    options()->SetStage(7);
    begin();
    EXPECT_EQ(game->m_gameState, kGameStatePlaying);
    EXPECT_EQ(game->m_gameMoney, 300);
    EXPECT_EQ(game->m_score, 4000);
    EXPECT_EQ(game->m_mgrStage.count(), 19u);
    EXPECT_EQ(game->getCurStage(), 0);
    EXPECT_FLOAT_EQ(game->m_energyBuild[5], 40);
    // The ruined building shows its ruin tile and collapses once more at the start.
    EXPECT_FALSE(game->m_spObject[2]->visible());
    EXPECT_TRUE(game->m_spTile[2]->visible());
    EXPECT_EQ(game->m_frameEffects.size(), 1u);
    EXPECT_NE(game->m_spDamageBuild[5], nullptr);
    EXPECT_FALSE(game->m_spGameOverBack->visible());
}

TEST_F(GameManagerPlayTest, ADestroyedCityBecomesANewCampaignBeforeTheFirstFrame) {
    options()->SetCoin(900);
    options()->SetScore(2500);
    options()->SetHighScore(1000);
    options()->SetMissileLv(3, 2);
    options()->SetMissileLv(0, 4);
    for (int i = 0; i < 9; ++i) options()->SetEnergy(i, i == 4 ? 100 : 0);  // the centre never counts
    begin();
    EXPECT_EQ(game->m_gameState, kGameStatePlaying);
    EXPECT_EQ(game->m_gameMoney, 0);
    EXPECT_EQ(game->m_score, 0);
    EXPECT_EQ(options()->GetHighScore(), 2500);  // the loaded score was checked before the reset
    EXPECT_EQ(options()->GetMissileLv(0), 1);
    EXPECT_EQ(options()->GetMissileLv(3), 0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(game->m_energyBuild[i], 100) << i;
        EXPECT_FALSE(game->m_spTile[i]->visible()) << i;
        EXPECT_TRUE(game->m_spObject[i]->visible()) << i;
        EXPECT_EQ(game->m_spDamageBuild[i], nullptr) << i;
    }
    EXPECT_TRUE(game->m_frameEffects.empty());
    EXPECT_FALSE(game->m_spGameOverBack->visible());
    EXPECT_EQ(game->m_mgrStage.count(), 19u);
}

TEST_F(GameManagerPlayTest, TheFirstZombieDropsInTheFirstFrameAboveItsBuilding) {
    begin();
    game->run(0);
    ASSERT_EQ(game->m_attackers.size(), 1u);
    objEnermy* z = game->m_attackers[0].get();
    const int col = z->getCol();
    EXPECT_FLOAT_EQ(z->position().x, game->m_spObject[col]->position().x);
    EXPECT_FLOAT_EQ(z->position().y, 503);
    EXPECT_EQ(z->getParent(), game->m_mgrZombie);
    EXPECT_TRUE(holds(game->m_mgrZombie, z));
    ASSERT_NE(z->getChute(), nullptr);
    EXPECT_TRUE(holds(layer.get(), z->getChute()));
    EXPECT_EQ(z->getChute()->zOrder(), objEnermy::zForCol(col));
    EXPECT_EQ(z->getChute()->texture(), textureOf(FactoryEnermy::chuteImage(z->getType())));
    EXPECT_TRUE(holds(layer.get(), z->getIce()));
    EXPECT_FALSE(z->getIce()->visible());
    EXPECT_TRUE(headEntry()->IsFired());

    frames(60);
    EXPECT_LT(z->position().y, 503);
    EXPECT_EQ(game->m_attackers.size(), 1u);  // the next one waits 17 to 20 s
}

TEST_F(GameManagerPlayTest, OnlyThePlayingStateAdvancesTheWorld) {
    begin();
    game->run(0);
    objEnermy* z = game->m_attackers[0].get();
    for (int state : {kGameStateOption, kGameStateGameOver, kGameStateInit}) {
        game->m_gameState = state;
        const tv::Point before = z->position();
        const float waited = headEntry()->GetWaitedTime();
        frames(30);
        EXPECT_EQ(z->position(), before) << state;
        EXPECT_FLOAT_EQ(headEntry()->GetWaitedTime(), waited) << state;
    }
    game->m_gameState = kGameStatePlaying;
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(headEntry()->GetWaitedTime(), 0.5f);
}

TEST_F(GameManagerPlayTest, ALandingZombieExplodesOnItsBuildingAndLeavesNothingBehind) {
    begin();
    game->clearAllStage();
    // Building 3's top is at 178; a column-3 zombie (scale 0.8) lands once y - 36.8 + 34 < 178.
    objEnermy* z = addZombieTo(3, 185);
    Sprite* chute = z->getChute();
    Sprite* ice = z->getIce();
    const size_t effects = game->m_frameEffects.size();
    frames(60);  // 6 points a second: down to 180.8 in under a second
    EXPECT_TRUE(game->m_attackers.empty());
    EXPECT_FALSE(holds(layer.get(), chute));
    EXPECT_FALSE(holds(layer.get(), ice));
    EXPECT_TRUE(game->m_mgrZombie->children().empty());
    EXPECT_FLOAT_EQ(game->m_energyBuild[3], 90);
    EXPECT_NE(game->m_spDamageBuild[3], nullptr);
    EXPECT_EQ(game->m_frameEffects.size(), effects + 1);

    // Over the centre building the blow goes to the first standing outer building.
    addZombieTo(4, 150);
    frames(1);
    EXPECT_FLOAT_EQ(game->m_energyBuild[4], 100);
    EXPECT_FLOAT_EQ(game->m_energyBuild[0], 90);
}

TEST_F(GameManagerPlayTest, TheLastWaveOverLeavesForTheMainMenuWithTheCampaignAndTheBestScoreSaved) {
    platform::Leaderboard* board = testing_support::readyLeaderboard("best-of-cragmoor");
    ASSERT_NE(board, nullptr);
    options()->SetHighScore(1000);

    begin();
    game->clearAllStage();
    game->addStage(1, 1, 1, 0, 0);  // one zombie, no wait
    game->m_score = 5000;
    frames(2);  // spawned, then its entry dropped
    ASSERT_EQ(game->m_attackers.size(), 1u);
    Scene* const pending = director->nextScene();  // the test's own scene, not entered yet
    frames(3);
    EXPECT_EQ(director->nextScene(), pending);  // its zombie still falls
    game->setAllEnermyDie();
    frames(2);  // removed, then the wave ends
    EXPECT_TRUE(game->m_mgrStage.empty());
    EXPECT_EQ(game->getCurStage(), 19);
    ASSERT_NE(director->nextScene(), nullptr);
    EXPECT_NE(director->nextScene(), pending);
    EXPECT_NE(director->nextScene(), scene.get());

    game = nullptr;
    UserOptions::resetForTesting();
    platform::UserDefaults::resetStandardForTesting();
    EXPECT_EQ(options()->GetStage(), 19);
    EXPECT_EQ(options()->GetScore(), 5000);
    EXPECT_EQ(options()->GetHighScore(), 5000) << "the win's best score is kept";
    EXPECT_EQ(board->scores("best-of-cragmoor"), std::vector<int64_t>{5000});
}

TEST_F(GameManagerPlayTest, FallingZombiesAreDrawnUnderTheirParachutes) {
    begin();
    game->clearAllStage();
    frame();
    const auto sky = at(160, 300);
    objEnermy* z = addZombieTo(0, 300);
    game->run(0);
    frame();
    saveFrame("zombie_falling.png");
    EXPECT_NE(at(160, 300), sky);                                            // the zombie
    EXPECT_NE(at(static_cast<int>(z->getChute()->position().x), 320), sky);  // its canopy above it
}

}  // namespace
