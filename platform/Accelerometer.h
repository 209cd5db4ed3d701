#pragma once
// The shared accelerometer: readings of the device's acceleration (x, y, z in g; lying flat,
// screen up, a device reads (0, 0, -1)) handed to one delegate at a time.
//
// Readings come from a source sampled at a steady rate on the main run loop (the windowed app
// installs one: the SDL sensor, a gamepad stick or the arrow keys), or are handed in directly
// (scripted tilt in headless runs).
#include <functional>
#include <memory>

namespace platform {

class RepeatingTimer;

struct Acceleration {
    double timestamp = 0;  // media-clock seconds
    double x = 0;
    double y = 0;
    double z = 0;
};

// The reading of a device at rest, lying flat with the screen up.
inline constexpr Acceleration kAccelerationAtRest{0, 0, 0, -1};

class Accelerometer;

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    // Optional: the default ignores the reading.
    virtual void accelerometer(Accelerometer* accelerometer, const Acceleration& acceleration);
};

class Accelerometer {
public:
    static Accelerometer* sharedAccelerometer();

    // The one delegate, not retained (a layer clears it when it leaves the running scene).
    AccelerometerDelegate* delegate() const { return delegate_; }
    void setDelegate(AccelerometerDelegate* d) { delegate_ = d; }

    // Seconds between readings.
    static constexpr double kUpdateInterval = 1.0 / 60;
    double updateInterval() const { return kUpdateInterval; }

    // Gives the reading now (x, y, z); called once per update with the seconds since the
    // previous one, so sources can move smoothly.
    using Source = std::function<Acceleration(double dt)>;
    void setSource(Source source) { source_ = std::move(source); }
    // Starts or stops sampling the source on the main run loop.
    void startUpdates();
    void stopUpdates();
    bool isUpdating() const { return timer_ != nullptr; }

    // Hands one reading to the delegate now (its timestamp is set to the media time).
    void accelerate(Acceleration a);
    // The last reading handed out (or at rest before the first).
    const Acceleration& lastAcceleration() const { return last_; }

private:
    Accelerometer() = default;
    void tick();

    AccelerometerDelegate* delegate_ = nullptr;
    Source source_;
    std::shared_ptr<RepeatingTimer> timer_;
    double lastTick_ = 0;
    Acceleration last_ = kAccelerationAtRest;
};

}  // namespace platform
