// Missiles in a real game: loading from the HUD icons, rise, ignition, flight, the edges and the
// proximity fuse, the blast's hits, kills, ice and items, the blood splash and the reload timers.
#include <cmath>

#include "HudPlayFixture.h"

namespace {

using play_test::PlayTest;

// Adds helpers that either load and fire a missile through the HUD or place one straight into
// flight.
class MissileTest : public PlayTest {
protected:
    // Loads the type from its icon, fires it and waits for the flight.
    void launch(tv::Point icon = tv::Point(71, 20)) {
        tap(icon);
        manager->accelerometer(0, 0.22f, -1);  // straight on at the loaded type's full speed
        ASSERT_EQ(manager->m_missileState, kMissileStateAppear);
        // 0.45 s lets the rise finish: the rise test finds half the body after 0.2 s and the ready
        // state after 0.45 s.
        play(0.45f);
        ASSERT_EQ(manager->m_missileState, kMissileStateReady);
        // Any tap ignites a ready missile. The 0.85 s that follows lets the ignition finish, so
        // the missile is moving.
        tap(tv::Point(160, 300));
        play(0.85f);
        ASSERT_EQ(manager->m_missileState, kMissileStateMove);
    }
    // This is the sprite of the type now loaded, so it changes whenever m_missileType is set.
    kAniObject* missile() const { return manager->m_spMissile[manager->m_missileType]; }
    // A missile of the type and level in flight at p.
    void flying(tv::Point p, int type = 0, int lv = 1) {
        // Skips the icon, rise and ignition. The damage still comes from getMissileDamage, so a
        // blast set off afterwards hits as if the missile had been loaded from the HUD.
        manager->m_missileType = type;
        manager->m_missileLv = lv;
        manager->m_missileDamage = manager->getMissileDamage(type, lv);
        manager->m_missileState = kMissileStateMove;
        missile()->setVisible(true);
        missile()->setPosition(p);
    }
};

TEST_F(MissileTest, AnIconLoadsItsTypeWhenOwnedReloadedAndShown) {
    for (int t = 0; t < 6; ++t) options()->SetMissileLv(t, t == 2 ? 3 : 1);  // every type owned
    start();
    struct Case {
        tv::Point began;
        int start;  // the strip's first type
        int type;   // -1: nothing loads
    };
    // The icon at (71, 20) answers a 32 by 32 box from (55, 4) to (87, 36), so x 54.5 misses it.
    // Slot 2 is at x 159 (71 + 2 * 44). With start 1, x 247 is slot 4, which shows type 5.
    const Case cases[] = {
        {{55, 4}, 0, 0},    // the box's corners count
        {{87, 36}, 0, 0},
        {{54.5f, 20}, 0, -1},
        {{159, 20}, 0, 2},  // slot 2
        {{71, 20}, 1, 1},   // slot 0 shows type 1; type 0's icon is hidden under it
        {{247, 20}, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "began at (" << c.began.x << ", " << c.began.y << ")");
        manager->m_missleIconStart = c.start;
        manager->refreshMissleIcon();
        manager->m_missileState = kMissileStateEmpty;
        // Ending every timer means only ownership, the box and the shown slot decide whether a
        // type loads.
        for (auto& timer : manager->m_aniFireReady) timer->setEnd();
        manager->clickScreen(c.began, tv::Point(200, 300));  // where it ends does not matter
        if (c.type < 0) {
            EXPECT_EQ(manager->m_missileState, kMissileStateEmpty);
            continue;
        }
        const int lv = options()->GetMissileLv(c.type);
        EXPECT_EQ(manager->m_missileState, kMissileStateAppear);
        EXPECT_EQ(manager->m_missileType, c.type);
        EXPECT_EQ(manager->m_missileLv, lv);
        EXPECT_EQ(manager->m_missileSpeedMax, manager->getMissileSpeed(c.type, lv));
        EXPECT_EQ(manager->m_missileDamage, manager->getMissileDamage(c.type, lv));
        EXPECT_FALSE(manager->m_aniFireReady[c.type]->IsEnd()) << "reloading from now";
        EXPECT_TRUE(missile()->visible());
    }
}

TEST_F(MissileTest, ANotOwnedOrReloadingTypeDoesNotLoad) {
    start();
    tap(tv::Point(71, 20));
    ASSERT_EQ(manager->m_missileState, kMissileStateAppear);
    // Emptying the launcher by hand leaves type 0's timer running, so the second tap is refused
    // only because it is reloading.
    manager->m_missileState = kMissileStateEmpty;
    tap(tv::Point(71, 20));
    EXPECT_EQ(manager->m_missileState, kMissileStateEmpty) << "still reloading";

    // Type 1 is not owned: its icon is hidden and its box taken by nobody.
    manager->m_aniFireReady[1]->setEnd();
    tap(manager->m_spMissileIcon[1]->position());
    EXPECT_EQ(manager->m_missileState, kMissileStateEmpty);
}

TEST_F(MissileTest, RisesIgnitesOnTheBaseLineThenFliesUp) {
    start();
    tap(tv::Point(71, 20));
    manager->accelerometer(0, 1, -1);  // full forward tilt for the loaded type, no turn
    // The rise reveals the body from 0 up to its full 22 points of height.
    EXPECT_EQ(missile()->textureRect().size.height, 0);
    manager->run(0);
    EXPECT_EQ(missile()->textureRect().size.height, 0) << "the first frame after the restart stands still";
    play(0.2f);
    const float h = missile()->textureRect().size.height;
    EXPECT_NEAR(h, 22 * 0.5f, 1.0f) << "half the body after half the rise";
    // The base is held at y 129, so the centre sits at 129 plus half the visible height.
    EXPECT_NEAR(missile()->position().y, 129 + h / 2, 1e-4);
    tap(tv::Point(160, 300));
    EXPECT_EQ(manager->m_missileState, kMissileStateAppear) << "taps wait while it rises";
    play(0.25f);
    ASSERT_EQ(manager->m_missileState, kMissileStateReady);
    EXPECT_EQ(missile()->textureRect().size.height, 22);

    tap(tv::Point(10, 400));  // anywhere
    ASSERT_EQ(manager->m_missileState, kMissileStateFire);
    // Runs up to 48 frames (0.8 s) of ignition, checking each frame that the base stays on the
    // line while the frame grows.
    for (int i = 0; i < 48; ++i) {
        manager->run(1.0f / 60);
        if (manager->m_missileState != kMissileStateFire) break;
        const tv::Rect r = missile()->textureRect();
        EXPECT_NEAR(missile()->position().y - r.size.height / 2, 129, 1e-3) << "the base stays on the line";
    }
    tap(tv::Point(160, 300));
    play(0.1f);
    ASSERT_EQ(manager->m_missileState, kMissileStateMove);
    EXPECT_EQ(missile()->textureRect().size.height, 54) << "the whole frame, flame included";

    const tv::Point before = missile()->position();
    play(1.0f);
    EXPECT_NEAR(missile()->position().x, 160, 1e-3);
    // 65 points in one second straight up, with x unchanged at 160.
    EXPECT_NEAR(missile()->position().y - before.y, 65, 0.5) << "the first type's speed at level 1";
}

TEST_F(MissileTest, TiltTurnsTheMissileWithoutLimit) {
    start();
    launch();
    manager->accelerometer(0.26f, 0.22f, -1);
    play(1.0f);
    // Tilt x 0.26 gives 36 degrees after 1 s.
    EXPECT_NEAR(missile()->rotation(), 36, 0.1);
    EXPECT_GT(missile()->position().x, 160) << "clockwise is to the right";
    manager->accelerometer(-0.5f, -0.9f, -1);
    missile()->setRotation(170);
    const tv::Point p = missile()->position();
    play(0.5f);
    EXPECT_LT(missile()->position().y, p.y) << "turned past horizontal it flies down";
    // Tilt x -0.5 turns back 18 degrees in 0.5 s, the same 36 degrees a second. Nothing stops the
    // turn at 170.
    EXPECT_NEAR(missile()->rotation(), 170 - 18, 0.1);
}

TEST_F(MissileTest, LeavingTheSidesOrTopOrComingNearAZombieSetsItOff) {
    start();
    struct Case {
        tv::Point missile;
        float zombieOffset;  // < 0: no zombie; else one this far to the right
        bool explodes;
    };
    // The side and top edges are inclusive: 0, 320 and 480 keep flying, and half a point beyond
    // them explodes. A zombie 30 points away does not trip the fuse, but one 29.5 away does.
    const Case cases[] = {
        {{0, 200}, -1, false},       {{-0.5f, 200}, -1, true}, {{320, 200}, -1, false},
        {{320.5f, 200}, -1, true},   {{160, 480}, -1, false},  {{160, 480.5f}, -1, true},
        {{160, -60}, -1, false},  // the bottom edge is open
        {{160, 300}, 30, false},     {{160, 300}, 29.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "missile (" << c.missile.x << ", " << c.missile.y << ") zombie "
                                        << c.zombieOffset);
        // Each case starts with no zombies and no effects, so the count below sees only that
        // case's blast.
        manager->clearAllEnermy();
        manager->clearAllEffect();
        if (c.zombieOffset >= 0) addZombie(tv::Point(c.missile.x + c.zombieOffset, c.missile.y));
        flying(c.missile);
        manager->checkMissile();
        EXPECT_EQ(manager->m_missileState, c.explodes ? kMissileStateEmpty : kMissileStateMove);
        EXPECT_EQ(manager->m_frameEffects.size(), c.explodes ? 1u : 0u);
    }
}

TEST_F(MissileTest, ATapDetonatesWhereTheMissileIsAndStandsItUpright) {
    start();
    launch();
    // The rotation is set to 45 so that the reset to 0 on detonation can be seen.
    missile()->setRotation(45);
    const tv::Point p = missile()->position();
    tap(tv::Point(300, 400));
    EXPECT_EQ(manager->m_missileState, kMissileStateEmpty);
    EXPECT_FALSE(missile()->visible());
    EXPECT_EQ(missile()->rotation(), 0);
    ASSERT_EQ(manager->m_frameEffects.size(), 1u);
    kAniObject* blast = manager->m_frameEffects[0].get();
    EXPECT_EQ(blast->getParent(), manager->m_mgrMissileExplotion1);
    EXPECT_EQ(blast->position().x, p.x);
    EXPECT_EQ(blast->position().y, p.y);
    EXPECT_FLOAT_EQ(blast->scale(), 0.6f) << "the level 1 scale";
}

TEST_F(MissileTest, TheBlastHurtsOnlyWalkingZombiesStrictlyInsideItsRadius) {
    start();
    // With the blast at x 0, the offsets -radius and the float just below radius are exact.
    const tv::Point p(0, 300);  // offsets from x 0 are exact
    // At level 1 the scale is 0.6, so the radius is 56 * 0.6 = 33.6.
    const float radius = 56 * manager->getMissleScale(1);
    objEnermy* centre = addZombie(p);
    // Just inside the radius counts as a hit, and exactly on it does not, so the test checks a
    // strict comparison.
    objEnermy* inside = addZombie(tv::Point(std::nextafter(radius, 0.0f), p.y));
    objEnermy* onEdge = addZombie(tv::Point(-radius, p.y));
    objEnermy* hurt = addZombie(tv::Point(p.x + 5, p.y));
    hurt->setState(kEnermyStateDamage);
    objEnermy* dead = addZombie(tv::Point(p.x - 5, p.y));
    dead->setState(kEnermyStateDead);

    flying(p, 0, 1);
    manager->setMissileExplosion(p);
    // Each hit of type 0 at level 1 takes 1.05 energy. Zombies already hurt or dead take nothing.
    const float damage = 15 * 7 / 100.0f;
    EXPECT_FLOAT_EQ(centre->getEnergyCur(), damage);
    EXPECT_FLOAT_EQ(inside->getEnergyCur(), damage);
    EXPECT_EQ(onEdge->getEnergyCur(), 0);
    EXPECT_EQ(hurt->getEnergyCur(), 0);
    EXPECT_EQ(dead->getEnergyCur(), 0);
    // Two hits give 10 points and 10 coins, and the hit counter reaches 2.
    EXPECT_EQ(manager->m_score, 10) << "5 a hit";
    EXPECT_EQ(manager->m_gameMoney, 10);
    EXPECT_EQ(manager->m_labelScore->string(), "10");
    EXPECT_EQ(manager->m_labelCoin->string(), "10");
    EXPECT_EQ(manager->m_obstacleCur, 2);
}

TEST_F(MissileTest, ScoreAndCoinsStopAtTheLargestStoredValue) {
    start();
    const tv::Point p(0, 300);
    addZombie(p);
    addZombie(tv::Point(p.x + 5, p.y));
    // Adding the 10 from two hits to these values would pass INT32_MAX, so both are expected to
    // stop there.
    manager->m_score = INT32_MAX - 7;  // as a long campaign or an edited store leaves them
    manager->m_gameMoney = INT32_MAX;
    flying(p, 0, 1);
    manager->setMissileExplosion(p);  // two hits of 5
    EXPECT_EQ(manager->m_score, INT32_MAX);
    EXPECT_EQ(manager->m_gameMoney, INT32_MAX);
    EXPECT_EQ(manager->m_labelScore->string(), "2147483647");
}

TEST_F(MissileTest, AKillScoresFiftyAndTheIceFreezesEveryZombieItHits) {
    start();
    const tv::Point p(200, 350);
    objEnermy* nearlyDead = addZombie(p);
    // After 1.5 of damage, the 5.6 of the blast brings the first zombie to 7.1 and kills it, while
    // the fresh one ends at 5.6. Score 55 is 50 for the kill plus 5 for the other hit.
    nearlyDead->addDamage(1.5f);
    objEnermy* fresh = addZombie(tv::Point(p.x + 20, p.y));
    flying(p, 4, 5);  // 80 % of a life: 5.6
    manager->setMissileExplosion(p);
    EXPECT_TRUE(nearlyDead->getIsAllDamaged());
    EXPECT_FALSE(fresh->getIsAllDamaged());
    EXPECT_EQ(manager->m_score, 55);
    EXPECT_FALSE(nearlyDead->getIsIce()) << "frozen, though killed";
    EXPECT_FALSE(fresh->getIsIce());
    // The ice blast is a picture growing to the level's scale, not a sheet.
    EXPECT_TRUE(manager->m_frameEffects.empty());
    ASSERT_EQ(manager->m_normalEffect.size(), 1u);
    Sprite* ice = manager->m_normalEffect[0]->GetSprite();
    EXPECT_EQ(ice->texture(), play_test::textureOf("missileExplosion5.png"));
}

TEST_F(MissileTest, ItemsOfTheItemZombie) {
    start();
    for (int item = 0; item < 3; ++item) {
        SCOPED_TRACE(testing::Message() << "item " << item);
        manager->clearAllEnermy();
        manager->clearAllEffect();
        manager->m_score = manager->m_gameMoney = 0;
        manager->m_energyBuild[1] = 40;  // the first outer building below 100
        // The type 5 carrier is pre-damaged 6.5, and the 1.05 hit kills it. The second zombie is
        // far outside the blast radius.
        objEnermy* carrier = addZombie(tv::Point(150, 300), 5);
        carrier->addDamage(6.5f);
        objEnermy* other = addZombie(tv::Point(20, 420));
        flying(tv::Point(150, 300), 0, 1);
        // Makes the next rand() % 3 come out as item, and the popup check below confirms which
        // item dropped.
        seedFor(3, item);
        manager->setMissileExplosion(tv::Point(150, 300));

        // The pop-up of item_<k>.png at the carrier.
        ASSERT_GE(manager->m_normalEffect.size(), 1u);
        Sprite* popup = manager->m_normalEffect[0]->GetSprite();
        EXPECT_EQ(popup->texture(), play_test::textureOf("item_" + std::to_string(item) + ".png"));
        // The first frame effect is the missile's own blast, so only the rest belong to the item.
        const size_t blasts = manager->m_frameEffects.size() - 1;  // after the missile's own
        switch (item) {
            case 0:
                EXPECT_EQ(manager->m_score, 150) << "50 for the kill, 100 bonus";
                EXPECT_EQ(manager->m_gameMoney, 150);
                break;
            case 1:
                EXPECT_EQ(manager->m_score, 50) << "the bomb's victims score nothing";
                // The bomb item adds 14 blasts on sheet 3 at scale 1, all inside the 320 by 480
                // screen, and they kill the distant zombie.
                EXPECT_EQ(blasts, 14u);
                for (size_t i = 1; i < manager->m_frameEffects.size(); ++i) {
                    kAniObject* b = manager->m_frameEffects[i].get();
                    EXPECT_EQ(b->getParent(), manager->m_mgrMissileExplotion3);
                    EXPECT_EQ(b->scale(), 1.0f);
                    EXPECT_TRUE(b->position().x >= 0 && b->position().x <= 320 && b->position().y >= 0 &&
                                b->position().y <= 480);
                }
                EXPECT_EQ(other->getState(), kEnermyStateDead);
                break;
            default:
                // The repair item brings both building 1 (set to 40) and building 0 to 100.
                EXPECT_EQ(manager->m_energyBuild[1], 100) << "repaired";
                EXPECT_EQ(manager->m_energyBuild[0], 100);
                break;
        }
        if (item != 1) {
            EXPECT_EQ(blasts, 0u);
            EXPECT_EQ(other->getState(), kEnermyStateMove);
        }
    }
}

TEST_F(MissileTest, TheBloodSplashComesWithTheFifthHitThenEveryFiveToTen) {
    start();
    const tv::Point p(160, 300);
    // Five zombies one point apart are all hit, and the fifth hit brings the splash. The next one
    // is then due 5 to 10 hits later, so at 10 to 15.
    for (int i = 0; i < 5; ++i) addZombie(tv::Point(p.x + static_cast<float>(i), p.y));
    flying(p, 0, 1);
    manager->setMissileExplosion(p);
    EXPECT_EQ(manager->m_obstacleCur, 5);
    EXPECT_GE(manager->m_obstacleNext, 10);
    EXPECT_LE(manager->m_obstacleNext, 15);
    ASSERT_EQ(manager->m_normalEffect.size(), 2u) << "the body part and the blood";
    for (const auto& e : manager->m_normalEffect) {
        // Both pictures are placed at (160, 240), the centre of the 320 by 480 screen, not at the
        // zombies.
        EXPECT_EQ(e->GetPos().x, 160);
        EXPECT_EQ(e->GetPos().y, 240);
    }
}

TEST_F(MissileTest, ReloadTimesFollowTheStoredLevelsOnlyWhenTheShopCloses) {
    options()->SetMissileLv(0, 5);
    options()->SetMissileLv(3, 2);
    start();
    for (int t = 0; t < 6; ++t) {
        // At the start, every timer has its level-1 length and is already ended, so every owned
        // type is ready.
        EXPECT_EQ(manager->m_aniFireReady[t]->GetTotalTime(), manager->getMissileReadyTime(t, 1)) << t;
        EXPECT_TRUE(manager->m_aniFireReady[t]->IsEnd()) << t;
    }
    manager->refreshMissleReadyTime();
    // After the refresh, type 0 at level 5 reloads in 2 s and type 3 at level 2 in 9 s. Unowned
    // type 5 keeps its level-1 length of 16 s.
    EXPECT_EQ(manager->m_aniFireReady[0]->GetTotalTime(), 2);
    EXPECT_EQ(manager->m_aniFireReady[3]->GetTotalTime(), 9);
    EXPECT_EQ(manager->m_aniFireReady[5]->GetTotalTime(), 16) << "not owned: keeps its length";
}

TEST_F(MissileTest, OverlaysFreezeTheMissileAndTheReloads) {
    start();
    launch();
    const tv::Point p = missile()->position();
    const float reload = manager->m_aniFireReady[0]->GetCurTime();
    // A paused state stops both the flight and the reload timer for the whole second played.
    manager->m_gameState = kGameStatePause;
    play(1.0f);
    EXPECT_EQ(missile()->position().y, p.y);
    EXPECT_EQ(manager->m_aniFireReady[0]->GetCurTime(), reload);
}

}  // namespace
