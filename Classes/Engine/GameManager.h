#pragma once
// GameManager: the generic half of the game-play manager: the live enemies, the two lists of
// running effects with their per-frame update and removal, the waves still to play and the wave
// clock, and the empty hooks that the game's manager overrides.
//
// The lists own their members. Walks of a list never add to or remove from it; removals happen
// only in the passes that are made for them (ended effects, dead zombies, clearing).
#include <cstdint>
#include <vector>

#include "Ref.h"
#include "StageManager.h"
#include "Types.h"
#include "kAniObject.h"
#include "kSpriteObject.h"
#include "objEnermy.h"

class SceneGame;
class TarvoNode;
class objStage;

class GameManager : public tv::Ref {
public:
    GameManager();
    // Frees the waves and the effects.
    ~GameManager() override;

    virtual void SetGameWin();
    virtual void SetNextStage();
    virtual void SetEnermyByStage(objStage* stage);
    // The wave clock: one step a frame (spawn the head entry, wait it out, drop it; end the
    // wave once its list is empty and no enemy is left).
    void runCheckStage(float dt);
    void removeEndNormalEffect();
    void removeEndFrameEffect();
    virtual void clickScreen(tv::Point begin, tv::Point end);
    void clearAllEffect();
    void clearAllStage();
    // Updates every frame effect, then every normal effect, then removes the ended ones.
    virtual void run(float dt);
    // Seeds the random generator with the time in seconds, keeps the layer, empties the lists,
    // no coins.
    virtual void initGame(SceneGame* layer);

    // The play layer as a node: every picture of the game is added to it.
    TarvoNode* parentNode() const { return m_parentNode; }

protected:
    SceneGame* m_parentLayer = nullptr;  // the play layer, not owned
    TarvoNode* m_parentNode = nullptr;   // the same layer seen as a node
    int32_t m_gameState = 0;
    int32_t m_gameState_back = 0;
    tv::Rect m_gameRect;
    float m_gameEnergy = 0;
    int32_t m_gameMoney = 0;
    std::vector<tv::RefPtr<objEnermy>> m_attackers;      // live zombies in spawn order
    std::vector<tv::RefPtr<tv::Ref>> m_deffensers;       // never filled
    std::vector<tv::RefPtr<kAniObject>> m_frameEffects;  // running sheet-strip effects
    std::vector<tv::RefPtr<kSpriteObject>> m_normalEffect;  // running sprite effects
    StageManager m_mgrStage;                             // waves still to play, current first
};
