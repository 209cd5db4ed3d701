// The action manager: registration, the per-frame walk, removal during a step, and the wrappers
// that stand directly on Action.
#include <functional>
#include <string>
#include <vector>

#include "Action.h"
#include "ActionTestSupport.h"
#include "Exception.h"
#include "InstantAction.h"
#include "TestSupport.h"

namespace {

using namespace action_test;

using ActionManagerTest = ActionFixture;

// A 1 s probe is started inside addAction, then stepped with 0 and with 1 over two ticks. At
// elapsed 1 it reports done, so the manager stops and drops it, and with no actions left it drops
// the node's entry too.
TEST_F(ActionManagerTest, AFinishedActionIsStoppedRemovedAndReleasedWithItsTarget) {
    Events events;
    int deaths = 0;
    {
        // The node is made inside the block, so once the block ends the manager holds the only
        // reference to it.
        auto n = node(&deaths);
        manager()->addAction(probe("p", 1, &events), n, false);
        EXPECT_EQ(events, (Events{"p start"}));  // started inside the call
        EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 1);
    }
    EXPECT_EQ(deaths, 0);  // the manager holds the node while it has actions
    manager()->tick(0);
    // This tick takes elapsed from 0 to 1, so update gets 1. The probe is then done, and it is
    // stopped and freed in this same tick.
    manager()->tick(1);
    EXPECT_EQ(events, (Events{"p start", "p 0", "p 1", "p stop", "p freed"}));
    // The node dies only after its last action is gone, which shows the manager's entry was its
    // last owner.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(manager()->targetCount(), 0);
}

// Three 1 s actions A, B, C on one node, first stepped with 0; in the second tick (0.5 s) the hook
// of one of them does something to the manager during its step.
struct Walk {
    // The manager under test, shared by every case.
    ActionManager* m;
    // Raw pointers: after setup only the manager owns the node and the three probes, so these
    // point at live objects only while the manager keeps them.
    TarvoNode* n;
    Probe *a, *b, *c;
    Events* events;
};

TEST_F(ActionManagerTest, RemovalAndAdditionDuringAStep) {
    // One scenario. The hook runs once, from inside the step of A ('a') or B ('b'). The second
    // tick's events, the actions left and the node deaths are then compared.
    struct Case {
        const char* name;
        char who;  // whose step runs the hook
        std::function<void(Walk&)> hook;
        Events expected;  // the second tick's events
        // Actions still on the node after the second tick; read only when the node survived.
        int remaining;
        int nodeDeaths;
    } cases[] = {
        {"an action removes itself", 'a', [](Walk& w) { w.m->removeAction(w.a); },
         {"A 0.5", "A freed", "B 0.5", "C 0.5"}, 2, 0},
        {"an action removes a later one", 'a', [](Walk& w) { w.m->removeAction(w.b); },
         {"A 0.5", "B freed", "C 0.5"}, 2, 0},
        {"an action removes an earlier one", 'b', [](Walk& w) { w.m->removeAction(w.a); },
         {"A 0.5", "B 0.5", "A freed", "C 0.5"}, 2, 0},
        {"an action removes its target's actions", 'a', [](Walk& w) { w.m->removeAllActionsFromTarget(w.n); },
         {"A 0.5", "C freed", "B freed", "A freed"}, 0, 1},
        {"removed by tag during its own step", 'b',
         [](Walk& w) {
             w.b->setTag(7);
             w.m->removeActionByTag(7, w.n);
         },
         {"A 0.5", "B 0.5", "B freed", "C 0.5"}, 2, 0},
        {"all removed, then a new one", 'a',
         [](Walk& w) {
             w.m->removeAllActionsFromTarget(w.n);
             w.m->addAction(probe("D", 1, w.events), w.n, false);
         },
         // Emptying keeps the walk's index, so the newcomer waits for the next tick.
         {"A 0.5", "C freed", "B freed", "D start", "A freed"}, 1, 0},
        {"a new action joins the walk", 'a', [](Walk& w) { w.m->addAction(probe("D", 1, w.events), w.n, false); },
         {"A 0.5", "D start", "B 0.5", "C 0.5", "D 0"}, 4, 0},
        {"an action removes every action", 'b', [](Walk& w) { w.m->removeAllActions(); },
         {"A 0.5", "B 0.5", "C freed", "A freed", "B freed"}, 0, 1},
        {"pausing the walked target", 'a', [](Walk& w) { w.m->pauseAllActionsForTarget(w.n); },
         {"A 0.5", "B 0.5", "C 0.5"}, 3, 0},
    };
    // Each case builds a fresh node and fresh probes on the same shared manager.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events events;
        int deaths = 0;
        // The node and probe fields are filled in below, once those objects exist.
        Walk w{manager(), nullptr, nullptr, nullptr, nullptr, &events};
        {
            auto n = node(&deaths);
            w.n = n;
            auto a = probe("A", 1, &events), b = probe("B", 1, &events), cc = probe("C", 1, &events);
            w.a = a;
            w.b = b;
            w.c = cc;
            // Added in the order A, B, C, which is the order the walk steps them in every expected
            // sequence, e.g. "A 0.5", "B 0.5", "C 0.5" when nothing interferes.
            for (Probe* p : {w.a, w.b, w.c}) w.m->addAction(p, n, false);
        }
        // The first tick steps each probe with 0, so the second tick's 0.5 arrives as an update of
        // 0.5. Its events are cleared before the hook is armed.
        w.m->tick(0);
        Probe* hooked = c.who == 'a' ? w.a : w.b;
        bool ran = false;
        // Armed only after the first tick, so the hook fires in the second. The flag keeps it to a
        // single run.
        hooked->onStep = [&] {
            if (!ran) c.hook(w);
            ran = true;
        };
        events.clear();
        // Each probe still present goes from elapsed 0 to 0.5. In "a new action joins the walk", D
        // is started during A's step and is still stepped with 0 later in the same tick.
        w.m->tick(0.5f);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(deaths, c.nodeDeaths);
        // If the node died during the tick, w.n no longer points at a live node, so it is only
        // queried when the node survived.
        if (c.nodeDeaths == 0) {
            EXPECT_EQ(w.m->numberOfRunningActionsInTarget(w.n), c.remaining);
            // Removing the remaining actions releases the node, so deaths reaches 1 in every case.
            w.m->removeAllActionsFromTarget(w.n);
        }
        EXPECT_EQ(deaths, 1);
    }
}

// Pausing works on the manager's entry for a node, so it only takes hold once the node has
// actions.
TEST_F(ActionManagerTest, PausedTargetsAreSkipped) {
    Events events;
    auto n = node();
    manager()->pauseAllActionsForTarget(n);  // nothing is remembered for a node without actions
    manager()->addAction(probe("A", 1, &events), n, false);
    manager()->addAction(probe("B", 1, &events), n, true);  // the element exists: its state counts
    manager()->tick(0);
    // Both start inside addAction. B runs because the entry A created is not paused, whatever flag
    // B was added with.
    EXPECT_EQ(events, (Events{"A start", "B start", "A 0", "B 0"}));

    manager()->pauseAllActionsForTarget(n);
    events.clear();
    // The paused node is skipped entirely: no step and no update.
    manager()->tick(0.5f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 2);  // paused ones count

    // After resuming, the next tick's 0.5 gives update 0.5, not 1: the time of the skipped tick is
    // never made up.
    manager()->resumeAllActionsForTarget(n);
    manager()->tick(0.5f);
    EXPECT_EQ(events, (Events{"A 0.5", "B 0.5"}));
    manager()->removeAllActionsFromTarget(n);
}

// Two actions share tag 3; lookup and removal by tag both go to the one added first.
TEST_F(ActionManagerTest, TagsFindTheFirstMatch) {
    auto n = node();
    auto first = probe("1", 1, nullptr), second = probe("2", 1, nullptr);
    first->setTag(3);
    second->setTag(3);
    manager()->addAction(first, n, false);
    manager()->addAction(second, n, false);
    EXPECT_EQ(manager()->getActionByTag(3, n), first.get());
    EXPECT_EQ(manager()->getActionByTag(4, n), nullptr);
    // Only the first match goes, so the second becomes the first match.
    manager()->removeActionByTag(3, n);
    EXPECT_EQ(manager()->getActionByTag(3, n), second.get());
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 1);

    // Nothing happens for a node without actions.
    auto other = node();
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(other), 0);
    EXPECT_EQ(manager()->getActionByTag(3, other), nullptr);
    manager()->removeActionByTag(3, other);
    manager()->removeAllActionsFromTarget(other);
    // An action that was never added is not found, and nothing changes.
    manager()->removeAction(probe("x", 1, nullptr));
    manager()->removeAllActionsFromTarget(n);
}

// Each refused call must raise the manager's tv::AssertionFailure with the expected file, position
// and text, and must leave a's earlier registration as it was.
TEST_F(ActionManagerTest, ConsistencyChecks) {
    auto n = node();
    auto a = probe("a", 1, nullptr);
    // This call also creates the shared manager, which is why the make<ActionManager> case below
    // is refused.
    manager()->addAction(a, n, false);
    struct Case {
        const char* name;
        std::function<void()> call;
        int line;
        const char* text;
    } cases[] = {
        {"nil action", [&] { manager()->addAction(nullptr, n, false); }, 160, "Argument action must be non-nil"},
        {"nil target", [&] { manager()->addAction(a, nullptr, false); }, 161, "Argument target must be non-nil"},
        {"added twice", [&] { manager()->addAction(a, n, false); }, 178, "runAction: Action already running"},
        {"remove by no tag", [&] { manager()->removeActionByTag(-1, n); }, 249, "Invalid tag"},
        {"remove by tag, nil target", [&] { manager()->removeActionByTag(1, nullptr); }, 250, "Target should be ! nil"},
        {"look up no tag", [&] { manager()->getActionByTag(-1, n); }, 274, "Invalid tag"},
        {"second instance", [] { tv::make<ActionManager>(); }, 67,
         "Attempted to allocate a second instance of a singleton."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            // Reached only when the call returned without raising.
            ADD_FAILURE() << "no exception";
        } catch (const tv::AssertionFailure& e) {
            EXPECT_EQ(e.file(), "tarvo2d/ActionManager");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.text(), c.text);
        }
    }
    // The first registration is untouched.
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 1);
    // The refused re-add with a null target did not clear or change a's target.
    EXPECT_EQ(a->target(), n.get());
    manager()->removeAllActionsFromTarget(n);
}

// An action whose stop removes it from the manager.
class SelfRemovingStop : public Probe {
public:
    using Probe::Probe;
    // The manager calls stop on this action once it is finished, so removeAction here runs while
    // the manager is still handling that same action.
    void stop() override {
        Probe::stop();
        ActionManager::sharedManager()->removeAction(this);
    }
};

// Even with the second removal request from its stop, "s freed" appears exactly once and the node
// is left with no actions.
TEST_F(ActionManagerTest, AnActionRemovingItselfInItsStopIsReleasedOnce) {
    Events events;
    auto n = node();
    manager()->addAction(tv::make<SelfRemovingStop>("s", 1, &events), n, false);
    manager()->tick(0);
    manager()->tick(1);
    EXPECT_EQ(events, (Events{"s start", "s 0", "s 1", "s stop", "s freed"}));
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 0);
}

// Action's own step only logs its "override me" message. After that single step the manager
// removes the action, as the count of 0 shows.
TEST_F(ActionManagerTest, ABareActionIsSteppedOnceAndRemoved) {
    testing_support::LogCapture log;
    auto n = node();
    auto a = Action::action();
    a->setTag(5);
    manager()->addAction(a, n, false);
    manager()->tick(0.1f);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[Action step]. override me"}));
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(n), 0);
    // After removal, only the local reference a holds the action.
    EXPECT_EQ(a->retainCount(), 1);

    auto c = a->copy();  // the plain copy carries target and tag
    EXPECT_EQ(c->target(), n.get());
    EXPECT_EQ(c->tag(), 5);
    EXPECT_NE(a->description().find("<Action = "), std::string::npos);
    EXPECT_NE(a->description().find(" | Tag = 5>"), std::string::npos);
}

// Nodes that die at the end of the walk clean up their children, whose actions and elements go
// with them; with many targets, some of those elements are the ones the walk goes to next.
TEST_F(ActionManagerTest, NodesFreedByTheWalkTakeTheirChildrensActionsAlong) {
    // 150 parent/child pairs give 300 targets. Each child has an action that never finishes; each
    // parent has a 1 s delay.
    int deaths = 0;
    for (int i = 0; i < 150; ++i) {
        auto parent = node(&deaths);
        auto child = node(&deaths);
        parent->addChild(child);
        // The child first: sharing a bucket, the parent then comes first in the walk.
        manager()->addAction(RepeatForever::actionWithAction(DelayTime::actionWithDuration(1)), child, false);
        manager()->addAction(DelayTime::actionWithDuration(1), parent, false);
    }
    EXPECT_EQ(manager()->targetCount(), 300);
    manager()->tick(0);
    // At elapsed 1 every parent's delay ends and its entry goes. All 300 nodes must die in this
    // tick, although the children's own actions never finish.
    manager()->tick(1);
    EXPECT_EQ(deaths, 300);
    EXPECT_EQ(manager()->targetCount(), 0);
}

// The same 300 targets, none of them finished, so only the manager's own destruction can release
// them.
TEST_F(ActionManagerTest, TheManagersEndReleasesEveryTarget) {
    int deaths = 0;
    for (int i = 0; i < 150; ++i) {
        auto parent = node(&deaths);
        auto child = node(&deaths);
        parent->addChild(child);
        manager()->addAction(DelayTime::actionWithDuration(1), child, false);
        manager()->addAction(DelayTime::actionWithDuration(1), parent, false);
    }
    ActionManager::releaseShared();
    ActionManager::releaseShared();  // the slot gives up its reference only once
    EXPECT_NE(ActionManager::instanceIfExists(), nullptr);  // still held by its timer
    // The manager still holds every target, so no node has died yet.
    EXPECT_EQ(deaths, 0);
    Scheduler::releaseShared();
    // Releasing the scheduler drops the timer's reference, which destroys the manager, and it lets
    // go of all 300 targets at once.
    EXPECT_EQ(ActionManager::instanceIfExists(), nullptr);
    EXPECT_EQ(deaths, 300);
}

TEST_F(ActionManagerTest, TheSetGrowsWithTargetsButNotUnderTheWalk) {
    std::vector<tv::RefPtr<Node>> nodes;
    // One counter per node, including the node that is added during the walk.
    std::vector<int> updates(393, 0);
    auto counter = [&](int i) {
        auto p = tv::make<Probe>("", 1, nullptr);
        // updates is captured by reference and i by value, so each probe bumps its own slot.
        p->onStep = [&updates, i] { ++updates[i]; };
        return p;
    };
    for (int i = 0; i < 392; ++i) {
        nodes.push_back(node());
        manager()->addAction(counter(i), nodes.back(), false);
    }
    // 392 targets sit in 131 buckets before the walk.
    EXPECT_EQ(manager()->bucketCount(), 131);
    manager()->tick(0);

    // A second action of the first node gives a 393rd node its first action in the middle of
    // the walk (wherever the first node's bucket lies).
    nodes.push_back(node());
    bool added = false;
    std::vector<int> before = updates;
    auto trigger = tv::make<Probe>("", 1, nullptr);
    trigger->onStep = [&] {
        if (added) return;
        added = true;
        manager()->addAction(counter(392), nodes[392], false);
    };
    manager()->addAction(trigger, nodes[0], false);
    // A second action on a node that already has one adds no target, so the bucket count stays the
    // same.
    EXPECT_EQ(manager()->bucketCount(), 131);
    manager()->tick(0.1f);
    EXPECT_TRUE(added);
    // The set gained its 393rd target during the walk but grew only afterwards.
    EXPECT_EQ(manager()->bucketCount(), 257);
    // Every old target was stepped exactly once in that tick: none was skipped or repeated while
    // the newcomer was added.
    for (int i = 0; i < 392; ++i) ASSERT_EQ(updates[i], before[i] + 1) << "target " << i;
    // Depending on where the newcomer lands, the walk may or may not reach it in this tick, but it
    // is never stepped twice.
    EXPECT_LE(updates[392], 1);
    for (auto& n : nodes) manager()->removeAllActionsFromTarget(n);
}

// Four scheduler ticks of 0.5 give the probe updates 0, 0.5 and 1. It is done at the third step,
// and the fourth tick finds nothing left to run.
TEST_F(ActionManagerTest, TickedByTheSharedScheduler) {
    Events events;
    auto n = node();
    manager()->addAction(probe("p", 1, &events), n, false);
    for (float dt : {0.5f, 0.5f, 0.5f, 0.5f}) Scheduler::sharedScheduler()->tick(dt);
    // The manager's timer is added at the first scheduler tick and fires with 0 then.
    EXPECT_EQ(events, (Events{"p start", "p 0", "p 0.5", "p 1", "p stop", "p freed"}));
}

TEST(ActionWrappers, RepeatForeverRestartsItsInnerActionAndNeverEnds) {
    Events events;
    // Driven by hand, without the manager: the wrapper is started and stepped directly.
    auto forever = RepeatForever::actionWithAction(probe("p", 1, &events));
    forever->setTag(4);
    auto n = node();
    forever->setTarget(n);
    forever->start();
    for (float dt : {0.0f, 0.5f, 0.5f, 0.5f}) {
        forever->step(dt);
        // RepeatForever never reports done, even on the step where its inner probe reaches 1.
        EXPECT_FALSE(forever->isDone());
    }
    // The overshoot is lost and the inner action is never stopped.
    EXPECT_EQ(events, (Events{"p start", "p 0", "p 0.5", "p 1", "p start", "p 0"}));

    // The reverse wraps a new inner action built by Probe::reverse.
    auto r = forever->reverse();
    EXPECT_NE(r->innerAction(), forever->innerAction());
    auto c = forever->copy();
    // Unlike a bare Action's copy, this copy carries no target, and its tag comes back as -1
    // rather than the 4 that was set.
    EXPECT_EQ(c->target(), nullptr);
    EXPECT_EQ(c->tag(), -1);
}

// Speed multiplies each delta before passing it on. At 2, deltas 0, 0.25, 0.25 become 0, 0.5, 0.5,
// so the probe reaches 1 and stops. At 0 time never moves. At -1 a 0.5 delta becomes -0.5 and the
// update goes negative.
TEST(ActionWrappers, SpeedScalesItsInnerActionsTime) {
    struct Case {
        float speed;
        std::vector<float> deltas;
        Events expected;
        bool done;
    } cases[] = {
        {2, {0, 0.25f, 0.25f}, {"p start", "p 0", "p 0.5", "p 1", "p stop"}, true},
        {0, {0, 1, 1}, {"p start", "p 0", "p 0", "p 0"}, false},
        {-1, {0, 0.5f}, {"p start", "p 0", "p -0.5"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        Events events;
        auto speed = Speed::actionWithAction(probe("p", 1, &events), c.speed);
        auto n = node();
        // run stops the action as soon as it reports done, so a finished Speed gets "p stop" and
        // nothing after it.
        run(speed, n, c.deltas);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(speed->isDone(), c.done);
    }
    auto s = Speed::actionWithAction(probe("p", 1, nullptr), 3);
    auto r = s->reverse();
    // The reverse keeps the factor 3 around a new inner action.
    EXPECT_FLOAT_EQ(r->speed(), 3);
    EXPECT_NE(r->innerAction(), s->innerAction());
    // copy returns an Action pointer; the cast checks that it is still a Speed.
    auto c = tv::dynamic_pointer_cast<Speed>(s->copy());
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->speed(), 3);
}

}  // namespace
