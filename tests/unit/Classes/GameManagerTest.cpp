// The game-play manager's own rules without GL: the effect lists, the zombies' pass and its
// removals, the save when the manager is freed and the best score. Sheets are texture
// descriptions only (GL name 0); the play layer is a plain node.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "AtlasSpriteManager.h"
#include "Leaderboard.h"
#include "MyGameManager.h"
#include "Paths.h"
#include "RunLoop.h"
#include "Sprite.h"
#include "TestSupport.h"
#include "Texture2D.h"
#include "UserDefaults.h"
#include "UserOptions.h"
#include "kSpriteObject.h"
#include "tests/unit/Classes/GameTestSupport.h"

namespace {

using game_test::fakeTexture;

// Only direct children are checked, and they are matched by pointer identity.
bool holds(TarvoNode* parent, TarvoNode* child) {
    const auto& c = parent->children();
    return std::any_of(c.begin(), c.end(), [child](const tv::RefPtr<TarvoNode>& n) { return n.get() == child; });
}

// The base class alone, with its lists in reach.
class BaseManager : public GameManager {
public:
    using GameManager::m_frameEffects;
    using GameManager::m_normalEffect;
    using GameManager::m_parentNode;
};

// The game's manager with its fields in reach, on a stand-in layer (no pictures are built).
class TestManager : public MyGameManager {
public:
    using MyGameManager::m_attackers;
    using MyGameManager::m_energyBuild;
    using MyGameManager::m_gameMoney;
    using MyGameManager::m_mgrStage;
    using MyGameManager::m_parentNode;
    using MyGameManager::m_score;
};

// Every test runs on an empty data folder of its own.
class ManagerTest : public ::testing::Test {
protected:
    // The data dir is set before the options are reset. The layer's only child is the 376 by 368
    // sheet at z 2, which the later counts of layer children rely on.
    void SetUp() override {
        platform::setDataDir(dir.path());
        reload();
        layer = TarvoNode::node();
        sheet = AtlasSpriteManager::createWithTexture(fakeTexture(376, 368).get());
        layer->addChild(sheet.get(), 2);
    }
    // Options and defaults are reloaded, and the leaderboard's test state and the main run loop
    // are reset, so no test sees another test's scores or queued work.
    void TearDown() override {
        reload();
        platform::Leaderboard::shared()->resetForTesting();
        platform::RunLoop::main().reset();
    }
    static void reload() {
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
    }

    // A zombie put together the way the factory and the spawn do it.
    objEnermy* addZombie(TestManager& m, int type, int col, tv::Point pos) {
        // The zombie sits on the sheet at z 1, with 47 by 46 frames in a 4 by 4 grid over 1.4 s.
        // Its chute and ice sprites go on the layer at the z for its column. The returned pointer
        // stays valid while the sheet or m_attackers keeps the zombie.
        auto z = objEnermy::create(tv::Rect(0, 0, 47, 46), sheet.get());
        sheet->addChild(z.get(), 1);
        z->setParent(sheet.get());
        z->setType(type);
        z->initAni(true, tv::Point(0, 0), 1.4f, 47, 46, 4, 4);
        auto chute = Sprite::createWithTexture(fakeTexture(64, 96).get());
        auto ice = Sprite::createWithTexture(fakeTexture(47, 46).get());
        layer->addChild(chute.get(), objEnermy::zForCol(col));
        layer->addChild(ice.get(), objEnermy::zForCol(col));
        z->setChuteSprite(chute.get());
        z->setIceSprite(ice.get());
        z->setCol(col);
        z->setPosition(pos);
        z->initObj(col);
        m.m_attackers.emplace_back(z.get());
        return z.get();
    }

    testing_support::TempDir dir;
    tv::RefPtr<TarvoNode> layer;
    tv::RefPtr<AtlasSpriteManager> sheet;
};

TEST_F(ManagerTest, EndedEffectsLeaveTheirListsAndHoldersInTheFrameTheyEnd) {
    auto m = tv::make<BaseManager>();
    m->m_parentNode = layer.get();
    // Each strip is a child of the sheet at z 11 and also has the sheet set as its parent, so its
    // removal can be checked on the sheet.
    auto strip = [&](float time) {
        auto a = kAniObject::create(tv::Rect(0, 0, 10, 10), sheet.get());
        sheet->addChild(a.get(), 11);
        a->initAni(false, tv::Point(0, 0), time, 10, 10, 5, 5);
        a->setParent(sheet.get());
        m->m_frameEffects.emplace_back(a.get());
        return a.get();
    };
    // Each effect scales its sprite from 0 to 1. The sprite is added to the layer, and the effect
    // is added to m_normalEffect.
    auto sprite = [&](float time) {
        auto s = Sprite::createWithTexture(fakeTexture(8, 8).get());
        auto e = kSpriteObject::create();
        e->SetSprite(s.get());
        e->initAni(kSpriteEffectScale, tv::Point(0, 0), time, 0, 1);
        layer->addChild(s.get(), 11);
        m->m_normalEffect.push_back(e);
        return s.get();
    };
    kAniObject* shortStrip = strip(0.25f);
    kAniObject* longStrip = strip(1.0f);
    Sprite* shortSprite = sprite(0.25f);
    Sprite* longSprite = sprite(1.0f);

    m->run(0);  // a strip's first update starts it
    m->run(0.24f);
    EXPECT_EQ(m->m_frameEffects.size(), 2u);
    EXPECT_EQ(m->m_normalEffect.size(), 2u);
    // 0 + 0.24 + 0.01 = 0.25, so both 0.25 s effects end in this run. They leave their lists and
    // their holders in the same run, while both 1 s effects stay.
    m->run(0.01f);
    ASSERT_EQ(m->m_frameEffects.size(), 1u);
    EXPECT_EQ(m->m_frameEffects[0].get(), longStrip);
    EXPECT_FALSE(holds(sheet.get(), shortStrip));
    ASSERT_EQ(m->m_normalEffect.size(), 1u);
    EXPECT_EQ(m->m_normalEffect[0]->GetSprite(), longSprite);
    EXPECT_FALSE(holds(layer.get(), shortSprite));
    EXPECT_TRUE(holds(layer.get(), longSprite));

    m->clearAllEffect();  // running ones too
    EXPECT_TRUE(m->m_frameEffects.empty());
    EXPECT_TRUE(m->m_normalEffect.empty());
    // An empty sheet shows that the running strip was taken off it too.
    EXPECT_TRUE(sheet->children().empty());
    EXPECT_FALSE(holds(layer.get(), longSprite));
}

TEST_F(ManagerTest, ZombiesFallByTypeAndColumnUnlessFrozen) {
    auto m = tv::make<TestManager>();
    m->m_parentNode = layer.get();
    struct Case {
        int type, col;
        float speed;
    };
    // Each case is a zombie type, a column and the expected fall in units per second. Type 0 in
    // column 8 falls 8 x 0.5 = 4 in this half-second pass, which ends at y 396.
    const Case cases[] = {{0, 8, 8.0f}, {0, 0, 4.5f}, {5, 8, 3.5f}, {5, 0, 2.0f}, {3, 4, 4.0f}, {4, 7, 4.5f}};
    for (const Case& c : cases) addZombie(*m, c.type, c.col, tv::Point(100, 400));
    objEnermy* frozen = addZombie(*m, 0, 8, tv::Point(200, 400));
    frozen->setIce();
    m->runCheckEnermy(0.5f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FLOAT_EQ(m->m_attackers[i]->position().y, 400 - cases[i].speed * 0.5f)
            << "type " << cases[i].type << " column " << cases[i].col;
    }
    EXPECT_FLOAT_EQ(frozen->position().y, 400);
    // The speed lookup answers 0 for a type outside 0 to 5 or a column outside 0 to 8.
    EXPECT_FLOAT_EQ(m->getEnermyMoveSpeed(6, 0), 0);
    EXPECT_FLOAT_EQ(m->getEnermyMoveSpeed(-1, 0), 0);
    EXPECT_FLOAT_EQ(m->getEnermyMoveSpeed(0, 9), 0);
    EXPECT_FLOAT_EQ(m->getEnermyMoveSpeed(0, -1), 0);
}

TEST_F(ManagerTest, ZombiePassRemovesTheDeadWithTheirParachutesAndMovesEveryOtherOnce) {
    auto m = tv::make<TestManager>();
    m->m_parentNode = layer.get();
    objEnermy* z[5];
    // Five type 0 zombies in column 8 stand 40 apart at y 400.
    for (int i = 0; i < 5; ++i) z[i] = addZombie(*m, 0, 8, tv::Point(40.0f * i, 400));
    // Dead ones first, in the middle, side by side and last: removal must not skip or repeat.
    for (int i : {0, 2, 3}) z[i]->setState(kEnermyStateDead);
    // The dead zombies leave the list and the sheet during the pass, so their chute and ice are
    // read beforehand.
    Sprite* chutes[5];
    Sprite* ices[5];
    for (int i = 0; i < 5; ++i) {
        chutes[i] = z[i]->getChute();
        ices[i] = z[i]->getIce();
    }
    m->runCheckEnermy(1.0f);
    ASSERT_EQ(m->m_attackers.size(), 2u);
    EXPECT_EQ(m->m_attackers[0].get(), z[1]);
    EXPECT_EQ(m->m_attackers[1].get(), z[4]);
    // Each survivor moves once: 400 - 8 x 1 = 392.
    EXPECT_FLOAT_EQ(z[1]->position().y, 392);
    EXPECT_FLOAT_EQ(z[4]->position().y, 392);
    EXPECT_EQ(sheet->children().size(), 2u);
    for (int i : {0, 2, 3}) {
        EXPECT_FALSE(holds(layer.get(), chutes[i])) << i;
        EXPECT_FALSE(holds(layer.get(), ices[i])) << i;
    }
    EXPECT_TRUE(holds(layer.get(), chutes[4]));

    // The bomb item: every zombie dies without score or coins, and the next pass removes them.
    m->setAllEnermyDie();
    // setAllEnermyDie only marks the zombies; the list keeps them until the next pass.
    EXPECT_EQ(m->m_attackers.size(), 2u);
    m->runCheckEnermy(1.0f / 60);
    EXPECT_TRUE(m->m_attackers.empty());
    EXPECT_TRUE(sheet->children().empty());
    EXPECT_EQ(m->m_score, 0);
    EXPECT_EQ(m->m_gameMoney, 0);
    // Only the sheet is left on the layer, so the survivors' chutes and ice went with them.
    EXPECT_EQ(layer->children().size(), 1u);  // the sheet alone
}

TEST_F(ManagerTest, ClearingTheZombiesTakesTheirParachutesAndIceAlong) {
    auto m = tv::make<TestManager>();
    m->m_parentNode = layer.get();
    for (int i = 0; i < 4; ++i) addZombie(*m, i, i, tv::Point(50, 300));
    // The clear takes all four zombies, of types 0 to 3 in columns 0 to 3, at once without a pass.
    m->clearAllEnermy();
    EXPECT_TRUE(m->m_attackers.empty());
    EXPECT_TRUE(sheet->children().empty());
    EXPECT_EQ(layer->children().size(), 1u);
}

// The inner block frees the manager at its closing brace, and freeing it is what writes the
// campaign.
TEST_F(ManagerTest, FreeingTheManagerSavesTheCampaign) {
    {
        auto m = tv::make<TestManager>();
        m->initStage();
        // Two entries are removed from the stage list after initStage; the saved stage is then
        // expected to read 2.
        m->m_mgrStage.removeObjectAtIndex(0);
        m->m_mgrStage.removeObjectAtIndex(0);
        m->m_gameMoney = 1234;
        m->m_score = 5678;
        for (int i = 0; i < 9; ++i) m->m_energyBuild[i] = 100.0f - 10.5f * i;
    }
    reload();  // as the next launch reads it
    const UserOptions* o = UserOptions::getInstance();
    EXPECT_EQ(o->GetCoin(), 1234);
    EXPECT_EQ(o->GetScore(), 5678);
    EXPECT_EQ(o->GetStage(), 2);
    // The energies are saved as whole numbers: 100 - 10.5 = 89.5 is read back as 89.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(o->GetEnergy(i), static_cast<int>(100.0f - 10.5f * i)) << i;
}

TEST_F(ManagerTest, OnlyAScoreAboveTheBestIsKeptAndSubmittedOnce) {
    platform::Leaderboard* board = testing_support::readyLeaderboard("best-of-cragmoor");
    ASSERT_NE(board, nullptr);
    // The best score starts at 100 before any case runs.
    UserOptions::getInstance()->SetHighScore(100);

    auto m = tv::make<TestManager>();
    struct Case {
        int score, best;
        std::vector<int64_t> submitted;
    };
    // The cases share one board, so each submitted list holds every submission so far. A second
    // 101 adds nothing because it is not above the best, and -5 changes nothing.
    const Case cases[] = {{99, 100, {}}, {100, 100, {}}, {101, 101, {101}}, {101, 101, {101}}, {-5, 101, {101}}};
    for (const Case& c : cases) {
        m->m_score = c.score;
        m->setSaveScore();
        EXPECT_EQ(UserOptions::getInstance()->GetHighScore(), c.best) << c.score;
        EXPECT_EQ(board->scores("best-of-cragmoor"), c.submitted) << c.score;
    }
    platform::setServiceSettings(platform::ServiceSettings{});
}

}  // namespace
