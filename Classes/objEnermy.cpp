/*
 * Drives one zombie's strips with two float counters. m_EnergyCur is the damage taken, which
 * addDamage raises at once; m_EnergyShow is the damage shown, which update raises by one unit per
 * finished hit strip. While shown lags taken, the zombie stays in the damage state and moves down
 * one band of the sheet per unit. Once they match it walks again, and when shown reaches the
 * maximum it is marked dead. The freeze timer runs whatever the state, and the parachute is placed
 * after every update.
 */
#include "objEnermy.h"

#include "Sprite.h"

namespace {
constexpr float kHitStripTime = 0.2f;
constexpr float kWalkStripTime = 1.4f;
constexpr float kFreezeTime = 3.0f;
// With a life of 7, refreshStartY reaches band 7 (top at 7 * 46 = 322) as the zombie dies.
constexpr float kLife = 7.0f;
}  // namespace

tv::RefPtr<objEnermy> objEnermy::create(tv::Rect rect, AtlasSpriteManager* manager) {
    return tv::RefPtr<objEnermy>(new objEnermy(rect, manager));
}

objEnermy::objEnermy(tv::Rect rect, AtlasSpriteManager* manager) : kAniObject(rect, manager) {}

objEnermy::~objEnermy() { m_aniIce = nullptr; }

float objEnermy::scaleForCol(int32_t col) {
    switch (col) {
        case 0: return 0.6f;
        case 1: case 2: return 0.7f;
        case 3: case 4: case 5: return 0.8f;
        case 6: case 7: return 0.9f;
        default: return 1.0f;
    }
}

int objEnermy::zForCol(int32_t col) {
    switch (col) {
        case 0: return 1;
        case 1: case 2: return 2;
        case 3: case 4: case 5: return 3;
        case 6: case 7: return 4;
        default: return 5;
    }
}

void objEnermy::refreshChutePos() {
    if (!m_spChute) return;
    const tv::Point p = position();
    // For example, column 0 at scale 0.6 standing at (100, 50) puts the parachute at (104, 56).
    const float d = scaleX() == 1.0f ? -4.0f : 4.0f;
    m_spChute->setPosition(tv::Point(p.x + d, p.y + 10.0f * scaleY()));
}

// A missing timer also counts as not frozen, so a zombie before initObj reads as unfrozen.
bool objEnermy::getIsIce() const { return !m_aniIce || m_aniIce->IsEnd(); }

void objEnermy::setIce() {
    // Before initObj has made the timer, this does nothing.
    if (m_aniIce) m_aniIce->reset();
}

void objEnermy::setDamageState() {
    // The current start row m_aniStartY is kept and only the column moves to 4, so the hit strip
    // plays in the current damage band.
    setAniStartIndex(4, m_aniStartY);
    m_bAniRepeat = false;
    m_aniOriFullTime = kHitStripTime;
    m_aniFullTime = kHitStripTime;
    m_aniCurTime = kHitStripTime;
    m_bStarted = false;
}

void objEnermy::setMoveState() {
    setAniStartIndex(0, m_aniStartY);
    m_bAniRepeat = true;
    m_aniOriFullTime = kWalkStripTime;
    m_aniFullTime = kWalkStripTime;
    m_aniCurTime = kWalkStripTime;
    m_bStarted = false;
}

void objEnermy::refreshStartY() {
    // For example, 3 units shown gives row 3 * 46 = 138, and setFirstScene shows column 0 of it.
    setAniStartIndex(0, static_cast<int>(m_EnergyShow) * kCellHeight);
    setFirstScene();
}

void objEnermy::addDamage(float damage) {
    // Damage that comes during a hit strip or after death is dropped, not queued.
    if (m_state != kEnermyStateMove) return;
    m_EnergyCur += damage;
    // The taken damage is clamped at the maximum: 5 taken plus a blast of 4 gives 7, not 9.
    if (m_EnergyCur > m_EnergyMax) m_EnergyCur = m_EnergyMax;
    reset();
}

void objEnermy::update(float dt) {
    // The freeze timer and the overlay are stepped in every state, dead included.
    if (m_aniIce) {
        m_aniIce->update(dt);
        if (m_spIce) {
            if (m_aniIce->IsEnd()) {
                m_spIce->setVisible(false);
            } else {
                m_spIce->setPosition(position());
                m_spIce->setVisible(true);
            }
        }
    }
    switch (m_state) {
        case kEnermyStateMove:
            kAniObject::update(dt);
            // The walking frame is stepped first, and the hit strip starts showing from the next
            // update.
            if (m_EnergyShow < m_EnergyCur) {
                setDamageState();
                m_state = kEnermyStateDamage;
                reset();
            }
            break;
        case kEnermyStateDamage:
            if (m_EnergyShow < m_EnergyCur) {
                kAniObject::update(dt);
                if (IsEnd()) {
                    // One more unit shown; the next band shows the new damage.
                    m_EnergyShow += 1.0f;
                    // For example, with 2.5 taken and 2 shown, shown becomes 3 and is clamped to
                    // 2.5. It stays in band 2 (row 92), and the next update returns to walking.
                    if (m_EnergyShow > m_EnergyCur) m_EnergyShow = m_EnergyCur;
                    refreshStartY();
                    // The strip restarts only when more units remain; otherwise it is left ended
                    // and the next update switches back to walking.
                    if (m_EnergyShow < m_EnergyCur) reset();
                    // Death is checked after each unit; from then on the switch does nothing.
                    if (m_EnergyShow >= m_EnergyMax) m_state = kEnermyStateDead;
                }
            } else {
                setMoveState();
                m_state = kEnermyStateMove;
                reset();
            }
            break;
        default:
            break;
    }
    refreshChutePos();
}

void objEnermy::initObj(int32_t col) {
    m_EnergyCur = 0;
    m_EnergyShow = 0;
    m_EnergyMax = kLife;
    m_indexBuild = col;
    m_state = kEnermyStateMove;
    setMoveState();
    // The front row keeps its full size.
    if (col >= 0 && col < 8) {
        const float s = scaleForCol(col);
        setScale(s);
        if (m_spChute) m_spChute->setScale(s);
        if (m_spIce) m_spIce->setScale(s);
    }
    // A fresh timer set to its end, so the zombie starts unfrozen and setIce's reset starts the 3
    // s.
    m_aniIce = kAni::create();
    m_aniIce->initAni(false, kFreezeTime);
    m_aniIce->setEnd();
    if (m_spIce) m_spIce->setVisible(false);
    // Placed here so the parachute is right before the first update.
    refreshChutePos();
}
