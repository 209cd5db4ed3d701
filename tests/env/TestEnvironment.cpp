// Every test binary runs headless whatever the caller's environment says, unless the caller
// chose a driver explicitly: no window system, no sound card, EGL without a display.
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
    }
} g_headlessEnvironment;
}  // namespace
