#pragma once
// objStage: one spawn entry of a wave: the zombie type to spawn, the sheet manager the zombie
// joins, and the time to wait after the spawn before the wave's next entry.
#include <cstdint>

#include "Ref.h"
#include "Types.h"

class AtlasSpriteManager;

class objStage : public tv::Ref {
public:
    static tv::RefPtr<objStage> create() { return tv::RefPtr<objStage>(new objStage()); }
    objStage() = default;

    bool IsWalkUnit() const { return m_bWalkUnit; }
    bool GetIsWalkUnit() const { return m_bWalkUnit; }
    void SetIsWalkUnit(bool walk) { m_bWalkUnit = walk; }
    AtlasSpriteManager* GetParet() const { return m_parent; }
    int32_t GetSpeed() const { return m_speed; }
    int32_t GetEnermyType() const { return m_enermyType; }
    void Fire() { m_bFired = true; }
    bool IsFired() const { return m_bFired; }
    // The point is not used. Waited time 0, not fired, walk flag on.
    void InitObj(tv::Point pos, float waitTime, int32_t enermyType, AtlasSpriteManager* parent);
    bool IsWaitTimeOver() const { return m_waitedTime >= m_totalWaitTime; }
    void AddTime(float dt) { m_waitedTime += dt; }

    float GetTotalWaitTime() const { return m_totalWaitTime; }
    float GetWaitedTime() const { return m_waitedTime; }

private:
    tv::Point m_pos;
    int32_t m_enermyType = 0;
    float m_totalWaitTime = 0;
    float m_waitedTime = 0;
    int32_t m_speed = 0;
    bool m_bFired = false;
    bool m_bWalkUnit = false;
    AtlasSpriteManager* m_parent = nullptr;  // the zombie sheet's manager, not owned
};
