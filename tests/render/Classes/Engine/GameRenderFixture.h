#pragma once
// For the game utilities' rendering tests: the Director on a 320 x 480 headless window with the
// virtual clock, a running scene with one layer to add nodes to, a temporary resource root for
// the test's own PNG files, and pixel reads in engine coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Clock.h"
#include "Director.h"
#include "Image.h"
#include "Layer.h"
#include "Paths.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "EngineHarness.h"
#include "tests/render/Classes/FramePixels.h"
#include "TestSupport.h"
#include "TextureMgr.h"

namespace game_render {

struct RGB {
    int r = 0, g = 0, b = 0;
    friend std::ostream& operator<<(std::ostream& o, RGB c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
};

// Within the rounding of the 16-bit framebuffer.
inline bool near(RGB a, RGB b, int tolerance = 10) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

using Colour = std::array<uint8_t, 4>;

class GameRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = platform::resourceRoot();
        platform::setResourceRoot(dir_.path());
        std::string why;
        if (!testing_support::startEngine(&window, &why)) GTEST_SKIP() << why;
        director = Director::sharedDirector();
        scene = Scene::node();
        layer = Layer::node();
        scene->addChild(layer.get());
        director->runWithScene(scene.get());
    }
    void TearDown() override {
        layer = nullptr;
        scene = nullptr;
        testing_support::stopEngine();
        platform::setResourceRoot(savedRoot_);
    }

    // Writes an image of the colour function into the resource root.
    void writeImage(const std::string& name, int w, int h, const std::function<Colour(int x, int y)>& colourAt) {
        ASSERT_TRUE(testing_support::writeImage(dir_.path() + "/" + name, w, h, colourAt));
    }
    void writeSolid(const std::string& name, int w, int h, Colour c) {
        writeImage(name, w, h, [c](int, int) { return c; });
    }

    // One frame through the run loop, then the picture it left.
    void frame() {
        frame_.draw();
    }
    // The pixel whose lower-left corner is (x, y) in engine points (origin lower-left).
    RGB at(int x, int y) const {
        const std::array<int, 3> c = frame_.at(x, y);
        return {c[0], c[1], c[2]};
    }
    // Keeps the last frame as a PNG in the build folder, for people to look at.
    void saveFrame(const std::string& name) const { frame_.save(name); }

    tv::RefPtr<platform::Window> window;
    Director* director = nullptr;
    tv::RefPtr<Scene> scene;
    tv::RefPtr<Layer> layer;

private:
    testing_support::TempDir dir_;
    std::string savedRoot_;
    game_frames::FramePixels frame_;
};

}  // namespace game_render
