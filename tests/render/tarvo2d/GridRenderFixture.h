#pragma once
// Shared by the grid, tile-effect and transition rendering tests: the Director on a 320 x 480
// headless window with the virtual clock, frames through the run loop, pixel reads in engine
// coordinates, screenshots into the build folder, and coloured "pages" to tell scenes apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Clock.h"
#include "Director.h"
#include "GLES.h"
#include "Image.h"
#include "Layer.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "EngineHarness.h"
#include "TestSupport.h"
#include "TextureMgr.h"
#include "TouchDispatcher.h"

namespace grid_render {

struct RGB {
    int r = 0, g = 0, b = 0;
    friend std::ostream& operator<<(std::ostream& o, RGB c) {
        return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
    friend bool operator==(RGB a, RGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

// Within the rounding of the 16-bit framebuffer.
inline bool near(RGB a, RGB b, int tolerance = 10) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline constexpr RGB kBlack{0, 0, 0};
inline constexpr RGB kRed{255, 0, 0};
inline constexpr RGB kGreen{0, 255, 0};
inline constexpr RGB kBlue{0, 0, 255};
inline constexpr RGB kWhite{255, 255, 255};
inline constexpr RGB kYellow{255, 255, 0};

inline tvColor4B opaque(RGB c) {
    return tvColor4B{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255};
}

// A full-window colour with a marker block of another colour; the block shows which way up and
// which way round the page is drawn.
inline void addPage(TarvoNode* parent, RGB background, RGB marker, tv::Rect markerRect) {
    parent->addChild(ColorLayer::layerWithColor(opaque(background)).get());
    auto block = ColorLayer::layerWithColor(opaque(marker), markerRect.size.width, markerRect.size.height);
    block->setPosition(markerRect.origin);
    parent->addChild(block.get(), 1);
}

class GridRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::startEngine(&window, &why)) GTEST_SKIP() << why;
        director = Director::sharedDirector();
        TouchDispatcher::sharedDispatcher()->setDispatchEvents(true);
    }
    void TearDown() override {
        testing_support::stopEngine();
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
    // Keeps the last frame as a PNG in the build folder, for people to look at.
    void saveFrame(const std::string& name) const {
        ASSERT_TRUE(platform::writePNG(std::string(TV_TEST_BINARY_DIR) + "/" + name, 320, 480, pixels_));
    }

    tv::RefPtr<platform::Window> window;
    Director* director = nullptr;

private:
    std::vector<uint8_t> pixels_;
};

}  // namespace grid_render
