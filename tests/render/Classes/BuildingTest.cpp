// The city in a real game: pictures of the chosen map, energy falling with its damage
// animations, the redirection of hits, the repair, the energy bar and the game-over trigger.
#include "HudPlayFixture.h"

namespace {

using play_test::PlayTest;
using play_test::textureOf;

class BuildingTest : public PlayTest {
protected:
    // Writes the listed energies into the buildings from index 0 upwards, and buildings past the
    // end of the list keep the energy they had.
    void setEnergies(std::initializer_list<float> energies) {
        int i = 0;
        for (float e : energies) manager->m_energyBuild[i++] = e;
    }
    // Gives the sheet that holds the building's damage animation, or nullptr when it has none, so
    // a test can tell the damage level from the sheet alone.
    AtlasSpriteManager* damageSheetOf(int building) const {
        kAniObject* d = manager->m_spDamageBuild[building];
        return d ? d->getParent() : nullptr;
    }
};

TEST_F(BuildingTest, TheChosenMapIsPlacedByTheStoredCorners) {
    // The mode is set before start() so that the map laid out is the one chosen by this mode.
    options()->SetMode(2);
    start();
    struct Case {
        int building;
        float x, y;
        const char* file;
    };
    // Each case gives a building index, the position its sprite is expected at, and the picture
    // file whose cached texture it should show.
    const Case cases[] = {
        {0, 160, 177, "01_8058_3.png"},
        {7, 223, 133, "08_9882_3.png"},  // stored 106 x 76, not the 98 x 82 of its name
        {8, 156, 98, "09_10676_3.png"},
    };
    for (const Case& c : cases) {
        Sprite* b = manager->m_spObject[c.building];
        EXPECT_EQ(b->position().x, c.x) << c.building;
        EXPECT_EQ(b->position().y, c.y) << c.building;
        EXPECT_EQ(b->texture(), textureOf(c.file)) << c.building;
        EXPECT_TRUE(b->visible());
    }
    // Ruin tiles have their own positions, and every one of them stays hidden while its building
    // stands.
    EXPECT_EQ(manager->m_spTile[8]->position().x, 160);
    EXPECT_EQ(manager->m_spTile[8]->position().y, 79);
    for (Sprite* tile : manager->m_spTile) EXPECT_FALSE(tile->visible());
}

TEST_F(BuildingTest, EnergyFallsInStepsWithOneAnimationPerLevel) {
    start();
    // Indexed by damage level 0 to 4, so levels[hit] picks the sheet expected after each hit.
    AtlasSpriteManager* const sheets[5] = {manager->m_mgrDamageBuild_10, manager->m_mgrDamageBuild_30,
                                           manager->m_mgrDamageBuild_50, manager->m_mgrDamageBuild_75,
                                           manager->m_mgrDamageBuild_90};
    // The level shown after each hit of 10 on building 1: energies 90, 80, ..., 10.
    const int levels[] = {0, 0, 1, 1, 2, 2, 2, 3, 4};
    kAniObject* previous = nullptr;
    // Hit h leaves 90 - 10h. For example, hit 2 leaves 70, which levels[2] puts on level 1, the 30
    // sheet.
    for (int hit = 0; hit < 9; ++hit) {
        manager->setBuildDamage(10, 1);
        SCOPED_TRACE(testing::Message() << "energy " << manager->m_energyBuild[1]);
        EXPECT_EQ(manager->m_energyBuild[1], 90 - 10 * hit);
        kAniObject* now = manager->m_spDamageBuild[1];
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->getParent(), sheets[levels[hit]]);
        // Only one sprite on the sheet means the animation of the previous level was taken off
        // when the level changed.
        EXPECT_EQ(sheets[levels[hit]]->totalSprites(), 1u) << "one animation for the building";
        if (hit > 0 && levels[hit] == levels[hit - 1]) {
            EXPECT_EQ(now, previous) << "kept while the level stays";
        }
        previous = now;
    }
    // Level 0 on building 1 (scale 0.7) stands on the building's bottom edge.
    manager->m_energyBuild[1] = 100;
    manager->setBuildDamage(10, 1);
    const kAniObject* smoke = manager->m_spDamageBuild[1];
    EXPECT_FLOAT_EQ(smoke->scale(), 0.7f);
    EXPECT_FLOAT_EQ(smoke->position().x, 109);
    // Traced: 165 - 34 + 190 * 0.7 / 2 = 131 + 66.5 = 197.5.
    EXPECT_FLOAT_EQ(smoke->position().y, 165 - 34 + 190 * 0.7f / 2);

    // Energy 10 with its animation refreshed, and the effects cleared, so that the only effect
    // counted afterwards is the collapse.
    manager->m_energyBuild[1] = 10;
    manager->refreshBuildDamage(1);
    manager->clearAllEffect();
    manager->setBuildDamage(10, 1);
    EXPECT_EQ(manager->m_energyBuild[1], 0);
    EXPECT_EQ(manager->m_spDamageBuild[1], nullptr);
    EXPECT_FALSE(manager->m_spObject[1]->visible());
    EXPECT_TRUE(manager->m_spTile[1]->visible());
    ASSERT_EQ(manager->m_frameEffects.size(), 1u) << "the collapse";
    EXPECT_EQ(manager->m_frameEffects[0]->getParent(), manager->m_mgrObjExplotion);
    // A second hit on the ruin leaves its energy at 0 and does not add another collapse.
    manager->setBuildDamage(10, 1);
    EXPECT_EQ(manager->m_frameEffects.size(), 1u) << "a ruin collapses once";
}

TEST_F(BuildingTest, HitsOnTheCentreOrARuinGoToTheFirstOuterBuildingStanding) {
    start();
    struct Case {
        std::initializer_list<float> before;
        int column;
        int hit;  // the building that loses 10
    };
    // Cases traced: all standing with column 4 sends the hit to building 0. In the fourth case
    // buildings 0 to 3, 5 and 6 are ruins, so column 4 goes to building 7. In the last case column
    // 3 is already a ruin and only the centre stands, so nothing changes.
    const Case cases[] = {
        {{100, 100, 100, 100, 100, 100, 100, 100, 100}, 4, 0},
        {{100, 100, 100, 100, 100, 100, 100, 100, 100}, 7, 7},
        {{0, 0, 50, 100, 100, 100, 100, 100, 100}, 1, 2},
        {{0, 0, 0, 0, 100, 0, 0, 30, 100}, 4, 7},
        {{0, 0, 0, 0, 100, 0, 0, 0, 0}, 4, 4},  // nothing outer left: the centre itself
        {{0, 0, 0, 0, 100, 0, 0, 0, 0}, 3, 3},
    };
    for (const Case& c : cases) {
        setEnergies(c.before);
        float expected[9];
        int i = 0;
        for (float e : c.before) expected[i++] = e;
        // Energy is clamped at 0, so hitting a ruin leaves it at 0 rather than making it negative.
        expected[c.hit] = std::max(0.0f, expected[c.hit] - 10);
        manager->setBuildDamage(10, c.column);
        for (int b = 0; b < 9; ++b) EXPECT_EQ(manager->m_energyBuild[b], expected[b]) << "column " << c.column << " building " << b;
    }
}

TEST_F(BuildingTest, RepairHealsTheFirstBuildingBelowFullEvenARuin) {
    start();
    manager->m_energyBuild[0] = 10;
    // Building 0 is ruined first so that the repair's choice between a ruin and a damaged building
    // can be seen.
    manager->setBuildDamage(10, 0);  // building 0 collapses
    ASSERT_TRUE(manager->m_spTile[0]->visible());
    manager->m_energyBuild[3] = 60;
    manager->refreshBuildDamage(3);

    // Building 0 comes before building 3 in index order, so the first repair heals the ruin and
    // leaves building 3 at 60.
    manager->setHealBuild();
    EXPECT_EQ(manager->m_energyBuild[0], 100);
    EXPECT_FALSE(manager->m_spObject[0]->visible()) << "the rubble stays";
    EXPECT_TRUE(manager->m_spTile[0]->visible());
    EXPECT_EQ(manager->m_energyBuild[3], 60);

    manager->setHealBuild();
    EXPECT_EQ(manager->m_energyBuild[3], 100);
    EXPECT_EQ(manager->m_spDamageBuild[3], nullptr) << "intact again: no smoke";
    // 800 is eight outer buildings at 100 each, so the total leaves out the centre even though it
    // also stands at 100.
    EXPECT_EQ(manager->getTotalEnergy(), 800);

    // Every outer building is full and only the centre is damaged, so this repair changes nothing.
    manager->m_energyBuild[4] = 20;
    manager->setHealBuild();
    EXPECT_EQ(manager->m_energyBuild[4], 20) << "the centre building is never repaired";
}

TEST_F(BuildingTest, TheEnergyBarShortensTowardsItsLeftEndAndChangesColour) {
    // The score is stored before start so the game over further down can be checked to keep it as
    // the best score.
    options()->SetScore(4321);
    start();
    struct Case {
        float total;
        float row;
    };
    // Total energy against the texture row. Totals of 70 and above use row 0, 36 to 69 use row 3,
    // and 35 and below use row 6. The width is 316 * total / 800, so 400 gives 158.
    const Case cases[] = {{800, 0}, {400, 0}, {70, 0}, {69, 3}, {36, 3}, {35, 6}, {1, 6}};
    for (const Case& c : cases) {
        // The whole total goes on building 0 and the centre holds 100. The bar still follows the
        // outer sum only, even when one building goes above 100.
        for (int b = 0; b < 9; ++b) manager->m_energyBuild[b] = b == 0 ? c.total : b == 4 ? 100 : 0;
        manager->refreshEnergyBar();
        const tv::Rect r = manager->m_spEnergyBar->textureRect();
        EXPECT_EQ(r.origin.y, c.row) << c.total;
        EXPECT_FLOAT_EQ(r.size.width, 316 * c.total / 800) << c.total;
        // position.x - width / 2 staying at 2 means the left end is fixed and the bar shrinks
        // towards it.
        EXPECT_NEAR(manager->m_spEnergyBar->position().x - r.size.width / 2, 2, 1e-4) << c.total;
        EXPECT_EQ(manager->m_gameState, kGameStatePlaying) << c.total;
    }

    // Every outer building is now at 0, which empties the bar and triggers the game over.
    manager->m_energyBuild[0] = 0;
    manager->refreshEnergyBar();
    EXPECT_EQ(manager->m_spEnergyBar->textureRect().size.width, 0);
    EXPECT_EQ(manager->m_gameState, kGameStateGameOver);
    EXPECT_TRUE(manager->m_spGameOverBack->visible());
    EXPECT_TRUE(manager->m_labelGameOverScore->visible());
    EXPECT_EQ(options()->GetHighScore(), 4321) << "the best score is kept at the game over";
}

TEST_F(BuildingTest, AGameLoadedWithRuinsShowsThemAtOnce) {
    options()->SetEnergy(3, 0);
    options()->SetEnergy(6, 40);
    start();
    EXPECT_FALSE(manager->m_spObject[3]->visible());
    EXPECT_TRUE(manager->m_spTile[3]->visible());
    EXPECT_EQ(damageSheetOf(3), nullptr);
    ASSERT_NE(damageSheetOf(6), nullptr) << "level 2 smoke from the start";
    EXPECT_EQ(manager->m_frameEffects.size(), 1u) << "the ruin's collapse plays";
    EXPECT_EQ(manager->m_gameState, kGameStatePlaying);
}

TEST_F(BuildingTest, TheBarIsDrawnOverTheFrameUpToItsLength) {
    start();
    // Eight buildings at 50 give 400 of 800, a width of 158 starting at x 2.
    for (int b = 0; b < 9; ++b) manager->m_energyBuild[b] = b == 4 ? 100 : 50;  // half the city
    manager->refreshEnergyBar();
    frame();
    saveFrame("play_half_city.png");
    // The bar runs from x 2 to x 160 on the rows 477 to 479.
    const auto onBar = at(80, 478), pastBar = at(240, 478);
    EXPECT_NE(onBar, pastBar);
    EXPECT_EQ(onBar, at(150, 478));
}

}  // namespace
