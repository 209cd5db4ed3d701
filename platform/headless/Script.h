#pragma once
// Scripted input for headless runs: touches, tilt readings and answers for alerts to come, each
// applied at an exact frame. The format is in README.md ("Headless scripts"):
//
//   # frame  command  arguments
//   30  began 160 240        # finger 1 down at view point (160, 240)
//   32  moved 170 250
//   34  ended 170 250
//   40  tilt  0.3 0 -0.95    # the device's reading from frame 40 on
//   50  alert 1              # the next alert shown is answered with its button 1
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Accelerometer.h"
#include "TouchInput.h"

namespace platform {

// Answers (button indices) for the open alert and the alerts to come, oldest first (see
// Alert.h).
std::deque<int>& alertAnswers();

class ScriptPlayer {
public:
    enum class Command { Began, Moved, Ended, Tilt, Alert };
    struct Step {
        int frame = 0;
        int line = 0;
        Command command = Command::Began;
        int finger = 1;      // touches
        double a = 0, b = 0, c = 0;  // x, y (touches, tilt), z (tilt)
        int button = 0;      // alert
    };

    // A script is a hand-written list of steps: anything longer is not one.
    static constexpr size_t kMaxScriptBytes = size_t{4} << 20;

    // nullptr with a message "FILE:LINE: what is wrong" when the script cannot be read, or
    // "FILE: ..." when it is missing, is not a regular file (a FIFO, a device) or is larger than
    // kMaxScriptBytes.
    static std::unique_ptr<ScriptPlayer> load(const std::string& path, std::string* error);
    static std::unique_ptr<ScriptPlayer> parse(const std::string& text, const std::string& name, std::string* error);

    // The view touches are delivered to (the OpenGL view); points in the script are its points.
    void setView(View* view);

    // Applies every step due up to this frame (steps of earlier frames not yet applied first),
    // in file order, then hands the device's current reading to the shared accelerometer, so
    // its delegate gets one reading per frame, at rest until the script tilts.
    void applyFrame(int frameIndex);

    // Cancels the script's fingers that are down; their later steps are then ignored.
    void cancelTouches() { touches_.cancelAll(); }

    const std::vector<Step>& steps() const { return steps_; }
    bool finished() const { return next_ >= steps_.size(); }

private:
    ScriptPlayer() = default;
    void apply(const Step& s);

    std::vector<Step> steps_;  // ordered by frame, then by line
    size_t next_ = 0;
    TouchInput touches_;
    Acceleration attitude_ = kAccelerationAtRest;
};

}  // namespace platform
