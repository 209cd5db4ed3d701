/*
 * Implements actions that finish the moment they start. Show, Hide and ToggleVisibility set the
 * target's visibility, Place moves the target, and the CallFunc family invokes a selector on an
 * object it holds. Each does its work in start(), after InstantAction::start, while step only
 * calls the empty update at 1. The CallFunc classes share one start() that calls the virtual
 * execute, so CallFuncN and CallFuncND differ only in the arguments their call receives.
 */
#include "InstantAction.h"

#include "TarvoNode.h"

// InstantAction

tv::RefPtr<Action> InstantAction::copy() const { return tv::make<InstantAction>(); }
// The delta is ignored. The base update is empty, so a step adds nothing beyond what start already
// did.
void InstantAction::step(float) { update(1.0f); }

// The cast turns copy's Action into a FiniteTimeAction. A class whose copy builds a new object of
// its own class is thus its own reverse: Place reverses to a Place at the same position, and
// ToggleVisibility to another toggle that flips the visibility back.
tv::RefPtr<FiniteTimeAction> InstantAction::reverse() {
    return tv::dynamic_pointer_cast<FiniteTimeAction>(copy());
}

// Show, Hide, ToggleVisibility

tv::RefPtr<Show> Show::action() { return tv::make<Show>(); }
tv::RefPtr<Action> Show::copy() const { return tv::make<Show>(); }
void Show::start() {
    InstantAction::start();
    target_->setVisible(true);
}
// Show and Hide reverse into each other, so a reversed sequence undoes the visibility change.
tv::RefPtr<FiniteTimeAction> Show::reverse() { return Hide::action(); }

tv::RefPtr<Hide> Hide::action() { return tv::make<Hide>(); }
tv::RefPtr<Action> Hide::copy() const { return tv::make<Hide>(); }
void Hide::start() {
    InstantAction::start();
    target_->setVisible(false);
}
tv::RefPtr<FiniteTimeAction> Hide::reverse() { return Show::action(); }

tv::RefPtr<ToggleVisibility> ToggleVisibility::action() { return tv::make<ToggleVisibility>(); }
tv::RefPtr<Action> ToggleVisibility::copy() const { return tv::make<ToggleVisibility>(); }
void ToggleVisibility::start() {
    InstantAction::start();
    // Visibility is read when the action starts, so the result depends on the node's state at that
    // moment, not when the action was built.
    target_->setVisible(!target_->visible());
}

// Place

tv::RefPtr<Place> Place::actionWithPosition(tv::Point position) { return tv::make<Place>(position); }
tv::RefPtr<Action> Place::copy() const { return tv::make<Place>(position_); }
void Place::start() {
    InstantAction::start();
    target_->setPosition(position_);
}

// CallFunc

tv::RefPtr<CallFunc> CallFunc::actionWithTarget(tv::Ref* target, tv::Selector<> selector) {
    return tv::make<CallFunc>(target, selector);
}
CallFunc::CallFunc(tv::Ref* target, tv::Selector<> selector) : targetCallback_(target), selector_(selector) {}
tv::RefPtr<Action> CallFunc::copy() const { return tv::make<CallFunc>(targetCallback_.get(), selector_); }

void CallFunc::start() {
    InstantAction::start();
    // The call happens at start, so inside a Sequence it fires when the sequence starts this part.
    execute();
}

void CallFunc::execute() {
    // A null object or an empty selector turns the action into a no-op.
    if (targetCallback_ && selector_) selector_(targetCallback_.get());
}

// CallFuncN

tv::RefPtr<CallFuncN> CallFuncN::actionWithTarget(tv::Ref* target, tv::Selector<TarvoNode*> selector) {
    return tv::make<CallFuncN>(target, selector);
}
// This uses the protected base constructor, which leaves the base selector empty. execute is
// overridden, so that selector is never used.
CallFuncN::CallFuncN(tv::Ref* target, tv::Selector<TarvoNode*> selector) : CallFunc(target), selectorN_(selector) {}
tv::RefPtr<Action> CallFuncN::copy() const { return tv::make<CallFuncN>(targetCallback_.get(), selectorN_); }

void CallFuncN::execute() {
    // The second argument is target_, the node this action runs on, not the held object.
    if (targetCallback_ && selectorN_) selectorN_(targetCallback_.get(), target_);
}

// CallFuncND

tv::RefPtr<CallFuncND> CallFuncND::actionWithTarget(tv::Ref* target, tv::Selector<TarvoNode*, void*> selector,
                                                    void* data) {
    return tv::make<CallFuncND>(target, selector, data);
}
CallFuncND::CallFuncND(tv::Ref* target, tv::Selector<TarvoNode*, void*> selector, void* data)
    : CallFuncN(target), data_(data), invocation_(selector) {}
tv::RefPtr<Action> CallFuncND::copy() const {
    return tv::make<CallFuncND>(targetCallback_.get(), invocation_, data_);
}

// data_ is passed through untouched, and copy hands the same pointer to the new action, so both
// share whatever it points at.
void CallFuncND::execute() {
    // Without an object there is nothing to call the method on.
    if (targetCallback_ && invocation_) invocation_(targetCallback_.get(), target_, data_);
}
