/*
 * Tests the Layer family on the headless engine, from a new layer's defaults to touch and tilt
 * delivery, scripted input, MultiplexLayer switching and ColorLayer drawing. ProbeLayer turns each
 * touch and accelerometer callback into a log string, and touch points are converted to engine
 * coordinates, where origin is lower-left. LayerTest starts the engine for each test and skips the
 * test if it can't start. It drives taps through a TouchInput on the Director's view and runs
 * single frames through the main run loop. Several tests check that touch handlers and the
 * accelerometer delegate are registered only while a layer is running, and dropped when its switch
 * goes off or it leaves the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionManager.h"
#include "Clock.h"
#include "Director.h"
#include "Exception.h"
#include "GLES.h"
#include "Layer.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "EngineHarness.h"
#include "TestSupport.h"
#include "TouchDispatcher.h"
#include "headless/Script.h"

namespace {

using platform::Accelerometer;

// A screen-like layer: logs the engine points of its touches and the readings it gets.
class ProbeLayer : public Layer {
public:
    explicit ProbeLayer(std::string name) : name_(std::move(name)) {}
    // Returning true claims the touch, so the layer also gets the matching ended.
    bool tvTouchesBegan(const platform::TouchSet& t, platform::Event*) override { return note("began", t); }
    bool tvTouchesEnded(const platform::TouchSet& t, platform::Event*) override { return note("ended", t); }
    void accelerometer(Accelerometer*, const platform::Acceleration& a) override {
        // std::to_string prints six decimals, so 0.25 is logged as "0.250000".
        log.push_back(name_ + " tilt " + std::to_string(a.x));
    }
    std::vector<std::string> log;

private:
    // Only the first touch of the set is logged. Its view point goes through the Director's
    // coordinate conversion, so view (10, 20) on the 480-high window becomes engine (10, 460),
    // printed by %g as "10,460".
    bool note(const char* phase, const platform::TouchSet& set) {
        const platform::Touch* touch = set.front().get();
        tv::Point p = Director::sharedDirector()->convertCoordinate(touch->locationInView(touch->view()));
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %s %g,%g", name_.c_str(), phase, p.x, p.y);
        log.emplace_back(buf);
        return true;
    }
    std::string name_;
};

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::startEngine(&window, &why)) GTEST_SKIP() << why;
        director = Director::sharedDirector();
        director->openGLView()->setMultipleTouchEnabled(true);
        // The input is built on the view of the engine started just above, and it is reset in
        // TearDown before stopEngine, while that view still exists.
        input = std::make_unique<platform::TouchInput>(director->openGLView());
    }
    void TearDown() override {
        input.reset();
        testing_support::stopEngine();
    }
    // A run-loop pass that returns false fails the test at once.
    void frame() { ASSERT_TRUE(platform::RunLoop::main().runOnce()); }
    // A tap at a view point: began and ended there.
    void tap(float x, float y) {
        input->began({0, 1}, {x, y});
        input->ended({0, 1}, {x, y});
    }
    // This counts the handlers now registered with the shared touch dispatcher; each touch-enabled
    // running layer adds one.
    size_t handlers() const { return TouchDispatcher::sharedDispatcher()->touchHandlers().size(); }

    tv::RefPtr<platform::Window> window;
    Director* director = nullptr;
    std::unique_ptr<platform::TouchInput> input;
};

// A plain layer takes the window's size, and its transform anchor is half that size, (160, 240).
// With relativeAnchorPoint off, its origin stays at world (0, 0). The base targeted-touch handler
// raises an assertion carrying its text, file and line.
TEST_F(LayerTest, ANewLayerCoversTheWindowWithBothSwitchesOff) {
    auto layer = Layer::node();
    EXPECT_EQ(layer->contentSize(), tv::Size(320, 480));
    EXPECT_EQ(layer->anchorPoint(), tv::Point(0.5f, 0.5f));
    EXPECT_EQ(layer->transformAnchor(), tv::Point(160, 240));
    EXPECT_FALSE(layer->relativeAnchorPoint());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), tv::Point(0, 0));
    try {
        layer->tvTouchBegan(nullptr, nullptr);
        ADD_FAILURE() << "a plain layer took a targeted touch";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.text(), "Layer#tvTouchBegan override me");
        EXPECT_EQ(e.file(), "tarvo2d/Layer");
        EXPECT_EQ(e.line(), 117);
    }
}

TEST_F(LayerTest, TouchesAndTiltReachALayerOnlyWhileItRuns) {
    auto scene = Scene::node();
    tv::RefPtr<ProbeLayer> layer(new ProbeLayer("L"));
    layer->setIsTouchEnabled(true);
    layer->setIsAccelerometerEnabled(true);
    scene->addChild(layer);
    // Not running yet: the switches are only stored.
    EXPECT_EQ(handlers(), 0u);
    EXPECT_EQ(Accelerometer::sharedAccelerometer()->delegate(), nullptr);

    director->runWithScene(scene);
    frame();
    EXPECT_EQ(handlers(), 1u);
    tap(10, 20);
    // The second component of the reading is logged as x, 0.25.
    Accelerometer::sharedAccelerometer()->accelerate({0, 0.25, 0, -1});
    EXPECT_EQ(layer->log, (std::vector<std::string>{"L began 10,460", "L ended 10,460", "L tilt 0.250000"}));

    // Switched off while running: gone at once; on again: back at once.
    layer->log.clear();
    layer->setIsTouchEnabled(false);
    layer->setIsAccelerometerEnabled(false);
    // Turning the switch off while running removes the handler immediately, with no frame needed.
    EXPECT_EQ(handlers(), 0u);
    tap(10, 20);
    Accelerometer::sharedAccelerometer()->accelerate({0, 0.5, 0, -1});
    EXPECT_TRUE(layer->log.empty());
    layer->setIsTouchEnabled(true);
    layer->setIsAccelerometerEnabled(true);
    tap(30, 40);
    // Only touches are logged because no tilt reading is sent after re-enabling.
    EXPECT_EQ(layer->log, (std::vector<std::string>{"L began 30,440", "L ended 30,440"}));

    // Leaving the running scene ends both.
    layer->log.clear();
    // Replacing the scene takes a frame to finish, after which the old layer is no longer running
    // and has dropped both registrations.
    director->replaceScene(Scene::node());
    frame();
    EXPECT_FALSE(layer->isRunning());
    EXPECT_EQ(handlers(), 0u);
    EXPECT_EQ(Accelerometer::sharedAccelerometer()->delegate(), nullptr);
    tap(10, 20);
    Accelerometer::sharedAccelerometer()->accelerate({0, 0.5, 0, -1});
    EXPECT_TRUE(layer->log.empty());
    EXPECT_TRUE(layer->isTouchEnabled());  // the switch itself stays on
}

// The accelerometer has one delegate: the last enabled layer to enter. Removing the earlier layer
// a, which was not the delegate, still clears it to null.
TEST_F(LayerTest, TheLayerEnteredLastOwnsTheAccelerometerUntilEitherLeaves) {
    auto scene = Scene::node();
    director->runWithScene(scene);
    frame();
    tv::RefPtr<ProbeLayer> a(new ProbeLayer("A")), b(new ProbeLayer("B"));
    a->setIsAccelerometerEnabled(true);
    b->setIsAccelerometerEnabled(true);
    scene->addChild(a);
    EXPECT_EQ(Accelerometer::sharedAccelerometer()->delegate(), a.get());
    scene->addChild(b);
    EXPECT_EQ(Accelerometer::sharedAccelerometer()->delegate(), b.get());
    Accelerometer::sharedAccelerometer()->accelerate({0, 0.125, 0, -1});
    EXPECT_TRUE(a->log.empty());
    EXPECT_EQ(b->log, (std::vector<std::string>{"B tilt 0.125000"}));
    scene->removeChild(a, true);  // either one leaving gives the accelerometer up
    EXPECT_EQ(Accelerometer::sharedAccelerometer()->delegate(), nullptr);
}

TEST_F(LayerTest, ScriptedTapReachesTheLayerAtTheEnginePoint) {
    std::string error;
    // Each script line reads frame, phase, x, y in view points. View (100, 50) should arrive as
    // engine (100, 430) at frames 3 and 5.
    auto player = platform::ScriptPlayer::parse("3 began 100 50\n5 ended 100 50\n", "tap.script", &error);
    ASSERT_NE(player, nullptr) << error;
    player->setView(director->openGLView());

    auto scene = Scene::node();
    tv::RefPtr<ProbeLayer> layer(new ProbeLayer("L"));
    layer->setIsTouchEnabled(true);
    scene->addChild(layer);
    director->runWithScene(scene);
    std::vector<std::string> seenAt;
    for (int f = 0; f < 8; ++f) {
        // The script is applied before the frame so that its touches are dispatched during that
        // frame; each log line is tagged with its frame number.
        player->applyFrame(f);
        frame();
        for (const auto& line : layer->log) seenAt.push_back(std::to_string(f) + " " + line);
        layer->log.clear();
    }
    EXPECT_EQ(seenAt, (std::vector<std::string>{"3 L began 100,430", "5 L ended 100,430"}));
}

TEST_F(LayerTest, MultiplexShowsOneLayerAndNeverAnEmptyPlace) {
    tv::RefPtr<Layer> l0 = Layer::node(), l1 = Layer::node(), l2 = Layer::node();
    auto m = MultiplexLayer::layerWithLayers({l0, l1, l2});
    // Lists the multiplexer's current children; only the enabled layer should be among them.
    auto shown = [&]() -> std::vector<TarvoNode*> {
        std::vector<TarvoNode*> v;
        for (const auto& c : m->children()) v.push_back(c.get());
        return v;
    };
    EXPECT_EQ(shown(), std::vector<TarvoNode*>{l0.get()});
    m->switchTo(0);  // the shown one: removed and added again
    EXPECT_EQ(shown(), std::vector<TarvoNode*>{l0.get()});
    m->switchTo(2);
    EXPECT_EQ(shown(), std::vector<TarvoNode*>{l2.get()});
    try {
        // Index 3 of three layers fails the multiplexer's range assertion.
        m->switchTo(3);
        ADD_FAILURE() << "index 3 of 3 accepted";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.text(), "Invalid index in MultiplexLayer switchTo message");
        EXPECT_EQ(e.line(), 303);
    }
    // This releases the shown layer l2 and clears its slot, leaving the test's RefPtr as its only
    // holder, and shows layer 1.
    m->switchToAndReleaseMe(1);
    EXPECT_EQ(m->layers()[2], nullptr);
    EXPECT_EQ(l2->retainCount(), 1);  // only this test holds it now
    EXPECT_EQ(shown(), std::vector<TarvoNode*>{l1.get()});
    // Switching to the place given up shows nothing rather than a null child.
    m->switchTo(2);
    EXPECT_TRUE(shown().empty());
    // The enabled index still moves to the emptied slot 2 even though nothing is added.
    EXPECT_EQ(m->enabledLayer(), 2u);
    m->switchTo(0);
    EXPECT_EQ(shown(), std::vector<TarvoNode*>{l0.get()});
}

TEST_F(LayerTest, ColorLayerCornersColoursAndBlending) {
    try {
        // A colour layer must be built with a colour; the plain node constructor throws a named
        // exception.
        ColorLayer::node();
        ADD_FAILURE() << "a colour layer without a colour";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "ColorLayerInit");
        EXPECT_EQ(e.reason(), "Use ColorLayer initWithColor instead");
    }
    auto full = ColorLayer::layerWithColor({1, 2, 3, 4});
    EXPECT_EQ(full->contentSize(), tv::Size(320, 480));
    auto c = ColorLayer::layerWithColor({10, 20, 30, 255}, 40, 20);
    EXPECT_EQ(std::vector<float>(c->squareVertices(), c->squareVertices() + 8),
              (std::vector<float>{0, 0, 40, 0, 0, 20, 40, 20}));
    c->setOpacity(128);
    const std::vector<uint8_t> corner{10, 20, 30, 128};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::vector<uint8_t>(c->squareColors() + 4 * i, c->squareColors() + 4 * i + 4), corner);
    c->changeHeight(60);
    EXPECT_EQ(c->squareVertices()[7], 60);

    // Drawn over black: half-transparent red blends by its alpha, and the default blend
    // function is back after the draw.
    auto scene = Scene::node();
    auto red = ColorLayer::layerWithColor({255, 0, 0, 128}, 10, 10);
    auto green = ColorLayer::layerWithColor({0, 255, 0, 255}, 10, 10);
    green->setPosition({20, 0});
    scene->addChild(red);
    scene->addChild(green);
    director->runWithScene(scene);
    frame();
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    auto px = director->openGLView()->readPixels();
    auto at = [&](int x, int yFromBottom) {
        // This flips y into the top-down buffer: (5, 5) reads row 474, index (474 * 320 + 5) * 4.
        size_t i = (static_cast<size_t>(479 - yFromBottom) * 320 + x) * 4;
        return std::vector<int>{px[i], px[i + 1], px[i + 2]};
    };
    std::vector<int> r = at(5, 5);
    EXPECT_NEAR(r[0], 128, 8);  // RGB565 steps
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(at(25, 5), (std::vector<int>{0, 255, 0}));
    // x = 15 lies between red (0..10) and green (20..30), so it stays background black.
    EXPECT_EQ(at(15, 5), (std::vector<int>{0, 0, 0}));
}

}  // namespace
