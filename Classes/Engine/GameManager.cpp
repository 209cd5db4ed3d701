#include "GameManager.h"

#include <cstdlib>

#include "Clock.h"
#include "SceneGame.h"
#include "TarvoNode.h"
#include "objStage.h"

GameManager::GameManager() = default;

GameManager::~GameManager() {
    clearAllStage();
    clearAllEffect();
}

void GameManager::SetGameWin() {}

void GameManager::SetNextStage() {}

void GameManager::SetEnermyByStage(objStage*) {}

void GameManager::runCheckStage(float dt) {
    if (m_mgrStage.empty()) return;
    // Held for the step: the hooks below may run for a while, and the wave is removed at the end.
    tv::RefPtr<StageUnit> wave = m_mgrStage.objectAtIndex(0);
    std::vector<tv::RefPtr<objStage>>& entries = wave->getArr();
    if (!entries.empty()) {
        tv::RefPtr<objStage> entry = entries.front();
        if (!entry->IsFired()) {
            SetEnermyByStage(entry.get());
            entry->Fire();
        } else {
            entry->AddTime(dt);
            if (entry->IsWaitTimeOver()) entries.erase(entries.begin());
        }
    }
    if (!entries.empty()) return;
    // A wave ends only when its last zombie is gone, so waves never overlap.
    if (!m_attackers.empty()) return;
    m_mgrStage.removeObjectAtIndex(0);
    if (!m_mgrStage.empty()) {
        SetNextStage();
    } else {
        SetGameWin();
    }
}

void GameManager::removeEndNormalEffect() {
    for (size_t i = 0; i < m_normalEffect.size();) {
        if (!m_normalEffect[i]->IsEnd()) {
            ++i;
            continue;
        }
        tv::RefPtr<kSpriteObject> effect = m_normalEffect[i];
        Sprite* sprite = effect->GetSprite();
        LabelAtlas* label = effect->GetLabelAtlas();
        m_normalEffect.erase(m_normalEffect.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_parentNode) {
            if (sprite) m_parentNode->removeChild(sprite, true);
            if (label) m_parentNode->removeChild(label, true);
        }
    }
}

void GameManager::removeEndFrameEffect() {
    for (size_t i = 0; i < m_frameEffects.size();) {
        if (!m_frameEffects[i]->IsEnd()) {
            ++i;
            continue;
        }
        // The list's reference and the holder's are the effect's only ones: keep it alive
        // until the holder has let go of it.
        tv::RefPtr<kAniObject> effect = m_frameEffects[i];
        m_frameEffects.erase(m_frameEffects.begin() + static_cast<std::ptrdiff_t>(i));
        if (TarvoNode* holder = effect->getParent()) holder->removeChild(effect.get(), true);
    }
}

void GameManager::clickScreen(tv::Point, tv::Point) {}

void GameManager::clearAllEffect() {
    while (!m_frameEffects.empty()) {
        tv::RefPtr<kAniObject> effect = m_frameEffects.front();
        m_frameEffects.erase(m_frameEffects.begin());
        if (TarvoNode* holder = effect->getParent()) holder->removeChild(effect.get(), true);
    }
    while (!m_normalEffect.empty()) {
        tv::RefPtr<kSpriteObject> effect = m_normalEffect.front();
        Sprite* sprite = effect->GetSprite();
        LabelAtlas* label = effect->GetLabelAtlas();
        m_normalEffect.erase(m_normalEffect.begin());
        if (m_parentNode) {
            if (sprite) m_parentNode->removeChild(sprite, true);
            if (label) m_parentNode->removeChild(label, true);
        }
    }
}

void GameManager::clearAllStage() { m_mgrStage.removeAllObjects(); }

void GameManager::run(float dt) {
    // By index: no update adds to or removes from the lists, but an index walk stays safe
    // even if one ever did.
    for (size_t i = 0; i < m_frameEffects.size(); ++i) m_frameEffects[i]->update(dt);
    for (size_t i = 0; i < m_normalEffect.size(); ++i) m_normalEffect[i]->update(dt);
    removeEndFrameEffect();
    removeEndNormalEffect();
}

void GameManager::initGame(SceneGame* layer) {
    platform::TimeOfDay now;
    platform::getTimeOfDay(&now);
    std::srand(static_cast<unsigned>(now.seconds));
    m_parentLayer = layer;
    m_parentNode = layer;
    m_attackers.clear();
    m_deffensers.clear();
    m_frameEffects.clear();
    m_mgrStage.removeAllObjects();
    m_normalEffect.clear();
    m_gameMoney = 0;
}
