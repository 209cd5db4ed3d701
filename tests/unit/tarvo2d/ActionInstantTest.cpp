// Instant actions.
#include <functional>
#include <vector>

#include "ActionTestSupport.h"
#include "InstantAction.h"
#include "IntervalAction.h"

namespace {

using namespace action_test;

using ActionInstantTest = ActionFixture;

// Hide takes effect inside addAction itself, so the node is hidden before any tick. The manager
// still counts the action as running until the next tick removes it.
TEST_F(ActionInstantTest, TakesEffectInsideAddActionAndLeavesAtTheNextTick) {
    auto n = node();
    manager()->addAction(Hide::action(), n, false);
    EXPECT_FALSE(n->visible());
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 1);
    manager()->tick(0.016f);
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 0);
}

// The sequence's split falls where the delay ends, and the first tick's delta is dropped. So with
// 0.5 s ticks, a call placed after the delay fires on the third tick, and one placed first fires
// on the first.
TEST_F(ActionInstantTest, CallsInsideASequenceHappenWhenTheSequenceReachesThem) {
    struct Case {
        const char* name;
        bool callFirst;
        // Callback count read after each of the three ticks.
        std::vector<int> callsAfterEachStep;
    } cases[] = {
        {"delay then call", false, {0, 0, 1}},
        {"call then delay", true, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = node();
        auto call = CallFunc::actionWithTarget(n, TV_SEL(Node, callback));
        auto delay = DelayTime::actionWithDuration(1);
        auto seq = c.callFirst ? Sequence::actionOne(call, delay) : Sequence::actionOne(delay, call);
        manager()->addAction(seq, n, false);
        std::vector<int> calls;
        for (int i = 0; i < 3; ++i) {
            manager()->tick(0.5f);
            calls.push_back(n->calls);
        }
        EXPECT_EQ(calls, c.callsAfterEachStep);
        // After three ticks both orders have finished, and the sequence has left the manager.
        EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 0);
    }
}

// Once this scope ends the test holds no reference to the node, so deaths reaching 1 shows that
// the node was released along with its actions.
TEST_F(ActionInstantTest, ACallThatStopsItsNodesActionsEndsTheRunningSequenceSafely) {
    int deaths = 0;
    Events events;
    {
        auto n = node(&deaths);
        auto stop = CallFuncN::actionWithTarget(n, TV_SEL(Node, stopAll));
        manager()->addAction(Sequence::actions({DelayTime::actionWithDuration(1), stop, probe("after", 1, &events)}),
                             n, false);
        manager()->addAction(probe("other", 5, &events), n, false);
    }
    // The first tick's delta is dropped, so the 1 s delay ends, and stopAll runs, only on the
    // second tick.
    manager()->tick(0);
    manager()->tick(1);
    // The sequence survives its own step (finishing the update it was in) and is then released
    // without stop; the node goes with the element at the end of the walk.
    EXPECT_EQ(events, (Events{"other start", "other 0", "other freed", "after start", "after 0", "after freed"}));
    EXPECT_EQ(deaths, 1);
    // The stopped node leaves no entry behind in the manager.
    EXPECT_EQ(manager()->targetCount(), 0);
}

// Both zero-length parts act during the first tick, even with a zero delta.
TEST_F(ActionInstantTest, TwoInstantActionsInASequenceBothActInItsFirstStep) {
    auto n = node();
    manager()->addAction(Sequence::actionOne(Place::actionWithPosition({3, 4}), Hide::action()), n, false);
    manager()->tick(0);
    EXPECT_EQ(n->position(), tv::Point(3, 4));
    EXPECT_FALSE(n->visible());
}

// Every instant action has zero duration. Its copy keeps the class but drops the tag 9 and the
// target set on the original. Show and Hide reverse into each other, and the rest reverse to their
// own class.
TEST(ActionInstant, ReversesAndCopies) {
    auto callee = node();
    int d = 0;
    struct Case {
        const char* name;
        tv::RefPtr<FiniteTimeAction> action;
        const char* reverseClass;
    } cases[] = {
        {"Show", Show::action(), "Hide"},
        {"Hide", Hide::action(), "Show"},
        {"ToggleVisibility", ToggleVisibility::action(), "ToggleVisibility"},
        {"Place", Place::actionWithPosition({1, 2}), "Place"},
        {"CallFunc", CallFunc::actionWithTarget(callee, TV_SEL(Node, callback)), "CallFunc"},
        {"CallFuncN", CallFuncN::actionWithTarget(callee, TV_SEL(Node, callbackN)), "CallFuncN"},
        {"CallFuncND", CallFuncND::actionWithTarget(callee, TV_SEL(Node, callbackND), &d), "CallFuncND"},
    };
    auto n = node();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.action->setTag(9);
        c.action->setTarget(n);
        EXPECT_FLOAT_EQ(c.action->duration(), 0);
        auto r = c.action->reverse();
        EXPECT_EQ(r->className(), c.reverseClass);
        auto copy = c.action->copy();
        EXPECT_EQ(copy->className(), c.action->className());
        EXPECT_EQ(copy->tag(), -1);
        EXPECT_EQ(copy->target(), nullptr);
    }
    // cases[3] is the Place and cases[4] the CallFunc, so reordering the table breaks these
    // lookups; a reversed Place keeps the same position.
    auto place = tv::dynamic_pointer_cast<Place>(cases[3].action->reverse());
    EXPECT_EQ(place->position(), tv::Point(1, 2));
    auto call = tv::dynamic_pointer_cast<CallFunc>(cases[4].action->copy());
    // A copied CallFunc calls the same object with the same selector.
    EXPECT_EQ(call->targetCallback(), callee.get());
    EXPECT_TRUE(call->selector() == TV_SEL(Node, callback));
}

// Each start calls the callback with the target node. The ND form, and its copy, also pass the
// same data pointer, so three starts record three targets but only two data entries.
TEST(ActionInstant, CallbacksReceiveTheirArgumentsEachTimeTheyStart) {
    auto callee = node();
    auto target = node();
    int datum = 0;
    auto nd = CallFuncND::actionWithTarget(callee, TV_SEL(Node, callbackND), &datum);
    auto n1 = CallFuncN::actionWithTarget(callee, TV_SEL(Node, callbackN));
    auto ndCopy = nd->copy();
    for (Action* a : {static_cast<Action*>(nd.get()), ndCopy.get(), static_cast<Action*>(n1.get())}) {
        a->setTarget(target);
        a->start();
    }
    EXPECT_EQ(callee->seen, (std::vector<TarvoNode*>{target, target, target}));
    EXPECT_EQ(callee->data, (std::vector<void*>{&datum, &datum}));

    // Without an object to call, nothing happens.
    auto none = CallFuncND::actionWithTarget(nullptr, TV_SEL(Node, callbackND), &datum);
    none->setTarget(target);
    none->start();
    CallFunc::actionWithTarget(nullptr, TV_SEL(Node, callback))->start();
    // Neither call with a null object added a data entry.
    EXPECT_EQ(callee->data.size(), 2u);
}

// The action holds the callee, so the node dies only when the action is released.
TEST(ActionInstant, TheCallbackObjectIsHeldByTheAction) {
    int deaths = 0;
    auto call = CallFunc::actionWithTarget(node(&deaths), TV_SEL(Node, callback));
    EXPECT_EQ(deaths, 0);
    call = nullptr;
    EXPECT_EQ(deaths, 1);
}

// The same ToggleVisibility action run twice flips the node's visibility and then flips it back.
TEST(ActionInstant, ToggleTwiceLeavesTheNodeAsItWas) {
    auto n = node();
    auto toggle = ToggleVisibility::action();
    run(toggle, n, {0});
    EXPECT_FALSE(n->visible());
    run(toggle, n, {0});
    EXPECT_TRUE(n->visible());
}

}  // namespace
