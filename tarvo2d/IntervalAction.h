#pragma once
// Actions that last a given time. IntervalAction turns the deltas it is stepped with into a
// normalised time t from 0 to 1 and hands t to update: the first step after start always updates
// at 0 (its delta is dropped), the deltas count from the second step on, and the step in which
// the elapsed time reaches the duration updates at exactly 1. A duration of 0 is never stored:
// it becomes 1e-8 s, so such an action updates at 0 in its first step and at 1 in its second.
//
// Composition (Sequence, Spawn, Repeat, DelayTime, ReverseTime), frame animation (Animate) and
// the actions that change one node property over time (MoveTo ... TintBy).
#include <initializer_list>

#include "Action.h"
#include "Types.h"

class TarvoAnimation;

class IntervalAction : public FiniteTimeAction {
public:
    static tv::RefPtr<IntervalAction> actionWithDuration(float d);
    // Every interval action needs a duration: raises "IntervalActionInit".
    IntervalAction();
    explicit IntervalAction(float d);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void step(float dt) override;
    bool isDone() const override;
    // Raises "ReverseActionNotImplemented" unless the class can play backwards.
    tv::RefPtr<FiniteTimeAction> reverse() override;
    // 0 becomes 1e-8 here too, so the time can always be divided by the duration.
    void setDuration(float d) override;

    float elapsed() const { return elapsed_; }

protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// Its first action, then its second. The second is started when t reaches the first one's share
// of the time; the first is then updated at 1 and stopped in the same update. The sequence has no
// stop of its own: the part running when it ends or is removed is not stopped.
class Sequence : public IntervalAction {
public:
    static tv::RefPtr<Sequence> actionOne(FiniteTimeAction* one, FiniteTimeAction* two);
    // Folds the list (up to its first nullptr) from the left into two-action sequences: a, b, c
    // gives Sequence(Sequence(a, b), c). One action is returned itself; none gives nullptr.
    static tv::RefPtr<FiniteTimeAction> actions(std::initializer_list<FiniteTimeAction*> list);
    Sequence(FiniteTimeAction* one, FiniteTimeAction* two);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    FiniteTimeAction* first() const { return actions_[0].get(); }
    FiniteTimeAction* second() const { return actions_[1].get(); }

private:
    tv::RefPtr<FiniteTimeAction> actions_[2];
    float split_ = 0;  // the first action's share of the time
    int last_ = -1;    // the part that got the latest update; -1 none yet
};

// Both actions over the same time axis. The shorter one is lengthened by a trailing DelayTime, so
// it reaches its end at its own duration and then waits; neither part is ever stopped.
class Spawn : public IntervalAction {
public:
    static tv::RefPtr<Spawn> actionOne(FiniteTimeAction* one, FiniteTimeAction* two);
    // As Sequence::actions, folding into left-nested spawns.
    static tv::RefPtr<FiniteTimeAction> actions(std::initializer_list<FiniteTimeAction*> list);
    Spawn(FiniteTimeAction* one, FiniteTimeAction* two);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    FiniteTimeAction* one() const { return one_.get(); }
    FiniteTimeAction* two() const { return two_.get(); }

private:
    tv::RefPtr<FiniteTimeAction> one_;
    tv::RefPtr<FiniteTimeAction> two_;
};

// Its inner action n times. Done when n repetitions are complete, whatever the elapsed time:
// at most one repetition completes per update, so a repeat whose time ran out with repetitions
// owed keeps being stepped at t = 1 until it has them all.
class Repeat : public IntervalAction {
public:
    static tv::RefPtr<Repeat> actionWithAction(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;
    bool isDone() const override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    unsigned times() const { return times_; }
    unsigned total() const { return total_; }
    FiniteTimeAction* innerAction() const { return other_.get(); }

private:
    unsigned times_;
    unsigned total_ = 0;
    tv::RefPtr<FiniteTimeAction> other_;
};

// Does nothing for a while.
class DelayTime : public IntervalAction {
public:
    static tv::RefPtr<DelayTime> actionWithDuration(float d);
    using IntervalAction::IntervalAction;

    tv::RefPtr<Action> copy() const override;
    void update(float) override {}
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

// Plays its inner action backwards (update t becomes 1 - t).
class ReverseTime : public IntervalAction {
public:
    static tv::RefPtr<ReverseTime> actionWithAction(FiniteTimeAction* action);
    explicit ReverseTime(FiniteTimeAction* action);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void stop() override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    FiniteTimeAction* innerAction() const { return other_.get(); }

private:
    tv::RefPtr<FiniteTimeAction> other_;
};

// Shows the frames of an animation, each for the animation's delay. The target must adopt
// TarvoNodeFrames. With restoreOriginalFrame, stop shows the frame the target had at start
// again; removal never sends stop, so a removed Animate leaves its last frame shown.
class Animate : public IntervalAction {
public:
    static tv::RefPtr<Animate> actionWithAnimation(TarvoAnimation* animation);
    static tv::RefPtr<Animate> actionWithAnimation(TarvoAnimation* animation, bool restoreOriginalFrame);
    // The animation must be a reference-counted object; the action holds it.
    explicit Animate(TarvoAnimation* animation);
    Animate(TarvoAnimation* animation, bool restoreOriginalFrame);
    ~Animate() override;

    // Shares the animation and always restores the original frame.
    tv::RefPtr<Action> copy() const override;
    void start() override;
    void stop() override;
    // An animation without frames shows nothing.
    void update(float t) override;

    TarvoAnimation* animation() const { return animation_; }
    bool restoreOriginalFrame() const { return restoreOriginalFrame_; }
    tv::Ref* origFrame() const { return origFrame_.get(); }

private:
    TarvoAnimation* animation_;
    tv::RefPtr<tv::Ref> animationHolder_;
    tv::RefPtr<tv::Ref> origFrame_;
    bool restoreOriginalFrame_;
};

// Node properties. Each start reads the target's current value, so an action started again runs
// from wherever the node is then; update(t) sets start + t × change. None has its own stop:
// removing one leaves the property where the last update put it.

class MoveTo : public IntervalAction {
public:
    static tv::RefPtr<MoveTo> actionWithDuration(float d, tv::Point position);
    MoveTo(float d, tv::Point position);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

    tv::Point endPosition() const { return endPosition_; }
    tv::Point delta() const { return delta_; }

protected:
    tv::Point endPosition_;
    tv::Point startPosition_;
    tv::Point delta_;
};

class MoveBy : public MoveTo {
public:
    static tv::RefPtr<MoveBy> actionWithDuration(float d, tv::Point delta);
    MoveBy(float d, tv::Point delta);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

// Jumps along the straight line to start + delta, bouncing height above it `jumps` times.
class JumpBy : public IntervalAction {
public:
    static tv::RefPtr<JumpBy> actionWithDuration(float d, tv::Point position, float height, int jumps);
    JumpBy(float d, tv::Point position, float height, int jumps);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    tv::Point delta() const { return delta_; }
    float height() const { return height_; }
    int jumps() const { return jumps_; }

protected:
    tv::Point startPosition_;
    tv::Point delta_;
    float height_;
    int jumps_;
};

// Its delta holds the end point until start turns it into end - start (in place: started again,
// it subtracts the new start from that).
class JumpTo : public JumpBy {
public:
    static tv::RefPtr<JumpTo> actionWithDuration(float d, tv::Point position, float height, int jumps);
    using JumpBy::JumpBy;

    tv::RefPtr<Action> copy() const override;
    void start() override;
};

// All four points are relative to the node's position at start.
struct tvBezierConfig {
    tv::Point startPosition;
    tv::Point endPosition;
    tv::Point controlPoint_1;
    tv::Point controlPoint_2;
};

class BezierBy : public IntervalAction {
public:
    static tv::RefPtr<BezierBy> actionWithDuration(float d, const tvBezierConfig& config);
    BezierBy(float d, const tvBezierConfig& config);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    const tvBezierConfig& config() const { return config_; }

private:
    tvBezierConfig config_;
    tv::Point startPosition_;
};

// Turns the shorter way (at most 180 degrees either way) to the given angle. Start replaces the
// angle given by the angle still to turn.
class RotateTo : public IntervalAction {
public:
    static tv::RefPtr<RotateTo> actionWithDuration(float d, float angle);
    RotateTo(float d, float angle);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

    float angle() const { return angle_; }
    float startAngle() const { return startAngle_; }

private:
    float angle_;
    float startAngle_ = 0;
};

class RotateBy : public IntervalAction {
public:
    static tv::RefPtr<RotateBy> actionWithDuration(float d, float angle);
    RotateBy(float d, float angle);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    float angle() const { return angle_; }

private:
    float angle_;
    float startAngle_ = 0;
};

class ScaleTo : public IntervalAction {
public:
    static tv::RefPtr<ScaleTo> actionWithDuration(float d, float scale);
    static tv::RefPtr<ScaleTo> actionWithDuration(float d, float scaleX, float scaleY);
    ScaleTo(float d, float scale);
    ScaleTo(float d, float scaleX, float scaleY);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

    float endScaleX() const { return endScaleX_; }
    float endScaleY() const { return endScaleY_; }

protected:
    float startScaleX_ = 0, startScaleY_ = 0;
    float endScaleX_, endScaleY_;
    float deltaX_ = 0, deltaY_ = 0;
};

// The end scales are factors: the node goes from s to s × factor.
class ScaleBy : public ScaleTo {
public:
    static tv::RefPtr<ScaleBy> actionWithDuration(float d, float scale);
    static tv::RefPtr<ScaleBy> actionWithDuration(float d, float scaleX, float scaleY);
    using ScaleTo::ScaleTo;

    tv::RefPtr<Action> copy() const override;
    void start() override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

// Visible in the second half of each of `times` equal slices. The node keeps the visibility of
// the last update.
class Blink : public IntervalAction {
public:
    static tv::RefPtr<Blink> actionWithDuration(float d, unsigned blinks);
    Blink(float d, unsigned blinks);

    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    int times() const { return times_; }

private:
    int times_;
};

// The opacity and colour actions need a target that adopts TarvoNodeRGBA. Opacity and channel
// values are truncated towards zero and kept within 0..255.

class FadeIn : public IntervalAction {
public:
    static tv::RefPtr<FadeIn> actionWithDuration(float d);
    using IntervalAction::IntervalAction;

    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class FadeOut : public IntervalAction {
public:
    static tv::RefPtr<FadeOut> actionWithDuration(float d);
    using IntervalAction::IntervalAction;

    tv::RefPtr<Action> copy() const override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;
};

class FadeTo : public IntervalAction {
public:
    static tv::RefPtr<FadeTo> actionWithDuration(float d, uint8_t opacity);
    FadeTo(float d, uint8_t opacity);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

    uint8_t toOpacity() const { return toOpacity_; }

private:
    uint8_t toOpacity_;
    uint8_t fromOpacity_ = 0;
};

class TintTo : public IntervalAction {
public:
    static tv::RefPtr<TintTo> actionWithDuration(float d, uint8_t red, uint8_t green, uint8_t blue);
    TintTo(float d, uint8_t red, uint8_t green, uint8_t blue);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

    tvColor3B to() const { return to_; }

private:
    tvColor3B to_;
    tvColor3B from_;
};

// Adds signed deltas to the colour the target has at start.
class TintBy : public IntervalAction {
public:
    static tv::RefPtr<TintBy> actionWithDuration(float d, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy(float d, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

    int16_t deltaR() const { return deltaR_; }
    int16_t deltaG() const { return deltaG_; }
    int16_t deltaB() const { return deltaB_; }

private:
    int16_t deltaR_, deltaG_, deltaB_;
    int16_t fromR_ = 0, fromG_ = 0, fromB_ = 0;
};
