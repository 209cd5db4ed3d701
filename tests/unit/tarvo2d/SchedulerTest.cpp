/*
 * Tests the shared Scheduler, which runs Timers made with Timer::timerWithTarget against a Probe
 * that records each delta and can call back into the scheduler from inside its own tick. Schedule
 * and unschedule requests go through pending add and remove queues that tick applies, so the tests
 * read the active and pending counts around ticks to see when a request takes effect. They also
 * check the named exceptions and log lines for refused requests, and when a timer's target is
 * freed. TearDown releases the singleton so each test starts with an empty scheduler.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Exception.h"
#include "Scheduler.h"
#include "TestSupport.h"

namespace {

class Probe : public tv::Ref {
public:
    // The optional counter is incremented by the destructor, so a test can see when the timer lets
    // go of its target.
    explicit Probe(int* deaths = nullptr) : deaths_(deaths) {}
    ~Probe() override {
        if (deaths_) ++*deaths_;
    }
    void tick(float dt) {
        calls.push_back(dt);
        // The optional hook runs inside the timer's call, so a test can unschedule while the
        // scheduler is firing.
        if (onTick) onTick();
    }
    std::vector<float> calls;
    std::function<void()> onTick;

private:
    int* deaths_;
};

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override { Scheduler::releaseShared(); }
    // This fetches the shared instance on every call, because FiringTable releases it between
    // cases.
    Scheduler* s() { return Scheduler::sharedScheduler(); }
};

struct FiringCase {
    const char* name;
    float interval;
    std::vector<float> deltas;
    std::vector<float> expectedCalls;
    float timeScale = 1.0f;
};

// The first tick after scheduling passes no time: an interval-0 timer fires with 0, and the others
// start counting from 0. For 0.5 s with 0.2 s steps the elapsed time goes 0, 0.2, 0.4, 0.6 (fire
// and reset to 0), 0.2, 0.4, 0.6 (fire), so the extra 0.1 is dropped. For 1/60 s, 0.017 is past
// the interval and fires, while the 0.016 after the reset is not.
TEST_F(SchedulerTest, FiringTable) {
    const FiringCase cases[] = {
        {"1/60 s with uneven deltas", 1.0f / 60, {0.016f, 0.017f, 0.016f}, {0.017f}},
        {"every tick, first call gets 0", 0, {0.02f, 0.02f, 0.02f}, {0, 0.02f, 0.02f}},
        {"0.5 s with 0.2 s deltas drops the excess",
         0.5f,
         {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f},
         {0.6f, 0.6f}},
        {"time scale halves the delta", 0, {0.04f, 0.04f}, {0, 0.02f}, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tv::RefPtr<Probe> p(new Probe());
        s()->setTimeScale(c.timeScale);
        s()->scheduleTimer(Timer::timerWithTarget(p, TV_SEL(Probe, tick), c.interval));
        for (float d : c.deltas) s()->tick(d);
        ASSERT_EQ(p->calls.size(), c.expectedCalls.size());
        for (size_t i = 0; i < c.expectedCalls.size(); ++i) EXPECT_NEAR(p->calls[i], c.expectedCalls[i], 1e-6);
        // Releasing ends the case's timer, so probes from earlier cases receive no more ticks.
        Scheduler::releaseShared();
    }
}

TEST_F(SchedulerTest, QueuesCancelEachOther) {
    tv::RefPtr<Probe> p(new Probe());
    auto t = Timer::timerWithTarget(p, TV_SEL(Probe, tick));
    // Unscheduled before any tick: never active, never fired.
    s()->scheduleTimer(t);
    s()->unscheduleTimer(t);
    s()->tick(0.1f);
    EXPECT_TRUE(p->calls.empty());
    EXPECT_EQ(s()->activeCount(), 0u);

    // Scheduled again right after an unschedule of an active timer: stays where it was.
    auto other = Timer::timerWithTarget(p, TV_SEL(Probe, tick));
    s()->scheduleTimer(other);
    s()->scheduleTimer(t);
    s()->tick(0.1f);
    ASSERT_EQ(s()->activeCount(), 2u);
    // The remove of an active timer followed by a schedule of it in the same frame cancels the
    // removal, so the active count stays at 2 and nothing is left pending.
    s()->unscheduleTimer(other);
    s()->scheduleTimer(other);
    s()->tick(0.1f);
    EXPECT_EQ(s()->activeCount(), 2u);
    EXPECT_EQ(s()->pendingRemoveCount(), 0u);

    // Unscheduled twice, then scheduled once: every pending removal is cancelled, and the timer
    // keeps its place and keeps firing.
    p->calls.clear();
    s()->unscheduleTimer(t);
    s()->unscheduleTimer(t);
    s()->scheduleTimer(t);
    EXPECT_EQ(s()->pendingRemoveCount(), 0u);
    s()->tick(0.1f);
    s()->tick(0.1f);
    EXPECT_TRUE(s()->isActive(t));
    // Two active timers fired on each of two ticks give 4 calls.
    EXPECT_EQ(p->calls.size(), 4u);  // both timers, both ticks
}

TEST_F(SchedulerTest, RefusedRequestsLogAndRaiseNamedExceptions) {
    testing_support::LogCapture log;
    tv::RefPtr<Probe> p(new Probe());
    auto t = Timer::timerWithTarget(p, TV_SEL(Probe, tick));
    s()->scheduleTimer(t);
    try {
        // The timer is still waiting in the add queue, and a second request for it is refused.
        s()->scheduleTimer(t);
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "SchedulerTimerAlreadyScheduled");
        EXPECT_EQ(e.reason(), "Scheduler.scheduleTimer already scheduled");
    }
    EXPECT_TRUE(log.contains("Scheduler.schedulerTimer: timer <Timer = "));
    EXPECT_TRUE(log.contains("selector:(tick)>"));

    auto never = Timer::timerWithTarget(p, TV_SEL(Probe, tick));
    try {
        s()->unscheduleTimer(never);
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "SchedulerTimerNotFound");
        EXPECT_EQ(e.reason(), "Scheduler.unscheduleTimer not found");
    }
    EXPECT_TRUE(log.contains("Scheduler.unscheduleTimer: timer not scheduled"));
    // The timer t is still the only pending add, because no tick ran and neither refusal queued
    // anything.
    EXPECT_EQ(s()->pendingAddCount(), 1u);  // the refused requests changed nothing

    try {
        Timer::create();
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "TimerInvalid");
        EXPECT_EQ(e.reason(), "Invalid init for Timer. Use initWithTarget:sel:");
    }
    try {
        // The first s() call above has already created the singleton, so constructing another one
        // asserts.
        Scheduler second;
        FAIL() << "no assertion";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), "tarvo2d/Scheduler");
        EXPECT_EQ(e.line(), 119);
        EXPECT_EQ(e.text(), "Attempted to allocate a second instance of a singleton.");
    }
}

TEST_F(SchedulerTest, SelfUnscheduleReleasesTargetAtNextTick) {
    int deaths = 0;
    Probe* raw = new Probe(&deaths);
    {
        tv::RefPtr<Probe> p(raw);
        auto t = Timer::timerWithTarget(p, TV_SEL(Probe, tick));
        // The callback keeps only a raw pointer to the timer, so it adds no reference that would
        // keep the timer or its target alive.
        raw->onTick = [&, tp = t.get()] { s()->unscheduleTimer(tp); };
        // Once the block ends, the scheduler's timer holds the last reference to the probe.
        s()->scheduleTimer(t);
    }
    s()->tick(0.1f);  // fired once, unschedules itself
    EXPECT_EQ(raw->calls.size(), 1u);
    EXPECT_EQ(deaths, 0);
    s()->tick(0.1f);  // taken out before firing: not called, and its target freed
    EXPECT_EQ(deaths, 1);
}

TEST_F(SchedulerTest, UnscheduleAllFromACallbackWaitsForTheEndOfTheTick) {
    tv::RefPtr<Probe> a(new Probe()), b(new Probe());
    // The first timer's callback clears every timer while the tick is still walking them.
    a->onTick = [&] { s()->unscheduleAllTimers(); };
    s()->scheduleTimer(Timer::timerWithTarget(a, TV_SEL(Probe, tick)));
    s()->scheduleTimer(Timer::timerWithTarget(b, TV_SEL(Probe, tick)));
    s()->tick(0.1f);
    // The clear waits for the end of the tick, so b still fires in the same tick, and afterwards
    // nothing is active.
    EXPECT_EQ(b->calls.size(), 1u);  // still fired in this tick
    EXPECT_EQ(s()->activeCount(), 0u);
    s()->tick(0.1f);
    // a was removed at the end of the first tick, so the second tick calls it no more.
    EXPECT_EQ(a->calls.size(), 1u);
}

}  // namespace
