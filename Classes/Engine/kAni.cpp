#include "kAni.h"

void kAni::reset() {
    m_bStarted = false;
    m_aniCurTime = 0;
}

float kAni::GetCurRate() const {
    // A timer of no length has nothing to run through: it is at its end, never at 0/0.
    if (m_aniFullTime <= 0) return 1.0f;
    return m_aniCurTime / m_aniFullTime;
}

bool kAni::IsEnd() const {
    if (m_bAniRepeat) return false;
    return m_aniCurTime >= m_aniFullTime;
}

void kAni::setFullTime(float fullTime) {
    m_aniOriFullTime = fullTime;
    m_aniFullTime = fullTime;
}

void kAni::setEnd() {
    m_bAniRepeat = false;
    m_bStarted = true;
    m_aniCurTime = m_aniOriFullTime;
}

void kAni::update(float dt) {
    m_aniCurTime += dt;
    if (!m_bStarted) {
        m_bStarted = true;
        m_aniCurTime = 0;
    }
    if (m_aniCurTime >= m_aniFullTime) {
        // A repeating timer drops the overshoot: it reads 0 in the update that wraps.
        m_aniCurTime = m_bAniRepeat ? 0 : m_aniFullTime;
    }
}

void kAni::initAni(bool repeat, float fullTime) {
    m_bStarted = false;
    m_bAniRepeat = repeat;
    m_aniOriFullTime = fullTime;
    m_aniFullTime = fullTime;
    m_aniCurTime = 0;
}
