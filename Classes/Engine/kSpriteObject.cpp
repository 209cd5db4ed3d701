/*
 * Runs one timed effect on a sprite. After an optional delay, during which the sprite is hidden,
 * each update advances the time and interpolates from the start value to the end value. That value
 * is applied as opacity, scale, rotation or position, according to the effect type. An optional
 * sound plays once when the delay is over. An optional fall phase follows the main one, restarting
 * the time with the fall length.
 */
#include "kSpriteObject.h"

#include <algorithm>

#include "SoundManager.h"

namespace {

tv::Point lerp(tv::Point a, tv::Point b, float r) { return tv::Point(a.x + (b.x - a.x) * r, a.y + (b.y - a.y) * r); }

}  // namespace

uint8_t kSpriteObject::opacityByte(float value) {
    // Clamped rather than wrapped: the rate passes 1 in a phase's last update, and a value just
    // past 255 must not come out as a nearly transparent byte.
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<uint8_t>(value);
}

// Returns a percent, not a fraction: halfway reads 50, and a phase of no length reads 100, as
// ended.
float kSpriteObject::GetCurRate() const {
    if (m_aniFullTime <= 0) return 100.0f;
    return m_aniCurTime / m_aniFullTime * 100.0f;
}

// Hides the sprite until the delay runs out; update shows it again in the first update past the
// delay.
void kSpriteObject::SetDelayTime(float delay) {
    m_timeDelayTotal = delay;
    if (m_pSprite) m_pSprite->setVisible(false);
}

// The flag is cleared before playing, so the sound plays once per SetPlaySound even though update
// calls this on every frame.
void kSpriteObject::setCheckPlaySound() {
    if (!m_bPlaySound) return;
    m_bPlaySound = false;
    SoundManager::sharedSoundManager()->playSystemSound(m_name, "wav");
}

void kSpriteObject::SetPlaySound(const std::string& name) {
    m_name = name;
    m_bPlaySound = true;
}

void kSpriteObject::SetIsEndAndFall(float fallTime) {
    m_aniFallTime = fallTime;
    m_bEndAndFall = true;
}

void kSpriteObject::SetSpritePos(tv::Point pos) {
    if (m_pSprite) m_pSprite->setPosition(pos);
    m_pos = pos;
}

void kSpriteObject::SetLabelMovePos(tv::Point start, tv::Point end) {
    m_labelStartPos = start;
    m_labelEndPos = end;
    m_bUseLabel = true;
    if (m_label) m_label->setPosition(start);
}

void kSpriteObject::SetSpriteMovePos(tv::Point start, tv::Point end) {
    m_spStartPos = start;
    m_spEndPos = end;
}

// While a fall is pending the object is not ended, even when the main phase is done. The fall
// phase clears the flag when it starts.
bool kSpriteObject::IsEnd() const { return m_aniCurTime >= m_aniFullTime && !m_bEndAndFall; }

void kSpriteObject::update(float dt) {
    if (m_timeDelayCur < m_timeDelayTotal) {
        m_timeDelayCur += dt;
        return;
    }
    if (m_timeDelayTotal > 0 && m_pSprite) m_pSprite->setVisible(true);
    setCheckPlaySound();
    // Switches to the fall: the time restarts at 0 with the fall length, and from then on the type
    // is kSpriteEffectFall.
    if (m_bEndAndFall && m_aniCurTime >= m_aniFullTime) {
        m_bEndAndFall = false;
        m_aniCurTime = 0;
        m_aniFullTime = m_aniFallTime;
        m_type = kSpriteEffectFall;
    }
    m_aniCurTime += dt;

    // Not clamped: r passes 1 in the phase's last update. A phase of no length is at its end.
    const float r = m_aniFullTime > 0 ? m_aniCurTime / m_aniFullTime : 1.0f;
    const float v = m_startValue + (m_endValue - m_startValue) * r;
    Sprite* sp = m_pSprite;
    // The time still advances with no sprite, so IsEnd comes true on schedule.
    if (!sp) return;

    switch (m_type) {
        case kSpriteEffectOpacity:
            sp->setOpacity(opacityByte(v));
            break;
        case kSpriteEffectPulse:
            // Up to the peak over the first half, back down over the second.
            sp->setOpacity(opacityByte(r <= 0.5f ? 2 * v : m_startValue + (m_endValue - m_startValue) * 2 * (1 - r)));
            break;
        case kSpriteEffectMoveFade: {
            const uint8_t o = opacityByte(v);
            sp->setOpacity(o);
            sp->setPosition(lerp(m_spStartPos, m_spEndPos, r));
            if (m_bUseLabel && m_label) {
                m_label->setPosition(lerp(m_labelStartPos, m_labelEndPos, r));
                m_label->setOpacity(o);
            }
            break;
        }
        case kSpriteEffectFall:
            // Fades from 255 to 0 along the sprite move; at r 0.5 the opacity is 127.
            sp->setOpacity(opacityByte(255 - 255 * r));
            sp->setPosition(lerp(m_spStartPos, m_spEndPos, r));
            break;
        case kSpriteEffectSpin:
            // Fades in, scales from 0 to 1 and turns a full circle over the phase.
            sp->setOpacity(opacityByte(std::min(255 * r, 255.0f)));
            sp->setScale(r);
            sp->setRotation(360 * r);
            break;
        case kSpriteEffectGrow:
            sp->setOpacity(opacityByte(std::min(255 * r, 255.0f)));
            sp->setScale(r);
            break;
        // Any other type uses the interpolated value as the scale.
        default:
            sp->setScale(v);
            break;
    }
}

// Clears the delay, label use and pending sound, so SetDelayTime, SetLabelMovePos and SetPlaySound
// only take effect when called after it.
void kSpriteObject::initAni(int type, tv::Point pos, float fullTime, float startValue, float endValue) {
    m_bEndAndFall = false;
    m_type = type;
    m_aniCurTime = 0;
    m_aniFullTime = fullTime;
    if (m_pSprite) m_pSprite->setPosition(pos);
    m_pos = pos;
    m_startValue = startValue;
    m_endValue = endValue;
    m_timeDelayCur = 0;
    m_timeDelayTotal = 0;
    m_bUseLabel = false;
    m_bPlaySound = false;
}
