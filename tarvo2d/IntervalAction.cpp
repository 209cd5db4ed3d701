// IntervalAction, the composing actions and Animate.
#include "IntervalAction.h"

#include <algorithm>
#include <cmath>

#include "ActionSupport.h"
#include "Exception.h"
#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"

namespace {

constexpr const char* kFile = "tarvo2d/IntervalAction";
constexpr float kMinDuration = 1e-8f;

// A duration of 0 becomes 1e-8 so that step never divides by zero. Any other value, negatives
// included, is kept as it is.
float storedDuration(float d) { return d == 0 ? kMinDuration : d; }

// keep owns the new copy, so the raw pointer stays valid through the make call that receives it.
FiniteTimeAction* copyOf(const FiniteTimeAction* a, tv::RefPtr<FiniteTimeAction>& keep) {
    keep = tv::dynamic_pointer_cast<FiniteTimeAction>(a->copy());
    return keep.get();
}

}  // namespace

// IntervalAction

tv::RefPtr<IntervalAction> IntervalAction::actionWithDuration(float d) { return tv::make<IntervalAction>(d); }

// Only the duration constructor can build an IntervalAction; default construction always raises.
IntervalAction::IntervalAction() { tv::raise("IntervalActionInit", "Init not supported. Use InitWithDuration"); }

IntervalAction::IntervalAction(float d) { duration_ = storedDuration(d); }

void IntervalAction::setDuration(float d) { duration_ = storedDuration(d); }

tv::RefPtr<Action> IntervalAction::copy() const { return tv::make<IntervalAction>(duration_); }

// elapsed_ is reset and firstTick_ is set, so a restarted action replays from 0.
void IntervalAction::start() {
    FiniteTimeAction::start();
    elapsed_ = 0;
    firstTick_ = true;
}

// The first step after start ignores dt and updates at 0, so the start state is shown first.
// Example: duration 2 and dt 0.5 give t = 0, 0.25, 0.5 and so on; past the end, t is clamped to 1.
void IntervalAction::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float t = elapsed_ / duration_;
    update(t > 1 ? 1.0f : t);
}

// With the 1e-8 floor, a zero-length action is done after its second step.
bool IntervalAction::isDone() const { return elapsed_ >= duration_; }

tv::RefPtr<FiniteTimeAction> IntervalAction::reverse() {
    tv::raise("ReverseActionNotImplemented", "Reverse Action not implemented");
}

// Sequence

namespace {
// Both asserts run before the base constructor gets the summed duration.
float sequenceDuration(FiniteTimeAction* one, FiniteTimeAction* two) {
    TV_ASSERT_AT(one != nullptr, kFile, 132, "Sequence: argument one must be non-nil");
    TV_ASSERT_AT(two != nullptr, kFile, 133, "Sequence: argument two must be non-nil");
    return one->duration() + two->duration();
}

// The fold stops at the first null entry. {a, b, c} becomes Pair(Pair(a, b), c); {a, b, nullptr,
// c} becomes Pair(a, b); {a} returns a itself; an empty list or a leading null returns nullptr.
template <class Pair>
tv::RefPtr<FiniteTimeAction> foldLeft(std::initializer_list<FiniteTimeAction*> list) {
    auto it = list.begin();
    if (it == list.end() || *it == nullptr) return nullptr;
    tv::RefPtr<FiniteTimeAction> acc(*it);
    for (++it; it != list.end() && *it != nullptr; ++it) acc = tv::make<Pair>(acc.get(), *it);
    return acc;
}
}  // namespace

tv::RefPtr<Sequence> Sequence::actionOne(FiniteTimeAction* one, FiniteTimeAction* two) {
    return tv::make<Sequence>(one, two);
}

tv::RefPtr<FiniteTimeAction> Sequence::actions(std::initializer_list<FiniteTimeAction*> list) {
    return foldLeft<Sequence>(list);
}

Sequence::Sequence(FiniteTimeAction* one, FiniteTimeAction* two) : IntervalAction(sequenceDuration(one, two)) {
    actions_[0] = one;
    actions_[1] = two;
}

tv::RefPtr<Action> Sequence::copy() const {
    tv::RefPtr<FiniteTimeAction> a, b;
    return tv::make<Sequence>(copyOf(actions_[0], a), copyOf(actions_[1], b));
}

void Sequence::start() {
    IntervalAction::start();
    actions_[0]->setTarget(target_);
    actions_[1]->setTarget(target_);
    // Example: parts of 1 s and 3 s give split_ = 0.25.
    split_ = actions_[0]->duration() / duration_;
    last_ = -1;
}

// With split_ 0.25, t = 0.1 maps to part 0 at 0.4, and t = 0.5 maps to part 1 at (0.5 - 0.25) /
// 0.75 = 1/3. An instant first part gives split_ 0, so every t lands in part 1.
void Sequence::update(float t) {
    int found;
    float newT;
    if (t >= split_) {
        found = 1;
        newT = split_ == 1 ? 1.0f : (t - split_) / (1 - split_);
    } else {
        found = 0;
        newT = split_ == 0 ? 1.0f : t / split_;
    }
    // Jumping straight into the second part: the first one still runs completely.
    if (found == 1 && last_ == -1) {
        actions_[0]->start();
        actions_[0]->update(1.0f);
        actions_[0]->stop();
    }
    // On a switch, the previous part is finished at 1 and stopped before the next one starts, so
    // its end state always applies. After the jump block above, last_ is still -1, so part 0 is
    // not touched twice.
    if (last_ != found) {
        if (last_ != -1) {
            actions_[last_]->update(1.0f);
            actions_[last_]->stop();
        }
        actions_[found]->start();
    }
    actions_[found]->update(newT);
    last_ = found;
}

// The parts swap places, so the reversed second part plays first.
tv::RefPtr<FiniteTimeAction> Sequence::reverse() {
    auto two = actions_[1]->reverse();
    auto one = actions_[0]->reverse();
    return tv::make<Sequence>(two.get(), one.get());
}

// Spawn

namespace {
float spawnDuration(FiniteTimeAction* one, FiniteTimeAction* two) {
    TV_ASSERT_AT(one != nullptr, kFile, 330, "Spawn: argument one must be non-nil");
    TV_ASSERT_AT(two != nullptr, kFile, 331, "Spawn: argument two must be non-nil");
    return std::max(one->duration(), two->duration());
}
}  // namespace

tv::RefPtr<Spawn> Spawn::actionOne(FiniteTimeAction* one, FiniteTimeAction* two) { return tv::make<Spawn>(one, two); }

tv::RefPtr<FiniteTimeAction> Spawn::actions(std::initializer_list<FiniteTimeAction*> list) {
    return foldLeft<Spawn>(list);
}

// The shorter child is padded with a DelayTime so both share the spawn's time scale. Example:
// children of 2 s and 5 s make one_ a Sequence(one, 3 s delay), so at t = 0.4 the first child has
// finished.
Spawn::Spawn(FiniteTimeAction* one, FiniteTimeAction* two) : IntervalAction(spawnDuration(one, two)) {
    float d1 = one->duration();
    float d2 = two->duration();
    one_ = one;
    two_ = two;
    if (d1 > d2) {
        two_ = Sequence::actionOne(two, DelayTime::actionWithDuration(d1 - d2));
    } else if (d1 < d2) {
        one_ = Sequence::actionOne(one, DelayTime::actionWithDuration(d2 - d1));
    }
}

// The padded children are copied, so their durations are equal and the constructor adds no further
// padding.
tv::RefPtr<Action> Spawn::copy() const {
    tv::RefPtr<FiniteTimeAction> a, b;
    return tv::make<Spawn>(copyOf(one_, a), copyOf(two_, b));
}

void Spawn::start() {
    IntervalAction::start();
    one_->setTarget(target_);
    two_->setTarget(target_);
    one_->start();
    two_->start();
}

void Spawn::update(float t) {
    one_->update(t);
    two_->update(t);
}

// A padded child reverses to its delay first, so the reversed shorter action still ends together
// with the longer one.
tv::RefPtr<FiniteTimeAction> Spawn::reverse() {
    auto one = one_->reverse();
    auto two = two_->reverse();
    return tv::make<Spawn>(one.get(), two.get());
}

// Repeat

namespace {
FiniteTimeAction* checkedInner(FiniteTimeAction* action) {
    TV_ASSERT(action != nullptr, "Argument action must be non-nil");
    return action;
}
}  // namespace

tv::RefPtr<Repeat> Repeat::actionWithAction(FiniteTimeAction* action, unsigned times) {
    return tv::make<Repeat>(action, times);
}

// The inner action is checked before its duration is read. times 0 gives duration 0, which the
// base raises to 1e-8.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : IntervalAction(checkedInner(action)->duration() * static_cast<float>(times)), times_(times), other_(action) {}

tv::RefPtr<Action> Repeat::copy() const {
    tv::RefPtr<FiniteTimeAction> a;
    return tv::make<Repeat>(copyOf(other_, a), times_);
}

void Repeat::start() {
    total_ = 0;
    IntervalAction::start();
    other_->setTarget(target_);
    other_->start();
}

// Example with times 3: at t = 0.5, T = 1.5 exceeds total_ + 1 = 1, so the inner action finishes,
// restarts and shows 0, and total_ becomes 1. At t = 0.6 it shows fmod(1.8, 1) = 0.8. At most one
// wrap happens per update.
void Repeat::update(float t) {
    float T = static_cast<float>(times_) * t;
    if (T > static_cast<float>(total_) + 1) {
        other_->update(1.0f);
        ++total_;
        other_->stop();
        other_->start();
        other_->update(0.0f);
    } else if (t == 1.0f) {
        ++total_;
        other_->update(1.0f);
    } else {
        float frac = std::fmod(T, 1.0f);
        other_->update(frac < 1.0f ? frac : 1.0f);
    }
}

// Completion is counted by total_, which the t == 1 branch raises to times_ in a steady run.
bool Repeat::isDone() const { return total_ == times_; }

tv::RefPtr<FiniteTimeAction> Repeat::reverse() {
    auto r = other_->reverse();
    return tv::make<Repeat>(r.get(), times_);
}

// DelayTime

tv::RefPtr<DelayTime> DelayTime::actionWithDuration(float d) { return tv::make<DelayTime>(d); }
tv::RefPtr<Action> DelayTime::copy() const { return tv::make<DelayTime>(duration_); }
tv::RefPtr<FiniteTimeAction> DelayTime::reverse() { return tv::make<DelayTime>(duration_); }

// ReverseTime

tv::RefPtr<ReverseTime> ReverseTime::actionWithAction(FiniteTimeAction* action) {
    return tv::make<ReverseTime>(action);
}

ReverseTime::ReverseTime(FiniteTimeAction* action)
    : IntervalAction(checkedInner(action)->duration()), other_(action) {}

tv::RefPtr<Action> ReverseTime::copy() const {
    tv::RefPtr<FiniteTimeAction> a;
    return tv::make<ReverseTime>(copyOf(other_, a));
}

void ReverseTime::start() {
    IntervalAction::start();
    other_->setTarget(target_);
    other_->start();
}

// The inner action is stopped before this action's own stop.
void ReverseTime::stop() {
    other_->stop();
    IntervalAction::stop();
}

// Example: t = 0.25 drives the inner action at 0.75.
void ReverseTime::update(float t) { other_->update(1 - t); }

tv::RefPtr<FiniteTimeAction> ReverseTime::reverse() {
    // The reverse of a reverse is a copy of the inner action, not that action itself.
    return tv::dynamic_pointer_cast<FiniteTimeAction>(other_->copy());
}

// Animate

namespace {
TarvoAnimation* checkedAnimation(TarvoAnimation* animation, int line) {
    TV_ASSERT_AT(animation != nullptr, kFile, line, "Animate: argument Animation must be non-nil");
    return animation;
}

float animationDuration(TarvoAnimation* animation) {
    // Example: 10 frames with a delay of 0.1 give 1 s. No frames give 0, which becomes 1e-8.
    return static_cast<float>(animation->frames().size()) * animation->delay();
}

tv::Ref* heldAnimation(TarvoAnimation* animation) {
    // Holding the animation as a tv::Ref keeps it alive while animation_ is used as a plain
    // pointer.
    auto* ref = dynamic_cast<tv::Ref*>(animation);
    TV_ASSERT(ref != nullptr, "Animate: the animation must be a reference-counted object");
    return ref;
}
}  // namespace

tv::RefPtr<Animate> Animate::actionWithAnimation(TarvoAnimation* animation) { return tv::make<Animate>(animation); }

tv::RefPtr<Animate> Animate::actionWithAnimation(TarvoAnimation* animation, bool restoreOriginalFrame) {
    return tv::make<Animate>(animation, restoreOriginalFrame);
}

// With only an animation, the action restores the original frame when it stops.
Animate::Animate(TarvoAnimation* animation) : Animate(checkedAnimation(animation, 1065), true) {}

Animate::Animate(TarvoAnimation* animation, bool restoreOriginalFrame)
    : IntervalAction(animationDuration(checkedAnimation(animation, 1071))),
      animation_(animation),
      animationHolder_(heldAnimation(animation)),
      restoreOriginalFrame_(restoreOriginalFrame) {}

Animate::~Animate() = default;

tv::RefPtr<Action> Animate::copy() const { return tv::make<Animate>(animation_); }

void Animate::start() {
    IntervalAction::start();
    // The previously saved frame is released before the frame shown now is saved for stop.
    origFrame_ = nullptr;
    origFrame_ = actions_support::frames(target_)->displayFrame();
}

void Animate::stop() {
    // The frame saved at start is put back only when the flag is set.
    if (restoreOriginalFrame_) actions_support::frames(target_)->setDisplayFrame(origFrame_.get());
    IntervalAction::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->frames();
    if (frames.empty()) return;
    auto n = static_cast<uint32_t>(frames.size());
    uint32_t index = 0;
    // Example: with 4 frames, t = 0.6 gives 0.6 / 0.25 = 2.4, so frame 2; t = 1 gives 4, which is
    // clamped to 3.
    if (t != 0) {
        float slice = 1.0f / static_cast<float>(n);
        index = actions_support::toUnsigned(t / slice);
    }
    if (index >= n) index = n - 1;
    tv::Ref* frame = frames[index].get();
    TarvoNodeFrames* node = actions_support::frames(target_);
    // The frame is set only when it changes, not on every tick.
    if (!node->isFrameDisplayed(frame)) node->setDisplayFrame(frame);
}
