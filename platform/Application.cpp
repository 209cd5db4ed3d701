#include "Application.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "AtomicFile.h"

#include "Alert.h"
#include "AudioPlayer.h"
#include "Clock.h"
#include "GLContext.h"
#include "Image.h"
#include "Leaderboard.h"
#include "Log.h"
#include "Paths.h"
#include "RunLoop.h"
#include "UserDefaults.h"
#include "View.h"
#include "headless/Script.h"
#include "sdl/Input.h"
#include "sdl/SDLBackend.h"

namespace platform {
namespace {

Application* g_application = nullptr;

// Set by SIGINT, SIGTERM and SIGHUP (the terminal closed); the loop ends the application, and
// saves, at its next pass.
volatile std::sig_atomic_t g_quitSignal = 0;
extern "C" void onQuitSignal(int sig) { g_quitSignal = sig; }
struct sigaction g_oldInt, g_oldTerm, g_oldHup;

// The longest the process's end waits for the music's fade to be heard: the fade and the blocks
// the output holds take about a tenth of a second; an output that has stalled is not waited for.
constexpr double kMusicFadeAtExitSeconds = 0.3;

bool parseWhole(const char* s, long lo, long hi, long* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

// Counts the frames the engine presents and notes the framebuffer each was presented from, where
// a screenshot reads the last one; forwards everything else.
class Application::FrameCounter : public GLBackend {
public:
    FrameCounter(Application* app, std::unique_ptr<GLBackend> inner) : app_(app), inner_(std::move(inner)) {}
    const char* name() const override { return inner_->name(); }
    void* createContext(void* shareWith) override { return inner_->createContext(shareWith); }
    void destroyContext(void* ctx) override { inner_->destroyContext(ctx); }
    bool makeCurrent(void* ctx) override { return inner_->makeCurrent(ctx); }
    void* getProc(const char* name) override { return inner_->getProc(name); }
    bool present(GLuint framebuffer, int w, int h) override {
        // Where the frame stays until the next is drawn: a screenshot reads it from there at the
        // end, however the run ends.
        app_->presented_ = {framebuffer, w, h};
        ++app_->frames_;
        return inner_->present(framebuffer, w, h);
    }

private:
    Application* app_;
    std::unique_ptr<GLBackend> inner_;
};

// Command line

const char* usageText() {
    return "usage: cragmoor [--scale N] [--vsync] [--frames N] [--resources DIR] [--data DIR]\n"
           "       cragmoor --headless --frames N [--script FILE] [--screenshot FILE] [--resources DIR] [--data DIR]\n";
}

CommandLine parseCommandLine(int argc, char** argv, ApplicationOptions* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* value = nullptr;
        auto needValue = [&]() {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (a == "--headless") {
            o->headless = true;
        } else if (a == "--vsync") {
            o->vsync = true;
        } else if (a == "--frames") {
            if (!needValue()) return CommandLine::Error;
            if (!parseWhole(value, 0, 1L << 40, &o->frames)) {
                *error = "--frames needs a whole number of frames";
                return CommandLine::Error;
            }
        } else if (a == "--scale") {
            long s = 0;
            if (!needValue()) return CommandLine::Error;
            if (!parseWhole(value, 1, 16, &s)) {
                *error = "--scale needs a whole factor from 1 to 16";
                return CommandLine::Error;
            }
            o->scale = static_cast<int>(s);
        } else if (a == "--screenshot") {
            if (!needValue()) return CommandLine::Error;
            o->screenshot = value;
        } else if (a == "--script") {
            if (!needValue()) return CommandLine::Error;
            o->script = value;
        } else if (a == "--resources") {
            if (!needValue()) return CommandLine::Error;
            setResourceRoot(value);
        } else if (a == "--data") {
            if (!needValue()) return CommandLine::Error;
            setDataDir(value);
        } else if (a == "--help" || a == "-h") {
            return CommandLine::Help;
        } else {
            *error = "unknown option " + a;
            return CommandLine::Error;
        }
    }
    if (o->headless && o->frames < 0) {
        *error = "--headless needs --frames N";
        return CommandLine::Error;
    }
    if (!o->headless && !o->script.empty()) {
        *error = "--script needs --headless";
        return CommandLine::Error;
    }
    return CommandLine::Run;
}

bool hasGameResources(const std::string& dir) {
    // A folder with no file at all (or no folder) is a wrong --resources or a build that made no
    // art; one missing picture is not, and is logged where it is asked for.
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) return true;
    }
    return false;
}

// The application

Application* Application::sharedApplication() { return g_application; }

Application::Application(ApplicationOptions options) : options_(std::move(options)) { g_application = this; }

Application::~Application() {
    if (launched_ && !terminated_) {
        // Only reached when the loop was left by an exception; the engine may be unusable.
        try {
            terminate();
        } catch (...) {
        }
    }
    input_.reset();
    // The delegate's end releases the Director and, with its view, the GL context: the back end
    // must still be there.
    delegate_.reset();
    script_.reset();
    dismissAllAlerts();
    RunLoop::main().setEventPump(nullptr);
    if (ownsBackend_) setGLBackend(nullptr);
    window_ = nullptr;
    if (signalsInstalled_) {
        sigaction(SIGINT, &g_oldInt, nullptr);
        sigaction(SIGTERM, &g_oldTerm, nullptr);
        sigaction(SIGHUP, &g_oldHup, nullptr);
    }
    if (g_application == this) g_application = nullptr;
}

bool Application::setUp(std::string* whyNot) {
    std::string why;
    g_quitSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &g_oldInt);
    sigaction(SIGTERM, &sa, &g_oldTerm);
    // Started under nohup, the game is meant to outlive the terminal: it keeps ignoring SIGHUP.
    sigaction(SIGHUP, nullptr, &g_oldHup);
    if (g_oldHup.sa_handler != SIG_IGN) sigaction(SIGHUP, &sa, nullptr);
    signalsInstalled_ = true;

    // A missing or broken GL driver is told in one line of ours; the driver loader's own
    // complaints would only repeat it (a caller that sets these keeps its choice).
    setenv("LIBGL_DEBUG", "quiet", 0);
    setenv("EGL_LOG_LEVEL", "fatal", 0);

    if (options_.headless) {
        // A headless run plays no sound: keep the sound libraries off the sound card (a caller
        // that names a driver keeps it).
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        useVirtualClock(true);
        if (!glBackend()) {
            auto backend = makeHeadlessGLBackend(&why);
            if (!backend) {
                if (whyNot) *whyNot = "cannot draw headless: " + why;
                return false;
            }
            setGLBackend(std::make_unique<FrameCounter>(this, std::move(backend)));
            ownsBackend_ = true;
        }
        if (!options_.script.empty()) {
            script_ = ScriptPlayer::load(options_.script, &why);
            if (!script_) {
                if (whyNot) *whyNot = why;
                return false;
            }
        }
    } else {
        sdl::WindowConfig config;
        config.points = Screen::mainScreenBounds().size;
        config.scale = options_.scale;
        config.vsync = options_.vsync;
        auto backend = sdl::SDLBackend::create(config, &why);
        if (!backend) {
            if (whyNot) *whyNot = why;
            return false;
        }
        window_ = backend.get();
        setGLBackend(std::make_unique<FrameCounter>(this, std::move(backend)));
        ownsBackend_ = true;
    }
    RunLoop::main().setEventPump([this] { pumpEvents(); });
    return true;
}

View* Application::touchTarget() const {
    Window* w = delegate_ ? delegate_->window() : nullptr;
    if (!w) return nullptr;
    // The frontmost view: the OpenGL view covers the whole window.
    return w->subviews().empty() ? static_cast<View*>(w) : w->subviews().back().get();
}

void Application::updateInputTransform() {
    if (input_ && window_) input_->setWindowTransform(window_->windowScale(), window_->windowOffset(), window_->windowSize());
}

void Application::launch(std::unique_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
    delegate_->applicationDidFinishLaunching(this);
    launched_ = true;
    View* target = touchTarget();
    if (window_) {
        Window* w = delegate_->window();
        if (!w || w->isVisible()) window_->show();
        input_ = std::make_unique<sdl::Input>(target);
        updateInputTransform();
        input_->openDevices();
        input_->startTilt();
    } else if (script_) {
        script_->setView(target);
    }
    active_ = true;
    delegate_->applicationDidBecomeActive(this);
}

int Application::run() {
    while (!terminated_) {
        if (options_.frames >= 0 && frames_ >= options_.frames) break;
        if (!RunLoop::main().runOnce()) break;
    }
    terminate();
    if (!options_.screenshot.empty() && !writeScreenshot()) return 1;
    return 0;
}

void Application::keepLastFrame() {
    if (options_.screenshot.empty() || frames_ == 0 || !GLContext::currentContext()) return;
    // Between frames the view's framebuffer still holds the last one presented.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, presented_.framebuffer);
    lastFrame_ = readFramebufferRGBA(presented_.w, presented_.h);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(bound));
}

bool Application::writeScreenshot() {
    if (lastFrame_.empty()) {
        if (frames_ == 0) {
            std::fprintf(stderr, "cragmoor: no frame was drawn, so there is no screenshot\n");
        } else {
            std::fprintf(stderr, "cragmoor: the run ended at frame %ld, whose picture could not be read, so there is "
                                 "no screenshot\n", frames_);
        }
        return false;
    }
    if (!writePNG(options_.screenshot, presented_.w, presented_.h, lastFrame_)) {
        std::fprintf(stderr, "cragmoor: could not write the screenshot %s\n", options_.screenshot.c_str());
        return false;
    }
    if (options_.frames >= 0 && frames_ < options_.frames) {
        std::fprintf(stderr, "cragmoor: the run ended at frame %ld of %ld; the screenshot shows that frame\n", frames_,
                     options_.frames);
    }
    return true;
}

// Events

void Application::pumpEvents() {
    if (terminated_) return;
    if (window_) pollWindowEvents();
    if (g_quitSignal) {
        g_quitSignal = 0;
        terminate();
    }
    if (terminated_) return;
    checkClock();
    if (script_ && frames_ != scriptFrame_) {
        scriptFrame_ = frames_;
        script_->applyFrame(static_cast<int>(frames_));
    }
}

void Application::pollWindowEvents() {
    SDL_Event e;
    while (!terminated_ && SDL_PollEvent(&e)) {
        if (input_) input_->handleEvent(e);
        handleEvent(e);
    }
}

void Application::handleEvent(const SDL_Event& e) {
    if (terminated_) return;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: terminate(); return;
        case SDL_APP_LOWMEMORY: receiveMemoryWarning(); return;
        case SDL_APP_WILLENTERBACKGROUND: minimised_ = true; break;
        case SDL_APP_DIDENTERFOREGROUND: minimised_ = false; break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
                terminate();
            } else if (!e.key.repeat) {
                // An open alert's keys: Enter for its first button, Escape for its last.
                switch (e.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: pressAlertKey(AlertKey::Enter); break;
                    case SDLK_ESCAPE: pressAlertKey(AlertKey::Escape); break;
                    default: break;
                }
            }
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
                case SDL_WINDOWEVENT_CLOSE: terminate(); return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (window_) window_->updateLayout();
                    updateInputTransform();
                    return;
                default: return;
            }
            break;
        default: return;
    }
    // Active while the window has the focus and is on screen.
    if (focusLost_ || minimised_)
        resignActive();
    else
        becomeActive();
}

void Application::checkClock() {
    TimeOfDay now;
    if (getTimeOfDay(&now) != 0) return;
    double wall = now.seconds + now.microseconds / 1e6;
    double mono = monotonicNow();
    if (haveClock_ && std::fabs((wall - lastWall_) - (mono - lastMono_)) > kClockJump) significantTimeChange();
    lastWall_ = wall;
    lastMono_ = mono;
    haveClock_ = true;
}

void Application::cancelTouches() {
    if (input_) input_->touches().cancelAll();
    if (script_) script_->cancelTouches();
}

void Application::resignActive() {
    if (!launched_ || terminated_ || !active_) return;
    active_ = false;
    // Every touch that began ends: the fingers are no longer ours.
    if (input_) input_->releaseAll();
    delegate_->applicationWillResignActive(this);
}

void Application::becomeActive() {
    if (!launched_ || terminated_ || active_) return;
    active_ = true;
    delegate_->applicationDidBecomeActive(this);
}

void Application::receiveMemoryWarning() {
    if (!launched_ || terminated_) return;
    delegate_->applicationDidReceiveMemoryWarning(this);
}

void Application::significantTimeChange() {
    if (!launched_ || terminated_) return;
    delegate_->applicationSignificantTimeChange(this);
}

void Application::terminate() {
    if (terminated_) return;
    terminated_ = true;
    if (input_) {
        input_->releaseAll();
        input_->stopTilt();
    }
    RunLoop::main().stop();
    // Before the delegate's end takes the view, and its framebuffer, away.
    keepLastFrame();
    if (launched_) delegate_->applicationWillTerminate(this);
}

int ApplicationMain(int argc, char** argv, const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate) {
    ApplicationOptions options;
    std::string error;
    switch (parseCommandLine(argc, argv, &options, &error)) {
        case CommandLine::Help: std::fputs(usageText(), stdout); return 0;
        case CommandLine::Error:
            std::fprintf(stderr, "cragmoor: %s\n%s", error.c_str(), usageText());
            return 2;
        case CommandLine::Run: break;
    }
    if (!hasGameResources(resourceRoot())) {
        std::fprintf(stderr, "cragmoor: the resource folder %s has no game resources\n", resourceRoot().c_str());
        return 1;
    }
    std::string lockProblem;
    switch (lockDataDir(&lockProblem)) {
        case DataDirLock::InUse:
            std::fprintf(stderr, "cragmoor: the data folder %s is in use by another copy of the game\n",
                         dataDir().c_str());
            return 1;
        case DataDirLock::Held:
            // No other copy writes here now: a temporary file left is from a write that never
            // finished, and never the save.
            removeAtomicWriteLeftovers(dataDir(), {UserDefaults::kStandardFileName, Leaderboard::kFileName});
            break;
        case DataDirLock::Unavailable: break;  // saving fails there too, and says so
        case DataDirLock::NotLockable:
            // Saving may well work there (a network file system without a lock service), and a
            // game that would not start at all is worse than an unguarded folder: play, and save,
            // but say it. Temporary files stay: without the lock they may be another copy's.
            std::fprintf(stderr,
                         "cragmoor: the data folder %s cannot be locked (%s); playing on, but a second copy "
                         "started on it would not be stopped\n",
                         dataDir().c_str(), lockProblem.c_str());
            break;
    }
    int status = 0;
    {
        Application app(options);
        std::string why;
        if (!app.setUp(&why)) {
            std::fprintf(stderr, "cragmoor: %s\n", why.c_str());
            return 1;
        }
        app.launch(makeDelegate());
        status = app.run();
    }
    // The application has ended (and saved). The process's end would cut any music mid-wave, with
    // a click: the music that still sounds is stopped, and its fade is let be heard first, briefly.
    AudioPlayer::stopAllAndWaitForSilence(kMusicFadeAtExitSeconds);
    return status;
}

}  // namespace platform
