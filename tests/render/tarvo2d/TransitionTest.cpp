// Scene transitions run by the Director on the headless surface: the life cycle of both scenes,
// touch dispatch, the Director's replacement, every transition class to its end (with and
// without an outgoing scene), the failures, and screenshots of the game's zoom-flip.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Camera.h"
#include "Exception.h"
#include "GridBase.h"
#include "GridRenderFixture.h"
#include "Transition.h"

// A named namespace, not an anonymous one: the compiler gives selector instantiations over
// anonymous-namespace classes weak linkage, so a same-named probe elsewhere could be called instead.
namespace transition_test {

using namespace grid_render;

std::vector<std::string>* g_events = nullptr;
void note(const std::string& e) {
    if (g_events) g_events->push_back(e);
}

// A scene that reports its life, runs a timer while entered, and shows a coloured page.
class ProbeScene : public Scene {
public:
    ProbeScene(std::string name, int* deaths) : name_(std::move(name)), deaths_(deaths) {}
    ~ProbeScene() override {
        note(name_ + " freed");
        if (deaths_) ++*deaths_;
    }
    void onEnter() override {
        note(name_ + " enter");
        schedule(TV_SEL(ProbeScene, run), 0);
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
    void run(float) { note(name_ + " run"); }

private:
    std::string name_;
    int* deaths_;
};

class TransitionTest : public GridRenderTest {
protected:
    void SetUp() override {
        GridRenderTest::SetUp();
        g_events = &events;
    }
    void TearDown() override {
        g_events = nullptr;
        GridRenderTest::TearDown();
    }
    tv::RefPtr<ProbeScene> probe(const std::string& name) { return tv::make<ProbeScene>(name, &deaths); }
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    size_t indexOf(const std::string& e) const {
        return static_cast<size_t>(std::find(events.begin(), events.end(), e) - events.begin());
    }
    static bool dispatching() { return TouchDispatcher::sharedDispatcher()->dispatchEvents(); }
    // Lets a running transition end. Ending the Director in the middle would leave the incoming
    // scene entered for good (nothing exits it), its timer holding it alive.
    void runToEnd() {
        for (int i = 0; i < 120 && dynamic_cast<TransitionScene*>(director->runningScene()); ++i) frame();
        ASSERT_EQ(dynamic_cast<TransitionScene*>(director->runningScene()), nullptr);
    }

    std::vector<std::string> events;
    int deaths = 0;
};

// The game's page turn, frame by frame.
TEST_F(TransitionTest, ZoomFlipLifeCycle) {
    auto a = probe("A");
    director->runWithScene(a);
    frame();
    events.clear();

    auto b = probe("B");
    auto t = ZoomFlipXTransition::transitionWithDuration(1.0f, b);
    EXPECT_FALSE(dispatching()) << "off as soon as the transition is made";
    EXPECT_EQ(t->outScene(), a.get());
    EXPECT_EQ(t->orientation(), 0);
    director->replaceScene(t);
    frame();
    EXPECT_EQ(director->runningScene(), t.get());
    EXPECT_EQ(count("B enter"), 1) << "the incoming scene is entered when the transition starts";
    EXPECT_EQ(count("A exit"), 0);
    EXPECT_EQ(count("B finished"), 0);
    EXPECT_FALSE(b->visible());
    EXPECT_FLOAT_EQ(b->scale(), 0.5f);

    int finishFrame = 0;
    for (int f = 2; f <= 70 && finishFrame == 0; ++f) {
        frame();
        EXPECT_FALSE(dispatching()) << "frame " << f;
        if (t->isScheduled("setNewScene")) finishFrame = f;
    }
    ASSERT_GE(finishFrame, 61);
    ASSERT_LE(finishFrame, 63) << "the animation lasts 1 s from the frame after the switch";
    // Finished: both scenes reset, the transition still running and drawing.
    EXPECT_EQ(director->runningScene(), t.get());
    EXPECT_TRUE(b->visible());
    EXPECT_FALSE(a->visible());
    EXPECT_FLOAT_EQ(b->scale(), 1);
    EXPECT_FLOAT_EQ(a->scale(), 1);
    EXPECT_FALSE(a->camera()->dirty());
    EXPECT_FALSE(b->camera()->dirty());
    EXPECT_EQ(count("A exit"), 0);
    EXPECT_GT(count("A run"), 55) << "the outgoing scene kept running";
    EXPECT_GT(count("B run"), 55);

    frame();
    EXPECT_TRUE(dispatching()) << "on again in the frame after the end";
    EXPECT_EQ(director->runningScene(), b.get());
    EXPECT_TRUE(a->visible());
    ASSERT_EQ(count("A exit"), 1);
    ASSERT_EQ(count("B finished"), 1);
    EXPECT_LT(indexOf("A exit"), indexOf("B finished"));
    EXPECT_EQ(count("B enter"), 1) << "no second onEnter";
    EXPECT_TRUE(t->children().empty());

    // Once the scheduler lets go of the transition, it goes and takes the outgoing scene along.
    t = nullptr;
    a = nullptr;
    frame();
    EXPECT_EQ(count("A freed"), 1);
    EXPECT_EQ(count("B freed"), 0);
}

TEST_F(TransitionTest, Failures) {
    auto a = probe("A");
    director->runWithScene(a);
    frame();
    try {
        ZoomFlipXTransition::transitionWithDuration(1, nullptr);
        FAIL() << "no exception";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), "tarvo2d/Transition");
        EXPECT_EQ(e.line(), 45);
        EXPECT_EQ(e.text(), "Argument scene must be non-nil");
    }
    try {
        FadeTransition::transitionWithDuration(1, a);
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "TransitionWithInvalidScene");
        EXPECT_EQ(e.reason(), "Incoming scene must be different from the outgoing scene");
    }
    EXPECT_TRUE(dispatching()) << "refused before touch dispatch is touched";
    // Made but never handed to the Director: dispatch stays off.
    auto t = FlipXTransition::transitionWithDuration(1, probe("B"));
    t = nullptr;
    EXPECT_FALSE(dispatching());
}

TEST_F(TransitionTest, ConstructorsSetOrientationAndColour) {
    auto a = probe("A");
    auto flip = FlipYTransition::transitionWithDuration(2, a, 1);
    EXPECT_EQ(flip->orientation(), 1);
    EXPECT_FLOAT_EQ(flip->duration(), 2);
    EXPECT_EQ(flip->outScene(), nullptr) << "no scene was running";
    auto fade = FadeTransition::transitionWithDuration(1, a, tvColor3B{10, 20, 30});
    EXPECT_EQ(fade->color(), (tvColor4B{10, 20, 30, 0}));
    EXPECT_EQ(FadeTransition::transitionWithDuration(1, a)->color(), (tvColor4B{0, 0, 0, 0}));
}

// Half way through a jump-zoom the outgoing scene has landed off-screen and the incoming one
// starts its jump from the right, whichever of the two the action manager steps first.
TEST_F(TransitionTest, JumpZoomScenesJumpSeparately) {
    auto a = probe("A");
    director->runWithScene(a);
    frame();
    auto b = probe("B");
    director->replaceScene(JumpZoomTransition::transitionWithDuration(1.0f, b).get());
    frame();
    for (int i = 0; i < 32; ++i) frame();  // just over 0.5 s of animation
    EXPECT_FLOAT_EQ(a->position().x, -320);
    EXPECT_NEAR(a->position().y, 0, 1e-3);
    EXPECT_GT(b->position().x, 250) << "the incoming jump has just begun";
    EXPECT_LT(b->position().x, 320);
    for (int i = 0; i < 14; ++i) frame();
    EXPECT_FLOAT_EQ(a->position().x, -320) << "the outgoing scene stays where it landed";
    EXPECT_LT(b->position().x, 320);
    runToEnd();
}

// The tile transitions keep their cells about square: 8 x 12 in portrait, 18 x 12 in landscape.
TEST_F(TransitionTest, TileGridFollowsTheWindowShape) {
    director->setDeviceOrientation(DeviceOrientationLandscapeLeft);
    auto a = probe("A");
    director->runWithScene(a);
    frame();
    director->replaceScene(FadeUpTransition::transitionWithDuration(0.5f, probe("B")).get());
    frame();
    frame();
    ASSERT_NE(a->grid(), nullptr);
    EXPECT_EQ(a->grid()->gridSize().x, 18);
    EXPECT_EQ(a->grid()->gridSize().y, 12);
    EXPECT_FLOAT_EQ(a->grid()->step().x, 480.0f / 18);
    runToEnd();
}

// Every transition class, run to its end.
enum class GridOn { None, Out, Self };
struct ClassCase {
    const char* name;
    std::function<tv::RefPtr<TransitionScene>(float, Scene*)> make;
    bool inSceneOnTop;
    GridOn grid;
    tvGridSize gridSize;
    bool withOutgoing;
};
std::ostream& operator<<(std::ostream& o, const ClassCase& c) {
    return o << c.name << (c.withOutgoing ? "" : " without outgoing scene");
}

#define CASE(Class, onTop, grid, gx, gy)                                                                            \
    ClassCase {                                                                                                     \
#Class,                                                                                                     \
            [](float d,                                                                                             \
               Scene* s) { return tv::RefPtr<TransitionScene>(Class::transitionWithDuration(d, s)); }, onTop, grid, \
                                                                                                    {gx, gy }, true \
    }

std::vector<ClassCase> classCases() {
    std::vector<ClassCase> base = {
        CASE(RotoZoomTransition, true, GridOn::None, 0, 0),
        CASE(JumpZoomTransition, true, GridOn::None, 0, 0),
        CASE(MoveInLTransition, true, GridOn::None, 0, 0),
        CASE(MoveInRTransition, true, GridOn::None, 0, 0),
        CASE(MoveInTTransition, true, GridOn::None, 0, 0),
        CASE(MoveInBTransition, true, GridOn::None, 0, 0),
        CASE(SlideInLTransition, false, GridOn::None, 0, 0),
        CASE(SlideInRTransition, true, GridOn::None, 0, 0),
        CASE(SlideInTTransition, false, GridOn::None, 0, 0),
        CASE(SlideInBTransition, true, GridOn::None, 0, 0),
        CASE(ShrinkGrowTransition, true, GridOn::None, 0, 0),
        CASE(FlipXTransition, true, GridOn::None, 0, 0),
        CASE(FlipYTransition, true, GridOn::None, 0, 0),
        CASE(FlipAngularTransition, true, GridOn::None, 0, 0),
        CASE(ZoomFlipXTransition, true, GridOn::None, 0, 0),
        CASE(ZoomFlipYTransition, true, GridOn::None, 0, 0),
        CASE(ZoomFlipAngularTransition, true, GridOn::None, 0, 0),
        CASE(FadeTransition, true, GridOn::None, 0, 0),
        CASE(TurnOffTilesTransition, false, GridOn::Out, 8, 12),
        CASE(SplitColsTransition, true, GridOn::Self, 3, 1),
        CASE(SplitRowsTransition, true, GridOn::Self, 1, 3),
        CASE(FadeTRTransition, false, GridOn::Out, 8, 12),
        CASE(FadeBLTransition, false, GridOn::Out, 8, 12),
        CASE(FadeUpTransition, false, GridOn::Out, 8, 12),
        CASE(FadeDownTransition, false, GridOn::Out, 8, 12),
    };
    std::vector<ClassCase> all = base;
    for (ClassCase c : base) {
        c.withOutgoing = false;
        all.push_back(c);
    }
    return all;
}

class TransitionClassTest : public TransitionTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(TransitionClassTest, RunsToTheIncomingScene) {
    const ClassCase& c = GetParam();
    tv::RefPtr<ProbeScene> a;
    if (c.withOutgoing) {
        a = probe("A");
        director->runWithScene(a);
        frame();
    }
    auto b = probe("B");
    auto t = c.make(0.5f, b);
    EXPECT_EQ(t->inSceneOnTop(), c.inSceneOnTop);
    if (c.withOutgoing) {
        director->replaceScene(t);
    } else {
        director->runWithScene(t);
    }
    frame();
    frame();
    frame();
    if (c.grid != GridOn::None && c.withOutgoing) {
        GridBase* grid = c.grid == GridOn::Out ? a->grid() : t->grid();
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->active());
        EXPECT_EQ(grid->gridSize().x, c.gridSize.x);
        EXPECT_EQ(grid->gridSize().y, c.gridSize.y);
    }
    int f = 3;
    while (director->runningScene() != b.get() && f < 60) {
        EXPECT_FALSE(dispatching());
        frame();
        ++f;
    }
    ASSERT_EQ(director->runningScene(), b.get()) << "still running after " << f << " frames";
    EXPECT_GE(f, 31) << "not before its 0.5 s";
    EXPECT_TRUE(dispatching());
    EXPECT_EQ(count("B enter"), 1);
    EXPECT_EQ(count("B finished"), 1);
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->position(), tv::Point(0, 0));
    EXPECT_FLOAT_EQ(b->scale(), 1);
    EXPECT_FLOAT_EQ(b->rotation(), 0);
    EXPECT_FALSE(b->camera()->dirty());
    EXPECT_TRUE(t->children().empty());
    if (a) {
        EXPECT_EQ(count("A exit"), 1);
        EXPECT_TRUE(a->visible());
        EXPECT_EQ(a->position(), tv::Point(0, 0));
        EXPECT_FLOAT_EQ(a->scale(), 1);
        EXPECT_FLOAT_EQ(a->rotation(), 0);
        EXPECT_FALSE(a->camera()->dirty());
        if (a->grid()) {
            EXPECT_FALSE(a->grid()->active());
        }
    }
    if (t->grid()) {
        EXPECT_FALSE(t->grid()->active());
    }
    // The incoming scene draws as the running scene.
    frame();
}

INSTANTIATE_TEST_SUITE_P(Classes, TransitionClassTest, ::testing::ValuesIn(classCases()),
                         [](const ::testing::TestParamInfo<ClassCase>& info) {
                             return std::string(info.param.name) + (info.param.withOutgoing ? "" : "_NoOutgoing");
                         });

// The map-choice page turn, drawn: a red page with a white block at its upper left turns into a
// blue page with a yellow block.
TEST_F(TransitionTest, ZoomFlipScreenshots) {
    auto a = probe("A");
    addPage(a, kRed, kWhite, tv::Rect(20, 380, 100, 80));
    director->runWithScene(a);
    frame();
    auto b = probe("B");
    addPage(b, kBlue, kYellow, tv::Rect(20, 380, 100, 80));
    director->replaceScene(ZoomFlipXTransition::transitionWithDuration(1.0f, b).get());
    frame();  // the switch: t = 0
    saveFrame("transition_zoomflip_0.00.png");
    EXPECT_TRUE(near(at(5, 5), kRed)) << at(5, 5);
    EXPECT_TRUE(near(at(25, 455), kWhite)) << at(25, 455);

    for (int i = 0; i < 16; ++i) frame();  // 0.25 s: half turned, scaled to 0.875
    saveFrame("transition_zoomflip_0.25.png");
    EXPECT_TRUE(near(at(160, 240), kRed)) << at(160, 240);
    EXPECT_TRUE(near(at(5, 240), kBlack)) << at(5, 240);
    EXPECT_TRUE(near(at(315, 240), kBlack)) << at(315, 240);
    EXPECT_TRUE(near(at(160, 5), kBlack)) << at(160, 5);

    for (int i = 0; i < 14; ++i) frame();  // just before half way: nearly edge-on
    saveFrame("transition_zoomflip_0.48.png");
    EXPECT_TRUE(near(at(100, 240), kBlack)) << at(100, 240);

    for (int i = 0; i < 15; ++i) frame();  // 0.75 s: the new page half turned in
    saveFrame("transition_zoomflip_0.75.png");
    EXPECT_TRUE(near(at(160, 240), kBlue)) << at(160, 240);
    EXPECT_TRUE(near(at(5, 240), kBlack)) << at(5, 240);
    EXPECT_TRUE(near(at(160, 5), kBlack)) << at(160, 5);

    for (int i = 0; i < 16; ++i) frame();  // the end: the new page whole
    saveFrame("transition_zoomflip_1.00.png");
    EXPECT_TRUE(near(at(5, 5), kBlue)) << at(5, 5);
    EXPECT_TRUE(near(at(25, 455), kYellow)) << at(25, 455);
    EXPECT_TRUE(near(at(315, 475), kBlue)) << at(315, 475);
    runToEnd();
}

}  // namespace transition_test
