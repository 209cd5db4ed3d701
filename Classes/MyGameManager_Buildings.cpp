// The city: nine buildings over the chosen map's background, their ruin tiles, their energy with
// the looping damage animations it chooses, the energy bar and the game-over trigger.
//
// Building 4 stands under the launcher: it is in no total and takes damage only when no outer
// building is left standing.
#include <cstdio>
#include <string>

#include "AtlasSprite.h"
#include "AtlasSpriteManager.h"
#include "MyGameManager.h"
#include "SceneCommon.h"
#include "Sprite.h"

namespace {

constexpr int kCentreBuilding = 4;
constexpr int kOuterBuildings[] = {0, 1, 2, 3, 5, 6, 7, 8};
constexpr float kFullEnergy = 100.0f;

struct Corner {
    float x, y, w, h;  // top-left corner, y measured down from the top of the screen
};

// The stored sizes place the pictures and feed the landing test; two of them differ from the
// sizes in their pictures' names.
constexpr Corner kObject[MyGameManager::kBuildings] = {
    {120, 274, 80, 58}, {66, 281, 86, 68},  {168, 281, 86, 68},  {5, 302, 92, 66},  {114, 302, 92, 66},
    {223, 302, 92, 66}, {52, 309, 98, 82},  {170, 309, 106, 76}, {107, 341, 98, 82},
};
constexpr Corner kTile[MyGameManager::kBuildings] = {
    {120, 306, 80, 34}, {66, 319, 86, 38}, {168, 319, 86, 38}, {5, 336, 92, 42},   {114, 336, 92, 42},
    {223, 336, 92, 42}, {52, 353, 98, 48}, {170, 353, 98, 48}, {107, 374, 106, 54},
};
const char* const kObjectFile[MyGameManager::kBuildings] = {
    "01_8058", "02_8668", "03_8668", "04_9266", "05_9266", "06_9266", "07_9882", "08_9882", "09_10676",
};
const char* const kTileFile[MyGameManager::kBuildings] = {
    "01_8034", "02_8638", "03_8638", "04_9242", "05_9242", "06_9242", "07_9848", "08_9848", "09_10654",
};

struct DamageSheet {
    uint32_t cellW, cellH, perRow;
};
constexpr DamageSheet kDamageSheet[5] = {
    {30, 190, 8}, {90, 210, 8}, {125, 210, 8}, {150, 200, 4}, {140, 330, 4},
};
constexpr uint32_t kDamageFrames = 8;
constexpr float kDamageLoop = 1.0f;

// A top-left corner with y down from the top becomes the picture's centre in screen points.
tv::Point centreOf(tv::Point corner, tv::Size size) {
    return tv::Point(corner.x + size.width / 2, 480 - corner.y - size.height / 2);
}

// Map 0 uses the plain names; maps 1 to 3 add "_2" to "_4" before the extension.
std::string objectFile(int building, int map) {
    std::string name = kObjectFile[building];
    if (map != 0) name += "_" + std::to_string(map + 1);
    return name + ".png";
}

}  // namespace

void MyGameManager::initCropedImgTile() {
    for (int i = 0; i < kBuildings; ++i) {
        m_szTile[i] = tv::Size(kTile[i].w, kTile[i].h);
        m_posTile[i] = tv::Point(kTile[i].x, kTile[i].y);
        tv::RefPtr<Sprite> tile = Sprite::create(std::string(kTileFile[i]) + ".png");
        tile->setPosition(centreOf(m_posTile[i], m_szTile[i]));
        tile->setVisible(false);
        m_parentNode->addChild(tile.get(), 1);
        m_spTile[i] = tile.get();
    }
}

void MyGameManager::initCropedImgObj() {
    for (int i = 0; i < kBuildings; ++i) {
        m_szObject[i] = tv::Size(kObject[i].w, kObject[i].h);
        m_posObject[i] = tv::Point(kObject[i].x, kObject[i].y);
        tv::RefPtr<Sprite> building = Sprite::create(objectFile(i, 0));
        building->setPosition(centreOf(m_posObject[i], m_szObject[i]));
        m_parentNode->addChild(building.get(), 1);
        m_spObject[i] = building.get();
    }
}

void MyGameManager::initCropedImgDamage() {
    AtlasSpriteManager** managers[5] = {&m_mgrDamageBuild_10, &m_mgrDamageBuild_30, &m_mgrDamageBuild_50,
                                        &m_mgrDamageBuild_75, &m_mgrDamageBuild_90};
    const char* const files[5] = {"damage_10_30190.png", "damage_30_90210.png", "damage_50_125210.png",
                                  "damage_75_150200.png", "damage_90_140330.png"};
    for (int level = 0; level < 5; ++level) {
        tv::RefPtr<AtlasSpriteManager> manager = AtlasSpriteManager::create(files[level]);
        m_parentNode->addChild(manager.get(), 11);
        *managers[level] = manager.get();
    }
}

void MyGameManager::refreshMap() {
    refreshObj();
    refreshBack();
}

void MyGameManager::refreshObj() {
    for (int i = 0; i < kBuildings; ++i) {
        if (m_spObject[i]) m_parentNode->removeChild(m_spObject[i], true);
        m_spObject[i] = nullptr;
        tv::RefPtr<Sprite> building = Sprite::create(objectFile(i, m_typeMap));
        building->setPosition(centreOf(m_posObject[i], m_szObject[i]));
        m_parentNode->addChild(building.get(), 1);
        m_spObject[i] = building.get();
    }
}

void MyGameManager::refreshBack() {
    if (m_spBack) m_parentNode->removeChild(m_spBack, true);
    m_spBack = nullptr;
    char file[32];
    std::snprintf(file, sizeof file, "gameBack%d.png", m_typeMap + 1);
    m_spBack = scene_common::addBackground(m_parentNode, file);
}

int32_t MyGameManager::getDamageLevel(float energy) const {
    if (energy > 90) return -1;  // intact
    if (energy > 70) return 0;
    if (energy > 50) return 1;
    if (energy > 25) return 2;
    if (energy > 10) return 3;
    if (energy > 0) return 4;
    return -1;  // ruined
}

float MyGameManager::getObjScale(int32_t build) const {
    switch (build) {
        case 0: return 0.6f;
        case 1:
        case 2: return 0.7f;
        case 3:
        case 5: return 0.8f;
        case 6:
        case 7: return 0.9f;
        default: return 1.0f;
    }
}

int32_t MyGameManager::getTotalEnergy() const {
    float total = 0;
    for (int i : kOuterBuildings) total += m_energyBuild[i];
    return static_cast<int32_t>(total);
}

void MyGameManager::setBuildDamage(int32_t damage, int32_t indexBuild) {
    // The centre building and ruins pass the hit on to the first outer building still standing.
    int32_t target = indexBuild;
    if (indexBuild == kCentreBuilding || !(m_energyBuild[indexBuild] > 0)) {
        for (int i : kOuterBuildings) {
            if (m_energyBuild[i] > 0) {
                target = i;
                break;
            }
        }
    }
    const float old = m_energyBuild[target];
    float energy = old - static_cast<float>(damage);
    if (energy < 0) energy = 0;
    m_energyBuild[target] = energy;
    if (getDamageLevel(energy) != getDamageLevel(old) && old > 0) refreshBuildDamage(target);
    refreshEnergyBar();
}

void MyGameManager::setHealBuild() {
    for (int i : kOuterBuildings) {
        if (m_energyBuild[i] < kFullEnergy) {
            // A ruin is repaired in energy only: its picture stays hidden behind the rubble.
            m_energyBuild[i] = kFullEnergy;
            refreshBuildDamage(i);
            refreshEnergyBar();
            return;
        }
    }
}

void MyGameManager::refreshBuildDamage(int32_t build) {
    const float scale = getObjScale(build);
    const float energy = m_energyBuild[build];
    const int32_t level = getDamageLevel(energy);
    const tv::Point base = m_spObject[build]->position();
    const float height = m_szObject[build].height;

    if (kAniObject* old = m_spDamageBuild[build]) {
        m_spDamageBuild[build] = nullptr;
        if (TarvoNode* holder = old->getParent()) holder->removeChild(old, true);
    }

    if (level >= 0) {
        AtlasSpriteManager* managers[5] = {m_mgrDamageBuild_10, m_mgrDamageBuild_30, m_mgrDamageBuild_50,
                                           m_mgrDamageBuild_75, m_mgrDamageBuild_90};
        AtlasSpriteManager* manager = managers[level];
        const DamageSheet& sheet = kDamageSheet[level];
        const float cellW = static_cast<float>(sheet.cellW), cellH = static_cast<float>(sheet.cellH);
        tv::RefPtr<kAniObject> damage = kAniObject::create(tv::Rect(0, 0, cellW, cellH), manager);
        m_spDamageBuild[build] = damage.get();
        damage->setScale(scale);
        manager->addChild(damage.get(), 11);
        // Standing on the building's bottom edge.
        const tv::Point pos(base.x, base.y - height / 2 + cellH * scale / 2);
        damage->initAni(true, pos, kDamageLoop, sheet.cellW, sheet.cellH, sheet.perRow, kDamageFrames);
        damage->setParent(manager);
        return;
    }
    if (energy <= 0) {
        addObjExplotionBuild(base, build);
        m_spObject[build]->setVisible(false);
        m_spTile[build]->setVisible(true);
    }
}

void MyGameManager::runCheckBuildDamage(float dt) {
    for (kAniObject* damage : m_spDamageBuild) {
        if (damage) damage->update(dt);
    }
}

void MyGameManager::refreshEnergyBar() {
    constexpr float kMax = 800.0f;  // 100 for each outer building
    constexpr float kWidth = 316.0f;
    float total = 0;
    for (int i : kOuterBuildings) total += m_energyBuild[i];
    const float rate = total / kMax;
    // Thresholds in energy points of the 800 total.
    const float row = total < 36 ? 6.0f : total < 70 ? 3.0f : 0.0f;
    // The left end stays at x 2; the bar shortens towards it.
    m_spEnergyBar->setPosition(tv::Point(160 - (1 - rate) * kWidth * 0.5f, 478));
    m_spEnergyBar->setTextureRect(tv::Rect(0, row, kWidth * rate, 3));
    if (total <= 0) {
        m_gameState = kGameStateGameOver;
        showGameOverUI(true);
        setSaveScore();
    }
}

void MyGameManager::setHideAllTile() {
    for (Sprite* tile : m_spTile) {
        if (tile) tile->setVisible(false);
    }
}

void MyGameManager::clearAllDamageEffect() {
    for (kAniObject*& damage : m_spDamageBuild) {
        kAniObject* old = damage;
        damage = nullptr;
        if (old) {
            if (TarvoNode* holder = old->getParent()) holder->removeChild(old, true);
        }
    }
}
