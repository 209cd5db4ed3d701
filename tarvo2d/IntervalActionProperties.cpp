// The interval actions that change one property of their target over time.
#include <cmath>

#include "ActionSupport.h"
#include "IntervalAction.h"
#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"

using actions_support::rgba;
using actions_support::toByte;

// MoveTo

tv::RefPtr<MoveTo> MoveTo::actionWithDuration(float d, tv::Point position) { return tv::make<MoveTo>(d, position); }
MoveTo::MoveTo(float d, tv::Point position) : IntervalAction(d), endPosition_(position) {}
tv::RefPtr<Action> MoveTo::copy() const { return tv::make<MoveTo>(duration_, endPosition_); }

// The target's position is read on every start and the delta is rebuilt from it, so update only
// interpolates. For example, a node at (10, 0) moving to (40, 20) gets a delta of (30, 20) and
// sits at (25, 10) when t is 0.5.
void MoveTo::start() {
    IntervalAction::start();
    startPosition_ = target_->position();
    delta_ = endPosition_ - startPosition_;
}

void MoveTo::update(float t) {
    target_->setPosition({startPosition_.x + delta_.x * t, startPosition_.y + delta_.y * t});
}

// MoveBy

tv::RefPtr<MoveBy> MoveBy::actionWithDuration(float d, tv::Point delta) { return tv::make<MoveBy>(d, delta); }
// The end point passed to MoveTo is only a placeholder; the given offset lives in delta_, which
// MoveBy::start has to protect.
MoveBy::MoveBy(float d, tv::Point delta) : MoveTo(d, tv::PointZero) { delta_ = delta; }
tv::RefPtr<Action> MoveBy::copy() const { return tv::make<MoveBy>(duration_, delta_); }

void MoveBy::start() {
    // MoveTo::start overwrites delta_ with endPosition_ minus the start, which here is just the
    // negated start. Without saving and restoring the offset, every MoveBy would head for the
    // origin.
    tv::Point keep = delta_;
    MoveTo::start();
    delta_ = keep;
}

// The reverse has the same duration and the opposite offset, so it undoes the move from wherever
// the node ends up.
tv::RefPtr<FiniteTimeAction> MoveBy::reverse() { return tv::make<MoveBy>(duration_, tv::Point(-delta_.x, -delta_.y)); }

// JumpBy, JumpTo

tv::RefPtr<JumpBy> JumpBy::actionWithDuration(float d, tv::Point position, float height, int jumps) {
    return tv::make<JumpBy>(d, position, height, jumps);
}
JumpBy::JumpBy(float d, tv::Point position, float height, int jumps)
    : IntervalAction(d), delta_(position), height_(height), jumps_(jumps) {}
tv::RefPtr<Action> JumpBy::copy() const { return tv::make<JumpBy>(duration_, delta_, height_, jumps_); }

void JumpBy::start() {
    IntervalAction::start();
    startPosition_ = target_->position();
}

// The node advances along the straight line at an even rate, and the jump height is added only to
// y.
void JumpBy::update(float t) {
    float x = startPosition_.x + t * delta_.x;
    // |sin(t·π·jumps)| draws one arch per jump and is 0 at t = 0 and t = 1 when jumps is a whole
    // number. With jumps = 2, for example, t = 0.25 gives the full height and t = 0.5 touches the
    // line.
    float y = startPosition_.y + t * delta_.y + height_ * std::fabs(std::sin(t * tv::kPI * static_cast<float>(jumps_)));
    target_->setPosition({x, y});
}

// Only the direction is flipped; the height and the jump count stay the same, so the arches still
// rise upwards.
tv::RefPtr<FiniteTimeAction> JumpBy::reverse() {
    return tv::make<JumpBy>(duration_, tv::Point(-delta_.x, -delta_.y), height_, jumps_);
}

tv::RefPtr<JumpTo> JumpTo::actionWithDuration(float d, tv::Point position, float height, int jumps) {
    return tv::make<JumpTo>(d, position, height, jumps);
}
tv::RefPtr<Action> JumpTo::copy() const { return tv::make<JumpTo>(duration_, delta_, height_, jumps_); }

// For example, a stored end point of (100, 50) and a node at (20, 10) leave delta_ at (80, 40) for
// the updates that follow.
void JumpTo::start() {
    JumpBy::start();
    delta_ = delta_ - startPosition_;
}

// BezierBy

namespace {
// This is a cubic Bernstein polynomial in one coordinate, equal to a at t = 0 and d at t = 1. For
// example, a = 0, b = 0, c = 10, d = 10 at t = 0.5 gives 3.75 + 1.25 = 5.
float bezierat(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return std::pow(u, 3.0f) * a + 3 * t * std::pow(u, 2.0f) * b + 3 * std::pow(t, 2.0f) * u * c +
           std::pow(t, 3.0f) * d;
}
tv::Point negated(tv::Point p) { return {-p.x, -p.y}; }
}  // namespace

tv::RefPtr<BezierBy> BezierBy::actionWithDuration(float d, const tvBezierConfig& config) {
    return tv::make<BezierBy>(d, config);
}
BezierBy::BezierBy(float d, const tvBezierConfig& config) : IntervalAction(d), config_(config) {}
tv::RefPtr<Action> BezierBy::copy() const { return tv::make<BezierBy>(duration_, config_); }

void BezierBy::start() {
    IntervalAction::start();
    startPosition_ = target_->position();
}

// The curve is offset from the node's position at start. A nonzero config startPosition therefore
// moves the node by that amount at the first update, when t is 0.
void BezierBy::update(float t) {
    const tvBezierConfig& c = config_;
    float x = bezierat(c.startPosition.x, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t);
    float y = bezierat(c.startPosition.y, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t);
    target_->setPosition({startPosition_.x + x, startPosition_.y + y});
}

// Negating all four points reflects the curve through the node's start position. The reversed path
// mirrors the original rather than running back along it.
tv::RefPtr<FiniteTimeAction> BezierBy::reverse() {
    tvBezierConfig r{negated(config_.startPosition), negated(config_.endPosition), negated(config_.controlPoint_1),
                     negated(config_.controlPoint_2)};
    return tv::make<BezierBy>(duration_, r);
}

// RotateTo, RotateBy

tv::RefPtr<RotateTo> RotateTo::actionWithDuration(float d, float angle) { return tv::make<RotateTo>(d, angle); }
RotateTo::RotateTo(float d, float angle) : IntervalAction(d), angle_(angle) {}
tv::RefPtr<Action> RotateTo::copy() const { return tv::make<RotateTo>(duration_, angle_); }

void RotateTo::start() {
    IntervalAction::start();
    float r = target_->rotation();
    // std::fmod keeps the sign of the rotation, so startAngle_ lies strictly between -360 and 360.
    // For example, 710 becomes 350 and -370 becomes -10.
    startAngle_ = r > 0 ? std::fmod(r, 360.0f) : std::fmod(r, -360.0f);
    angle_ -= startAngle_;
    // For example, a node at 350 turning to 10 gives 10 - 350 = -340. That is below -180, so it
    // becomes +20 and the node turns through 370.
    if (angle_ > 180) angle_ -= 360;
    if (angle_ < -180) angle_ += 360;
}

// The node is set from the reduced start angle. A node at 710 is therefore set to 350 at the first
// update, which is the same heading.
void RotateTo::update(float t) { target_->setRotation(startAngle_ + angle_ * t); }

tv::RefPtr<RotateBy> RotateBy::actionWithDuration(float d, float angle) { return tv::make<RotateBy>(d, angle); }
RotateBy::RotateBy(float d, float angle) : IntervalAction(d), angle_(angle) {}
tv::RefPtr<Action> RotateBy::copy() const { return tv::make<RotateBy>(duration_, angle_); }

// The rotation is used raw, with no reduction or wrapping. An angle of 720 makes two full turns.
void RotateBy::start() {
    IntervalAction::start();
    startAngle_ = target_->rotation();
}

void RotateBy::update(float t) { target_->setRotation(startAngle_ + angle_ * t); }
tv::RefPtr<FiniteTimeAction> RotateBy::reverse() { return tv::make<RotateBy>(duration_, -angle_); }

// ScaleTo, ScaleBy

tv::RefPtr<ScaleTo> ScaleTo::actionWithDuration(float d, float scale) { return tv::make<ScaleTo>(d, scale); }
tv::RefPtr<ScaleTo> ScaleTo::actionWithDuration(float d, float scaleX, float scaleY) {
    return tv::make<ScaleTo>(d, scaleX, scaleY);
}
ScaleTo::ScaleTo(float d, float scale) : ScaleTo(d, scale, scale) {}
ScaleTo::ScaleTo(float d, float scaleX, float scaleY) : IntervalAction(d), endScaleX_(scaleX), endScaleY_(scaleY) {}
tv::RefPtr<Action> ScaleTo::copy() const { return tv::make<ScaleTo>(duration_, endScaleX_, endScaleY_); }

void ScaleTo::start() {
    IntervalAction::start();
    startScaleX_ = target_->scaleX();
    startScaleY_ = target_->scaleY();
    deltaX_ = endScaleX_ - startScaleX_;
    deltaY_ = endScaleY_ - startScaleY_;
}

void ScaleTo::update(float t) {
    target_->setScaleX(startScaleX_ + deltaX_ * t);
    target_->setScaleY(startScaleY_ + deltaY_ * t);
}

tv::RefPtr<ScaleBy> ScaleBy::actionWithDuration(float d, float scale) { return tv::make<ScaleBy>(d, scale); }
tv::RefPtr<ScaleBy> ScaleBy::actionWithDuration(float d, float scaleX, float scaleY) {
    return tv::make<ScaleBy>(d, scaleX, scaleY);
}
tv::RefPtr<Action> ScaleBy::copy() const { return tv::make<ScaleBy>(duration_, endScaleX_, endScaleY_); }

void ScaleBy::start() {
    ScaleTo::start();
    // ScaleTo::start has just set the delta to factor minus start; it is rebuilt here as start ×
    // factor − start. For example, a scale of 2 with factor 1.5 gives a delta of 1 and ends at 3.
    deltaX_ = startScaleX_ * endScaleX_ - startScaleX_;
    deltaY_ = startScaleY_ * endScaleY_ - startScaleY_;
}

// The reciprocal factors undo the scaling: 2 becomes 0.5, so the original action followed by its
// reverse returns to the starting scale.
tv::RefPtr<FiniteTimeAction> ScaleBy::reverse() {
    return tv::make<ScaleBy>(duration_, 1 / endScaleX_, 1 / endScaleY_);
}

// Blink

tv::RefPtr<Blink> Blink::actionWithDuration(float d, unsigned blinks) { return tv::make<Blink>(d, blinks); }
Blink::Blink(float d, unsigned blinks) : IntervalAction(d), times_(static_cast<int>(blinks)) {}
tv::RefPtr<Action> Blink::copy() const { return tv::make<Blink>(duration_, static_cast<unsigned>(times_)); }

void Blink::update(float t) {
    // No blinks: an endless slice, whose second half never comes.
    if (times_ == 0) {
        target_->setVisible(false);
        return;
    }
    // For example, with times = 2 the slice is 0.5. At t = 0.3 the remainder 0.3 is above 0.25, so
    // the node is visible; at t = 0.1 it is hidden. At t = 1 the remainder is 0, so it ends
    // hidden.
    float slice = 1.0f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice * 0.5f);
}

tv::RefPtr<FiniteTimeAction> Blink::reverse() { return tv::make<Blink>(duration_, static_cast<unsigned>(times_)); }

// FadeIn, FadeOut, FadeTo

tv::RefPtr<FadeIn> FadeIn::actionWithDuration(float d) { return tv::make<FadeIn>(d); }
tv::RefPtr<Action> FadeIn::copy() const { return tv::make<FadeIn>(duration_); }
// The fade starts at 0 whatever opacity the node had. At t = 0.5, 127.5 is truncated to 127.
void FadeIn::update(float t) { rgba(target_)->setOpacity(toByte(255 * t)); }
tv::RefPtr<FiniteTimeAction> FadeIn::reverse() { return tv::make<FadeOut>(duration_); }

tv::RefPtr<FadeOut> FadeOut::actionWithDuration(float d) { return tv::make<FadeOut>(d); }
tv::RefPtr<Action> FadeOut::copy() const { return tv::make<FadeOut>(duration_); }
// The fade starts at full opacity, 255, whatever the node's current value, and reaches 0 at t = 1.
void FadeOut::update(float t) { rgba(target_)->setOpacity(toByte(255 * (1 - t))); }
tv::RefPtr<FiniteTimeAction> FadeOut::reverse() { return tv::make<FadeIn>(duration_); }

tv::RefPtr<FadeTo> FadeTo::actionWithDuration(float d, uint8_t opacity) { return tv::make<FadeTo>(d, opacity); }
FadeTo::FadeTo(float d, uint8_t opacity) : IntervalAction(d), toOpacity_(opacity) {}
tv::RefPtr<Action> FadeTo::copy() const { return tv::make<FadeTo>(duration_, toOpacity_); }

void FadeTo::start() {
    IntervalAction::start();
    fromOpacity_ = rgba(target_)->opacity();
}

void FadeTo::update(float t) {
    // The bytes are promoted to int, so the difference can be negative. For example, fading from
    // 200 to 50 at t = 0.5 gives 200 − 150 × 0.5 = 125.
    rgba(target_)->setOpacity(toByte(fromOpacity_ + (toOpacity_ - fromOpacity_) * t));
}

// TintTo, TintBy

tv::RefPtr<TintTo> TintTo::actionWithDuration(float d, uint8_t red, uint8_t green, uint8_t blue) {
    return tv::make<TintTo>(d, red, green, blue);
}
TintTo::TintTo(float d, uint8_t red, uint8_t green, uint8_t blue) : IntervalAction(d), to_{red, green, blue} {}
tv::RefPtr<Action> TintTo::copy() const { return tv::make<TintTo>(duration_, to_.r, to_.g, to_.b); }

void TintTo::start() {
    IntervalAction::start();
    from_ = rgba(target_)->color();
}

// Each channel is interpolated on its own with the same int promotion, so channels can move in
// opposite directions within one tint.
void TintTo::update(float t) {
    rgba(target_)->setColor({toByte(from_.r + (to_.r - from_.r) * t), toByte(from_.g + (to_.g - from_.g) * t),
                             toByte(from_.b + (to_.b - from_.b) * t)});
}

tv::RefPtr<TintBy> TintBy::actionWithDuration(float d, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return tv::make<TintBy>(d, deltaRed, deltaGreen, deltaBlue);
}
TintBy::TintBy(float d, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
    : IntervalAction(d), deltaR_(deltaRed), deltaG_(deltaGreen), deltaB_(deltaBlue) {}
tv::RefPtr<Action> TintBy::copy() const { return tv::make<TintBy>(duration_, deltaR_, deltaG_, deltaB_); }

// The byte channels are widened into int16_t so that adding a signed delta cannot wrap.
void TintBy::start() {
    IntervalAction::start();
    tvColor3B c = rgba(target_)->color();
    fromR_ = c.r;
    fromG_ = c.g;
    fromB_ = c.b;
}

// At the other end the same clamp applies. For example, 30 plus a delta of −100 at t = 0.5 gives
// −20, which is set as 0.
void TintBy::update(float t) {
    // A channel pushed past white stays white (it does not wrap round to dark).
    rgba(target_)->setColor({toByte(fromR_ + deltaR_ * t), toByte(fromG_ + deltaG_ * t), toByte(fromB_ + deltaB_ * t)});
}

// Negating the deltas undoes the tint only when nothing was clamped. For example, 200 with +100
// ends at 255, and −100 from there gives 155, not 200.
tv::RefPtr<FiniteTimeAction> TintBy::reverse() {
    return tv::make<TintBy>(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                            static_cast<int16_t>(-deltaB_));
}
