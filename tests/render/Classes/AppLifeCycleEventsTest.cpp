// Which desktop event becomes which life-cycle call, seen by a delegate that only records.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Clock.h"
#include "RunLoop.h"
#include "TestSupport.h"

namespace {

// Records each delegate callback as one word in a vector the test owns, so a case can compare the
// exact order and count of life-cycle calls.
class Recorder : public platform::ApplicationDelegate {
public:
    explicit Recorder(std::vector<std::string>* calls) : calls_(calls) {}
    void applicationDidFinishLaunching(platform::Application*) override { calls_->push_back("launch"); }
    void applicationWillResignActive(platform::Application*) override { calls_->push_back("resign"); }
    void applicationDidBecomeActive(platform::Application*) override { calls_->push_back("become"); }
    void applicationDidReceiveMemoryWarning(platform::Application*) override { calls_->push_back("memory"); }
    void applicationWillTerminate(platform::Application*) override { calls_->push_back("terminate"); }
    void applicationSignificantTimeChange(platform::Application*) override { calls_->push_back("time"); }

private:
    // Borrowed: the vector is declared before the application and outlives it.
    std::vector<std::string>* calls_;
};

// Only the type and the window event id are set; every other field, including the window id, stays
// zero.
SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}
SDL_Event plain(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
// The modifier mask lets cases tell Q alone from Ctrl+Q.
SDL_Event keyDown(SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

using Calls = std::vector<std::string>;

TEST(AppLifeCycleEventsTest, DesktopEventsMapOntoTheLifeCycle) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        Calls expected;
    };
    // Repeated or redundant events add nothing: only a change between active and inactive reaches
    // the delegate, a restore while focus is still lost keeps the application inactive, and after
    // a quit no event produces a call.
    const Case cases[] = {
        {"focus lost twice, then regained",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"resign", "become"}},
        {"minimised, then restored",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
         {"resign", "become"}},
        {"hidden, then shown", {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN)},
         {"resign", "become"}},
        {"restored but still without focus stays inactive",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"resign", "become"}},
        {"focus gained while active changes nothing",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_SHOWN)},
         {}},
        {"going to the background and back",
         {plain(SDL_APP_WILLENTERBACKGROUND), plain(SDL_APP_DIDENTERFOREGROUND)},
         {"resign", "become"}},
        {"low memory", {plain(SDL_APP_LOWMEMORY)}, {"memory"}},
        {"Q alone is no quit", {keyDown(SDLK_q, KMOD_NONE)}, {}},
        {"Ctrl+Q", {keyDown(SDLK_q, KMOD_LCTRL)}, {"terminate"}},
        {"the window closed", {windowEvent(SDL_WINDOWEVENT_CLOSE)}, {"terminate"}},
        {"quit, and nothing after it",
         {plain(SDL_QUIT), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), plain(SDL_APP_LOWMEMORY), plain(SDL_QUIT)},
         {"terminate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Calls calls;
        {
            // Built inside a block so the application is destroyed before the run loop is reset
            // and the next case starts.
            platform::Application app(platform::ApplicationOptions{});
            app.launch(std::make_unique<Recorder>(&calls));
            ASSERT_EQ(calls, (Calls{"launch", "become"})) << "launching ends active";
            // Cleared so each case compares only the calls its own events cause.
            calls.clear();
            for (const auto& e : c.events) app.handleEvent(e);
            EXPECT_EQ(calls, c.expected);
            app.terminate();
        }
        platform::RunLoop::main().reset();
    }
}

class AppLoopEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared main loop is reset before and after each test, since the application runs
        // through it.
        platform::RunLoop::main().reset();
        platform::ApplicationOptions options;
        options.headless = true;
        app = std::make_unique<platform::Application>(options);
        std::string why;
        // Without a headless back end the test is skipped, with the reason setUp gives.
        if (!app->setUp(&why)) GTEST_SKIP() << why;
        app->launch(std::make_unique<Recorder>(&calls));
        calls.clear();
    }
    void TearDown() override {
        app.reset();
        platform::RunLoop::main().reset();
    }
    // One loop pass: the event pump runs first.
    void pass() { platform::RunLoop::main().runOnce(); }

    std::unique_ptr<platform::Application> app;
    Calls calls;
};

TEST_F(AppLoopEventsTest, SigtermSigintAndSighupTerminateAtTheNextPass) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {  // SIGHUP: the terminal was closed
        SCOPED_TRACE(sig);
        calls.clear();
        // The raise alone must not reach the delegate; the terminate call comes only from the next
        // loop pass.
        std::raise(sig);
        EXPECT_TRUE(calls.empty()) << "nothing runs inside the signal handler";
        pass();
        EXPECT_EQ(calls, Calls{"terminate"});
        EXPECT_TRUE(app->isTerminated());
        // A fresh application for the second signal.
        TearDown();
        SetUp();
    }
}

TEST_F(AppLoopEventsTest, AJumpOfTheWallClockIsASignificantTimeChange) {
    pass();
    platform::advanceVirtualClock(5);  // both clocks move: no jump
    pass();
    EXPECT_TRUE(calls.empty());
    // Moving only the time of day by 3600 s, while the monotonic clock stands still, makes the
    // wall clock disagree with the elapsed time, which the next pass reports as one time change;
    // the later pass with no further shift adds nothing.
    platform::shiftVirtualTimeOfDay(3600);
    pass();
    EXPECT_EQ(calls, Calls{"time"});
    pass();
    EXPECT_EQ(calls, Calls{"time"}) << "reported once";
}

}  // namespace
