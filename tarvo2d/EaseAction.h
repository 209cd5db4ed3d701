#pragma once
// Wrappers that play an interval action over the same duration with a reshaped time curve: each
// update at t hands the inner action f(t). The ease keeps the time itself; the inner action is
// started with the ease and never stepped or stopped by it.
#include "IntervalAction.h"

class EaseAction : public IntervalAction {
public:
    static tv::RefPtr<EaseAction> actionWithAction(IntervalAction* action);
    explicit EaseAction(IntervalAction* action);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    // The linear curve; subclasses replace t by theirs.
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    IntervalAction* innerAction() const { return other_.get(); }

protected:
    // The inner action's reverse (which must be an interval action) and copy.
    tv::RefPtr<IntervalAction> reversedInner() const;
    tv::RefPtr<IntervalAction> copiedInner() const;

    tv::RefPtr<IntervalAction> other_;
};

// An ease whose curve takes a rate.
class EaseRateAction : public EaseAction {
public:
    static tv::RefPtr<EaseRateAction> actionWithAction(IntervalAction* action, float rate);
    EaseRateAction(IntervalAction* action, float rate) : EaseAction(action), rate_(rate) {}

    tv::RefPtr<Action> copy() const override;
    // The same class over the inner reverse with rate 1 / rate.
    tv::RefPtr<FiniteTimeAction> reverse() override;

    float rate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

protected:
    float rate_;
};

// powf(t, rate)
class EaseIn : public EaseRateAction {
public:
    static tv::RefPtr<EaseIn> actionWithAction(IntervalAction* action, float rate);
    using EaseRateAction::EaseRateAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

// powf(t, 1 / rate)
class EaseOut : public EaseRateAction {
public:
    static tv::RefPtr<EaseOut> actionWithAction(IntervalAction* action, float rate);
    using EaseRateAction::EaseRateAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

// In on the first half, out on the second; its reverse keeps the rate.
class EaseInOut : public EaseRateAction {
public:
    static tv::RefPtr<EaseInOut> actionWithAction(IntervalAction* action, float rate);
    using EaseRateAction::EaseRateAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class EaseExponentialIn : public EaseAction {
public:
    static tv::RefPtr<EaseExponentialIn> actionWithAction(IntervalAction* action);
    using EaseAction::EaseAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class EaseExponentialOut : public EaseAction {
public:
    static tv::RefPtr<EaseExponentialOut> actionWithAction(IntervalAction* action);
    using EaseAction::EaseAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class EaseExponentialInOut : public EaseAction {
public:
    static tv::RefPtr<EaseExponentialInOut> actionWithAction(IntervalAction* action);
    using EaseAction::EaseAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class EaseSineIn : public EaseAction {
public:
    static tv::RefPtr<EaseSineIn> actionWithAction(IntervalAction* action);
    using EaseAction::EaseAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class EaseSineOut : public EaseAction {
public:
    static tv::RefPtr<EaseSineOut> actionWithAction(IntervalAction* action);
    using EaseAction::EaseAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class EaseSineInOut : public EaseAction {
public:
    static tv::RefPtr<EaseSineInOut> actionWithAction(IntervalAction* action);
    using EaseAction::EaseAction;
    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};
