/*
 * Drives the shared director through the run loop with probe scenes that log their enter, exit,
 * finish, draw, timer and free events to a shared list, and checks scene life order, the overlay,
 * frame delta rules under a virtual clock, pause and resume, ending and misuse errors. SetUp
 * starts the engine (or skips the test) and points g_events at the fixture's list; TearDown clears
 * that pointer, stops the clock failure and stops the engine, in that order. Further tests cover
 * orientation conversions, the frame rate text, agreement between a node's cached transform and
 * its GL matrix, and the child walk in visit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Clock.h"
#include "Director.h"
#include "EAGLView.h"
#include "Exception.h"
#include "Layer.h"
#include "GLES.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "EngineHarness.h"
#include "TestSupport.h"

namespace {

// A scene can be freed after its test is over, for example when the engine stops, so note only
// records while a fixture has set this pointer and otherwise drops the event.
std::vector<std::string>* g_events = nullptr;
void note(const std::string& e) {
    if (g_events) g_events->push_back(e);
}

// A scene that reports its life and counts its timer's calls.
class ProbeScene : public Scene {
public:
    // The optional deaths counter is bumped by the destructor, which lets a test see exactly when
    // the last reference to a scene goes.
    ProbeScene(std::string name, int* deaths = nullptr) : name_(std::move(name)), deaths_(deaths) {}
    ~ProbeScene() override {
        note(name_ + " freed");
        if (deaths_) ++*deaths_;
    }
    void onEnter() override {
        note(name_ + " enter");
        // Like the game's screens: a 1/60 s timer while on screen.
        schedule(TV_SEL(ProbeScene, run), 1.0f / 60);
        Scene::onEnter();
    }
    void onExit() override {
        note(name_ + " exit");
        unschedule(TV_SEL(ProbeScene, run));
        Scene::onExit();
    }
    void onEnterTransitionDidFinish() override {
        note(name_ + " finished");
        Scene::onEnterTransitionDidFinish();
    }
    void draw() override { note(name_ + " draw"); }
    void run(float dt) {
        runs.push_back(dt);
        note(name_ + " run");
        // onRun lets a test act from inside the scheduler's tick, for example ending the director
        // there.
        if (onRun) onRun();
    }
    std::vector<float> runs;
    std::function<void()> onRun;

private:
    std::string name_;
    int* deaths_;
};

tv::RefPtr<ProbeScene> probe(const char* name, int* deaths = nullptr) {
    return tv::RefPtr<ProbeScene>(new ProbeScene(name, deaths));
}

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        std::string why;
        // When startEngine fails, the test is skipped with its reason and TearDown still runs.
        if (!testing_support::startEngine(&window, &why)) GTEST_SKIP() << why;
        director = Director::sharedDirector();
    }
    void TearDown() override {
        g_events = nullptr;
        // The clock failure is switched off before the engine stops, so a failing read set by one
        // test never reaches the shutdown or the next test.
        platform::setTimeOfDayFails(false);
        testing_support::stopEngine();
    }
    // One frame through the run loop, as the frame timer delivers it.
    void frame() { ASSERT_TRUE(platform::RunLoop::main().runOnce()); }
    bool saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    // A missing event gives events.size(), which is larger than any present index, so an ordering
    // check fails when its earlier event never happened.
    size_t indexOf(const std::string& e) const {
        return static_cast<size_t>(std::find(events.begin(), events.end(), e) - events.begin());
    }

    std::vector<std::string> events;
    tv::RefPtr<platform::Window> window;
    Director* director = nullptr;
};

TEST_F(DirectorTest, FirstSceneIsEnteredByTheFirstFrame) {
    auto a = probe("A");
    // runWithScene does not enter the scene at once; entering waits for the first frame.
    director->runWithScene(a);
    EXPECT_FALSE(saw("A enter"));
    frame();
    // The first frame enters, finishes and draws A, and the timer scheduled in onEnter has not yet
    // fired in that frame.
    EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A finished", "A draw"}));
    EXPECT_NEAR(director->dt(), 1.0 / 60, 1e-6);
}

TEST_F(DirectorTest, TheOverlayRunsItsTimersWhileItIsUpAndIsLeftWhenTakenDownOrAtTheEnd) {
    director->runWithScene(probe("A"));
    auto overlay = probe("O");
    // The overlay is handed over as a raw pointer; the test keeps its own reference in overlay.
    director->setOverlayNode(overlay.get());
    frame();
    frame();
    EXPECT_TRUE(saw("O enter"));
    EXPECT_FALSE(overlay->runs.empty()) << "its timer runs";
    // Taking the overlay down exits it at once, not at the next frame.
    director->setOverlayNode(nullptr);
    EXPECT_TRUE(saw("O exit"));
    const size_t runs = overlay->runs.size();
    frame();
    EXPECT_EQ(overlay->runs.size(), runs) << "taken down, its timer stops";

    auto last = probe("P");
    director->setOverlayNode(last.get());
    // end also exits an overlay that is still up.
    director->end();
    EXPECT_TRUE(saw("P exit"));
    EXPECT_FALSE(last->isRunning());
}

TEST_F(DirectorTest, DeltaRules) {
    director->runWithScene(probe("A"));
    struct Case {
        const char* what;
        std::function<void()> between;
        float expected;
    };
    // The cases run in order and each one is measured from the time base the previous one left
    // behind.
    const Case cases[] = {
        {"a normal frame", [] { platform::advanceVirtualClock(0.02); }, 0.02f},
        {"the clock set back 5 s", [] { platform::shiftVirtualTimeOfDay(-5); }, 0},
        {"measured from the set-back time", [] { platform::advanceVirtualClock(0.03); }, 0.03f},
        {"a frame 2 s late passes the whole gap", [] { platform::advanceVirtualClock(2); }, 2.0f},
        {"the zero flag",
         [this] {
             platform::advanceVirtualClock(0.5);
             director->setNextDeltaTimeZero(true);
         },
         0},
        {"measured from the zero frame", [] { platform::advanceVirtualClock(0.01); }, 0.01f},
        {"a failed clock read",
         [] {
             // A failed read gives 0 and keeps the old base, so the 0.04 here plus the 0.01 of the
             // next case comes out as 0.05.
             platform::advanceVirtualClock(0.04);
             platform::setTimeOfDayFails(true);
         },
         0},
        {"after a failed read the old time base counts",
         [] {
             platform::setTimeOfDayFails(false);
             platform::advanceVirtualClock(0.01);
         },
         0.05f},
    };
    // This first call sets the base, so the first case measures only its own 0.02.
    director->calculateDeltaTime();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.between();
        director->calculateDeltaTime();
        EXPECT_NEAR(director->dt(), c.expected, 1e-5);
    }
    // The zero flag is used up by the frame that honoured it.
    EXPECT_FALSE(director->nextDeltaTimeZero());
}

TEST_F(DirectorTest, FailedClockReadRaisesWhenTheTimerStartsOrResumes) {
    platform::setTimeOfDayFails(true);
    try {
        // Starting the first scene starts the animation timer, whose clock read fails and raises
        // the named GetTimeOfDay exception.
        director->runWithScene(probe("A"));
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "GetTimeOfDay");
        EXPECT_EQ(e.reason(), "GetTimeOfDay abnormal error");
    }
    platform::setTimeOfDayFails(false);
    // The animation is stopped and started again with a working clock before pausing, so that only
    // resume meets the failing read.
    director->stopAnimation();
    director->startAnimation();
    director->pause();
    platform::setTimeOfDayFails(true);
    EXPECT_THROW(director->resume(), tv::Exception);
}

TEST_F(DirectorTest, PauseSlowsFramesAndStopsTimers) {
    auto a = probe("A");
    director->runWithScene(a);
    frame();
    frame();
    size_t runs = a->runs.size();
    director->pause();
    director->pause();  // twice: still one pause
    // Pausing slows frames to a 0.25 s interval, so two frames advance media time by 0.5 while no
    // timer runs.
    EXPECT_EQ(director->animationInterval(), 0.25);
    double t0 = platform::mediaTime();
    frame();
    frame();
    EXPECT_NEAR(platform::mediaTime() - t0, 0.5, 1e-6);
    EXPECT_EQ(a->runs.size(), runs);  // drawn, but nothing ticked
    EXPECT_TRUE(saw("A draw"));

    director->resume();
    EXPECT_NEAR(director->animationInterval(), 1.0 / 60, 1e-12);
    // Resume switches back to the 1/60 s interval and zeroes dt, so the paused time is never
    // passed on as one large delta.
    EXPECT_EQ(director->dt(), 0);
    frame();
    frame();
    EXPECT_GT(a->runs.size(), runs);
    EXPECT_NEAR(director->dt(), 1.0 / 60, 1e-5);  // measured from the resume, no catch-up

    director->resume();  // without a pause: nothing changes
    EXPECT_FALSE(director->isPaused());
}

TEST_F(DirectorTest, ReplacedSceneIsFreedAtTheFirstTickAfterTheSwitch) {
    int deaths = 0;
    auto a = probe("A", &deaths);
    director->runWithScene(a);
    ProbeScene* rawA = a.get();
    // Dropping the test's reference leaves the director and the scene's timer as A's only holders,
    // so deaths counts when they let go.
    a = nullptr;
    frame();
    frame();
    director->replaceScene(probe("B"));
    events.clear();
    frame();  // tick (A's timer still fires), switch: A exits, B enters and draws
    EXPECT_LT(indexOf("A run"), indexOf("A exit"));
    EXPECT_LT(indexOf("A exit"), indexOf("B enter"));
    EXPECT_LT(indexOf("B enter"), indexOf("B finished"));
    EXPECT_LT(indexOf("B finished"), indexOf("B draw"));
    EXPECT_EQ(deaths, 0);  // A's timer still holds A
    (void)rawA;
    frame();
    // A is freed at the next tick, before B's timer gets to run.
    EXPECT_EQ(deaths, 1);
    EXPECT_LT(indexOf("A freed"), indexOf("B run"));
}

TEST_F(DirectorTest, OnlyTheLastReplacementOfAFrameIsEntered) {
    int deathsB = 0;
    director->runWithScene(probe("A"));
    frame();
    director->replaceScene(probe("B", &deathsB));
    director->replaceScene(probe("C"));
    // Replacing twice before a frame drops B from the scene stack at once; only C is entered and
    // the stack keeps one scene.
    EXPECT_EQ(deathsB, 1);  // let go by the stack at once, never entered
    frame();
    EXPECT_FALSE(saw("B enter"));
    EXPECT_TRUE(saw("C enter"));
    EXPECT_EQ(director->sceneStackSize(), 1u);
}

TEST_F(DirectorTest, PopOfTheLastSceneEndsTheDirector) {
    director->runWithScene(probe("A"));
    frame();
    // Popping the only scene ends the director: A exits, the animation stops, the view is detached
    // and the scheduler is released.
    director->popScene();
    EXPECT_TRUE(saw("A exit"));
    EXPECT_EQ(director->runningScene(), nullptr);
    EXPECT_FALSE(director->isAnimating());
    EXPECT_FALSE(director->isOpenGLAttached());
    EXPECT_EQ(Scheduler::instanceIfExists(), nullptr);
}

TEST_F(DirectorTest, EndingFromATimerCallbackFinishesTheTickSafely) {
    int deaths = 0;
    auto a = probe("A", &deaths);
    // The timer callback ends the director while the scheduler is still ticking, so the tick must
    // finish even though the scheduler is released under it.
    a->onRun = [this] { director->end(); };
    director->runWithScene(a);
    a = nullptr;
    frame();
    frame();
    frame();  // A's timer ends the director inside the tick
    EXPECT_FALSE(director->isOpenGLAttached());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Scheduler::instanceIfExists(), nullptr);
}

TEST_F(DirectorTest, EndReleasesTheSingletonsEvenWhenDetachingFails) {
    int deaths = 0;
    auto a = probe("A", &deaths);
    director->runWithScene(a);
    a = nullptr;
    frame();
    frame();
    director->detach();  // the view is gone already: end's detach will fail
    try {
        director->end();
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), ktvException_OpenGLViewNotAttached);
    }
    EXPECT_EQ(deaths, 1);  // the scheduler was released and took the scene's timer with it
    EXPECT_EQ(Scheduler::instanceIfExists(), nullptr);
    EXPECT_EQ(ActionManager::instanceIfExists(), nullptr);
}

TEST_F(DirectorTest, MisuseIsRefusedWithItsName) {
    // AssertionFailure is caught first, so an assertion is reported as the wrong kind of failure
    // instead of being checked as a named exception.
    auto expectNamed = [](const char* name, const char* reason, const std::function<void()>& f) {
        SCOPED_TRACE(name);
        try {
            f();
            ADD_FAILURE() << "no exception";
        } catch (const tv::AssertionFailure&) {
            ADD_FAILURE() << "assertion instead of a named exception";
        } catch (const tv::Exception& e) {
            EXPECT_EQ(e.name(), name);
            EXPECT_EQ(e.reason(), reason);
        }
    };
    // This pins the exact file, position and message of an assertion raised in the director's own
    // source.
    auto expectAssert = [](int line, const char* text, const std::function<void()>& f) {
        SCOPED_TRACE(text);
        try {
            f();
            ADD_FAILURE() << "no assertion";
        } catch (const tv::AssertionFailure& e) {
            EXPECT_EQ(e.file(), "tarvo2d/Director");
            EXPECT_EQ(e.line(), line);
            EXPECT_EQ(e.text(), text);
        }
    };
    expectNamed(ktvException_OpenGLViewAlreadyAttached,
                "Can't re-attach the OpenGL View, because it is already attached. Detach it first.",
                [&] { director->attachInWindow(window); });
    expectNamed("DirectorAlreadyInitialized", "Can't change the pixel format after the director was initialized",
                [&] { director->setPixelFormat(DirectorPixelFormatRGBA8888); });
    expectNamed("DirectorAlreadyInitialized",
                "Can't change the depth buffer format after the director was initialized",
                [&] { director->setDepthBufferFormat(DirectorDepthBuffer16); });
    // The refused change leaves the pixel format at RGB565.
    EXPECT_EQ(director->pixelFormat(), DirectorPixelFormatRGB565);
    expectAssert(618, "There is no scene to replace; start the first scene with runWithScene",
                 [&] { director->replaceScene(probe("X")); });
    expectAssert(635, "A running Scene is needed", [&] { director->popScene(); });
    expectAssert(617, "Argument must be non-nil", [&] { director->replaceScene(nullptr); });
    // A second Director asserts, because the shared one already exists.
    expectAssert(104, "Attempted to allocate a second instance of a singleton.", [] { Director d; });
    expectAssert(96, "A Director was alloced. To use Fast Director this must be the first call to Director",
                 [] { Director::useFastDirector(); });
    director->runWithScene(probe("A"));
    frame();
    expectAssert(609, "You can't run an scene if another Scene is running. Use replaceScene or pushScene instead",
                 [&] { director->runWithScene(probe("B")); });
    expectAssert(726, "animationTimer must be nil. Calling startAnimation twice?", [&] { director->startAnimation(); });
    director->detach();
    expectNamed(ktvException_OpenGLViewNotAttached,
                "Can't detach the OpenGL View, because it is not attached. Attach it first.",
                [&] { director->detach(); });
    director->attachInWindow(window);  // a detached view is reused by the next attachment
}

TEST_F(DirectorTest, ReattachingToAViewOfAnotherSizeDrawsIntoTheNewSurface) {
    director->detach();
    // Re-attaching into a 320 x 400 view gives a surface of that size, and the frame must be drawn
    // into that view's framebuffer.
    director->attachInView(window, tv::Rect(0, 0, 320, 400));
    EAGLView* view = director->openGLView();
    ASSERT_EQ(view->surfaceSize(), tv::Size(320, 400));
    auto scene = Scene::node();
    scene->addChild(ColorLayer::layerWithColor(tvColor4B{255, 0, 0, 255}, 320, 400));
    director->runWithScene(scene);
    frame();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), view->framebuffer());
    const std::vector<uint8_t> px = view->readPixels();
    ASSERT_EQ(px.size(), 320u * 400u * 4u);
    // The middle pixel is at row 200 and column 160 with 4 bytes each: (200·320 + 160)·4 = 256640.
    const size_t middle = (200u * 320u + 160u) * 4u;
    EXPECT_EQ(px[middle], 255);
    EXPECT_EQ(px[middle + 1], 0);
    EXPECT_EQ(px[middle + 2], 0);

    // Some other framebuffer bound while the surface is re-created stays bound.
    GLuint other = 0;
    glGenFramebuffersOES(1, &other);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, other);
    // setFrame re-creates the surface at 320 x 480 but restores whichever framebuffer was bound
    // before.
    view->setFrame(tv::Rect(0, 0, 320, 480));
    EXPECT_EQ(view->surfaceSize(), tv::Size(320, 480));
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), other);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->framebuffer());
    glDeleteFramebuffersOES(1, &other);
}

TEST_F(DirectorTest, OrientationsAndCoordinates) {
    struct Case {
        int orientation;
        tv::Point converted;
        tv::Size win;
        int statusBar;
        bool landscape;
    };
    // Converting (10, 20): portrait flips y to 480 − 20 = 460, upside down flips x to 320 − 10 =
    // 310, landscape left swaps to (20, 10), and landscape right gives (480 − 20, 320 − 10).
    // winSize swaps in both landscapes while displaySize stays 320 x 480.
    const Case cases[] = {
        {DeviceOrientationPortrait, {10, 460}, {320, 480}, 1, false},
        {DeviceOrientationPortraitUpsideDown, {310, 20}, {320, 480}, 1, false},
        {DeviceOrientationLandscapeLeft, {20, 10}, {480, 320}, 3, true},
        {DeviceOrientationLandscapeRight, {460, 310}, {480, 320}, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        director->setDeviceOrientation(c.orientation);
        tv::Point p = director->convertCoordinate({10, 20});
        EXPECT_EQ(p.x, c.converted.x);
        EXPECT_EQ(p.y, c.converted.y);
        EXPECT_EQ(director->winSize(), c.win);
        EXPECT_EQ(director->displaySize(), tv::Size(320, 480));
        EXPECT_EQ(director->statusBarOrientation(), c.statusBar);
        EXPECT_EQ(director->landscape(), c.landscape);
    }
    testing_support::LogCapture log;
    // An unknown orientation is logged but still stored as given.
    director->setDeviceOrientation(7);
    EXPECT_TRUE(log.contains("Director: Unknown device orientation"));
    EXPECT_EQ(director->deviceOrientation(), 7);
    director->setDeviceOrientation(DeviceOrientationPortrait);
}

TEST_F(DirectorTest, FrameRateCounter) {
    director->runWithScene(probe("A"));
    director->setDisplayFPS(true);
    // At a 0.02 s interval the counter reads 50.0 after five more frames; right after the first
    // frame it still shows 0.0.
    director->setAnimationInterval(0.02);
    frame();
    EXPECT_EQ(director->fpsText(), "0.0");
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(director->fpsText(), "50.0");
}

// What the node applies to the GL matrix must agree with its cached affine transform wherever
// the cached one does not truncate.
TEST_F(DirectorTest, CachedTransformMatchesTheDrawnOne) {
    auto n = TarvoNode::node();
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize({40, 20});
    n->setPosition({100, 60});
    n->setRotation(30);
    n->setScaleX(2);
    n->setScaleY(0.5f);
    n->setVertexZ(5);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // transform multiplies into the modelview matrix, which is pushed and popped around the call
    // so the read leaves the stack as it was.
    n->transform();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    tv::AffineTransform t = n->nodeToParentTransform();
    // The GL matrix is column-major: a and b sit in the first column, c and d in the second, and
    // the translation in elements 12 and 13.
    EXPECT_NEAR(m[0], t.a, 1e-5);
    EXPECT_NEAR(m[1], t.b, 1e-5);
    EXPECT_NEAR(m[4], t.c, 1e-5);
    EXPECT_NEAR(m[5], t.d, 1e-5);
    EXPECT_NEAR(m[12], t.tx, 1e-3);
    EXPECT_NEAR(m[13], t.ty, 1e-3);
    EXPECT_NEAR(m[14], 5, 1e-6);  // vertexZ once, not once per translation
}

class Recorder : public TarvoNode {
public:
    Recorder(std::string n, std::vector<std::string>* out) : name(std::move(n)), out_(out) {}
    void draw() override { out_->push_back(name); }
    std::string name;

private:
    std::vector<std::string>* out_;
};

TEST_F(DirectorTest, VisitDrawsNegativeZBeforeTheParentAndSkipsInvisibleSubtrees) {
    std::vector<std::string> drawn;
    tv::RefPtr<Recorder> parent(new Recorder("parent", &drawn));
    auto add = [&](const char* name, int z) {
        tv::RefPtr<Recorder> r(new Recorder(name, &drawn));
        parent->addChild(r, z);
        return r;
    };
    add("z0 first", 0);
    add("z2", 2);
    auto hidden = add("hidden z1", 1);
    hidden->addChild(tv::RefPtr<Recorder>(new Recorder("under hidden", &drawn)));
    add("z0 second", 0);
    add("z-1", -1);
    hidden->setVisible(false);
    parent->visit();
    // Children with negative z draw before the parent, equal z draw in the order they were added,
    // and the hidden child is skipped together with its own child.
    EXPECT_EQ(drawn, (std::vector<std::string>{"z-1", "parent", "z0 first", "z0 second", "z2"}));
}

// A node whose draw runs a hook; the hook may change its own or its parent's children, or throw.
class Hooked : public Recorder {
public:
    using Recorder::Recorder;
    void draw() override {
        Recorder::draw();
        if (hook) hook(this);
    }
    std::function<void(Hooked*)> hook;
};

GLint modelviewDepth() {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

TEST_F(DirectorTest, DrawMayChangeTheChildrenBetweenTheWalksAndAFailureKeepsTheMatrixStack) {
    std::vector<std::string> drawn;
    tv::RefPtr<Hooked> parent(new Hooked("parent", &drawn));
    tv::RefPtr<Recorder> below(new Recorder("z-1", &drawn)), old(new Recorder("old z0", &drawn));
    parent->addChild(below, -1);
    parent->addChild(old, 0);
    // The parent's own draw swaps its upper child: the second walk sees the new list.
    parent->hook = [&](Hooked* self) {
        self->removeChild(old, true);
        self->addChild(tv::RefPtr<Recorder>(new Recorder("new z0", &drawn)), 0);
        self->hook = nullptr;
    };
    const GLint depth = modelviewDepth();
    parent->visit();
    EXPECT_EQ(drawn, (std::vector<std::string>{"z-1", "parent", "new z0"}));
    EXPECT_EQ(modelviewDepth(), depth);

    // A child's draw that changes its parent's children runs inside the parent's walk: refused,
    // and the matrices every visit on the way pushed are popped again.
    tv::RefPtr<Hooked> meddler(new Hooked("meddler", &drawn));
    // The meddler, at z 1, draws during the parent's walk over its upper children, and removing a
    // sibling there raises kCollectionMutated.
    meddler->hook = [&](Hooked* self) { self->parent()->removeChild(below, true); };
    parent->addChild(meddler, 1);
    try {
        parent->visit();
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), tv::kCollectionMutated);
    }
    EXPECT_EQ(modelviewDepth(), depth);

    // Any other failure inside a draw leaves the stack balanced too.
    meddler->hook = [](Hooked*) { throw std::runtime_error("draw failed"); };
    // A plain exception from a draw passes straight out of visit, and the modelview stack depth
    // still matches the depth before the visit.
    EXPECT_THROW(parent->visit(), std::runtime_error);
    EXPECT_EQ(modelviewDepth(), depth);
}

}  // namespace
