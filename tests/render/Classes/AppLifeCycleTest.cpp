// The application's launch and life cycle on the headless back end: the platform loop delivers
// the events, the game's delegate turns them into Director and texture-cache calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Clock.h"
#include "CragmoorAppDelegate.h"
#include "Director.h"
#include "Leaderboard.h"
#include "Paths.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SingletonSoundManager.h"
#include "TestSupport.h"
#include "Texture2D.h"
#include "TextureMgr.h"

namespace {

struct ProbeLog {
    std::vector<float> ticks;    // dt of each timer call
    std::vector<double> draws;   // media time of each draw
    bool freed = false;
};

// A node with a 1/60 s timer, as every screen of the game has, that reports its calls.
class Probe : public TarvoNode {
public:
    explicit Probe(ProbeLog* log) : log_(log) {}
    ~Probe() override { log_->freed = true; }
    void onEnter() override {
        TarvoNode::onEnter();
        schedule(TV_SEL(Probe, tick), 1.0f / 60);
    }
    void tick(float dt) { log_->ticks.push_back(dt); }
    void draw() override { log_->draws.push_back(platform::monotonicNow()); }

private:
    ProbeLog* log_;
};

constexpr double kFrame = 1.0 / 60;

class AppLifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::ensureHeadlessGL(&why)) GTEST_SKIP() << why;
        platform::RunLoop::main().reset();
        previousRoot_ = platform::resourceRoot();
        previousData_ = platform::dataDir();
        platform::setResourceRoot(TV_TEST_RESOURCE_DIR);
        platform::setDataDir(data_.path());
        platform::ApplicationOptions options;
        options.headless = true;
        app = std::make_unique<platform::Application>(options);
        ASSERT_TRUE(app->setUp(&why)) << why;
    }
    void TearDown() override {
        app.reset();
        platform::RunLoop::main().reset();
        platform::Leaderboard::shared()->resetForTesting();
        platform::setResourceRoot(previousRoot_);
        platform::setDataDir(previousData_);
    }
    void launch() {
        app->launch(std::make_unique<CragmoorAppDelegate>());
        director = Director::sharedDirector();
    }
    // One pass of the main loop: events first, then the frame.
    void frame() { ASSERT_TRUE(platform::RunLoop::main().runOnce()); }
    // Launches, runs the first frame and puts a probe into the running scene.
    void launchWithProbe() {
        launch();
        frame();
        ASSERT_NE(director->runningScene(), nullptr);
        director->runningScene()->addChild(tv::RefPtr<Probe>(new Probe(&probe)));
        frame();
        frame();
    }
    std::vector<double> gaps(size_t from) const {
        std::vector<double> g;
        for (size_t i = from; i + 1 < probe.draws.size(); ++i) g.push_back(probe.draws[i + 1] - probe.draws[i]);
        return g;
    }

    testing_support::TempDir data_;
    std::string previousRoot_, previousData_;
    std::unique_ptr<platform::Application> app;
    Director* director = nullptr;
    ProbeLog probe;
};

TEST_F(AppLifeCycleTest, LaunchConfiguresTheEngineAndTheFirstFrameEntersTheScene) {
    Texture2D::setDefaultAlphaPixelFormat(TexturePixelFormatRGBA4444);
    launch();
    platform::Window* window = app->delegate()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isUserInteractionEnabled());
    EXPECT_TRUE(window->isMultipleTouchEnabled());
    EXPECT_TRUE(window->bounds().size == tv::Size(320, 480));

    ASSERT_TRUE(director->isOpenGLAttached());
    EAGLView* view = director->openGLView();
    EXPECT_EQ(view->superview(), window);
    EXPECT_STREQ(view->pixelFormat(), kEAGLColorFormatRGB565);
    EXPECT_EQ(view->depthFormat(), 0u);
    EXPECT_TRUE(view->isMultipleTouchEnabled());
    EXPECT_EQ(director->deviceOrientation(), DeviceOrientationPortrait);
    EXPECT_DOUBLE_EQ(director->animationInterval(), kFrame);
    EXPECT_FALSE(director->displayFPS());
    EXPECT_EQ(Texture2D::defaultAlphaPixelFormat(), TexturePixelFormatRGBA8888);

    auto* board = platform::Leaderboard::shared();
    EXPECT_TRUE(board->isInitialized());
    EXPECT_EQ(board->displayName(), "Gorrin");
    EXPECT_FALSE(platform::serviceSettings().leaderboardId.empty());

    // Every track whose file is among the resources is registered under its own name.
    const auto& music = SingletonSoundManager::sharedSoundManager()->musicLibrary();
    for (const char* track : {"BGM_INTRO", "BGM_MENU", "BGM_ENDING", "BGM_Game"}) {
        if (std::filesystem::exists(platform::resourceRoot() + "/" + track + ".wav")) {
            EXPECT_EQ(music.count(track), 1u) << track;
        }
    }

    // The first scene is only recorded by the launch; the first frame enters it.
    EXPECT_TRUE(app->isActive());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(director->runningScene(), nullptr);
    frame();
    ASSERT_NE(director->runningScene(), nullptr);
    EXPECT_TRUE(director->runningScene()->isRunning());
}

TEST_F(AppLifeCycleTest, ResignActiveSlowsFramesAndStopsTimersUntilBecomingActive) {
    launchWithProbe();
    const size_t ticksBefore = probe.ticks.size();
    ASSERT_GT(ticksBefore, 0u);
    const size_t lastActiveDraw = probe.draws.size() - 1;

    app->resignActive();
    EXPECT_FALSE(app->isActive());
    EXPECT_TRUE(director->isPaused());
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(probe.ticks.size(), ticksBefore) << "no timer may run while inactive";
    ASSERT_EQ(probe.draws.size(), lastActiveDraw + 5) << "frames keep being drawn";
    for (double g : gaps(lastActiveDraw)) EXPECT_NEAR(g, 0.25, 1e-6);

    app->becomeActive();
    EXPECT_TRUE(app->isActive());
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->animationInterval(), kFrame);
    const size_t lastPausedDraw = probe.draws.size() - 1;
    frame();
    // The first delta counts from the resume, not from the time spent inactive.
    EXPECT_NEAR(director->dt(), kFrame, 1e-6);
    ASSERT_EQ(probe.ticks.size(), ticksBefore + 1);
    EXPECT_NEAR(probe.ticks.back(), kFrame, 1e-6);
    frame();
    for (double g : gaps(lastPausedDraw)) EXPECT_NEAR(g, kFrame, 1e-6);
    EXPECT_EQ(probe.ticks.size(), ticksBefore + 2);
}

TEST_F(AppLifeCycleTest, BecomeActiveWithoutResignChangesNothing) {
    launchWithProbe();
    const size_t ticksBefore = probe.ticks.size();
    // Part of a frame passes; a resume that wrongly reset the time base or restarted the frame
    // timer would show in the next delta.
    platform::advanceVirtualClock(0.005);
    app->becomeActive();                                        // the loop: already active
    app->delegate()->applicationDidBecomeActive(app.get());     // straight to the Director
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->animationInterval(), kFrame);
    frame();
    EXPECT_NEAR(director->dt(), kFrame, 1e-6);
    EXPECT_EQ(probe.ticks.size(), ticksBefore + 1);
}

TEST_F(AppLifeCycleTest, MemoryWarningEmptiesTheTextureCacheAndTexturesInUseStay) {
    launch();
    frame();
    auto image = Image::createWithPixels(2, 2, 8, kImageAlphaPremultipliedLast, ImageColorSpace::RGB,
                                         std::vector<uint8_t>(16, 255));
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    tv::RefPtr<Texture2D> held = cache->addCGImage(image, "probe");
    ASSERT_TRUE(held);
    ASSERT_GE(cache->count(), 1u);

    app->receiveMemoryWarning();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_NE(held->name(), 0u);
    frame();
    // The next request loads it again.
    tv::RefPtr<Texture2D> again = cache->addCGImage(image, "probe");
    EXPECT_NE(again.get(), held.get());
}

TEST_F(AppLifeCycleTest, SignificantTimeChangeZeroesTheNextDelta) {
    launch();
    frame();
    frame();
    struct Case {
        const char* what;
        double shift;
        double expectedDt;
    };
    const Case cases[] = {
        {"the wall clock jumps 30 s ahead", 30, 0},
        {"a normal frame afterwards", 0, kFrame},
        {"a drift under the threshold is a long frame", 0.5, kFrame + 0.5},
        {"the wall clock set back 30 s", -30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::shiftVirtualTimeOfDay(c.shift);
        frame();
        EXPECT_NEAR(director->dt(), c.expectedDt, 1e-5);
    }
}

TEST_F(AppLifeCycleTest, TerminateEndsTheDirectorAndFreesTheSchedulerWithTheScene) {
    launchWithProbe();
    EXPECT_FALSE(probe.freed);

    app->terminate();
    EXPECT_TRUE(app->isTerminated());
    EXPECT_TRUE(probe.freed) << "the running scene goes with the scheduler";
    EXPECT_EQ(Scheduler::instanceIfExists(), nullptr);
    EXPECT_EQ(director->runningScene(), nullptr);
    EXPECT_FALSE(director->isOpenGLAttached());
    EXPECT_FALSE(director->isAnimating());
    EXPECT_FALSE(platform::RunLoop::main().runOnce()) << "no frame timer is left";

    // Nothing is delivered after termination.
    app->resignActive();
    EXPECT_FALSE(director->isPaused());
    app->terminate();
}

}  // namespace
