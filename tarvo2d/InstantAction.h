#pragma once
// Actions that do their whole work at once, when started, and are done immediately. Their
// duration is 0 (not raised to 1e-8: that rule belongs to interval actions). Inside a Sequence or
// Spawn they take effect when the composite starts them. Without a reverse of their own they are
// their own reverse.
#include "Action.h"
#include "Selector.h"
#include "Types.h"

class InstantAction : public FiniteTimeAction {
public:
    InstantAction() { duration_ = 0; }

    // A new action of the same class; neither target nor tag is carried over.
    tv::RefPtr<Action> copy() const override;
    // Updates at 1 whatever the delta.
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return true; }
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class Show : public InstantAction {
public:
    static tv::RefPtr<Show> action();
    tv::RefPtr<Action> copy() const override;
    void start() override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class Hide : public InstantAction {
public:
    static tv::RefPtr<Hide> action();
    tv::RefPtr<Action> copy() const override;
    void start() override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class ToggleVisibility : public InstantAction {
public:
    static tv::RefPtr<ToggleVisibility> action();
    tv::RefPtr<Action> copy() const override;
    void start() override;
};

class Place : public InstantAction {
public:
    static tv::RefPtr<Place> actionWithPosition(tv::Point position);
    explicit Place(tv::Point position) : position_(position) {}

    tv::RefPtr<Action> copy() const override;
    void start() override;

    tv::Point position() const { return position_; }

private:
    tv::Point position_;
};

// Calls a method of an object, which the action holds until it is released (unlike its target
// node). With no object it does nothing.
class CallFunc : public InstantAction {
public:
    static tv::RefPtr<CallFunc> actionWithTarget(tv::Ref* target, tv::Selector<> selector);
    CallFunc(tv::Ref* target, tv::Selector<> selector);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    virtual void execute();

    tv::Ref* targetCallback() const { return targetCallback_.get(); }
    const tv::Selector<>& selector() const { return selector_; }

protected:
    explicit CallFunc(tv::Ref* target) : targetCallback_(target) {}
    tv::RefPtr<tv::Ref> targetCallback_;

private:
    tv::Selector<> selector_;
};

// Calls the method with the action's target node.
class CallFuncN : public CallFunc {
public:
    static tv::RefPtr<CallFuncN> actionWithTarget(tv::Ref* target, tv::Selector<TarvoNode*> selector);
    CallFuncN(tv::Ref* target, tv::Selector<TarvoNode*> selector);

    tv::RefPtr<Action> copy() const override;
    void execute() override;

    const tv::Selector<TarvoNode*>& selectorN() const { return selectorN_; }

protected:
    explicit CallFuncN(tv::Ref* target) : CallFunc(target) {}

private:
    tv::Selector<TarvoNode*> selectorN_;
};

// Calls the method with the action's target node and a data pointer it does not own.
class CallFuncND : public CallFuncN {
public:
    static tv::RefPtr<CallFuncND> actionWithTarget(tv::Ref* target, tv::Selector<TarvoNode*, void*> selector,
                                                   void* data);
    CallFuncND(tv::Ref* target, tv::Selector<TarvoNode*, void*> selector, void* data);

    tv::RefPtr<Action> copy() const override;
    void execute() override;

    void* data() const { return data_; }
    // The prepared call: the method of the held object that execute invokes.
    const tv::Selector<TarvoNode*, void*>& invocation() const { return invocation_; }
    void setInvocation(tv::Selector<TarvoNode*, void*> invocation) { invocation_ = invocation; }

private:
    void* data_;
    tv::Selector<TarvoNode*, void*> invocation_;
};
