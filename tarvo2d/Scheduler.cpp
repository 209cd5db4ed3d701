#include "Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "Exception.h"
#include "Log.h"

namespace {
Scheduler* g_sharedScheduler = nullptr;
std::mutex g_schedulerLock;

std::string addressText(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
    return buf;
}
}  // namespace

// Timer

Timer::Timer(tv::Ref* target, tv::SEL_SCHEDULE selector, float interval)
    : target_(target), selector_(selector), impMethod_(selector.method), interval_(interval) {}

tv::RefPtr<Timer> Timer::timerWithTarget(tv::Ref* target, tv::SEL_SCHEDULE selector, float interval) {
    return tv::RefPtr<Timer>(new Timer(target, selector, interval));
}

tv::RefPtr<Timer> Timer::create() { tv::raise("TimerInvalid", "Invalid init for Timer. Use initWithTarget:sel:"); }

void Timer::fire(float dt) {
    if (elapsed_ == -1) {
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    if (elapsed_ < interval_) return;
    if (impMethod_ && target_) (target_.get()->*impMethod_)(elapsed_);
    elapsed_ = 0;
}

std::string Timer::description() const {
    return "<" + className() + " = " + addressText(this) + " | target:" +
           (target_ ? target_->className() : std::string("(null)")) + " selector:(" + selector_.str() + ")>";
}

// Scheduler

Scheduler* Scheduler::sharedScheduler() {
    std::lock_guard<std::mutex> lock(g_schedulerLock);
    if (!g_sharedScheduler) {
        auto* s = new Scheduler();  // the constructor records it as the shared one
        s->retain();
    }
    return g_sharedScheduler;
}

Scheduler* Scheduler::instanceIfExists() { return g_sharedScheduler; }

void Scheduler::releaseShared() {
    Scheduler* s = g_sharedScheduler;
    if (!s) return;
    // The slot is emptied first, so a second release can't take a reference it doesn't own;
    // a tick in progress keeps the old scheduler alive until it returns.
    g_sharedScheduler = nullptr;
    s->release();
}

Scheduler::Scheduler() {
    TV_ASSERT_AT(g_sharedScheduler == nullptr, "tarvo2d/Scheduler", 119,
                 "Attempted to allocate a second instance of a singleton.");
    g_sharedScheduler = this;
    scheduledMethods_.reserve(50);
    methodsToRemove_.reserve(20);
    methodsToAdd_.reserve(20);
    removing_.reserve(20);
    adding_.reserve(20);
}

Scheduler::~Scheduler() {
    if (g_sharedScheduler == this) g_sharedScheduler = nullptr;
    clearAll();
}

bool Scheduler::contains(const std::vector<tv::RefPtr<Timer>>& list, const Timer* t) {
    return std::any_of(list.begin(), list.end(), [t](const auto& p) { return p.get() == t; });
}

bool Scheduler::eraseFirst(std::vector<tv::RefPtr<Timer>>& list, const Timer* t) {
    auto it = std::find_if(list.begin(), list.end(), [t](const auto& p) { return p.get() == t; });
    if (it == list.end()) return false;
    // Keep the timer alive until the list is consistent again: its release may free a node
    // whose destructor reaches back into this scheduler.
    tv::RefPtr<Timer> keep = std::move(*it);
    list.erase(it);
    return true;
}

bool Scheduler::isActive(const Timer* t) const { return contains(scheduledMethods_, t); }

void Scheduler::scheduleTimer(Timer* t) {
    if (!t) return;
    if (contains(methodsToRemove_, t)) {
        // An active timer unscheduled more than once stands in the queue more than once; every
        // entry goes, or the one left would take it out at the next tick.
        tv::RefPtr<Timer> keep(t);
        std::erase_if(methodsToRemove_, [t](const auto& p) { return p.get() == t; });
        return;
    }
    if (contains(scheduledMethods_, t) || contains(methodsToAdd_, t)) {
        tv::log("Scheduler.schedulerTimer: timer %s already scheduled", t->description().c_str());
        tv::raise("SchedulerTimerAlreadyScheduled", "Scheduler.scheduleTimer already scheduled");
    }
    methodsToAdd_.emplace_back(t);
}

void Scheduler::unscheduleTimer(Timer* t) {
    if (!t) return;
    if (contains(methodsToAdd_, t)) {
        tv::RefPtr<Timer> keep(t);
        eraseFirst(methodsToAdd_, t);
        return;
    }
    if (!contains(scheduledMethods_, t)) {
        tv::log("Scheduler.unscheduleTimer: timer not scheduled");
        tv::raise("SchedulerTimerNotFound", "Scheduler.unscheduleTimer not found");
    }
    methodsToRemove_.emplace_back(t);
}

// Timers release their targets as they go; a target's destructor may still ask the scheduler to
// unschedule, so the lists are emptied through moved-out copies.
void Scheduler::clearAll() {
    auto add = std::move(methodsToAdd_);
    auto remove = std::move(methodsToRemove_);
    auto active = std::move(scheduledMethods_);
    methodsToAdd_.clear();
    methodsToRemove_.clear();
    scheduledMethods_.clear();
    add.clear();
    remove.clear();
    active.clear();
}

void Scheduler::unscheduleAllTimers() {
    if (ticking_) {
        unscheduleAllPending_ = true;
        return;
    }
    clearAll();
}

void Scheduler::tick(float dt) {
    tv::RefPtr<Scheduler> self(this);  // a callback may end the Director, which releases us
    float delta = (timeScale_ == 1.0f) ? dt : dt * timeScale_;

    // The queues are swapped with kept spares rather than moved out, so their storage stays and a
    // steady tick allocates nothing.
    if (!methodsToRemove_.empty()) {
        // Taken out of the queue first, so a target freed here that unschedules in its
        // destructor sees a consistent state.
        methodsToRemove_.swap(removing_);
        for (auto& t : removing_) eraseFirst(scheduledMethods_, t.get());
        removing_.clear();
    }
    if (!methodsToAdd_.empty()) {
        methodsToAdd_.swap(adding_);
        for (auto& t : adding_) scheduledMethods_.push_back(std::move(t));
        adding_.clear();
    }

    ticking_ = true;
    try {
        // Walk by index: the list is not changed during the walk (changes are queued), but the
        // count is read once so that nothing appended could be fired in this tick.
        size_t n = scheduledMethods_.size();
        for (size_t i = 0; i < n && i < scheduledMethods_.size(); ++i) {
            tv::RefPtr<Timer> t = scheduledMethods_[i];
            t->fire(delta);
        }
    } catch (...) {
        ticking_ = false;
        throw;
    }
    ticking_ = false;
    if (unscheduleAllPending_) {
        unscheduleAllPending_ = false;
        clearAll();
    }
}
