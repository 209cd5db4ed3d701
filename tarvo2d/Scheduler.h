#pragma once
// Timed callbacks. A Timer binds a target, a method taking the elapsed seconds, and an interval;
// the Scheduler fires every active timer once per frame when the Director ticks it. Additions and
// removals are queued and applied at the start of the next tick, so the list being fired never
// changes under the walk.
#include <string>
#include <vector>

#include "Ref.h"
#include "Selector.h"

class Timer : public tv::Ref {
public:
    static tv::RefPtr<Timer> timerWithTarget(tv::Ref* target, tv::SEL_SCHEDULE selector, float interval = 0);
    // A timer must name its target and method; a bare one is refused with "TimerInvalid".
    static tv::RefPtr<Timer> create();

    void fire(float dt);
    std::string description() const;

    tv::Ref* target() const { return target_.get(); }
    const tv::SEL_SCHEDULE& selector() const { return selector_; }
    float interval() const { return interval_; }
    void setInterval(float i) { interval_ = i; }
    float elapsed() const { return elapsed_; }

private:
    Timer(tv::Ref* target, tv::SEL_SCHEDULE selector, float interval);
    tv::RefPtr<tv::Ref> target_;
    tv::SEL_SCHEDULE selector_;
    tv::SEL_SCHEDULE::Method impMethod_ = nullptr;
    float interval_ = 0;
    float elapsed_ = -1;
};

class Scheduler : public tv::Ref {
public:
    // The shared instance, made on first use.
    static Scheduler* sharedScheduler();
    // The shared instance if one exists; never creates one.
    static Scheduler* instanceIfExists();
    // Gives up the reference the shared slot holds (the Director's end does this); the
    // scheduler dies once nothing else holds it, and the next sharedScheduler makes a new one.
    static void releaseShared();

    Scheduler();
    ~Scheduler() override;

    void scheduleTimer(Timer* t);
    void unscheduleTimer(Timer* t);
    // Drops every timer. Called from inside a timer callback it waits for the end of the tick,
    // so the list being fired is never changed under the walk.
    void unscheduleAllTimers();
    void tick(float dt);

    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }

    // For tests and diagnostics.
    size_t activeCount() const { return scheduledMethods_.size(); }
    size_t pendingAddCount() const { return methodsToAdd_.size(); }
    size_t pendingRemoveCount() const { return methodsToRemove_.size(); }
    bool isActive(const Timer* t) const;

private:
    static bool contains(const std::vector<tv::RefPtr<Timer>>& list, const Timer* t);
    static bool eraseFirst(std::vector<tv::RefPtr<Timer>>& list, const Timer* t);
    void clearAll();

    std::vector<tv::RefPtr<Timer>> scheduledMethods_;
    std::vector<tv::RefPtr<Timer>> methodsToRemove_;
    std::vector<tv::RefPtr<Timer>> methodsToAdd_;
    // Spares the queues are swapped with while a tick applies them (empty between ticks).
    std::vector<tv::RefPtr<Timer>> removing_;
    std::vector<tv::RefPtr<Timer>> adding_;
    float timeScale_ = 1.0f;
    bool ticking_ = false;
    bool unscheduleAllPending_ = false;
};
