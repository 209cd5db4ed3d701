#pragma once
// Starting and stopping the whole engine around a rendering test: a fresh Director attached to a
// 320 x 480 window on the virtual clock with the game's alert panel registered, and afterwards every engine singleton released so the
// next test starts from nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Ref.h"
#include "View.h"

namespace testing_support {

// False (with the reason) when this machine has no OpenGL ES 1.1; the caller skips then.
// Tests run with the GL state cache checked after every draw (GLCache.h); benchmarks pass
// checkGLState false.
bool startEngine(tv::RefPtr<platform::Window>* window, std::string* why, bool checkGLState = true);
// Ends the Director if it still runs, frees it, releases the scheduler, the action manager and
// the texture cache, empties the run loop and puts the touch dispatcher and the accelerometer
// back as a new process has them. Every difference the checked GL state cache found fails the
// running test.
void stopEngine();

using PixelAt = std::function<std::array<uint8_t, 4>(int x, int y)>;
// Writes a w x h RGBA picture (top row first) as a PNG; false when it could not be written.
bool writeImage(const std::string& path, int w, int h, const PixelAt& colourAt);

}  // namespace testing_support
