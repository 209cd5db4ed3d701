/*
 * Tests the shared touch dispatcher by registering Probe delegates that append every call to a
 * global log, sending touch phases through the dispatcher, and comparing the whole log with the
 * expected sequence of calls. The fixture resets the dispatcher's delegates, its dispatch switch,
 * the log and the touch numbering before and after each test, so no claim or handler carries over
 * from one test to the next. Touches are made once per number and kept alive by the fixture, so
 * each phase of a case passes the dispatcher the same Touch pointer. A table of cases covers
 * ordering, claiming and swallowing, and separate tests cover the switch, misuse, priority
 * changes, edits during a dispatch and delegate lifetime.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Exception.h"
#include "TouchDispatcher.h"

namespace {

using platform::Event;
using platform::Touch;
using platform::TouchSet;

// Holds every delegate call and destruction in order; tests compare it whole, so one extra,
// missing or reordered call fails.
std::vector<std::string> g_log;

// Touches are named by number in the log.
std::map<const Touch*, int> g_touchIds;

// Joins the numbers of the set's touches with commas in set order, so touches 1 and 2 give "1,2";
// a pointer not made by touch() is inserted by operator[] and shows as 0.
std::string ids(const TouchSet& set) {
    std::string s;
    for (const auto& t : set) s += (s.empty() ? "" : ",") + std::to_string(g_touchIds[t.get()]);
    return s;
}

// A delegate of either kind that logs every call. A standard one answers `handles`; a targeted
// one claims the touches numbered in `claims`.
class Probe : public tv::Ref, public StandardTouchDelegate, public TargetedTouchDelegate {
public:
    Probe(std::string name, bool handles = false, std::set<int> claims = {})
        : name_(std::move(name)), handles_(handles), claims_(std::move(claims)) {}
    // Logs its own destruction, which is how the lifetime test sees when the dispatcher lets go of
    // its last reference.
    ~Probe() override { g_log.push_back(name_ + " freed"); }

    // Each standard phase logs "name.phase[ids]" and returns handles_; the cases show that a true
    // answer stops the dispatch to later handlers.
    bool tvTouchesBegan(const TouchSet& t, Event*) override { return standard("began", t); }
    bool tvTouchesMoved(const TouchSet& t, Event*) override { return standard("moved", t); }
    bool tvTouchesEnded(const TouchSet& t, Event*) override { return standard("ended", t); }
    bool tvTouchesCancelled(const TouchSet& t, Event*) override { return standard("cancelled", t); }

    // The claim depends only on the touch's number: it returns true for began when that number is
    // in claims_, which makes the touch this handler's for its later phases.
    bool tvTouchBegan(Touch* t, Event*) override {
        targeted("began", t);
        return claims_.count(g_touchIds[t]) != 0;
    }
    void tvTouchMoved(Touch* t, Event*) override { targeted("moved", t); }
    void tvTouchEnded(Touch* t, Event*) override { targeted("ended", t); }
    void tvTouchCancelled(Touch* t, Event*) override { targeted("cancelled", t); }

    // Runs after each logged call, letting a test change the dispatcher in the middle of a
    // dispatch.
    std::function<void()> onCall;

private:
    bool standard(const char* phase, const TouchSet& t) {
        g_log.push_back(name_ + "." + phase + "[" + ids(t) + "]");
        if (onCall) onCall();
        return handles_;
    }
    void targeted(const char* phase, Touch* t) {
        g_log.push_back(name_ + "." + phase + " " + std::to_string(g_touchIds[t]));
        if (onCall) onCall();
    }

    std::string name_;
    bool handles_;
    std::set<int> claims_;
};

// Swallowing is a targeted delegate registered with the swallow flag set; Targeted is the same
// with it cleared.
enum Kind { Standard, Targeted, Swallowing };
enum Phase { Began, Moved, Ended, Cancelled };

struct HandlerSpec {
    const char* name;
    Kind kind;
    int32_t priority;
    bool handles = false;    // standard: answers true
    std::set<int> claims{};  // targeted: claims these touches at began
};

struct Step {
    Phase phase;
    std::vector<int> touches;
};

// dispatchOff turns the switch off after the handlers are added and before the first step.
struct Case {
    const char* what;
    std::vector<HandlerSpec> handlers;
    std::vector<Step> steps;
    std::vector<std::string> expected;
    bool dispatchOff = false;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Removing the delegates first releases the probes the dispatcher holds, so their "freed"
    // lines land in the log before it is cleared.
    void reset() {
        dispatcher->removeAllDelegates();
        dispatcher->setDispatchEvents(true);
        g_log.clear();
        g_touchIds.clear();
        touches.clear();
    }

    // Makes a touch on first use of its number and records its number for the log; the map owns it
    // until reset.
    Touch* touch(int id) {
        auto& t = touches[id];
        if (!t) {
            t = tv::make<Touch>();
            g_touchIds[t.get()] = id;
        }
        return t.get();
    }
    // Builds the set in the order given and sends a fresh Event with it, calling the dispatcher
    // method that matches the phase.
    void send(Phase phase, std::vector<int> which) {
        TouchSet set;
        for (int id : which) set.push_back(touch(id));
        auto event = tv::make<Event>();
        switch (phase) {
            case Began: dispatcher->touchesBegan(set, event.get()); break;
            case Moved: dispatcher->touchesMoved(set, event.get()); break;
            case Ended: dispatcher->touchesEnded(set, event.get()); break;
            case Cancelled: dispatcher->touchesCancelled(set, event.get()); break;
        }
    }
    // The returned pointer lets a test keep, call or remove the probe; the dispatcher keeps its
    // own reference.
    tv::RefPtr<Probe> add(const HandlerSpec& h) {
        auto p = tv::make<Probe>(h.name, h.handles, h.claims);
        if (h.kind == Standard)
            dispatcher->addStandardDelegate(p.get(), h.priority);
        else
            dispatcher->addTargetedDelegate(p.get(), h.priority, h.kind == Swallowing);
        return p;
    }
    TouchDispatcher* dispatcher = TouchDispatcher::sharedDispatcher();
    std::map<int, tv::RefPtr<Touch>> touches;
};

// One above the lowest int32 value, so a handler at this priority sorts ahead of every other
// handler in these tests, because dispatch runs in ascending priority.
constexpr int32_t kMenu = -2147483647;

TEST_F(TouchDispatcherTest, DispatchOrderClaimingSwallowingAndTheSwitch) {
    const std::vector<Case> cases = {
        {"ascending priority, the last added first among equals",
         {{"first", Standard, 0}, {"second", Standard, 0}, {"third", Standard, -5}},
         {{Began, {1}}},
         {"third.began[1]", "second.began[1]", "first.began[1]"}},
        {"a swallowing handler that claims the only touch ends every phase of it",
         {{"menu", Swallowing, kMenu, false, {1}}, {"layer", Standard, 0}},
         {{Began, {1}}, {Moved, {1}}, {Ended, {1}}},
         {"menu.began 1", "menu.moved 1", "menu.ended 1"}},
        {"a claim without swallowing leaves the touch to later handlers",
         {{"watch", Targeted, -1, false, {1}}, {"layer", Standard, 0}},
         {{Began, {1}}, {Moved, {1}}},
         {"watch.began 1", "layer.began[1]", "watch.moved 1", "layer.moved[1]"}},
        {"a touch refused at began is never offered again",
         {{"menu", Swallowing, kMenu}, {"layer", Standard, 0}},
         {{Began, {1}}, {Moved, {1}}, {Ended, {1}}},
         {"menu.began 1", "layer.began[1]", "layer.moved[1]", "layer.ended[1]"}},
        {"a standard handler answering true stops the dispatch with touches left",
         {{"stopper", Standard, -1, true}, {"layer", Standard, 0}},
         {{Began, {1, 2}}},
         {"stopper.began[1,2]"}},
        {"of two touches began together, the unclaimed one goes on",
         {{"menu", Swallowing, kMenu, false, {1}}, {"layer", Standard, 0}},
         {{Began, {1, 2}}, {Ended, {1, 2}}},
         {"menu.began 1", "menu.began 2", "layer.began[2]", "menu.ended 1", "layer.ended[2]"}},
        {"ended and cancelled give the claim up",
         {{"menu", Swallowing, kMenu, false, {1, 2}}, {"layer", Standard, 0}},
         {{Began, {1, 2}}, {Ended, {1}}, {Cancelled, {2}}, {Moved, {1, 2}}},
         {"menu.began 1", "menu.began 2", "menu.ended 1", "menu.cancelled 2", "layer.moved[1,2]"}},
        {"with dispatch off nobody is asked",
         {{"menu", Swallowing, kMenu, false, {1}}, {"layer", Standard, 0}},
         {{Began, {1}}, {Ended, {1}}},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty dispatcher, log and touch map, so claims from an earlier
        // case cannot leak in.
        reset();
        std::vector<tv::RefPtr<Probe>> probes;
        for (const auto& h : c.handlers) probes.push_back(add(h));
        dispatcher->setDispatchEvents(!c.dispatchOff);
        for (const auto& s : c.steps) send(s.phase, s.touches);
        EXPECT_EQ(g_log, c.expected);
        // Dispatching never adds or drops handlers: the count stays as registered.
        EXPECT_EQ(dispatcher->touchHandlers().size(), c.handlers.size());
        // The delegates are removed before the probes are released, so the next case's reset finds
        // nothing left to free.
        dispatcher->removeAllDelegates();
        probes.clear();
    }
}

TEST_F(TouchDispatcherTest, ClaimsMadeWhileDispatchIsOffStayUntilAnEndIsDispatched) {
    auto menu = add({"menu", Swallowing, kMenu, false, {1}});
    auto layer = add({"layer", Standard, 0});
    send(Began, {1});
    // The Ended sent while the switch is off is dropped and never replayed, so menu keeps its
    // claim on touch 1 and receives the later Cancelled.
    dispatcher->setDispatchEvents(false);
    send(Ended, {1});  // dropped, not replayed
    dispatcher->setDispatchEvents(true);
    send(Cancelled, {1});
    EXPECT_EQ(g_log, (std::vector<std::string>{"menu.began 1", "menu.cancelled 1"}));
    // Index 0 is menu, because kMenu sorts ahead of layer's priority of 0.
    auto* h = dynamic_cast<TargetedTouchHandler*>(dispatcher->touchHandlers()[0].get());
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->claimedTouches().empty());
}

TEST_F(TouchDispatcherTest, MisuseRaisesAndLeavesTheListAsItWas) {
    auto a = add({"a", Standard, 3});
    auto expectRaise = [](const std::function<void()>& f, const std::string& name, const std::string& reason) {
        try {
            f();
            ADD_FAILURE() << "no exception for " << reason;
        } catch (const tv::Exception& e) {
            EXPECT_EQ(e.name(), name);
            EXPECT_EQ(e.reason(), reason);
        }
    };
    // Registered twice, as either kind: the first registration stays.
    expectRaise([&] { dispatcher->addStandardDelegate(a.get(), 0); }, tv::kInvalidArgument,
                "Delegate already added to touch dispatcher.");
    expectRaise([&] { dispatcher->addTargetedDelegate(a.get(), 0, true); }, tv::kInvalidArgument,
                "Delegate already added to touch dispatcher.");
    // Neither failed registration changed anything: the single handler is still standard, at
    // priority 3.
    ASSERT_EQ(dispatcher->touchHandlers().size(), 1u);
    EXPECT_EQ(dispatcher->touchHandlers()[0]->priority(), 3);
    EXPECT_NE(dynamic_cast<StandardTouchHandler*>(dispatcher->touchHandlers()[0].get()), nullptr);

    auto stranger = tv::make<Probe>("stranger");
    expectRaise([&] { dispatcher->setPriority(1, nullptr); }, tv::kInvalidArgument, "Got nil touch delegate");
    expectRaise([&] { dispatcher->setPriority(1, stranger.get()); }, tv::kInvalidArgument, "Touch delegate not found");
    // Unknown and null delegates are ignored by removal, although setPriority raises for both.
    dispatcher->removeDelegate(stranger.get());  // unknown: nothing happens
    dispatcher->removeDelegate(nullptr);
    EXPECT_EQ(dispatcher->touchHandlers().size(), 1u);

    // A nil delegate is an assertion failure rather than an invalid-argument exception, and it
    // carries its file and line.
    try {
        dispatcher->addStandardDelegate(nullptr, 0);
        ADD_FAILURE() << "a nil delegate was accepted";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.text(), "Touch delegate may not be nil");
        EXPECT_EQ(e.file(), "tarvo2d/TouchHandler");
        EXPECT_EQ(e.line(), 31);
    }
    // The base handler has no behaviour of its own: its phases assert with the text "override".
    auto bare = TouchHandler::create(a.get(), 0);
    TouchSet none;
    try {
        bare->tvTouchesEnded(none, nullptr);
        ADD_FAILURE() << "the base handler answered";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.text(), "override");
        EXPECT_EQ(e.line(), 59);
    }
}

TEST_F(TouchDispatcherTest, SetPriorityMovesBeforeEqualsKeepingClaimsAndSamePriorityChangesNothing) {
    auto menu = add({"menu", Swallowing, 5, false, {1}});
    auto a = add({"a", Standard, 0});
    auto b = add({"b", Standard, 0});  // b before a
    send(Began, {1});                   // b, a see nothing of 1: the menu is last and claims it
    g_log.clear();

    // Setting the priority a handler already has does not move it ahead of equals, so the order
    // stays b, a.
    dispatcher->setPriority(0, a.get());  // unchanged: a stays after b
    send(Began, {2});
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.began[2]", "a.began[2]", "menu.began 2"}));

    g_log.clear();
    // Moved ahead of b and a with its claim kept: touch 1 is swallowed by menu, and only touch 2
    // reaches the standard handlers.
    dispatcher->setPriority(0, menu.get());  // now first among the zeros, with its claim kept
    send(Moved, {1, 2});
    EXPECT_EQ(g_log, (std::vector<std::string>{"menu.moved 1", "b.moved[2]", "a.moved[2]"}));
}

TEST_F(TouchDispatcherTest, ChangesMadeDuringADispatchTakeEffectFromTheNextOne) {
    auto first = add({"first", Standard, -1});
    auto second = add({"second", Standard, 0});
    tv::RefPtr<Probe> late;
    // The guard makes the edit happen once, on first's began call; the removal and addition only
    // show from the Ended dispatch on, with second still served for Began and late coming first at
    // -2.
    first->onCall = [&] {
        if (late) return;
        dispatcher->removeDelegate(second.get());
        late = add({"late", Standard, -2});
    };
    send(Began, {1});
    send(Ended, {1});
    EXPECT_EQ(g_log, (std::vector<std::string>{"first.began[1]", "second.began[1]", "late.ended[1]", "first.ended[1]"}));
}

// After p goes out of scope no "freed" line appears, so the dispatcher's reference keeps the probe
// alive; removing it drops the last reference and the destructor logs.
TEST_F(TouchDispatcherTest, ARegisteredDelegateStaysAliveUntilRemoved) {
    Probe* raw = nullptr;
    {
        auto p = add({"kept", Standard, 0});
        raw = p.get();
    }
    EXPECT_TRUE(g_log.empty());
    send(Began, {1});
    EXPECT_EQ(g_log, (std::vector<std::string>{"kept.began[1]"}));
    dispatcher->removeDelegate(raw);
    EXPECT_EQ(g_log.back(), "kept freed");
}

}  // namespace
