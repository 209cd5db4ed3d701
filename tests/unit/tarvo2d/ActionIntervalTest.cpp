// Interval actions: timing and composition.
#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "Exception.h"
#include "IntervalAction.h"

namespace {

using namespace action_test;

// Steps the action like the manager until it is done; returns the number of steps taken.
size_t stepUntilDone(Action* a, TarvoNode* target, const std::vector<float>& deltas) {
    // The target is set before start, as the manager does, so start already has its node. The
    // result is the 1-based step on which the action finished, or 0 if it never did.
    a->setTarget(target);
    a->start();
    for (size_t i = 0; i < deltas.size(); ++i) {
        a->step(deltas[i]);
        // isDone is checked after every step, and stop is called once, right after the finishing
        // step.
        if (a->isDone()) {
            a->stop();
            return i + 1;
        }
    }
    return 0;
}

// Elapsed time is divided by the duration and capped at 1, and the first step only yields 0. With
// a 1 s probe and 0.5 s deltas the updates are 0, 0.5 and 1, done on the third step. A 0 s
// duration is stored as 1e-8, so the second 0.016 s step becomes 1.
TEST(ActionInterval, StepTurnsDeltasIntoNormalisedTime) {
    struct Case {
        const char* name;
        float duration;
        std::vector<float> deltas;
        Events expected;
        size_t doneAfter;
    } cases[] = {
        {"the first delta is dropped", 1, {0.5f, 0.5f, 0.5f, 0.5f}, {"p start", "p 0", "p 0.5", "p 1", "p stop"}, 3},
        {"overshoot is capped at 1", 1, {0, 0.75f, 0.75f}, {"p start", "p 0", "p 0.75", "p 1", "p stop"}, 3},
        {"zero duration takes two steps", 0, {0.016f, 0.016f}, {"p start", "p 0", "p 1", "p stop"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events events;
        auto p = probe("p", c.duration, &events);
        auto n = node();
        EXPECT_EQ(stepUntilDone(p, n, c.deltas), c.doneAfter);
        EXPECT_EQ(events, c.expected);
    }
}

// The 1e-8 floor holds both in the constructor and in setDuration. A probe shortened to 0
// therefore finishes on its second step, as 0.1 / 1e-8 is capped to 1.
TEST(ActionInterval, ZeroDurationIsNeverStored) {
    auto d = DelayTime::actionWithDuration(0);
    EXPECT_FLOAT_EQ(d->duration(), 1e-8f);
    // Set later, it is kept away from 0 too, so that the time can always be divided by it.
    d->setDuration(0);
    EXPECT_FLOAT_EQ(d->duration(), 1e-8f);
    Events events;
    auto p = probe("p", 1, &events);
    p->setDuration(0);
    auto n = node();
    EXPECT_EQ(stepUntilDone(p, n, {0, 0.1f}), 2u);
    EXPECT_EQ(events, (Events{"p start", "p 0", "p 1", "p stop"}));
}

// Two 1 s probes make a 2 s sequence split at 0.5, and 0.5 s steps give sequence times 0, 0.25,
// 0.5, 0.75 and 1. At 0.5 the first part gets 1 and stop before the second starts at 0. A 2 s jump
// reaches 1 at once and runs both parts.
TEST(ActionInterval, SequenceSwitchesPartsAtTheSplit) {
    struct Case {
        const char* name;
        std::vector<float> deltas;
        Events expected;
    } cases[] = {
        {"even steps",
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
         {"a start", "a 0", "a 0.5", "a 1", "a stop", "b start", "b 0", "b 0.5", "b 1"}},
        {"a jump to the end completes both",
         {0, 2},
         {"a start", "a 0", "a 1", "a stop", "b start", "b 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events events;
        auto seq = Sequence::actionOne(probe("a", 1, &events), probe("b", 1, &events));
        auto n = node();
        // Both cases finish on their last delta.
        EXPECT_EQ(stepUntilDone(seq, n, c.deltas), c.deltas.size());
        // The sequence has no stop of its own: the running second part is never stopped.
        EXPECT_EQ(events, c.expected);
    }
}

TEST(ActionInterval, SequenceEnteringItsSecondPartFirstRunsTheFirstCompletely) {
    Events events;
    auto seq = Sequence::actionOne(probe("a", 1, &events), probe("b", 3, &events));
    auto n = node();
    seq->setTarget(n);
    seq->start();
    seq->update(0.5f);
    EXPECT_EQ(events, (Events{"a start", "a 1", "a stop", "b start", "b 0.333333"}));
}

// ReverseTime feeds 1 - t to the sequence. Over 2 s the deltas 0, 0.5, 1, 0.5 give t of 0, 0.25,
// 0.75 and 1, which are sequence times 1, 0.75, 0.25 and 0. On crossing back below the split, b
// gets 1 and stop before a restarts at 0.5.
TEST(ActionInterval, SequenceRunBackwardsSwitchesBackToItsFirstPart) {
    Events events;
    auto back = ReverseTime::actionWithAction(Sequence::actionOne(probe("a", 1, &events), probe("b", 1, &events)));
    auto n = node();
    EXPECT_EQ(stepUntilDone(back, n, {0, 0.5f, 1, 0.5f}), 4u);
    EXPECT_EQ(events, (Events{"a start", "a 1", "a stop", "b start", "b 1",  // sequence time 1
                              "b 0.5",                                          // 0.75
                              "b 1", "b stop", "a start", "a 0.5",              // 0.25
                              "a 0"}));                                         // 0
}

// The list constructors fold from the left and end at the first null. A leading null gives null, a
// single action returns itself, and {a, null, b} returns a.
TEST(ActionInterval, ActionsListsFoldFromTheLeft) {
    Events events;
    auto a = probe("a", 1, &events), b = probe("b", 2, &events), c = probe("c", 4, &events);

    EXPECT_EQ(Sequence::actions({nullptr, a}), nullptr);
    EXPECT_EQ(Sequence::actions({a}).get(), a.get());
    EXPECT_EQ(Spawn::actions({a, nullptr, b}).get(), a.get());

    auto seq = tv::dynamic_pointer_cast<Sequence>(Sequence::actions({a, b, c}));
    ASSERT_TRUE(seq);
    // Sequence durations add, 1 + 2 + 4 = 7, nested as ((a, b), c).
    EXPECT_FLOAT_EQ(seq->duration(), 7);
    EXPECT_EQ(seq->second(), c.get());
    auto inner = dynamic_cast<Sequence*>(seq->first());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->first(), a.get());
    EXPECT_EQ(inner->second(), b.get());

    auto spawn = tv::dynamic_pointer_cast<Spawn>(Spawn::actions({a, b, c}));
    ASSERT_TRUE(spawn);
    // A spawn lasts as long as its longest part, 4 s here. The 2 s spawn of a and b is lengthened
    // to match by a Sequence whose first part is that spawn.
    EXPECT_FLOAT_EQ(spawn->duration(), 4);
    auto lengthened = dynamic_cast<Sequence*>(spawn->one());
    ASSERT_TRUE(lengthened);
    EXPECT_TRUE(dynamic_cast<Spawn*>(lengthened->first()));
}

// The 1 s part is lengthened to 2 s by a delay after it, so its own time 1 comes at spawn time
// 0.5. Deltas 0, 1, 1 give spawn times 0, 0.5 and 1 and finish on the third step.
TEST(ActionInterval, SpawnLengthensTheShorterPartWithADelay) {
    Events events;
    auto spawn = Spawn::actionOne(probe("a", 1, &events), probe("b", 2, &events));
    EXPECT_FLOAT_EQ(spawn->duration(), 2);
    auto n = node();
    EXPECT_EQ(stepUntilDone(spawn, n, {0, 1, 1}), 3u);
    // The 1 s part is done at t = 0.5 and stays there; neither part is stopped by the spawn.
    EXPECT_EQ(events, (Events{"b start", "a start", "a 0", "b 0", "a 1", "a stop", "b 0.5", "b 1"}));

    // Its reverse puts the lengthening delay first.
    auto r = tv::dynamic_pointer_cast<Spawn>(spawn->reverse());
    ASSERT_TRUE(r);
    auto lengthened = dynamic_cast<Sequence*>(r->one());
    ASSERT_TRUE(lengthened);
    EXPECT_TRUE(dynamic_cast<DelayTime*>(lengthened->first()));
    EXPECT_FLOAT_EQ(r->duration(), 2);
}

// Repeat scales t by times and moves on by at most one repetition per update. It stops the
// finished run and starts the next at 0. With 2 repetitions, t = 0.25 is half of the first, 0.5.
// With 0 repetitions, a single update at 0 already makes it done.
TEST(ActionInterval, RepeatCompletesAtMostOneRepetitionPerUpdate) {
    struct Case {
        const char* name;
        unsigned times;
        std::vector<float> ts;  // normalised times handed to update after start
        Events expected;
        bool done;
    } cases[] = {
        {"a jump to the end owes two repetitions",
         3,
         {0, 1, 1, 1},
         {"a start", "a 0", "a 1", "a stop", "a start", "a 0", "a 1", "a stop", "a start", "a 0", "a 1"},
         true},
        {"landing on a whole repetition updates at 0",
         2,
         {0.5f, 0.75f, 1},
         {"a start", "a 0", "a 1", "a stop", "a start", "a 0", "a 1"},
         true},
        {"no repetitions", 0, {0}, {"a start", "a 0"}, true},
        {"fractions", 2, {0.25f}, {"a start", "a 0.5"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events events;
        auto rep = Repeat::actionWithAction(probe("a", 1, &events), c.times);
        auto n = node();
        rep->setTarget(n);
        rep->start();
        for (float t : c.ts) rep->update(t);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(rep->isDone(), c.done);
    }
}

// The duration is 3 × 1 s. Each update at the capped time 1 adds one repetition, so steps two to
// four complete the three, and total reports all 3.
TEST(ActionInterval, RepeatStepsOnUntilItHasAllRepetitions) {
    Events events;
    auto rep = Repeat::actionWithAction(probe("a", 1, &events), 3);
    EXPECT_FLOAT_EQ(rep->duration(), 3);
    auto n = node();
    // One 10 s step after the first: its time is up at once, but it takes two more steps.
    EXPECT_EQ(stepUntilDone(rep, n, {0, 10, 0, 0, 0}), 4u);
    EXPECT_EQ(rep->total(), 3u);
}

// Four frames of 0.1 s each make a 0.4 s animation. Each test starts with original shown, so
// restoring can be told apart from leaving the last frame.
class ActionFrameTest : public ::testing::Test {
protected:
    tv::RefPtr<Animation> anim = tv::make<Animation>(0.1f, 4);
    tv::RefPtr<FramesNode> target = tv::make<FramesNode>();
    tv::RefPtr<Frame> original = tv::make<Frame>();
    void SetUp() override { target->shown = original; }
    // Raw pointer to frame i, for comparing with what the target shows.
    tv::Ref* frame(int i) { return anim->frames()[i].get(); }
};

TEST_F(ActionFrameTest, AnimateShowsEachFrameForItsSlice) {
    auto a = Animate::actionWithAnimation(anim, false);
    EXPECT_FLOAT_EQ(a->duration(), 0.4f);
    a->setTarget(target);
    a->start();
    struct Case {
        float t;
        int frame;
        int sets;  // frames set so far: one already shown is not set again
    } cases[] = {{0, 0, 1}, {0.24f, 0, 1}, {0.25f, 1, 2}, {0.99f, 3, 3}, {1, 3, 3}, {1.5f, 3, 3}, {-0.5f, 0, 4}};
    for (const auto& c : cases) {
        a->update(c.t);
        EXPECT_EQ(target->shown.get(), frame(c.frame)) << c.t;
        EXPECT_EQ(target->sets, c.sets) << c.t;
    }
    a->stop();
    EXPECT_EQ(target->shown.get(), frame(0));  // no restoring
}

// A restoring Animate puts back the frame that was shown when it started once it is stopped.
// Deltas 0, 0.2, 0.2 reach t = 1 on the third step.
TEST_F(ActionFrameTest, AnimateRestoresTheOriginalFrameAtStop) {
    struct Case {
        const char* name;
        tv::RefPtr<Action> action;
    } cases[] = {
        {"restoring", Animate::actionWithAnimation(anim)},
        // A copy always restores, whatever the original's flag.
        {"copy of a non-restoring one", Animate::actionWithAnimation(anim, false)->copy()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target->shown = original;
        stepUntilDone(c.action, target, {0, 0.2f, 0.2f});
        EXPECT_EQ(target->shown.get(), original.get());
    }
}

// No frames give 0 × 0.1 = 0 s, stored as 1e-8, so the action ends on its second step without ever
// setting a frame.
TEST_F(ActionFrameTest, AnimateOfAnEmptyAnimationShowsNothing) {
    auto empty = tv::make<Animation>(0.1f, 0);
    auto a = Animate::actionWithAnimation(empty, false);
    EXPECT_FLOAT_EQ(a->duration(), 1e-8f);
    EXPECT_EQ(stepUntilDone(a, target, {0, 0.1f}), 2u);
    EXPECT_EQ(target->sets, 0);
    EXPECT_EQ(target->shown.get(), original.get());
}

// Reversing a sequence swaps its parts and reverses each one, so (move 10, delay 2) becomes (delay
// 2, move -10).
TEST(ActionInterval, ReverseAndCopy) {
    Events events;
    auto move = MoveBy::actionWithDuration(1, {10, 0});
    auto seq = Sequence::actionOne(move, DelayTime::actionWithDuration(2));
    auto r = tv::dynamic_pointer_cast<Sequence>(seq->reverse());
    ASSERT_TRUE(r);
    auto delay = dynamic_cast<DelayTime*>(r->first());
    ASSERT_TRUE(delay);
    EXPECT_FLOAT_EQ(delay->duration(), 2);
    auto back = dynamic_cast<MoveBy*>(r->second());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->delta(), tv::Point(-10, 0));

    // Copies hold copies of their parts.
    auto a = probe("a", 1, &events), b = probe("b", 2, &events);
    // Copied probes report under a primed name, so the events show that the copied parts ran, not
    // a and b.
    auto copied = tv::dynamic_pointer_cast<Sequence>(Sequence::actionOne(a, b)->copy());
    ASSERT_TRUE(copied);
    EXPECT_FLOAT_EQ(copied->duration(), 3);
    auto n = node();
    copied->setTarget(n);
    copied->start();
    copied->update(1);
    EXPECT_EQ(events, (Events{"a' start", "a' 1", "a' stop", "b' start", "b' 1"}));

    // The copied Repeat keeps its count of 5. The probe needs no event list, since it is never
    // run.
    auto rep = tv::dynamic_pointer_cast<Repeat>(Repeat::actionWithAction(probe("a", 1, nullptr), 5)->copy());
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->times(), 5u);
    auto rev = tv::dynamic_pointer_cast<ReverseTime>(ReverseTime::actionWithAction(move)->copy());
    ASSERT_TRUE(rev);
    // The copy of a ReverseTime holds its own copy of the inner action.
    EXPECT_NE(rev->innerAction(), move.get());
    // The reverse of a ReverseTime is (a copy of) what it plays backwards.
    EXPECT_TRUE(tv::dynamic_pointer_cast<MoveBy>(ReverseTime::actionWithAction(move)->reverse()));
}

// Two kinds of failure are checked. Named tv::Exceptions are checked by name and reason.
// Consistency checks, thrown as tv::AssertionFailure, are checked by file, recorded position, text
// and formatted line.
TEST(ActionInterval, Failures) {
    auto ok = DelayTime::actionWithDuration(1);
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* exception;  // named exception, or nullptr for a consistency check
        int line;
        const char* text;
    } cases[] = {
        {"plain init", [] { tv::make<DelayTime>(); }, "IntervalActionInit", 0, "Init not supported. Use InitWithDuration"},
        {"plain init of the base", [] { tv::make<IntervalAction>(); }, "IntervalActionInit", 0,
         "Init not supported. Use InitWithDuration"},
        {"reverse of MoveTo", [] { MoveTo::actionWithDuration(1, {})->reverse(); }, "ReverseActionNotImplemented", 0,
         "Reverse Action not implemented"},
        {"reverse of a sequence holding a MoveTo",
         [&] { Sequence::actionOne(ok, MoveTo::actionWithDuration(1, {}))->reverse(); },
         "ReverseActionNotImplemented", 0, "Reverse Action not implemented"},
        {"reverse of Animate",
         [] { Animate::actionWithAnimation(tv::make<Animation>(1, 1).get())->reverse(); },
         "ReverseActionNotImplemented", 0, "Reverse Action not implemented"},
        {"sequence one", [&] { Sequence::actionOne(nullptr, ok); }, nullptr, 132, "Sequence: argument one must be non-nil"},
        {"sequence two", [&] { Sequence::actionOne(ok, nullptr); }, nullptr, 133, "Sequence: argument two must be non-nil"},
        {"spawn one", [&] { Spawn::actionOne(nullptr, ok); }, nullptr, 330, "Spawn: argument one must be non-nil"},
        {"spawn two", [&] { Spawn::actionOne(ok, nullptr); }, nullptr, 331, "Spawn: argument two must be non-nil"},
        {"animate", [] { Animate::actionWithAnimation(nullptr); }, nullptr, 1065,
         "Animate: argument Animation must be non-nil"},
        {"animate with flag", [] { Animate::actionWithAnimation(nullptr, false); }, nullptr, 1071,
         "Animate: argument Animation must be non-nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exception) {
            // AssertionFailure is caught first, so a consistency check never reaches the
            // tv::Exception handler and is reported as the wrong kind of failure.
            try {
                c.call();
                ADD_FAILURE() << "no exception";
            } catch (const tv::AssertionFailure&) {
                ADD_FAILURE() << "a consistency check instead of a named exception";
            } catch (const tv::Exception& e) {
                EXPECT_EQ(e.name(), c.exception);
                EXPECT_EQ(e.reason(), c.text);
            }
        } else {
            try {
                c.call();
                ADD_FAILURE() << "no exception";
            } catch (const tv::AssertionFailure& e) {
                EXPECT_EQ(e.file(), "tarvo2d/IntervalAction");
                EXPECT_EQ(e.line(), c.line);
                EXPECT_EQ(e.text(), c.text);
                EXPECT_EQ(e.object(), "");  // made by a class constructor: no object to name
                // failureLine puts an InternalInconsistency prefix before the method, then the
                // file with its recorded position, then the text.
                EXPECT_EQ(tv::failureLine(e), "InternalInconsistency: Assertion failure in " + e.method() +
                                                  ", tarvo2d/IntervalAction:" + std::to_string(c.line) + ": " + c.text);
            }
        }
    }
}

}  // namespace
