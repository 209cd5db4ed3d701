// Ease actions: reshaped time curves over an inner action.
#include <cmath>
#include <functional>

#include "ActionTestSupport.h"
#include "EaseAction.h"
#include "Exception.h"

namespace {

using namespace action_test;

// Remembers the last time it was updated with.
class Recorder : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
    // Both copy and reverse return a fresh Recorder of the same duration, with last back at -1.
    tv::RefPtr<Action> copy() const override { return tv::make<Recorder>(duration_); }
    tv::RefPtr<FiniteTimeAction> reverse() override { return tv::make<Recorder>(duration_); }
    // Keeps the time exactly as the ease hands it down, so last shows the curve's output and
    // nothing else.
    void update(float t) override { last = t; }
    // -1 lies outside every expected value in the table, so an ease that never updates its inner
    // action fails instead of passing on a stale value.
    float last = -1;
};

TEST(ActionEase, CurvesReshapeTheTime) {
    using Make = std::function<tv::RefPtr<EaseAction>(IntervalAction*)>;
    // EaseInOut mirrors its halves: rate 3 at 0.25 gives 0.5 times 0.5 cubed, 0.0625, and at 0.75
    // gives 1 minus that, 0.9375. The exponential cases give 1 - 2^-5 = 0.96875 at 0.5 for Out,
    // and 2^-11 at the start of InOut.
    struct Case {
        const char* name;
        Make make;
        float t, expected;
    } cases[] = {
        {"In 2", [](IntervalAction* a) { return EaseIn::actionWithAction(a, 2); }, 0.5f, 0.25f},
        {"Out 2", [](IntervalAction* a) { return EaseOut::actionWithAction(a, 2); }, 0.25f, 0.5f},
        {"InOut 3 first half", [](IntervalAction* a) { return EaseInOut::actionWithAction(a, 3); }, 0.25f, 0.0625f},
        {"InOut 3 middle", [](IntervalAction* a) { return EaseInOut::actionWithAction(a, 3); }, 0.5f, 0.5f},
        {"InOut 3 second half", [](IntervalAction* a) { return EaseInOut::actionWithAction(a, 3); }, 0.75f, 0.9375f},
        {"InOut 2 second half", [](IntervalAction* a) { return EaseInOut::actionWithAction(a, 2); }, 0.75f, 0.875f},
        {"InOut 2 end", [](IntervalAction* a) { return EaseInOut::actionWithAction(a, 2); }, 1, 1},
        // A fractional rate mirrors the first half instead of taking a power of a negative base.
        {"InOut 2.5 second half", [](IntervalAction* a) { return EaseInOut::actionWithAction(a, 2.5f); }, 0.75f,
         1 - 0.5f * std::pow(0.5f, 2.5f)},
        {"ExponentialIn start", [](IntervalAction* a) { return EaseExponentialIn::actionWithAction(a); }, 0, 0},
        {"ExponentialIn end", [](IntervalAction* a) { return EaseExponentialIn::actionWithAction(a); }, 1, 0.999f},
        {"ExponentialOut", [](IntervalAction* a) { return EaseExponentialOut::actionWithAction(a); }, 0.5f, 0.96875f},
        {"ExponentialOut end", [](IntervalAction* a) { return EaseExponentialOut::actionWithAction(a); }, 1, 1},
        {"ExponentialInOut start", [](IntervalAction* a) { return EaseExponentialInOut::actionWithAction(a); }, 0,
         0.00048828125f},
        {"ExponentialInOut end", [](IntervalAction* a) { return EaseExponentialInOut::actionWithAction(a); }, 1,
         1 - 0.00048828125f},
        {"SineIn end", [](IntervalAction* a) { return EaseSineIn::actionWithAction(a); }, 1, 1},
        {"SineOut middle", [](IntervalAction* a) { return EaseSineOut::actionWithAction(a); }, 0.5f,
         std::sqrt(0.5f)},
        {"SineInOut middle", [](IntervalAction* a) { return EaseSineInOut::actionWithAction(a); }, 0.5f, 0.5f},
        {"linear base", [](IntervalAction* a) { return EaseAction::actionWithAction(a); }, 0.3f, 0.3f},
    };
    // A new Recorder per case keeps last at -1 until this case's update, so no value carries over
    // between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto inner = tv::make<Recorder>(2);
        auto ease = c.make(inner);
        // The ease takes its duration from the inner action, 2 s here.
        EXPECT_FLOAT_EQ(ease->duration(), 2);
        auto n = node();
        ease->setTarget(n);
        ease->start();
        // start passes the ease's target down, so the inner action works on the same node.
        EXPECT_EQ(inner->target(), n.get());
        ease->update(c.t);
        // The 1e-6 tolerance absorbs rounding from pow and sin in the expected values.
        EXPECT_NEAR(inner->last, c.expected, 1e-6);
    }
}

// Reversing an ease also reverses its inner MoveBy. EaseIn and EaseOut keep their class with the
// rate inverted: EaseIn 2 becomes EaseIn 0.5, and EaseOut 4 becomes EaseOut 0.25. The exponential
// and sine curves swap In and Out, and every InOut keeps its class.
TEST(ActionEase, ReversesKeepOrInvertTheCurve) {
    struct Case {
        const char* name;
        tv::RefPtr<EaseAction> ease;
        const char* reverseClass;
        float rate;  // of the reverse, when it has one
    } cases[] = {
        {"In", EaseIn::actionWithAction(MoveBy::actionWithDuration(1, {5, 0}), 2), "EaseIn", 0.5f},
        {"Out", EaseOut::actionWithAction(MoveBy::actionWithDuration(1, {5, 0}), 4), "EaseOut", 0.25f},
        {"InOut", EaseInOut::actionWithAction(MoveBy::actionWithDuration(1, {5, 0}), 3), "EaseInOut", 3},
        {"ExponentialIn", EaseExponentialIn::actionWithAction(MoveBy::actionWithDuration(1, {5, 0})),
         "EaseExponentialOut", 0},
        {"ExponentialOut", EaseExponentialOut::actionWithAction(MoveBy::actionWithDuration(1, {5, 0})),
         "EaseExponentialIn", 0},
        {"ExponentialInOut", EaseExponentialInOut::actionWithAction(MoveBy::actionWithDuration(1, {5, 0})),
         "EaseExponentialInOut", 0},
        {"SineIn", EaseSineIn::actionWithAction(MoveBy::actionWithDuration(1, {5, 0})), "EaseSineOut", 0},
        {"SineOut", EaseSineOut::actionWithAction(MoveBy::actionWithDuration(1, {5, 0})), "EaseSineIn", 0},
        {"SineInOut", EaseSineInOut::actionWithAction(MoveBy::actionWithDuration(1, {5, 0})), "EaseSineInOut", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = tv::dynamic_pointer_cast<EaseAction>(c.ease->reverse());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->className(), c.reverseClass);
        auto inner = dynamic_cast<MoveBy*>(r->innerAction());
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->delta(), tv::Point(-5, 0));
        // Only reverses that carry a rate are checked for one; the 0 entries of the other cases
        // are never read.
        if (auto* rated = dynamic_cast<EaseRateAction*>(r.get())) {
            EXPECT_FLOAT_EQ(rated->rate(), c.rate);
        }

        // The copy keeps the class but holds its own inner action instead of sharing the
        // original's.
        auto copy = tv::dynamic_pointer_cast<EaseAction>(c.ease->copy());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->className(), c.ease->className());
        EXPECT_NE(copy->innerAction(), c.ease->innerAction());
    }
}

// The sequence of two 1 s probes splits at 0.5. Eased 0.36 maps to 0.36 / 0.5 = 0.72 in the first
// part. Eased 0.5625 maps to (0.5625 - 0.5) / 0.5 = 0.125 in the second, after the first has been
// run to 1 and stopped.
TEST(ActionEase, ASequenceUnderAnEaseSwitchesAtTheEasedSplit) {
    Events events;
    auto ease = EaseIn::actionWithAction(Sequence::actionOne(probe("a", 1, &events), probe("b", 1, &events)), 2);
    auto n = node();
    ease->setTarget(n);
    ease->start();
    ease->update(0.6f);  // eased 0.36: still the first part
    EXPECT_EQ(events.back(), "a 0.72");
    ease->update(0.75f);  // eased 0.5625: the second part has begun
    EXPECT_EQ(events, (Events{"a start", "a 0.72", "a 1", "a stop", "b start", "b 0.125"}));
}

// A null inner action is rejected by a consistency check, not a named exception. The file, message
// and recorded position are all pinned, so moving the check inside EaseAction changes what this
// test expects.
TEST(ActionEase, ANilInnerActionFailsTheCheck) {
    try {
        EaseSineIn::actionWithAction(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), "tarvo2d/EaseAction");
        EXPECT_EQ(e.line(), 29);
        EXPECT_EQ(e.text(), "Ease: arguments must be non-nil");
    }
}

}  // namespace
