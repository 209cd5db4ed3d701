// The zombie's own rules without GL: the sheet is a texture description only (GL name 0), and
// the frame shown is read back as the sprite's texture rectangle (column = x / 47, band = y / 46).
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "AtlasSpriteManager.h"
#include "Exception.h"
#include "FactoryEnermy.h"
#include "Sprite.h"
#include "Texture2D.h"
#include "objEnermy.h"
#include "tests/unit/Classes/GameTestSupport.h"

namespace {

using Cell = std::pair<int, int>;  // column, band

using game_test::fakeTexture;

// A zombie made and prepared the way the factory and the spawn make one, with its parachute and
// ice overlay on a stand-in play layer.
class ZombieTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = AtlasSpriteManager::createWithTexture(fakeTexture(376, 368).get());
        layer = TarvoNode::node();
        chute = Sprite::createWithTexture(fakeTexture(64, 96).get());
        ice = Sprite::createWithTexture(fakeTexture(47, 46).get());
        layer->addChild(chute.get(), 3);
        layer->addChild(ice.get(), 3);
    }

    tv::RefPtr<objEnermy> make(int col, tv::Point pos = tv::Point(100, 400)) {
        auto z = objEnermy::create(tv::Rect(0, 0, 47, 46), manager.get());
        manager->addChild(z.get(), 1);
        z->setParent(manager.get());
        z->initAni(true, tv::Point(0, 0), 1.4f, 47, 46, 4, 4);
        z->setChuteSprite(chute.get());
        z->setIceSprite(ice.get());
        z->setCol(col);
        z->setPosition(pos);
        z->initObj(col);
        return z;
    }

    static Cell cell(const objEnermy& z) {
        tv::Rect r = z.textureRect();
        return {static_cast<int>(r.origin.x) / 47, static_cast<int>(r.origin.y) / 46};
    }

    // Frames of 1/60 s until the zombie walks again (or dies), recording each new cell shown.
    static std::vector<Cell> playHits(objEnermy& z, int maxFrames = 600) {
        std::vector<Cell> shown{cell(z)};
        bool hit = false;
        for (int i = 0; i < maxFrames; ++i) {
            z.update(1.0f / 60);
            if (cell(z) != shown.back()) shown.push_back(cell(z));
            if (z.getState() == kEnermyStateDamage) hit = true;
            if (hit && z.getState() != kEnermyStateDamage) break;
        }
        return shown;
    }

    tv::RefPtr<AtlasSpriteManager> manager;
    tv::RefPtr<TarvoNode> layer;
    tv::RefPtr<Sprite> chute, ice;
};

// The hit strips of a blast: columns 4-7 of band 0 first, then columns 0-3 of each next band.
std::vector<Cell> expectedHits(int strips, int walkBand) {
    std::vector<Cell> e{{0, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}};
    for (int band = 1; band < strips; ++band) {
        for (int c = 0; c < 4; ++c) e.emplace_back(c, band);
    }
    if (walkBand >= 0 && e.back() != Cell{0, walkBand}) e.emplace_back(0, walkBand);
    return e;
}

TEST_F(ZombieTest, BlastsPlayOneStripPerUnitOfDamageOnTheBandOfTheDamageShown) {
    struct Case {
        float damage;
        int strips;
        int walkBand;  // band walked on afterwards; -1: dead
    };
    for (Case c : {Case{1.05f, 2, 1}, Case{6.3f, 7, 6}, Case{7.0f, 7, -1}}) {
        SetUp();
        auto z = make(3);
        z->update(1.0f / 60);  // walking, frame 0 of band 0
        z->addDamage(c.damage);
        std::vector<Cell> shown = playHits(*z);
        // The last strip of a kill ends on a band past the sheet's; it is never drawn, as the
        // zombie is removed in the pass that saw it die.
        if (c.walkBand < 0) shown.pop_back();
        EXPECT_EQ(shown, expectedHits(c.strips, c.walkBand)) << c.damage;
        EXPECT_FLOAT_EQ(z->getEnergyShow(), c.damage) << c.damage;
        EXPECT_EQ(z->getState(), c.walkBand < 0 ? kEnermyStateDead : kEnermyStateMove) << c.damage;
        EXPECT_EQ(z->getIsAllDamaged(), c.walkBand < 0) << c.damage;
    }
}

TEST_F(ZombieTest, SevenUnitsKillInAboutSevenStrips) {
    auto z = make(0);
    z->addDamage(7.0f);
    int frames = 0;
    while (z->getState() != kEnermyStateDead && frames < 600) {
        z->update(1.0f / 60);
        ++frames;
    }
    // Seven 0.2 s strips, each with its restart frame, plus the frame that starts the first.
    EXPECT_GE(frames, 85);
    EXPECT_LE(frames, 100);
}

TEST_F(ZombieTest, OnlyAWalkingZombieTakesDamageAndItIsCappedAtTheLife) {
    auto z = make(5);
    z->addDamage(3.0f);
    EXPECT_FLOAT_EQ(z->getEnergyCur(), 3.0f);
    z->update(1.0f / 60);
    ASSERT_EQ(z->getState(), kEnermyStateDamage);
    z->addDamage(3.0f);  // still showing the first blast
    EXPECT_FLOAT_EQ(z->getEnergyCur(), 3.0f);
    playHits(*z);
    ASSERT_EQ(z->getState(), kEnermyStateMove);
    z->addDamage(100.0f);
    EXPECT_FLOAT_EQ(z->getEnergyCur(), 7.0f);
    EXPECT_TRUE(z->getIsAllDamaged());
    z->setState(kEnermyStateDead);
    z->addDamage(1.0f);
    EXPECT_FLOAT_EQ(z->getEnergyCur(), 7.0f);
}

TEST_F(ZombieTest, FrozenForThreeSecondsFromTheNextUpdateWithTheIceFollowing) {
    auto z = make(2);
    EXPECT_TRUE(z->getIsIce());  // a new zombie is not frozen
    EXPECT_FALSE(ice->visible());
    z->setIce();
    z->setPosition(tv::Point(120, 300));
    z->update(0.5f);  // dropped: the 3 s start here
    EXPECT_FALSE(z->getIsIce());
    EXPECT_TRUE(ice->visible());
    EXPECT_EQ(ice->position(), tv::Point(120, 300));
    for (int i = 0; i < 5; ++i) z->update(0.5f);
    EXPECT_FALSE(z->getIsIce());  // 2.5 s
    z->setIce();                  // frozen again: the 3 s start over
    for (int i = 0; i < 6; ++i) z->update(0.5f);
    EXPECT_FALSE(z->getIsIce());
    z->update(0.5f);
    EXPECT_TRUE(z->getIsIce());
    EXPECT_FALSE(ice->visible());
}

TEST_F(ZombieTest, ColumnSetsScaleOfZombieParachuteAndIceAndTheParachuteOffset) {
    struct Case {
        int col;
        float scale;
    };
    for (Case c : {Case{0, 0.6f}, Case{1, 0.7f}, Case{2, 0.7f}, Case{3, 0.8f}, Case{4, 0.8f}, Case{5, 0.8f},
                   Case{6, 0.9f}, Case{7, 0.9f}, Case{8, 1.0f}}) {
        SetUp();
        auto z = make(c.col, tv::Point(100, 400));
        EXPECT_FLOAT_EQ(z->scale(), c.scale) << c.col;
        EXPECT_FLOAT_EQ(chute->scale(), c.scale) << c.col;
        EXPECT_FLOAT_EQ(ice->scale(), c.scale) << c.col;
        EXPECT_EQ(z->getIndexBuild(), c.col);
        const float dx = c.col == 8 ? -4.0f : 4.0f;
        EXPECT_FLOAT_EQ(chute->position().x, 100 + dx) << c.col;
        EXPECT_FLOAT_EQ(chute->position().y, 400 + 10 * c.scale) << c.col;
        EXPECT_FLOAT_EQ(z->getEnergyMax(), 7.0f);
        EXPECT_EQ(z->getState(), kEnermyStateMove);
    }
}

TEST_F(ZombieTest, WalkingStripLoopsOverFourCellsInOnePointFourSeconds) {
    auto z = make(4);
    std::vector<int> cols;
    for (int i = 0; i < 6; ++i) {
        z->update(0.4f);  // the first update is dropped
        cols.push_back(cell(*z).first);
    }
    EXPECT_EQ(cols, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(cell(*z).second, 0);
}

TEST(FactoryEnermy, IsASingletonWhoseSecondAllocationFails) {
    FactoryEnermy* f = FactoryEnermy::getInstance();
    EXPECT_EQ(f, FactoryEnermy::getInstance());
    try {
        FactoryEnermy::alloc();
        FAIL() << "a second factory was made";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), "Classes/FactoryEnermy");
        EXPECT_EQ(e.line(), 27);
        EXPECT_EQ(e.text(), "Attempted to allocate a second instance of a singleton.");
    }
}

}  // namespace
