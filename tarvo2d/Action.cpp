/*
 * Implements the base Action and FiniteTimeAction, and the wrappers RepeatForever and Speed, which
 * hold an IntervalAction by reference. On start each wrapper gives its inner action its own target
 * and starts it. Each step then goes to the inner action: RepeatForever restarts it once it is
 * done, and Speed scales the delta. copy and reverse build a new wrapper around an inner action
 * copied or reversed by the actions_support helpers.
 */
#include "Action.h"

#include <cstdint>
#include <cstdio>

#include "ActionSupport.h"
#include "Exception.h"
#include "IntervalAction.h"
#include "Log.h"

// Action

tv::RefPtr<Action> Action::action() { return tv::make<Action>(); }

tv::RefPtr<Action> Action::copy() const {
    auto a = tv::make<Action>();
    a->target_ = target_;
    a->tag_ = tag_;
    return a;
}

void Action::step(float) { tv::log("[Action step]. override me"); }
void Action::update(float) { tv::log("[Action update]. override me"); }

std::string Action::description() const {
    char buf[64];
    // The address is cut to 32 bits for %08X, so tag 5 ends the text with " | Tag = 5>".
    std::snprintf(buf, sizeof buf, " = %08X | Tag = %i>",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), tag_);
    return "<" + className() + buf;
}

// FiniteTimeAction

tv::RefPtr<Action> FiniteTimeAction::copy() const {
    auto a = tv::make<FiniteTimeAction>();
    a->target_ = target_;
    a->tag_ = tag_;
    return a;
}

tv::RefPtr<FiniteTimeAction> FiniteTimeAction::reverse() { return nullptr; }

namespace {

// Both wrapper constructors pass their argument through here, so a null inner action is caught
// before it is stored.
IntervalAction* checkedInner(IntervalAction* action) {
    TV_ASSERT(action != nullptr, "Argument action must be non-nil");
    return action;
}

}  // namespace

// RepeatForever

tv::RefPtr<RepeatForever> RepeatForever::actionWithAction(IntervalAction* action) {
    return tv::make<RepeatForever>(action);
}

RepeatForever::RepeatForever(IntervalAction* action) : other_(checkedInner(action)) {}
RepeatForever::~RepeatForever() = default;

IntervalAction* RepeatForever::innerAction() const { return other_.get(); }

tv::RefPtr<Action> RepeatForever::copy() const { return tv::make<RepeatForever>(actions_support::copiedInner(other_)); }

void RepeatForever::start() {
    Action::start();
    other_->setTarget(target_);
    other_->start();
}

void RepeatForever::step(float dt) {
    other_->step(dt);
    if (other_->isDone()) other_->start();
}

tv::RefPtr<RepeatForever> RepeatForever::reverse() { return tv::make<RepeatForever>(actions_support::reversedInner(other_)); }

// Speed

tv::RefPtr<Speed> Speed::actionWithAction(IntervalAction* action, float speed) {
    return tv::make<Speed>(action, speed);
}

Speed::Speed(IntervalAction* action, float speed) : other_(checkedInner(action)), speed_(speed) {}
Speed::~Speed() = default;

IntervalAction* Speed::innerAction() const { return other_.get(); }

tv::RefPtr<Action> Speed::copy() const { return tv::make<Speed>(actions_support::copiedInner(other_), speed_); }

void Speed::start() {
    Action::start();
    other_->setTarget(target_);
    other_->start();
}

void Speed::stop() {
    // The inner action is stopped first, then the wrapper's own stop runs.
    other_->stop();
    Action::stop();
}

// With speed 2 and dt 0.016, the inner action is stepped by 0.032.
void Speed::step(float dt) { other_->step(dt * speed_); }
bool Speed::isDone() const { return other_->isDone(); }

tv::RefPtr<Speed> Speed::reverse() { return tv::make<Speed>(actions_support::reversedInner(other_), speed_); }
