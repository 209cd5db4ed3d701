/*
 * Serves the time of day and monotonic seconds, either from the system clocks or from virtual
 * microsecond counters. All state sits behind one mutex, so any thread may read or steer it. The
 * virtual counters move only through advanceVirtualClock and shiftVirtualTimeOfDay, and keep their
 * values across switching the virtual clock off and on.
 */
#include "Clock.h"

#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
bool g_virtual = false;
bool g_fails = false;
// Virtual time kept in whole microseconds so repeated steps add up exactly.
int64_t g_virtualMonoUs = 1'000'000;
int64_t g_virtualDayUs = int64_t(1'790'000'000) * 1'000'000;  // a fixed date in 2026
}  // namespace

int getTimeOfDay(TimeOfDay* out) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The failure hook applies to the real and the virtual clock alike.
    if (g_fails || !out) return -1;
    if (g_virtual) {
        // For example, 1'790'000'000'500'000 µs splits into 1790000000 s and 500000 µs.
        out->seconds = static_cast<int32_t>(g_virtualDayUs / 1'000'000);
        out->microseconds = static_cast<int32_t>(g_virtualDayUs % 1'000'000);
        return 0;
    }
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0) return -1;
    out->seconds = static_cast<int32_t>(tv.tv_sec);
    out->microseconds = static_cast<int32_t>(tv.tv_usec);
    return 0;
}

double monotonicNow() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_virtual) return static_cast<double>(g_virtualMonoUs) / 1e6;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The same clock as the frame pacing, so the two stay in step.
double mediaTime() { return monotonicNow(); }

void useVirtualClock(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_virtual = on;
}

bool isVirtualClock() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_virtual;
}

void advanceVirtualClock(double seconds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Rounds to whole microseconds, so 1/60 s becomes 16667 µs.
    auto us = static_cast<int64_t>(std::llround(seconds * 1e6));
    // A negative step leaves the media time as it is but still moves the time of day back: -0.5 s
    // takes 500000 µs off the day only.
    if (us > 0) g_virtualMonoUs += us;
    g_virtualDayUs += us;
}

void shiftVirtualTimeOfDay(double seconds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_virtualDayUs += static_cast<int64_t>(std::llround(seconds * 1e6));
}

void setTimeOfDayFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fails = fails;
}

}  // namespace platform
