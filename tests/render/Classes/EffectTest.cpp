// Effects in a real game: each explosion's sheet, scale and length, the bomb's blasts, the ice
// blast, the blood splash and the wave banners, advanced and removed by the game's frames.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "AudioOutput.h"
#include "EffectMixer.h"
#include "HudPlayFixture.h"
#include "SoundManager.h"
#include "SystemSound.h"
#include "tests/unit/platform/OutputRecorder.h"

namespace {

using play_test::PlayTest;
using play_test::TestManager;
using play_test::textureOf;

class EffectTest : public PlayTest {
protected:
    // Runs frames of 1/60 s and returns how many passed before the counter read zero, or -1 if it
    // never did within limit frames.
    int framesUntilGone(size_t (*count)(TestManager&), int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            manager->run(1.0f / 60);
            if (count(*manager) == 0) return n;
        }
        return -1;
    }
    // Plain functions, so they can be passed to framesUntilGone as a counter.
    static size_t frameEffects(TestManager& m) { return m.m_frameEffects.size(); }
    static size_t normalEffects(TestManager& m) { return m.m_normalEffect.size(); }
};

TEST_F(EffectTest, ExplosionsPlayTheirSheetOnceAtTheirScaleAndGo) {
    start();
    struct Case {
        const char* name;
        std::function<void(TestManager&)> add;
        int missileLv;
        float cellW, cellH;
        int perRow;
        float time;
        float scale;
    };
    const tv::Point p(120, 260);
    // Each case gives the cell size, the cells per row, the duration and the expected scale. The
    // missile explosions' scale follows the missile level, so type 2 at level 1 is 0.6 while the
    // bomb's blast on the same sheet is 1.0.
    const Case cases[] = {
        {"type 0 at level 5", [p](TestManager& m) { m.addMissileExplotion1(p); }, 5, 110, 110, 5, 0.8f, 1.0f},
        {"type 1 at level 2", [p](TestManager& m) { m.addMissileExplotion2(p); }, 2, 145, 120, 5, 0.8f, 0.7f},
        {"type 2 at level 1", [p](TestManager& m) { m.addMissileExplotion3(p); }, 1, 170, 170, 5, 0.8f, 0.6f},
        {"type 3 at level 4", [p](TestManager& m) { m.addMissileExplotion4(p); }, 4, 160, 160, 5, 0.8f, 0.9f},
        {"type 5 at level 3", [p](TestManager& m) { m.addMissileExplotion6(p); }, 3, 180, 180, 5, 0.8f, 0.8f},
        {"the bomb's blast", [p](TestManager& m) { m.addMissileExplotion3WithDelay(p, 0); }, 1, 170, 170, 5, 0.8f, 1.0f},
        {"a zombie landing", [p](TestManager& m) { m.addZombieExplotion(p); }, 1, 55, 55, 5, 0.5f, 1.0f},
        {"building 0 collapsing", [p](TestManager& m) { m.addObjExplotionBuild(p, 0); }, 1, 150, 150, 6, 1.0f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is set before the effect is added, since the scale is checked straight after
        // creation.
        manager->m_missileLv = c.missileLv;
        c.add(*manager);
        // The previous case ran until its effect was gone, so each case starts from an empty list.
        ASSERT_EQ(manager->m_frameEffects.size(), 1u);
        tv::RefPtr<kAniObject> effect = manager->m_frameEffects[0];
        AtlasSpriteManager* sheet = effect->getParent();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->totalSprites(), 1u);
        EXPECT_FLOAT_EQ(effect->scale(), c.scale);
        EXPECT_EQ(effect->position().x, p.x);
        EXPECT_EQ(effect->position().y, p.y);

        manager->run(1.0f / 60);  // the first frame shows cell 0
        EXPECT_EQ(effect->textureRect().origin.x, 0);
        EXPECT_EQ(effect->textureRect().origin.y, 0);
        EXPECT_EQ(effect->textureRect().size.width, c.cellW);
        EXPECT_EQ(effect->textureRect().size.height, c.cellH);
        // Half way: cell (frames / 2) of the sheet.
        const int half = static_cast<int>(c.time * 30 + 0.5f);
        for (int i = 0; i < half; ++i) manager->run(1.0f / 60);
        // Sheet lengths: 36 cells for the six-per-row sheet, 5 for the 55-point cells and 10 for
        // the others. With 10 cells and 5 per row, n = 5 lands on the first cell of the second
        // row.
        const int frames = c.perRow == 6 ? 36 : c.cellW == 55 ? 5 : 10;
        const int n = frames / 2;
        EXPECT_EQ(effect->textureRect().origin.x, c.cellW * static_cast<float>(n % c.perRow));
        EXPECT_EQ(effect->textureRect().origin.y, c.cellH * static_cast<float>(n / c.perRow));

        const int more = framesUntilGone(&EffectTest::frameEffects);
        const int total = 1 + half + more;
        // For example, 0.8 s gives 1 + 48 = 49 frames, give or take one.
        EXPECT_NEAR(total, 1 + c.time * 60, 1) << "ends when its time is up";
        EXPECT_EQ(sheet->totalSprites(), 0u) << "removed from its sheet";
    }
}

TEST_F(EffectTest, TheBombsFourteenBlastsStartTogether) {
    start();
    for (int i = 0; i < 14; ++i) manager->addMissileExplotion3WithDelay(tv::Point(10.0f * i, 20.0f * i), 0);
    manager->run(1.0f / 60);
    ASSERT_EQ(manager->m_frameEffects.size(), 14u);
    int n = 0;
    // Counts the frames during which all 14 remain, capped at 100 so that a blast that never ends
    // cannot hang the test.
    while (manager->m_frameEffects.size() == 14u && n < 100) {
        manager->run(1.0f / 60);
        ++n;
    }
    EXPECT_TRUE(manager->m_frameEffects.empty()) << "all end in the same frame";
    EXPECT_NEAR(n, 48, 1);
}

TEST_F(EffectTest, TheBombItemsBlastsShareAFewVoicesAndTheirMixNeverClips) {
    start();
    // Sounds left over from earlier tests are stopped so that the copy counts below start from
    // zero.
    platform::stopAllSystemSounds();  // what earlier tests left sounding
    seedFor(3, 1);  // the item is the bomb
    // The output is recorded from before the blasts, so that none of them can be mixed unheard.
    ASSERT_TRUE(platform::openAudioOutput());
    testing_support::OutputRecorder output;
    ASSERT_TRUE(output.ready());
    // Collecting the item at the centre of the screen sets off the bomb and its blasts.
    manager->setGetItem(tv::Point(160, 240));

    SoundManager* sm = SoundManager::sharedSoundManager();
    for (const char* name : {"SOUND_ExplotionBuild1", "SOUND_ExplotionBuild2"}) {
        auto it = sm->soundIDDic().find(name);
        ASSERT_NE(it, sm->soundIDDic().end()) << name;
        EXPECT_LE(platform::playingCopiesOfSystemSound(it->second), platform::EffectMixer::kCopiesPerSound) << name;
    }
    // With at most kCopiesPerSound copies of each of the two sounds, the total is at most twice
    // that.
    const int playing = platform::playingSystemSounds();
    EXPECT_GE(playing, 1) << "the bomb is heard";
    EXPECT_LE(playing, 2 * platform::EffectMixer::kCopiesPerSound);

    // Half a second of the output after the blasts began, as the audio thread mixes it.
    ASSERT_TRUE(output.recordFor(0.5));
    const std::vector<int16_t> heard = output.samples();
    int32_t peak = 0;
    // Samples are widened to 32 bits before abs, because the absolute value of -32768 does not fit
    // in int16_t.
    for (int16_t v : heard) peak = std::max<int32_t>(peak, std::abs(static_cast<int32_t>(v)));
    EXPECT_LE(peak, platform::EffectMixer::kCeiling);
    EXPECT_GE(peak, 16000) << "still a loud bang";
}

TEST_F(EffectTest, TheIceBlastGrowsToTheLevelsScale) {
    start();
    // The level decides the final scale. The checks trace linear growth from 0.1 by 0.7 over 0.4
    // s: 0.45 at 0.2 s, and 0.7825 at 0.39 s.
    manager->m_missileLv = 3;
    manager->addMissileExplotion5(tv::Point(200, 300));
    ASSERT_EQ(manager->m_normalEffect.size(), 1u);
    Sprite* ice = manager->m_normalEffect[0]->GetSprite();
    EXPECT_EQ(ice->texture(), textureOf("missileExplosion5.png"));
    // A zero-length frame starts the effect, so the first scale is read at time 0.
    manager->run(0.0f);
    EXPECT_NEAR(ice->scale(), 0.1f, 1e-5);
    manager->run(0.2f);
    EXPECT_NEAR(ice->scale(), 0.45f, 1e-5);
    manager->run(0.19f);
    EXPECT_NEAR(ice->scale(), 0.1f + 0.7f * 0.39f / 0.4f, 1e-5);
    // 0.41 s in all passes the 0.4 s end, so the effect is removed.
    manager->run(0.02f);
    EXPECT_TRUE(manager->m_normalEffect.empty()) << "ended at 0.4 s";
}

TEST_F(EffectTest, TheBloodSplashSpinsInThenFallsAtTheCentre) {
    start();
    manager->addBloodEffect1();
    ASSERT_EQ(manager->m_normalEffect.size(), 2u);
    Sprite* piece = manager->m_normalEffect[0]->GetSprite();
    Sprite* blood = manager->m_normalEffect[1]->GetSprite();
    EXPECT_EQ(blood->texture(), textureOf("blood.png"));
    EXPECT_FALSE(blood->visible()) << "waits 0.6 s";
    EXPECT_EQ(piece->scale(), 0);

    // At 0.6 s the piece has spun in to half scale, rotated about 180 degrees.
    play(0.6f);
    EXPECT_NEAR(piece->scale(), 0.5f, 0.02f);
    EXPECT_NEAR(piece->rotation(), 180, 8);
    play(0.1f);
    EXPECT_TRUE(blood->visible());
    EXPECT_GT(blood->scale(), 0);
    // At 1.3 s the piece falls straight down at x 160 and has begun to fade.
    play(0.6f);  // the fall has begun
    EXPECT_LT(piece->position().y, 240);
    EXPECT_EQ(piece->position().x, 160);
    EXPECT_LT(piece->opacity(), 255);

    // 54 more frames is the 0.9 s left of the 2.2 s effect.
    EXPECT_NEAR(framesUntilGone(&EffectTest::normalEffects), 54, 3) << "2.2 s in all";
}

TEST_F(EffectTest, WaveBannersFollowEachOtherAndPairsCanOverlap) {
    start();
    // Each call adds a pair, a clear banner and a warning banner, with the second pair started one
    // frame after the first.
    manager->SetNextStage();
    manager->run(1.0f / 60);
    manager->SetNextStage();
    ASSERT_EQ(manager->m_normalEffect.size(), 4u);
    Sprite* clear = manager->m_normalEffect[0]->GetSprite();
    Sprite* warning = manager->m_normalEffect[1]->GetSprite();
    EXPECT_EQ(clear->texture(), textureOf("effectStageClear.png"));
    EXPECT_EQ(warning->texture(), textureOf("effectNewZombie.png"));
    EXPECT_FALSE(warning->visible());

    play(1.6f);
    EXPECT_GT(clear->opacity(), 240) << "brightest half way";
    EXPECT_FALSE(warning->visible());
    // At 3.3 s the first warning shows and the first pair has been removed.
    play(1.7f);
    EXPECT_TRUE(warning->visible());
    EXPECT_EQ(manager->m_normalEffect.size(), 2u) << "both first banners are gone";
    // The second pair takes about 3.1 s more to go, which is 186 frames.
    EXPECT_NEAR(framesUntilGone(&EffectTest::normalEffects), 3.1 * 60, 3);
}

}  // namespace
