// The waves of a game: the table of nineteen waves, the spawn of a wave entry's zombie, the win
// and the wave counters.
#include <cstdlib>

#include "Director.h"
#include "FactoryEnermy.h"
#include "MyGameManager.h"
#include "SceneMenu.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "Scene.h"
#include "objStage.h"

namespace {
// Count and wait bounds (ms) of each wave; every wave mixes the six zombie types.
struct WaveRow {
    int32_t count, minTime, maxTime;
};
constexpr WaveRow kWaves[] = {
    {6, 17000, 20000},  {10, 15000, 17500}, {15, 12000, 14500}, {20, 10000, 12500}, {25, 8000, 10500},
    {30, 7000, 9500},   {35, 6000, 7500},   {40, 5000, 6500},   {45, 4000, 5500},   {50, 3500, 4500},
    {55, 2500, 3500},   {80, 2500, 3000},   {100, 2000, 2400},  {120, 1600, 2000},  {150, 1400, 1800},
    {200, 1200, 1600},  {300, 1100, 1400},  {500, 1000, 1200},  {800, 800, 1000},
};
}  // namespace

void MyGameManager::initStage() {
    for (const WaveRow& w : kWaves) addStage(0, 5, w.count, w.minTime, w.maxTime);
    m_maxStage = static_cast<int32_t>(m_mgrStage.count());
}

void MyGameManager::addStage(int32_t minType, int32_t maxType, int32_t cnt, int32_t minTime, int32_t maxTime) {
    // One wait for the whole wave, drawn before its entries.
    const float wait = static_cast<float>(static_cast<double>(minTime + std::rand() % (maxTime - minTime + 1)) / 1000.0);
    tv::RefPtr<StageUnit> wave = StageUnit::create();
    m_mgrStage.addObject(wave.get());
    for (int32_t i = 0; i < cnt; ++i) {
        tv::RefPtr<objStage> entry = objStage::create();
        entry->InitObj(tv::Point(0, 0), wait, minType + std::rand() % (maxType - minType + 1), m_mgrZombie);
        wave->getArr().push_back(entry);
    }
}

void MyGameManager::SetEnermyByStage(objStage* stage) {
    if (std::rand() % 10 <= 2) SoundManager::sharedSoundManager()->playSystemSound("SOUND_ZombieRandam", "wav");
    objEnermy* zombie = FactoryEnermy::getInstance()->GetEnermyByStage(stage, m_parentNode);
    const int32_t col = zombie->getCol();
    // Centred over its building, just above the top edge (by its unscaled height).
    const float x = m_spObject[col] ? m_spObject[col]->position().x : 0.0f;
    zombie->setPosition(tv::Point(x, 480.0f + zombie->contentSize().height * 0.5f));
    zombie->initObj(col);
    m_attackers.emplace_back(zombie);
}

void MyGameManager::SetGameWin() {
    // A win keeps its best score as leaving through the pause does: the next game that starts a
    // new campaign zeroes the score, so it could not be recorded later.
    setSaveScore();
    // Straight back to the main menu; the play screen's release saves the campaign.
    tv::RefPtr<Scene> menu = SceneMenu::scene();
    Director::sharedDirector()->replaceScene(menu.get());
}

int32_t MyGameManager::getCurStage() const { return m_maxStage - static_cast<int32_t>(m_mgrStage.count()); }

float MyGameManager::getCurLevelTime() const { return (m_gameLevel == 0 || m_gameLevel == 1) ? 300.0f : 600.0f; }
