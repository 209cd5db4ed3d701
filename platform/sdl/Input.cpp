/*
 * Turns SDL events into touches of the target view and into a tilt reading. handleEvent maps the
 * left mouse button and real finger events to TouchInput calls, converting positions with
 * windowToPoint and the transform from setWindowTransform. It also records held arrow keys and
 * opens or replaces the gamepad as controllers come and go. tilt() becomes the shared
 * accelerometer's source through startTilt and prefers the sensor, then the gamepad stick, then
 * the keys. Devices exist only between openDevices and closeDevices, and the destructor stops tilt
 * before closing them.
 */
#include "Input.h"

#include <algorithm>
#include <cmath>

#include "Log.h"

namespace platform::sdl {

namespace {

// The mouse is one finger. SDL_MOUSE_TOUCHID is never the device of a real finger.
const TouchInput::Key kMouseKey{static_cast<int64_t>(SDL_MOUSE_TOUCHID), 0};

// Keyed by device and finger, so equal finger ids on two touch devices stay separate touches.
TouchInput::Key fingerKey(const SDL_TouchFingerEvent& f) {
    return {static_cast<int64_t>(f.touchId), static_cast<int64_t>(f.fingerId)};
}

// Moves by at most step without overshooting: value 0.2, target 0.5, step 0.05 gives 0.25; value
// 0.48 gives 0.5.
double approach(double value, double target, double step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

// The z that keeps the reading at 1 g, screen up.
Acceleration withGravity(double x, double y) {
    // x 0.5, y 0 gives z = -sqrt(0.75), about -0.866; the max keeps the root defined if x² + y²
    // passes 1.
    return {0, x, y, -std::sqrt(std::max(0.0, 1.0 - x * x - y * y))};
}

double stickAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    // SDL axes run from -32768 to 32767, so the lowest raw value divides to slightly under -1 and
    // is clamped.
    double v = SDL_GameControllerGetAxis(pad, axis) / 32767.0;
    v = std::clamp(v, -1.0, 1.0);
    // A small dead zone, so a stick at rest reads as a device at rest.
    constexpr double kDead = 0.1;
    if (std::fabs(v) < kDead) return 0;
    // Rescales so the output starts at 0 at the dead-zone edge and still reaches 1: v 0.55 gives
    // (0.55 - 0.1) / 0.9 = 0.5.
    return (v - std::copysign(kDead, v)) / (1 - kDead);
}

}  // namespace

Input::Input(View* target) : touches_(target) {}

Input::~Input() {
    stopTilt();
    closeDevices();
}

void Input::setWindowTransform(float scale, tv::Point offset, tv::Size windowSize) {
    // A non-positive scale becomes 1, so windowToPoint never divides by zero.
    scale_ = scale > 0 ? scale : 1;
    offset_ = offset;
    windowSize_ = windowSize;
}

tv::Point Input::windowToPoint(tv::Point w) const {
    // Inverse of window = offset + point × scale: offset (0, 0) and scale 2 turn window (320, 480)
    // into point (160, 240).
    return {(w.x - offset_.x) / scale_, (w.y - offset_.y) / scale_};
}

bool Input::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events SDL makes up from fingers are already touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            tv::Point p = windowToPoint({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            if (e.type == SDL_MOUSEBUTTONDOWN)
                touches_.began(kMouseKey, p);
            else
                touches_.ended(kMouseKey, p);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            touches_.moved(kMouseKey, windowToPoint({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers SDL makes up from the mouse are already the mouse touch.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            // Finger positions come normalised to 0..1 and are scaled to window units first: x 0.5
            // in a 640-wide window is 320.
            tv::Point p = windowToPoint({e.tfinger.x * windowSize_.width, e.tfinger.y * windowSize_.height});
            if (e.type == SDL_FINGERDOWN)
                touches_.began(fingerKey(e.tfinger), p);
            else if (e.type == SDL_FINGERMOTION)
                touches_.moved(fingerKey(e.tfinger), p);
            else
                touches_.ended(fingerKey(e.tfinger), p);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_LEFT: keys_[kLeft] = down; return true;
                case SDL_SCANCODE_RIGHT: keys_[kRight] = down; return true;
                case SDL_SCANCODE_UP: keys_[kUp] = down; return true;
                case SDL_SCANCODE_DOWN: keys_[kDown] = down; return true;
                default: return false;
            }
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // Releasing here keeps keys and touches from staying held when their up events go
                // to another window; the event still returns false.
                releaseAll();
            }
            return false;
        case SDL_CONTROLLERDEVICEADDED:
            // Opens a pad only while devices are open and none is held, and openFirstGamepad takes
            // the first controller found, not necessarily the one just added.
            if (devicesOpen_ && !gamepad_) openFirstGamepad();
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Only the removal of the held pad closes it, matched by joystick instance id; the
            // next available pad is then opened.
            if (gamepad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_)) == e.cdevice.which) {
                SDL_GameControllerClose(gamepad_);
                gamepad_ = nullptr;
                openFirstGamepad();
            }
            return true;
        default: return false;
    }
}

void Input::releaseAll() {
    touches_.cancelAll();
    keys_.fill(false);
}

void Input::openDevices() {
    if (devicesOpen_) return;
    // On failure devicesOpen_ stays false, so only the keys tilt and a later call can retry.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER) != 0) {
        tv::log("Input: no sensors or gamepads (%s); the arrow keys tilt", SDL_GetError());
        return;
    }
    devicesOpen_ = true;
    // Only the first accelerometer is opened; the loop stops once sensor_ is set.
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
    }
    openFirstGamepad();
}

void Input::openFirstGamepad() {
    for (int i = 0; i < SDL_NumJoysticks() && !gamepad_; ++i) {
        if (SDL_IsGameController(i)) gamepad_ = SDL_GameControllerOpen(i);
    }
}

void Input::closeDevices() {
    if (!devicesOpen_) return;
    if (gamepad_) SDL_GameControllerClose(gamepad_);
    if (sensor_) SDL_SensorClose(sensor_);
    gamepad_ = nullptr;
    sensor_ = nullptr;
    // Balances the SDL_InitSubSystem in openDevices, which devicesOpen_ guards.
    SDL_QuitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER);
    devicesOpen_ = false;
}

const char* Input::tiltSource() const {
    if (sensor_) return "sensor";
    if (gamepad_) return "gamepad";
    return "keys";
}

Acceleration Input::tilt(double dt) {
    // The keys keep their smoothing going whatever the source, so switching is seamless.
    Acceleration keys = keyTilt(dt);
    if (sensor_) {
        float v[3] = {0, 0, 0};
        // A failed read falls through to the gamepad or the keys.
        if (SDL_SensorGetData(sensor_, v, 3) == 0) {
            // SDL reports the force holding the device up, in m/s²; the phone's accelerometer
            // reports gravity in g: lying flat, screen up, (0, 0, -1).
            return {0, -v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY, -v[2] / SDL_STANDARD_GRAVITY};
        }
    }
    if (gamepad_) {
        // Stick right tilts right (+x); stick forward (up) tips the top away (+y).
        double x = stickAxis(gamepad_, SDL_CONTROLLER_AXIS_LEFTX);
        double y = -stickAxis(gamepad_, SDL_CONTROLLER_AXIS_LEFTY);
        double len = std::hypot(x, y);
        // A diagonal stick can reach length about 1.41; it is pulled onto the unit circle, so x =
        // y = 1 becomes about 0.707 each.
        if (len > 1) x /= len, y /= len;
        return withGravity(x, y);
    }
    return keys;
}

Acceleration Input::keyTilt(double dt) {
    // Opposite keys cancel: left and right together give 0.
    double tx = (keys_[kRight] ? kKeyTilt : 0) - (keys_[kLeft] ? kKeyTilt : 0);
    double ty = (keys_[kUp] ? kKeyTilt : 0) - (keys_[kDown] ? kKeyTilt : 0);
    // A negative dt counts as 0; at 2 g/s with dt 0.1 the step is 0.2, so reaching 0.5 from rest
    // takes 0.25 s.
    double step = std::max(0.0, dt) * kKeyTiltRate;
    keyX_ = approach(keyX_, tx, step);
    keyY_ = approach(keyY_, ty, step);
    return withGravity(keyX_, keyY_);
}

void Input::startTilt() {
    auto* acc = Accelerometer::sharedAccelerometer();
    // The lambda holds this, so stopTilt must clear the source before the object goes, as the
    // destructor does.
    acc->setSource([this](double dt) { return tilt(dt); });
    acc->startUpdates();
    // Lets stopTilt leave the accelerometer alone when tilt was never started.
    tiltStarted_ = true;
}

void Input::stopTilt() {
    if (!tiltStarted_) return;
    auto* acc = Accelerometer::sharedAccelerometer();
    acc->stopUpdates();
    acc->setSource(nullptr);
    tiltStarted_ = false;
}

}  // namespace platform::sdl
