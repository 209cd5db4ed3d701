/*
 * Implements the ease wrappers. Each one keeps its inner interval action, starts it on the ease's
 * own target, and on every update passes it the curve's value of t instead of t. Copies and
 * reverses are built over the inner action's copy or reverse. Power curves invert the rate on
 * reverse, except in-out, which keeps it. Exponential and sine in and out swap with each other on
 * reverse, while their in-out forms reverse into themselves.
 */
#include "EaseAction.h"

#include <cmath>

#include "ActionSupport.h"
#include "Exception.h"

namespace {

// π/2 as a float, for the sine in and out curves.
constexpr float kHalfPI = 1.5707964f;

// Checks the inner action before the constructor reads its duration, since the base class is built
// from that duration ahead of any member.
IntervalAction* checkedInner(IntervalAction* action) {
    TV_ASSERT_AT(action != nullptr, "tarvo2d/EaseAction", 29, "Ease: arguments must be non-nil");
    return action;
}

}  // namespace

// EaseAction

tv::RefPtr<EaseAction> EaseAction::actionWithAction(IntervalAction* action) { return tv::make<EaseAction>(action); }

EaseAction::EaseAction(IntervalAction* action) : IntervalAction(checkedInner(action)->duration()), other_(action) {}

tv::RefPtr<IntervalAction> EaseAction::reversedInner() const { return actions_support::reversedInner(other_); }
tv::RefPtr<IntervalAction> EaseAction::copiedInner() const { return actions_support::copiedInner(other_); }

tv::RefPtr<Action> EaseAction::copy() const { return tv::make<EaseAction>(copiedInner()); }

// The base start runs first so target_ is set before it is handed on. The inner action is then
// started on the same target, while only the ease is stepped.
void EaseAction::start() {
    IntervalAction::start();
    other_->setTarget(target_);
    other_->start();
}

// No reshaping: the inner action sees t as it is.
void EaseAction::update(float t) { other_->update(t); }

tv::RefPtr<FiniteTimeAction> EaseAction::reverse() { return tv::make<EaseAction>(reversedInner()); }

// EaseRateAction

tv::RefPtr<EaseRateAction> EaseRateAction::actionWithAction(IntervalAction* action, float rate) {
    return tv::make<EaseRateAction>(action, rate);
}
tv::RefPtr<Action> EaseRateAction::copy() const { return tv::make<EaseRateAction>(copiedInner(), rate_); }
tv::RefPtr<FiniteTimeAction> EaseRateAction::reverse() {
    // A rate of 2 reverses into 0.5, so reversing twice gives back the first rate.
    return tv::make<EaseRateAction>(reversedInner(), 1 / rate_);
}

// Power curves

tv::RefPtr<EaseIn> EaseIn::actionWithAction(IntervalAction* action, float rate) {
    return tv::make<EaseIn>(action, rate);
}
tv::RefPtr<Action> EaseIn::copy() const { return tv::make<EaseIn>(copiedInner(), rate_); }
// With rate 2, t 0.5 gives 0.25: a slow start.
void EaseIn::update(float t) { other_->update(std::pow(t, rate_)); }
tv::RefPtr<FiniteTimeAction> EaseIn::reverse() { return tv::make<EaseIn>(reversedInner(), 1 / rate_); }

tv::RefPtr<EaseOut> EaseOut::actionWithAction(IntervalAction* action, float rate) {
    return tv::make<EaseOut>(action, rate);
}
tv::RefPtr<Action> EaseOut::copy() const { return tv::make<EaseOut>(copiedInner(), rate_); }
// With rate 2, t 0.25 gives 0.5: a fast start and a slow finish.
void EaseOut::update(float t) { other_->update(std::pow(t, 1 / rate_)); }
tv::RefPtr<FiniteTimeAction> EaseOut::reverse() { return tv::make<EaseOut>(reversedInner(), 1 / rate_); }

tv::RefPtr<EaseInOut> EaseInOut::actionWithAction(IntervalAction* action, float rate) {
    return tv::make<EaseInOut>(action, rate);
}
tv::RefPtr<Action> EaseInOut::copy() const { return tv::make<EaseInOut>(copiedInner(), rate_); }

void EaseInOut::update(float t) {
    // u runs from 0 to 2 over the action, and the first half covers 0 to 0.5 of the inner action.
    // With rate 2, t 0.25 gives u 0.5 and 0.5·0.25 = 0.125.
    float u = 2 * t;
    if (u < 1) {
        other_->update(0.5f * std::pow(u, rate_));
        return;
    }
    // For a whole rate, the sign s makes odd and even powers of the negative base u − 2 land
    // alike. Rate 2 at t 0.75 gives s −1 and −0.5·(0.25 − 2) = 0.875. Rate 3 gives s 1 and
    // 0.5·(−0.125 + 2) = 0.9375. Each equals 1 − 0.5·(2 − u)^rate.
    float whole = std::trunc(rate_);
    if (whole == rate_) {
        float s = std::fmod(whole, 2.0f) != 0 ? 1.0f : -1.0f;
        other_->update(s * 0.5f * (std::pow(u - 2, rate_) + 2 * s));
    } else {
        // A negative base has no real power of a fractional rate; the second half mirrors the
        // first instead, as the whole-number formula does for every whole rate.
        other_->update(1 - 0.5f * std::pow(2 - u, rate_));
    }
}

tv::RefPtr<FiniteTimeAction> EaseInOut::reverse() { return tv::make<EaseInOut>(reversedInner(), rate_); }

// Exponential curves

tv::RefPtr<EaseExponentialIn> EaseExponentialIn::actionWithAction(IntervalAction* action) {
    return tv::make<EaseExponentialIn>(action);
}
tv::RefPtr<Action> EaseExponentialIn::copy() const { return tv::make<EaseExponentialIn>(copiedInner()); }
void EaseExponentialIn::update(float t) {
    // t 0 maps to exactly 0. Elsewhere, t 0.5 gives 2^−5 − 0.001 = 0.03025.
    other_->update(t == 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1)) - 0.001f);
}
tv::RefPtr<FiniteTimeAction> EaseExponentialIn::reverse() { return tv::make<EaseExponentialOut>(reversedInner()); }

tv::RefPtr<EaseExponentialOut> EaseExponentialOut::actionWithAction(IntervalAction* action) {
    return tv::make<EaseExponentialOut>(action);
}
tv::RefPtr<Action> EaseExponentialOut::copy() const { return tv::make<EaseExponentialOut>(copiedInner()); }
// t 1 maps to exactly 1, where the formula alone would give 1 − 2^−10. t 0.5 gives 0.96875.
void EaseExponentialOut::update(float t) { other_->update(t == 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t)); }
tv::RefPtr<FiniteTimeAction> EaseExponentialOut::reverse() { return tv::make<EaseExponentialIn>(reversedInner()); }

tv::RefPtr<EaseExponentialInOut> EaseExponentialInOut::actionWithAction(IntervalAction* action) {
    return tv::make<EaseExponentialInOut>(action);
}
tv::RefPtr<Action> EaseExponentialInOut::copy() const { return tv::make<EaseExponentialInOut>(copiedInner()); }
void EaseExponentialInOut::update(float t) {
    // Each half is an exponential curve scaled to half the range. At t 0.5, u is 1, so the second
    // branch runs and gives 0.5, the value the first branch approaches.
    float u = 2 * t;
    if (u < 1)
        other_->update(0.5f * std::pow(2.0f, 10 * (u - 1)));
    else
        other_->update(0.5f * (2 - std::pow(2.0f, -10 * (u - 1))));
}
tv::RefPtr<FiniteTimeAction> EaseExponentialInOut::reverse() {
    return tv::make<EaseExponentialInOut>(reversedInner());
}

// Sine curves

tv::RefPtr<EaseSineIn> EaseSineIn::actionWithAction(IntervalAction* action) { return tv::make<EaseSineIn>(action); }
tv::RefPtr<Action> EaseSineIn::copy() const { return tv::make<EaseSineIn>(copiedInner()); }
// kHalfPI scales t to a quarter turn: t 0.5 gives 1 − cos(π/4) ≈ 0.293.
void EaseSineIn::update(float t) { other_->update(1 - std::cos(t * kHalfPI)); }
tv::RefPtr<FiniteTimeAction> EaseSineIn::reverse() { return tv::make<EaseSineOut>(reversedInner()); }

tv::RefPtr<EaseSineOut> EaseSineOut::actionWithAction(IntervalAction* action) {
    return tv::make<EaseSineOut>(action);
}
tv::RefPtr<Action> EaseSineOut::copy() const { return tv::make<EaseSineOut>(copiedInner()); }
// t 0.5 gives sin(π/4) ≈ 0.707.
void EaseSineOut::update(float t) { other_->update(std::sin(t * kHalfPI)); }
tv::RefPtr<FiniteTimeAction> EaseSineOut::reverse() { return tv::make<EaseSineIn>(reversedInner()); }

tv::RefPtr<EaseSineInOut> EaseSineInOut::actionWithAction(IntervalAction* action) {
    return tv::make<EaseSineInOut>(action);
}
tv::RefPtr<Action> EaseSineInOut::copy() const { return tv::make<EaseSineInOut>(copiedInner()); }
// Half a cosine wave over the whole action: t 0 gives 0, t 0.5 gives 0.5 and t 1 gives 1.
void EaseSineInOut::update(float t) { other_->update(-0.5f * (std::cos(t * tv::kPI) - 1)); }
tv::RefPtr<FiniteTimeAction> EaseSineInOut::reverse() { return tv::make<EaseSineInOut>(reversedInner()); }
