#pragma once
// Shared by the sprite, atlas and label rendering tests: the Director on a 320 x 480 headless
// window with the virtual clock, a running scene to add nodes to, a temporary resource root for
// the test's own PNG files, pixel reads in engine coordinates, and a probe node that records the
// GL state it finds between draws.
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
#include "GLES.h"
#include "Image.h"
#include "Paths.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "EngineHarness.h"
#include "TestSupport.h"
#include "TextureMgr.h"

namespace sprite_render {

struct RGB {
    int r = 0, g = 0, b = 0;
    friend std::ostream& operator<<(std::ostream& o, RGB c) {
        return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

// Within the rounding of the 16-bit framebuffer.
inline bool near(RGB a, RGB b, int tolerance = 10) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline constexpr RGB kBlack{0, 0, 0};
inline constexpr RGB kRed{255, 0, 0};
inline constexpr RGB kGreen{0, 255, 0};
inline constexpr RGB kBlue{0, 0, 255};

// The state every draw must leave behind.
struct GLState {
    GLint blendSrc = 0, blendDst = 0;
    bool texture2D = false, vertexArray = false, colorArray = false, texCoordArray = false;
    std::array<GLfloat, 4> color{};

    static GLState read() {
        GLState s;
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        s.texture2D = glIsEnabled(GL_TEXTURE_2D);
        s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
        s.colorArray = glIsEnabled(GL_COLOR_ARRAY);
        s.texCoordArray = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
        glGetFloatv(GL_CURRENT_COLOR, s.color.data());
        return s;
    }
    bool isEngineDefault() const {
        return blendSrc == GL_ONE && blendDst == GL_ONE_MINUS_SRC_ALPHA && !texture2D && !vertexArray && !colorArray &&
               !texCoordArray && color == std::array<GLfloat, 4>{1, 1, 1, 1};
    }
    friend std::ostream& operator<<(std::ostream& o, const GLState& s) {
        return o << "blend (" << s.blendSrc << ", " << s.blendDst << ") texture2D " << s.texture2D << " arrays v"
                 << s.vertexArray << " c" << s.colorArray << " t" << s.texCoordArray << " colour (" << s.color[0]
                 << ", " << s.color[1] << ", " << s.color[2] << ", " << s.color[3] << ")";
    }
};

// Records the GL state when it is drawn; added above the nodes under test, it sees what they
// left behind.
class StateProbe : public TarvoNode {
public:
    void draw() override { seen.push_back(GLState::read()); }
    std::vector<GLState> seen;
};

class SpriteRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = platform::resourceRoot();
        platform::setResourceRoot(dir_.path());
        std::string why;
        if (!testing_support::startEngine(&window, &why)) GTEST_SKIP() << why;
        director = Director::sharedDirector();
        scene = Scene::node();
        director->runWithScene(scene);
        probe = new StateProbe();
        scene->addChild(probe, 1000);
    }
    void TearDown() override {
        probe = nullptr;
        scene = nullptr;
        testing_support::stopEngine();
        platform::setResourceRoot(savedRoot_);
    }

    // Writes an image of the colour function into the resource root.
    void writeImage(const std::string& name, int w, int h,
                    const std::function<std::array<uint8_t, 4>(int x, int y)>& colourAt) {
        ASSERT_TRUE(testing_support::writeImage(dir_.path() + "/" + name, w, h, colourAt));
    }
    void writeSolid(const std::string& name, int w, int h, std::array<uint8_t, 4> c) {
        writeImage(name, w, h, [c](int, int) { return c; });
    }

    // One frame through the run loop, then the picture it left.
    void frame() {
        ASSERT_TRUE(platform::RunLoop::main().runOnce());
        pixels_ = director->openGLView()->readPixels();
    }
    // The pixel whose lower-left corner is (x, y) in engine points (origin lower-left).
    RGB at(int x, int y) const {
        const size_t i = (static_cast<size_t>(479 - y) * 320 + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // The whole picture of the last frame.
    const std::vector<uint8_t>& picture() const { return pixels_; }
    // The state the probe found in the last frame.
    const GLState& stateAfterDraws() const { return probe->seen.back(); }

    tv::RefPtr<platform::Window> window;
    Director* director = nullptr;
    tv::RefPtr<Scene> scene;
    tv::RefPtr<StateProbe> probe;

private:
    testing_support::TempDir dir_;
    std::string savedRoot_;
    std::vector<uint8_t> pixels_;
};

}  // namespace sprite_render
