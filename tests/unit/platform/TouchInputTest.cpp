/*
 * Feeds hand-made SDL events to platform::sdl::Input and checks which touch callbacks a recording
 * view receives. The left mouse button and fingers become touches in view points through the
 * window transform. Events SDL synthesizes from the other device are dropped. Focus loss and a
 * change of target cancel held touches. Arrow keys drive a smoothed tilt reading that always has a
 * length of 1 g. Each case builds a fresh view and Input, so touch names restart at t1 and no
 * touch should stay active afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Clock.h"
#include "sdl/Input.h"

namespace {

using platform::Event;
using platform::Touch;
using platform::TouchSet;

// A view that logs each touch event as "phase tN x,y", naming touches in order of appearance.
class RecordingView : public platform::View {
public:
    explicit RecordingView(tv::Rect frame) : View(frame) {}
    void touchesBegan(const TouchSet& t, Event*) override { note("began", t); }
    void touchesMoved(const TouchSet& t, Event*) override { note("moved", t); }
    void touchesEnded(const TouchSet& t, Event*) override { note("ended", t); }
    void touchesCancelled(const TouchSet& t, Event*) override { note("cancelled", t); }
    std::vector<std::string> log;

private:
    // try_emplace names a Touch only the first time its address is seen. size() + 1 is evaluated
    // before the insert, so the third new touch is "t3". A touch seen again keeps its name across
    // phases.
    void note(const char* phase, const TouchSet& set) {
        for (const auto& t : set) {
            auto [it, fresh] = names_.try_emplace(t.get(), "t" + std::to_string(names_.size() + 1));
            tv::Point p = t->locationInView(this);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s %s %g,%g", phase, it->second.c_str(), p.x, p.y);
            log.push_back(buf);
            keep_.push_back(t);
        }
    }
    std::map<const Touch*, std::string> names_;
    TouchSet keep_;  // so a freed touch's address is never reused under another name
};

// Motion and button events keep their fields in different members of the SDL union, so the type
// decides which one to fill. Passing SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made
// from a finger.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Finger positions are fractions of the window from 0 to 1, not pixels. The default device 7
// stands for a real touch device, while SDL_MOUSE_TOUCHID marks a finger that SDL made from the
// mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float nx, float ny, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}

// Setting multipleTouch to false makes the view single-touch for that case only.
struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
    bool multipleTouch = true;
};

// The window shows the 320 x 480 points at twice their size, 10 pixels from the left, in a
// 660 x 960 window.
TEST(SdlInput, MouseAndFingersBecomeTouchesOfTheView) {
    // The second motion to the same point 130,220 produces no second "moved". A press at pixel 5
    // maps to (5 − 10) / 2 = −2.5, left of the view, so that touch is never delivered. A touch
    // that began inside is still reported after it moves out to −2.5.
    const std::vector<Case> cases = {
        {"the left button is one touch, in view points through the window scale",
         {mouse(SDL_MOUSEBUTTONDOWN, 110, 200), mouse(SDL_MOUSEMOTION, 130, 220), mouse(SDL_MOUSEMOTION, 130, 220),
          mouse(SDL_MOUSEBUTTONUP, 140, 240)},
         {"began t1 50,100", "moved t1 60,110", "ended t1 65,120"}},
        {"motion without the button and other buttons are no touches",
         {mouse(SDL_MOUSEMOTION, 50, 50), mouse(SDL_MOUSEBUTTONDOWN, 50, 50, 0, SDL_BUTTON_RIGHT),
          mouse(SDL_MOUSEBUTTONUP, 50, 50, 0, SDL_BUTTON_RIGHT)},
         {}},
        {"fingers keep their identity; the mouse SDL makes from a finger is ignored",
         {finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f), mouse(SDL_MOUSEBUTTONDOWN, 330, 240, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERDOWN, 2, 0.25f, 0.5f), finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f),
          mouse(SDL_MOUSEMOTION, 330, 480, SDL_TOUCH_MOUSEID), finger(SDL_FINGERUP, 2, 0.25f, 0.5f),
          finger(SDL_FINGERUP, 1, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONUP, 330, 480, SDL_TOUCH_MOUSEID)},
         {"began t1 160,120", "began t2 77.5,240", "moved t1 160,240", "ended t2 77.5,240", "ended t1 160,240"}},
        {"fingers SDL makes from the mouse are ignored",
         {mouse(SDL_MOUSEBUTTONDOWN, 110, 200), finger(SDL_FINGERDOWN, 0, 0.2f, 0.2f, SDL_MOUSE_TOUCHID),
          finger(SDL_FINGERUP, 0, 0.2f, 0.2f, SDL_MOUSE_TOUCHID), mouse(SDL_MOUSEBUTTONUP, 110, 200)},
         {"began t1 50,100", "ended t1 50,100"}},
        {"focus loss cancels every held touch; their late ends are dropped",
         {mouse(SDL_MOUSEBUTTONDOWN, 110, 200), finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
          window(SDL_WINDOWEVENT_FOCUS_LOST), mouse(SDL_MOUSEBUTTONUP, 110, 200), finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
         {"began t1 50,100", "began t2 160,240", "cancelled t1 50,100", "cancelled t2 160,240"}},
        {"a second down without an up cancels the stale touch and starts a new one",
         {mouse(SDL_MOUSEBUTTONDOWN, 110, 200), mouse(SDL_MOUSEBUTTONDOWN, 210, 200),
          mouse(SDL_MOUSEBUTTONUP, 210, 200)},
         {"began t1 50,100", "cancelled t1 50,100", "began t2 100,100", "ended t2 100,100"}},
        {"a touch that begins outside the view is not the view's, to its end",
         {mouse(SDL_MOUSEBUTTONDOWN, 5, 200), mouse(SDL_MOUSEMOTION, 110, 200), mouse(SDL_MOUSEBUTTONUP, 110, 200),
          mouse(SDL_MOUSEBUTTONDOWN, 110, 200), mouse(SDL_MOUSEMOTION, 5, 200), mouse(SDL_MOUSEBUTTONUP, 5, 200)},
         {"began t1 50,100", "moved t1 -2.5,100", "ended t1 -2.5,100"}},
        {"a single-touch view ignores a second finger",
         {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.25f, 0.25f),
          finger(SDL_FINGERUP, 2, 0.25f, 0.25f), finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
         {"began t1 160,240", "ended t1 160,240"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = tv::make<RecordingView>(tv::Rect(0, 0, 320, 480));
        view->setMultipleTouchEnabled(c.multipleTouch);
        platform::sdl::Input input(view.get());
        // The scale is 2 and the offset is 10 pixels in x. Mouse pixel 110,200 maps to (110 − 10)
        // / 2, 200 / 2 = 50,100. Finger 0.25,0.5 lands on pixel 165,480 of the 660 × 960 window,
        // which maps to 77.5,240.
        input.setWindowTransform(2, {10, 0}, {660, 960});
        for (const SDL_Event& e : c.events) input.handleEvent(e);
        EXPECT_EQ(view->log, c.expected);
        // Touches that ended, were cancelled or were ignored must all be released, so none stays
        // counted as active.
        EXPECT_EQ(input.touches().activeCount(), 0u);
    }
}

TEST(SdlInput, ChangingTheViewCancelsTheTouchesHeldOnTheOldOne) {
    auto first = tv::make<RecordingView>(tv::Rect(0, 0, 320, 480));
    auto second = tv::make<RecordingView>(tv::Rect(0, 0, 320, 480));
    platform::sdl::Input input(first.get());
    input.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    // Retargeting cancels the held touch on the old view at once. The up that follows reaches
    // neither view.
    input.setTarget(second.get());
    input.handleEvent(mouse(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_EQ(first->log, (std::vector<std::string>{"began t1 10,10", "cancelled t1 10,10"}));
    EXPECT_TRUE(second->log.empty());
}

// Each call to tilt(dt) moves the reading toward the keys held at 2 per second, up to a limit of
// 0.5. Right raises x, and Up and Down raise and lower y. For example, 0.125 s of Right and Up
// gives 0.25,0.25. With Up released and Down held, y falls from 0.5 to 0 and then to −0.5 over two
// steps of 0.25 s.
TEST(SdlInput, ArrowKeysTiltSmoothlyAndReturnToRest) {
    platform::sdl::Input input;
    // An Input built without a view takes its tilt from the keys.
    EXPECT_STREQ(input.tiltSource(), "keys");
    auto expectReading = [](const platform::Acceleration& a, double x, double y) {
        EXPECT_NEAR(a.x, x, 1e-9);
        EXPECT_NEAR(a.y, y, 1e-9);
        EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 1.0, 1e-9);  // always 1 g
        EXPECT_LT(a.z, 0);                                         // screen up
    };
    // At rest, x and y are 0, so z must be −1 to keep the length at 1 g.
    expectReading(input.tilt(0.1), 0, 0);
    input.handleEvent(key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    input.handleEvent(key(SDL_KEYDOWN, SDL_SCANCODE_UP));
    expectReading(input.tilt(0.125), 0.25, 0.25);
    expectReading(input.tilt(1.0), 0.5, 0.5);  // held at the limit
    input.handleEvent(key(SDL_KEYUP, SDL_SCANCODE_UP));
    input.handleEvent(key(SDL_KEYDOWN, SDL_SCANCODE_DOWN));
    expectReading(input.tilt(0.25), 0.5, 0.0);
    expectReading(input.tilt(0.25), 0.5, -0.5);
    // Losing the focus lets go of the keys: the reading goes back to rest.
    input.handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
    expectReading(input.tilt(0.125), 0.25, -0.25);
    expectReading(input.tilt(1.0), 0, 0);
}

}  // namespace
