#pragma once
// kSpriteObject: drives one Sprite over a time span by an effect type (scale, opacity, pulse,
// move with fade, fall, spin, grow), advanced by its owner with the seconds of the owner's clock.
// It can wait out a start delay with the sprite hidden, play a sound once when it starts, and run
// a second "fall" phase after the first. It is a controller, not a node: the sprite (and the
// optional label) belong to the layer that shows them.
//
// Call order: SetSprite, then initAni (which places the sprite and clears the delay, the label
// path and the pending sound), then the effect settings.
#include <cstdint>
#include <string>

#include "LabelAtlas.h"
#include "Ref.h"
#include "Sprite.h"

// Effect type codes. Code 1, and any code outside 0..7, scales like code 0.
enum {
    kSpriteEffectScale = 0,
    kSpriteEffectOpacity = 2,
    kSpriteEffectPulse = 3,
    kSpriteEffectMoveFade = 4,
    kSpriteEffectFall = 5,
    kSpriteEffectSpin = 6,
    kSpriteEffectGrow = 7,
};

class kSpriteObject : public tv::Ref {
public:
    static tv::RefPtr<kSpriteObject> create() { return tv::RefPtr<kSpriteObject>(new kSpriteObject()); }
    kSpriteObject() = default;

    // Current time 0.
    void reset() { m_aniCurTime = 0; }
    tv::Point GetPos() const { return m_pos; }
    // Percent of the current phase; a phase of no length reads 100.
    float GetCurRate() const;
    LabelAtlas* GetLabelAtlas() const { return m_label; }
    Sprite* GetSprite() const { return m_pSprite; }
    // Sets the start delay and hides the sprite until it is over.
    void SetDelayTime(float delay);
    // Plays the pending sound once, through the sound-effect manager (silent when effects are off).
    void setCheckPlaySound();
    void SetPlaySound(const std::string& name);
    // A fall phase of that length follows the first phase.
    void SetIsEndAndFall(float fallTime);
    void SetSpritePos(tv::Point pos);
    // Turns the label path on and puts the label at start.
    void SetLabelMovePos(tv::Point start, tv::Point end);
    void SetSpriteMovePos(tv::Point start, tv::Point end);
    void SetLabelAtlas(LabelAtlas* label) { m_label = label; }
    void SetSprite(Sprite* sprite) { m_pSprite = sprite; }
    // The current phase is over and no fall phase is pending.
    bool IsEnd() const;
    void update(float dt);
    void initAni(int type, tv::Point pos, float fullTime, float startValue, float endValue);

    int type() const { return m_type; }

    // The opacity an effect value gives: clamped to 0..255 and truncated.
    static uint8_t opacityByte(float value);

private:
    int m_type = 0;
    Sprite* m_pSprite = nullptr;  // not owned
    LabelAtlas* m_label = nullptr;  // not owned
    std::string m_name;
    bool m_bUseLabel = false;
    bool m_bEndAndFall = false;
    bool m_bPlaySound = false;
    float m_aniFallTime = 0;
    float m_aniFullTime = 0;
    float m_aniCurTime = 0;
    float m_startValue = 0;
    float m_endValue = 0;
    float m_timeDelayCur = 0;
    float m_timeDelayTotal = 0;
    tv::Point m_pos;
    tv::Point m_spStartPos, m_spEndPos;
    tv::Point m_labelStartPos, m_labelEndPos;
};
