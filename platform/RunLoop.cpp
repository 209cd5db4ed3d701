#include "RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>

#include "Clock.h"

namespace platform {

namespace {
double roundUpToMicrosecond(double s) { return std::ceil(s * 1e6 - 1e-6) / 1e6; }
}  // namespace

RepeatingTimer::RepeatingTimer(double interval, std::function<void()> fn)
    : interval_(roundUpToMicrosecond(interval)), fn_(std::move(fn)) {}

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

std::shared_ptr<RepeatingTimer> RunLoop::scheduleRepeating(double interval,
                                                          std::function<void()> fn) {
    std::shared_ptr<RepeatingTimer> t(new RepeatingTimer(interval, std::move(fn)));
    double margin = isVirtualClock() ? 0.0 : kRealClockMargin;
    t->nextFire_ = monotonicNow() + t->interval_ + margin;
    timers_.push_back(t);
    return t;
}

void RunLoop::reset() {
    timers_.clear();
    pump_ = nullptr;
    stopped_ = false;
    // Work posted before the reset belongs to what is being torn down (a test's fixture, say) and
    // must not run against whatever comes next.
    std::lock_guard<std::mutex> lock(postedLock_);
    posted_.clear();
}

void RunLoop::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postedLock_);
    posted_.push_back(std::move(fn));
}

size_t RunLoop::runPosted() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(postedLock_);
        work.swap(posted_);
    }
    size_t n = 0;
    while (!work.empty()) {
        // Taken off the list before it runs, so it is destroyed here, on this thread.
        std::function<void()> fn = std::move(work.front());
        work.pop_front();
        try {
            fn();
        } catch (...) {
            // What has not run yet stays queued, ahead of anything posted since.
            std::lock_guard<std::mutex> lock(postedLock_);
            posted_.insert(posted_.begin(), std::make_move_iterator(work.begin()),
                           std::make_move_iterator(work.end()));
            throw;
        }
        ++n;
    }
    return n;
}

bool RunLoop::runOnce() {
    if (pump_) pump_();
    runPosted();
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const auto& t) { return !t->valid_; }),
                  timers_.end());
    if (timers_.empty()) return false;
    auto next = *std::min_element(timers_.begin(), timers_.end(),
                                  [](const auto& a, const auto& b) { return a->nextFire_ < b->nextFire_; });
    bool virt = isVirtualClock();
    double now = monotonicNow();
    if (virt) {
        if (next->nextFire_ > now) advanceVirtualClock(next->nextFire_ - now);
    } else {
        // Sleep most of the wait, then spin the last stretch for an exact fire time.
        double wait = next->nextFire_ - now;
        if (wait > 0.002) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait - 0.0015));
        }
        while (monotonicNow() < next->nextFire_) {
            std::this_thread::yield();
        }
    }
    if (!next->valid_) return true;
    double start = monotonicNow();
    double margin = virt ? 0.0 : kRealClockMargin;
    next->nextFire_ = start + next->interval_ + margin;
    // Keep the timer alive through its own callback even if it is invalidated there.
    auto keep = next;
    keep->fn_();
    return true;
}

void RunLoop::run() {
    stopped_ = false;
    while (!stopped_ && runOnce()) {
    }
}

}  // namespace platform

