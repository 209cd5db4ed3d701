#pragma once
// The window's input: mouse and finger events become touches of the OpenGL view, and the tilt
// of the device comes from the accelerometer sensor, the first gamepad's left stick or the
// arrow keys.
//
// The window forwards every SDL event to handleEvent and tells the input where the 320 x 480
// point space sits in the window (setWindowTransform). Positions of touches are view points,
// origin top-left.
#include <SDL.h>

#include <array>

#include "Accelerometer.h"
#include "TouchInput.h"

namespace platform::sdl {

class Input {
public:
    explicit Input(View* target = nullptr);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The view touches go to (the OpenGL view); changing it cancels held touches.
    void setTarget(View* view) { touches_.setTarget(view); }
    TouchInput& touches() { return touches_; }

    // Where the point space sits in the window, in SDL window coordinates (the ones mouse
    // events use): window = offset + point × scale. windowSize is the window's size in the same
    // coordinates (finger positions come normalised to it).
    void setWindowTransform(float scale, tv::Point offset, tv::Size windowSize);
    tv::Point windowToPoint(tv::Point window) const;

    // Takes every event; answers whether it was input this class used.
    bool handleEvent(const SDL_Event& e);
    // Cancels held touches and lets go of held keys (focus loss; also before quitting).
    void releaseAll();

    // Tilt. openDevices starts SDL's sensor and game-controller subsystems and opens the first
    // accelerometer and the first gamepad; without it only the keys tilt.
    void openDevices();
    void closeDevices();
    // The current reading, advanced by dt seconds (key tilt moves smoothly).
    Acceleration tilt(double dt);
    // Which source tilt() reads now: "sensor", "gamepad" or "keys".
    const char* tiltSource() const;
    // Makes tilt() the shared accelerometer's source and starts its steady readings.
    void startTilt();
    void stopTilt();

    // Key tilt: held arrow keys move the reading towards ±kKeyTilt g at kKeyTiltRate g/s and
    // back to rest when released.
    static constexpr double kKeyTilt = 0.5;
    static constexpr double kKeyTiltRate = 2.0;

private:
    void openFirstGamepad();
    Acceleration keyTilt(double dt);

    TouchInput touches_;
    float scale_ = 1;
    tv::Point offset_;
    tv::Size windowSize_{320, 480};

    enum { kLeft, kRight, kUp, kDown };
    std::array<bool, 4> keys_{};
    double keyX_ = 0;
    double keyY_ = 0;

    bool devicesOpen_ = false;
    SDL_Sensor* sensor_ = nullptr;
    SDL_GameController* gamepad_ = nullptr;
    bool tiltStarted_ = false;
};

}  // namespace platform::sdl
