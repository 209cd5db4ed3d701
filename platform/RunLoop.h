#pragma once
// The main run loop and its repeating timers (the frame timer).
//
// Pacing: a repeating timer never fires sooner than its interval, rounded up to a whole
// microsecond, after the start of its previous fire, measured on the monotonic clock (sleep,
// then a short spin). A frame delta a hair under the interval would make a timer of that
// interval skip a frame, so the rounding is always up.
//
// With the virtual clock (headless runs) the loop does not sleep: it moves the clock straight to
// the next timer's fire time, so every frame lasts exactly its interval.
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class RepeatingTimer {
public:
    void invalidate() { valid_ = false; }
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }

private:
    friend class RunLoop;
    RepeatingTimer(double interval, std::function<void()> fn);
    double interval_;
    std::function<void()> fn_;
    double nextFire_ = 0;
    bool valid_ = true;
};

class RunLoop {
public:
    static RunLoop& main();

    // Starts a repeating timer whose first fire comes one interval from now. The loop holds it
    // until it is invalidated.
    std::shared_ptr<RepeatingTimer> scheduleRepeating(double interval, std::function<void()> fn);

    // Called once per loop pass before timers fire (the window polls its events here).
    void setEventPump(std::function<void()> pump) { pump_ = std::move(pump); }

    // Runs fn on the loop's thread at its next pass, before timers fire. Safe from any thread;
    // work is run in the order posted.
    void post(std::function<void()> fn);
    // Runs the work posted so far (work posted meanwhile waits for the next pass); returns how
    // many ran.
    size_t runPosted();

    // Runs the posted work, then waits for (or, on the virtual clock, jumps to) the earliest timer
    // and fires it. Returns false when no timer is valid.
    bool runOnce();
    // Runs until stop() or until no timer is left.
    void run();
    void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // Forgets the timers, the posted work, the event pump and a stop: a fresh loop for the next user.
    void reset();

    // Extra time added to every interval; keeps frames from coming early when the
    // time-of-day and monotonic clocks drift apart. Zero on the virtual clock.
    static constexpr double kRealClockMargin = 50e-6;

private:
    std::vector<std::shared_ptr<RepeatingTimer>> timers_;
    std::function<void()> pump_;
    bool stopped_ = false;
    std::mutex postedLock_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace platform
