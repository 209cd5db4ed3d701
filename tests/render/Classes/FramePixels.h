#pragma once
// The game's rendering fixtures' view of the screen: one frame drawn through the run loop and its
// 320 x 480 picture, read in engine points (origin lower-left) or kept as a PNG to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Director.h"
#include "Image.h"
#include "RunLoop.h"

namespace game_frames {

class FramePixels {
public:
    // One frame through the run loop, then the picture it left.
    void draw() {
        ASSERT_TRUE(platform::RunLoop::main().runOnce());
        pixels_ = Director::sharedDirector()->openGLView()->readPixels();
    }
    // The pixel whose lower-left corner is (x, y) in engine points.
    std::array<int, 3> at(int x, int y) const {
        const size_t i = (static_cast<size_t>(479 - y) * 320 + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // Keeps the picture as a PNG in the build folder.
    void save(const std::string& name) const {
        ASSERT_TRUE(platform::writePNG(std::string(TV_TEST_BINARY_DIR) + "/" + name, 320, 480, pixels_));
    }

private:
    std::vector<uint8_t> pixels_;
};

}  // namespace game_frames
