#include "Accelerometer.h"

#include "Clock.h"
#include "RunLoop.h"

namespace platform {

void AccelerometerDelegate::accelerometer(Accelerometer*, const Acceleration&) {}

Accelerometer* Accelerometer::sharedAccelerometer() {
    static Accelerometer* const instance = new Accelerometer();
    return instance;
}

void Accelerometer::startUpdates() {
    // Always a fresh timer: the run loop may have been reset under the old one.
    stopUpdates();
    lastTick_ = monotonicNow();
    timer_ = RunLoop::main().scheduleRepeating(kUpdateInterval, [this] { tick(); });
}

void Accelerometer::stopUpdates() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
}

void Accelerometer::tick() {
    double now = monotonicNow();
    double dt = now - lastTick_;
    lastTick_ = now;
    // The source is sampled even without a delegate, so a smoothed reading keeps moving.
    if (source_) accelerate(source_(dt));
}

void Accelerometer::accelerate(Acceleration a) {
    a.timestamp = mediaTime();
    last_ = a;
    if (delegate_) delegate_->accelerometer(this, a);
}

}  // namespace platform
