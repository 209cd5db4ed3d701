#pragma once
// The base of every timed behaviour on a node, its target.
//
// Whoever drives an action sets its target and sends start once; then either it sends step with
// each frame's delta and asks isDone after each step, sending stop when the answer is yes (the
// action manager; RepeatForever and Speed for their inner action), or it hands the action
// normalised times 0..1 directly with update (composite and ease actions). The target is never
// owned. Removing an action from the manager never sends it stop. A wrapper's inner actions are
// never registered with the manager.
#include <string>

#include "Ref.h"

class TarvoNode;
class IntervalAction;

class Action : public tv::Ref {
public:
    // A plain instance (Show, Hide and the like have their own).
    static tv::RefPtr<Action> action();
    Action() = default;

    // A new action of the same class and parameters for the caller to keep. The plain Action
    // carries its target and tag over; classes with parameters say what they carry.
    virtual tv::RefPtr<Action> copy() const;

    virtual void start() {}
    virtual void stop() {}
    virtual bool isDone() const { return true; }
    // Delta seconds since the previous step.
    virtual void step(float dt);
    // Normalised time: 0 at the start, 1 at the end.
    virtual void update(float time);

    virtual std::string description() const;

    TarvoNode* target() const { return target_; }
    void setTarget(TarvoNode* target) { target_ = target; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    TarvoNode* target_ = nullptr;
    int tag_ = -1;  // kNodeTagInvalid: no tag
};

// An action that lasts a known time.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction() = default;
    tv::RefPtr<Action> copy() const override;

    float duration() const { return duration_; }
    virtual void setDuration(float d) { duration_ = d; }

    // A new action that plays the other way, or nullptr when the class has none.
    virtual tv::RefPtr<FiniteTimeAction> reverse();

protected:
    float duration_ = 0;
};

// Runs its inner action again and again until removed: each time the inner action is done it is
// started again at once (the time by which it overshot is lost, and it is never sent stop).
class RepeatForever : public Action {
public:
    static tv::RefPtr<RepeatForever> actionWithAction(IntervalAction* action);
    explicit RepeatForever(IntervalAction* action);
    ~RepeatForever() override;

    // Target and tag are not carried over.
    tv::RefPtr<Action> copy() const override;
    void start() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    tv::RefPtr<RepeatForever> reverse();

    IntervalAction* innerAction() const;

private:
    tv::RefPtr<IntervalAction> other_;
};

// Plays its inner action with its time multiplied by speed.
class Speed : public Action {
public:
    static tv::RefPtr<Speed> actionWithAction(IntervalAction* action, float speed);
    Speed(IntervalAction* action, float speed);
    ~Speed() override;

    // Target and tag are not carried over.
    tv::RefPtr<Action> copy() const override;
    void start() override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    tv::RefPtr<Speed> reverse();

    float speed() const { return speed_; }
    // Takes effect at the next step.
    void setSpeed(float s) { speed_ = s; }
    IntervalAction* innerAction() const;

private:
    tv::RefPtr<IntervalAction> other_;
    float speed_;
};
