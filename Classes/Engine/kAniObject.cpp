#include "kAniObject.h"

tv::RefPtr<kAniObject> kAniObject::create(tv::Rect rect, AtlasSpriteManager* manager) {
    return tv::RefPtr<kAniObject>(new kAniObject(rect, manager));
}

kAniObject::kAniObject(tv::Rect rect, AtlasSpriteManager* manager) : AtlasSprite(rect, manager) {}

void kAniObject::setStartEndValue(tv::Point start, tv::Point end, float moveTime) {
    m_bMovePos = true;
    m_startValue = start;
    m_endValue = end;
    m_moveTotalTime = moveTime;
}

void kAniObject::reset() {
    m_bStarted = false;
    m_aniFullTime = m_aniOriFullTime;
    m_aniCurTime = m_aniOriFullTime;
}

bool kAniObject::IsEnd() const {
    if (m_bMovePos && m_movecurTime >= m_moveTotalTime) return true;
    if (m_aniFullTime <= 0) return true;
    if (m_bAniRepeat) return false;
    // Until the first update past the delay the current time still holds the full time from the
    // initialiser; a delayed effect would otherwise be taken for finished and removed unplayed.
    if (m_timeDelayTotal > 0 && !m_bStarted) return false;
    return m_aniCurTime >= m_aniFullTime;
}

void kAniObject::setAniStartIndex(int startX, int startY) {
    m_aniStartX = startX;
    m_aniStartY = startY;
}

void kAniObject::setFirstScene() {
    setTextureRect(tv::Rect(0, static_cast<float>(m_aniStartY), static_cast<float>(m_aniCropWidth),
                            static_cast<float>(m_aniCropHeight)));
}

AtlasSpriteManager* kAniObject::getParent() const { return dynamic_cast<AtlasSpriteManager*>(m_pParent); }

tv::Rect kAniObject::frameRect(uint32_t n) const {
    const uint32_t column = n % m_aniCropWidthCount, row = n / m_aniCropWidthCount;
    const int64_t x = static_cast<int64_t>(m_aniCropWidth) * (static_cast<int64_t>(column) + m_aniStartX);
    const int64_t y = m_aniStartY + static_cast<int64_t>(m_aniCropHeight) * row;
    return tv::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(m_aniCropWidth),
                    static_cast<float>(m_aniCropHeight));
}

void kAniObject::update(float dt) {
    if (m_timeDelayCur < m_timeDelayTotal) {
        // The delta that completes the delay is not carried into the strip.
        m_timeDelayCur += dt;
        return;
    }
    m_aniCurTime += dt;
    m_movecurTime += dt;
    if (!m_bStarted) {
        m_bStarted = true;
        m_aniCurTime = 0;
    }
    // A strip of no length is over before it starts (and has no frame to pick).
    if (m_aniFullTime <= 0) return;
    if (m_aniCurTime >= m_aniFullTime) {
        // A finished single strip rests on the last frame it showed, where it last stood.
        if (!m_bAniRepeat) return;
        m_aniCurTime = 0;
    }
    if (m_movecurTime > m_moveTotalTime) m_movecurTime = m_moveTotalTime;

    const auto n = static_cast<uint32_t>(static_cast<float>(m_aniCropCount) * (m_aniCurTime / m_aniFullTime));
    setTextureRect(frameRect(n));

    if (m_bMovePos) {
        // A move of no length is already at its end.
        const float f = m_moveTotalTime > 0 ? m_movecurTime / m_moveTotalTime : 1.0f;
        setPosition(tv::Point(m_startValue.x + (m_endValue.x - m_startValue.x) * f,
                              m_startValue.y + (m_endValue.y - m_startValue.y) * f));
    }
}

void kAniObject::initAni(bool repeat, tv::Point pos, float fullTime, uint32_t cropWidth, uint32_t cropHeight,
                         uint32_t cropWidthCount, uint32_t cropCount) {
    m_bMovePos = false;
    m_bStarted = false;
    m_moveTotalTime = 0;
    m_movecurTime = 0;
    setPosition(pos);
    m_bAniRepeat = repeat;
    m_aniFullTime = fullTime;
    m_aniOriFullTime = fullTime;
    m_aniCurTime = fullTime;
    m_aniCropWidth = cropWidth;
    m_aniCropHeight = cropHeight;
    m_aniCropWidthCount = cropWidthCount;
    m_aniCropCount = cropCount;
    m_timeDelayCur = 0;
    m_timeDelayTotal = 0;
}
