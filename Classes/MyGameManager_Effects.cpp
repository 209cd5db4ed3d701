// Effects: the sheets that live for the whole game (missiles, explosions, reload overlays,
// zombies, energy bar), and the short-lived effects drawn from them: one explosion per missile
// type, the bomb's blasts, a landing zombie's splat, a building's collapse, the blood splash and
// the wave banners.
//
// Every effect plays its sound, is drawn at z 11 and goes to the base's effect lists, which
// advance it each frame and remove it once it has ended.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AtlasSprite.h"
#include "AtlasSpriteManager.h"
#include "MyGameManager.h"
#include "SoundManager.h"
#include "Sprite.h"

namespace {

// Layer for every short-lived effect and its sheets, one above the HUD's z 10, so blasts and
// banners cover icons and buttons.
constexpr int kEffectZ = 11;

// Full frame height (flame included) and body height of each missile type's sheet, in pixels.
constexpr float kMissileTotalHeight[MyGameManager::kMissileTypes] = {54, 45, 40, 45, 43, 65};
// The two tables differ by the flame's height, which runCheckFire reveals under the body: type 0
// shows 54 - 22 = 32 pixels of flame, type 5 only 65 - 48 = 17.
constexpr float kMissileBodyHeight[MyGameManager::kMissileTypes] = {22, 24, 24, 30, 28, 48};
// Every missile sheet's cells are this wide; runCheckAppear and runCheckFire cut their rectangles
// with the same width written as 20.
constexpr uint32_t kMissileWidth = 20;

// Names come without extension; every sound here is played as a wav.
void playSound(const char* name) { SoundManager::sharedSoundManager()->playSystemSound(name, "wav"); }

// Creates one sheet and attaches it to the layer at z; callers keep only the raw pointer from the
// returned reference.
tv::RefPtr<AtlasSpriteManager> addSheet(TarvoNode* layer, const std::string& file, int z) {
    tv::RefPtr<AtlasSpriteManager> manager = AtlasSpriteManager::create(file);
    layer->addChild(manager.get(), z);
    return manager;
}

// One animation sheet: cell size in pixels, cells per row, cells played and the seconds one run
// takes.
struct Strip {
    uint32_t cellW, cellH, perRow, frames;
    float time;
};
// Missile blasts run ten cells in two rows of five over 0.8 s; type 4 has no strip because its
// blast is a single picture.
constexpr Strip kExplosion1{110, 110, 5, 10, 0.8f};
constexpr Strip kExplosion2{145, 120, 5, 10, 0.8f};
constexpr Strip kExplosion3{170, 170, 5, 10, 0.8f};
constexpr Strip kExplosion4{160, 160, 5, 10, 0.8f};
constexpr Strip kExplosion6{180, 180, 5, 10, 0.8f};
constexpr Strip kZombieLanding{55, 55, 5, 5, 0.5f};
constexpr Strip kCollapse{150, 150, 6, 36, 1.0f};

// A single run of the strip at pos, held by its sheet's manager.
tv::RefPtr<kAniObject> makeStrip(AtlasSpriteManager* manager, const Strip& s, tv::Point pos) {
    // The source rectangle starts on the first cell; the false passed to initAni plays the run
    // once, and callers still set the parent and hand the effect to m_frameEffects.
    tv::RefPtr<kAniObject> effect = kAniObject::create(
        tv::Rect(0, 0, static_cast<float>(s.cellW), static_cast<float>(s.cellH)), manager);
    manager->addChild(effect.get(), kEffectZ);
    effect->initAni(false, pos, s.time, s.cellW, s.cellH, s.perRow, s.frames);
    return effect;
}

}  // namespace

// Builds the long-lived sheets once: rubble tiles and buildings first, then missiles, blast
// sheets, reload overlays, zombie sheets, energy bar, and last the five building damage sheets.
void MyGameManager::initCropedImg() {
    initCropedImgTile();
    initCropedImgObj();

    char file[32];
    for (int type = 0; type < kMissileTypes; ++type) {
        std::snprintf(file, sizeof file, "missile_%02d.png", type + 1);
        m_mgrMissile[type] = addSheet(m_parentNode, file, 2).get();
    }
    // Each type gets one reusable missile animation, 20 pixels wide by its full height, five cells
    // in one row over 0.7 s, hidden until resetMissileByType shows it.
    for (int type = 0; type < kMissileTypes; ++type) {
        m_missileTotalHeight[type] = kMissileTotalHeight[type];
        m_missileBodyHeight[type] = kMissileBodyHeight[type];
        const auto total = static_cast<uint32_t>(kMissileTotalHeight[type]);
        AtlasSpriteManager* manager = m_mgrMissile[type];
        tv::RefPtr<kAniObject> missile =
            kAniObject::create(tv::Rect(0, 0, kMissileWidth, static_cast<float>(total)), manager);
        manager->addChild(missile.get(), 2);
        missile->setParent(manager);
        missile->initAni(false, tv::Point(0, 0), 0.7f, kMissileWidth, total, 5, 5);
        missile->setVisible(false);
        m_spMissile[type] = missile.get();
    }

    // No sheet for the fifth missile type; the last entry is the collapse sheet for
    // addObjExplotionBuild.
    tv::RefPtr<AtlasSpriteManager> explosions[] = {
        AtlasSpriteManager::create("missileExplotion_110110.png"),
        AtlasSpriteManager::create("missileExplotion_02_145120.png"),
        AtlasSpriteManager::create("missileExplotion_03_170170.png"),
        AtlasSpriteManager::create("missileExplotion_04_160160.png"),
        AtlasSpriteManager::create("missileExplotion_06_180180.png"),
        AtlasSpriteManager::create("obj_explotion150150.png"),
    };
    for (const auto& manager : explosions) m_parentNode->addChild(manager.get(), kEffectZ);
    m_mgrMissileExplotion1 = explosions[0].get();
    m_mgrMissileExplotion2 = explosions[1].get();
    m_mgrMissileExplotion3 = explosions[2].get();
    m_mgrMissileExplotion4 = explosions[3].get();
    m_mgrMissileExplotion6 = explosions[4].get();
    m_mgrObjExplotion = explosions[5].get();

    // One 33-pixel overlay per type, inside its sheet at z 10; refreshMissleReady resizes and
    // places each over its icon.
    m_mgrReadyState = addSheet(m_parentNode, "missile_iconstate.png", kEffectZ).get();
    for (int type = 0; type < kMissileTypes; ++type) {
        tv::RefPtr<AtlasSprite> overlay = AtlasSprite::create(tv::Rect(0, 0, 33, 33), m_mgrReadyState);
        m_mgrReadyState->addChild(overlay.get(), 10);
        m_spReadyState[type] = overlay.get();
    }

    m_mgrZombie = addSheet(m_parentNode, "zombie1_10096.png", 2).get();
    m_mgrZombieExplotion = addSheet(m_parentNode, "zombieEx_5555.png", kEffectZ).get();

    m_mgrEnergyBar = addSheet(m_parentNode, "energyBar.png", 10).get();
    // Full width 316 centred at x 160 spans x 2 to 318; refreshEnergyBar shortens it and picks its
    // row.
    tv::RefPtr<AtlasSprite> bar = AtlasSprite::create(tv::Rect(0, 0, 316, 3), m_mgrEnergyBar);
    m_mgrEnergyBar->addChild(bar.get(), 10);
    bar->setPosition(tv::Point(160, 478));
    m_spEnergyBar = bar.get();

    initCropedImgDamage();
}

namespace {

// The explosion of a missile of the given level, from its type's sheet.
tv::RefPtr<kAniObject> missileBlast(AtlasSpriteManager* manager, const Strip& strip, tv::Point pos, float scale) {
    // Scale follows the missile level, e.g. level 3 draws the blast at 0.8.
    tv::RefPtr<kAniObject> effect = makeStrip(manager, strip, pos);
    effect->setParent(manager);
    effect->setScale(scale);
    return effect;
}

}  // namespace

// Every picture effect starts here: the sprite joins the layer at z 11 and its wrapper
// m_normalEffect; the returned pointer lets the caller set the animation with initAni.
kSpriteObject* MyGameManager::addSpriteEffect(const std::string& file) {
    tv::RefPtr<Sprite> sprite = Sprite::create(file);
    m_parentNode->addChild(sprite.get(), kEffectZ);
    tv::RefPtr<kSpriteObject> effect = kSpriteObject::create();
    effect->SetSprite(sprite.get());
    m_normalEffect.push_back(effect);
    return effect.get();
}

void MyGameManager::addMissileExplotion1(tv::Point pos) {
    playSound("SOUND_MissileExplosion1");
    // m_missileLv still holds the burst missile's level, since setMissileEmpty leaves it alone.
    m_frameEffects.push_back(missileBlast(m_mgrMissileExplotion1, kExplosion1, pos, getMissleScale(m_missileLv)));
}

void MyGameManager::addMissileExplotion2(tv::Point pos) {
    playSound("SOUND_MissileExplosion2");
    m_frameEffects.push_back(missileBlast(m_mgrMissileExplotion2, kExplosion2, pos, getMissleScale(m_missileLv)));
}

void MyGameManager::addMissileExplotion3(tv::Point pos) {
    playSound("SOUND_MissileExplosion3");
    m_frameEffects.push_back(missileBlast(m_mgrMissileExplotion3, kExplosion3, pos, getMissleScale(m_missileLv)));
}

void MyGameManager::addMissileExplotion4(tv::Point pos) {
    playSound("SOUND_MissileExplosion4");
    m_frameEffects.push_back(missileBlast(m_mgrMissileExplotion4, kExplosion4, pos, getMissleScale(m_missileLv)));
}

// At level 4, for example, the picture grows to 0.9.
void MyGameManager::addMissileExplotion5(tv::Point pos) {
    // The ice missile's blast is one picture growing to the level's scale.
    addSpriteEffect("missileExplosion5.png")->initAni(kSpriteEffectScale, pos, 0.4f, 0.1f, getMissleScale(m_missileLv));
    playSound("SOUND_MissileExplosion5");
}

void MyGameManager::addMissileExplotion6(tv::Point pos) {
    playSound("SOUND_MissileExplosion6");
    m_frameEffects.push_back(missileBlast(m_mgrMissileExplotion6, kExplosion6, pos, getMissleScale(m_missileLv)));
}

// Used by the bomb item: blasts on the third sheet without the level scale, each starting after
// timeDelay seconds with one of two sounds picked at random.
void MyGameManager::addMissileExplotion3WithDelay(tv::Point pos, float timeDelay) {
    playSound(std::rand() % 2 == 0 ? "SOUND_ExplotionBuild1" : "SOUND_ExplotionBuild2");
    tv::RefPtr<kAniObject> effect = makeStrip(m_mgrMissileExplotion3, kExplosion3, pos);
    effect->setDelayTime(timeDelay);
    effect->setParent(m_mgrMissileExplotion3);
    m_frameEffects.push_back(effect);
}

void MyGameManager::addZombieExplotion(tv::Point pos) {
    playSound("SOUND_ExplotionBuild1");
    tv::RefPtr<kAniObject> effect = makeStrip(m_mgrZombieExplotion, kZombieLanding, pos);
    effect->setParent(m_mgrZombieExplotion);
    m_frameEffects.push_back(effect);
}

// type is a building index, not a missile type: building 0 collapses at scale 0.6, building 8 at
// 1.0.
void MyGameManager::addObjExplotionBuild(tv::Point pos, int32_t type) {
    playSound("SOUND_ExplotionBuild2");
    tv::RefPtr<kAniObject> effect = makeStrip(m_mgrObjExplotion, kCollapse, pos);
    effect->setParent(m_mgrObjExplotion);
    effect->setScale(getObjScale(type));
    m_frameEffects.push_back(effect);
}

void MyGameManager::addBloodEffect1() {
    // Always at the centre of the screen: a body part spins in, the blood grows over it, then
    // both fall 30 points and fade out.
    const tv::Point centre(160, 240), fallen(160, 210);
    playSound("SOUND_ZombieDamage");

    char file[32];
    // One of zombie_piece_0 to _3 spins in over 1.2 s while the blood waits 0.6 s and grows over
    // 0.6 s, so both reach full size together at 1.2 s.
    std::snprintf(file, sizeof file, "zombie_piece_%d.png", std::rand() % 4);
    kSpriteObject* spin = addSpriteEffect(file);
    spin->GetSprite()->setScale(0);
    spin->initAni(kSpriteEffectSpin, centre, 1.2f, 0, 1);
    spin->SetSpriteMovePos(centre, fallen);
    spin->SetIsEndAndFall(1.0f);

    kSpriteObject* grow = addSpriteEffect("blood.png");
    grow->GetSprite()->setScale(0);
    grow->initAni(kSpriteEffectGrow, centre, 0.6f, 0, 1);
    grow->SetDelayTime(0.6f);
    grow->SetSpriteMovePos(centre, fallen);
    grow->SetIsEndAndFall(1.0f);
}

// The stage-clear banner fades up over 3.2 s; the new-zombie banner waits those same 3.2 s, so it
// follows the first exactly and sounds the warning then.
void MyGameManager::SetNextStage() {
    const tv::Point centre(160, 240);
    kSpriteObject* first = addSpriteEffect("effectStageClear.png");
    first->GetSprite()->setOpacity(0);
    first->initAni(kSpriteEffectPulse, centre, 3.2f, 0, 255);

    kSpriteObject* second = addSpriteEffect("effectNewZombie.png");
    second->GetSprite()->setOpacity(0);
    second->initAni(kSpriteEffectPulse, centre, 3.2f, 0, 255);
    second->SetDelayTime(3.2f);
    second->SetPlaySound("SOUND_Warning");
}
