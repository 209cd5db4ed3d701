#pragma once
// The application loop and its life cycle: what the phone's application object does for the
// game. It sets up a back end (an SDL window, or the headless EGL surface on the virtual clock),
// launches the application delegate, runs the main run loop and turns the desktop's events into
// the delegate's life-cycle calls:
//
//   focus lost, window minimised or hidden      -> will resign active
//   focus regained, window restored or shown    -> did become active (only after a resign)
//   window closed, Ctrl+Q, SIGINT, SIGTERM, SIGHUP -> will terminate (then the loop ends)
//   SDL's low-memory event                      -> did receive memory warning
//   the wall clock jumping against the monotonic clock -> significant time change
//
// Launch delivers did-finish-launching, then did-become-active, as the phone does. Headless runs
// draw exactly --frames N frames of 1/60 s virtual time, apply the --script input before each
// frame and can write the last frame as a PNG (a run ended sooner, by a signal say, writes the
// last frame it drew and says at which frame it ended).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Types.h"

union SDL_Event;

namespace platform {

class Application;
class GLBackend;
class ScriptPlayer;
class Window;
class View;
namespace sdl {
class Input;
class SDLBackend;
}  // namespace sdl

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching(Application* application) = 0;
    virtual void applicationWillResignActive(Application*) {}
    virtual void applicationDidBecomeActive(Application*) {}
    virtual void applicationDidReceiveMemoryWarning(Application*) {}
    virtual void applicationWillTerminate(Application*) {}
    virtual void applicationSignificantTimeChange(Application*) {}
    // The application's window; touches go to its frontmost view.
    virtual Window* window() const { return nullptr; }
};

// The phone's screen, portrait, in points.
struct Screen {
    static tv::Rect mainScreenBounds() { return tv::Rect(0, 0, 320, 480); }
};

struct ApplicationOptions {
    bool headless = false;
    long frames = -1;        // end after this many frames; -1 runs until quit
    std::string screenshot;  // PNG of the last frame
    std::string script;      // headless input script
    int scale = 0;           // window scale; 0 fits the screen
    bool vsync = false;
};

enum class CommandLine { Run, Help, Error };
// Reads the platform's options (and sets the resource and data folders they name).
CommandLine parseCommandLine(int argc, char** argv, ApplicationOptions* options, std::string* error);
const char* usageText();
// Whether the folder holds any file the game could load (false for a missing folder or a file).
bool hasGameResources(const std::string& dir);

class Application {
public:
    // The running application, or nullptr.
    static Application* sharedApplication();

    explicit Application(ApplicationOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Installs the back end (headless reuses one that is already installed), the signal
    // handlers and the input. False with one line saying what is missing.
    bool setUp(std::string* whyNot);
    // Launches the delegate (the application owns it), shows the window and becomes active.
    void launch(std::unique_ptr<ApplicationDelegate> delegate);
    // Runs until terminated, the frame count is reached or nothing is left to run; terminates
    // if that has not happened yet. Returns the exit status.
    int run();

    // Life-cycle events: each is delivered to the delegate only when it changes something
    // (no resign while inactive, no become-active while active, nothing after termination).
    void resignActive();
    void becomeActive();
    void receiveMemoryWarning();
    void significantTimeChange();
    void terminate();
    // Maps one desktop event onto the calls above (the window's event pump hands it every
    // event): the window's focus and minimised state decide active or inactive.
    void handleEvent(const SDL_Event& event);
    // Cancels every touch held now, whether from the window or the script (an alert opening
    // takes the touches from the game).
    void cancelTouches();

    bool isActive() const { return active_; }
    bool isTerminated() const { return terminated_; }
    ApplicationDelegate* delegate() const { return delegate_.get(); }
    const ApplicationOptions& options() const { return options_; }
    // Frames presented through the application's own back end.
    long framesPresented() const { return frames_; }
    sdl::SDLBackend* windowBackend() const { return window_; }

    // A wall clock that moves this much more or less than the monotonic clock between two loop
    // passes counts as a significant time change.
    static constexpr double kClockJump = 1.0;

private:
    class FrameCounter;
    void pumpEvents();
    void pollWindowEvents();
    void checkClock();
    View* touchTarget() const;
    void updateInputTransform();
    // A screenshot run keeps the last frame it drew, read back once as it ends (after frame N,
    // or sooner: a signal, the window closed), so no frame pays for it.
    void keepLastFrame();
    bool writeScreenshot();

    ApplicationOptions options_;
    std::unique_ptr<ApplicationDelegate> delegate_;
    bool ownsBackend_ = false;
    sdl::SDLBackend* window_ = nullptr;
    std::unique_ptr<sdl::Input> input_;
    std::unique_ptr<ScriptPlayer> script_;
    long scriptFrame_ = -1;
    long frames_ = 0;
    std::vector<uint8_t> lastFrame_;  // presented_.w x presented_.h
    // The framebuffer and size of the last frame presented.
    struct Presented {
        unsigned framebuffer = 0;
        int w = 0, h = 0;
    } presented_;
    bool launched_ = false;
    bool active_ = false;
    bool terminated_ = false;
    bool minimised_ = false;
    bool focusLost_ = false;
    bool haveClock_ = false;
    double lastWall_ = 0, lastMono_ = 0;
    bool signalsInstalled_ = false;
};

// The process's application main: reads the command line, checks the resource folder, locks the
// data folder (removing what unfinished saves left there), sets up, launches a delegate made by
// makeDelegate and runs until the application ends; then lets the music fade out (at most a few
// tenths of a second) rather than be cut by the process's end. Returns the exit status (2 for a bad command
// line; 1 when the resource folder has no resources, the data folder is in use by another copy
// or the back end cannot start).
int ApplicationMain(int argc, char** argv, const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate);

}  // namespace platform
