#pragma once
// kAni: a plain timer advanced by its owner with the seconds of the owner's own clock (the
// screens' and the game-play manager's media clock), never by the scheduler. It runs from 0 to
// its full time and then either rests there (ended) or, when repeating, starts again at 0.
//
// The first update after initAni or reset drops its delta, so a timer started in the middle of a
// frame begins at exactly 0.
#include "Ref.h"

class kAni : public tv::Ref {
public:
    // A fresh timer: every field zero until initAni.
    static tv::RefPtr<kAni> create() { return tv::RefPtr<kAni>(new kAni()); }
    kAni() = default;

    // Not started, current time 0 (full time and repeat flag kept).
    void reset();
    // Current time / full time: 0 to 1 while running. A timer of no length reads 1, as ended.
    float GetCurRate() const;
    float GetCurTime() const { return m_aniCurTime; }
    float GetTotalTime() const { return m_aniFullTime; }
    // Never for a repeating timer; otherwise once the current time has reached the full time.
    bool IsEnd() const;
    void setFirstScene() {}
    // Both full times; flags and current time are left alone.
    void setFullTime(float fullTime);
    // Ends the timer at once and for good: repeat off, started, current time = full time.
    void setEnd();
    void update(float dt);
    void initAni(bool repeat, float fullTime);

private:
    bool m_bAniRepeat = false;
    bool m_bStarted = false;
    float m_aniOriFullTime = 0;
    float m_aniFullTime = 0;
    float m_aniCurTime = 0;
};
