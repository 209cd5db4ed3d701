#pragma once
// Time sources: the time of day (seconds and microseconds, as the frame delta wants it) and the
// media clock (monotonic seconds, used by screens that time themselves).
//
// Both run either on the real clocks or on one virtual clock that only moves when told to, so
// headless runs and tests see exact, repeatable deltas.
#include <cstdint>

namespace platform {

struct TimeOfDay {
    int32_t seconds = 0;
    int32_t microseconds = 0;
};

// 0 on success, non-zero when the time could not be read.
int getTimeOfDay(TimeOfDay* out);

// Monotonic seconds.
double mediaTime();

// Switches to the virtual clock (or back to the real ones). The virtual clock starts at a fixed
// time of day so runs are repeatable.
void useVirtualClock(bool on);
bool isVirtualClock();
// Moves the virtual clock (both the media time and the time of day) forward; negative values
// are ignored by the media time, which never goes back.
void advanceVirtualClock(double seconds);
// Shifts only the virtual time of day (a user setting the clock, a time-zone change).
void shiftVirtualTimeOfDay(double seconds);
// Test hook: make getTimeOfDay fail until cleared.
void setTimeOfDayFails(bool fails);

// The monotonic clock the frame pacing is measured on; follows the virtual clock when it is on.
double monotonicNow();

}  // namespace platform
