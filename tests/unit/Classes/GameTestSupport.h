#pragma once
// What the game's GL-free tests share: sheets and pictures as texture descriptions only (GL name
// 0), and a manager that was never given a layer, on an options store of the test's own.
#include <gtest/gtest.h>

#include <cstdint>

#include "Paths.h"
#include "Ref.h"
#include "TestSupport.h"
#include "Texture2D.h"
#include "UserDefaults.h"
#include "UserOptions.h"

namespace game_test {

// A w x h RGBA texture with no GL name behind it.
inline tv::RefPtr<Texture2D> fakeTexture(uint32_t w, uint32_t h) {
    TextureData d;
    d.format = TexturePixelFormatRGBA8888;
    d.pixelsWide = w;
    d.pixelsHigh = h;
    d.contentSize = tv::Size(static_cast<float>(w), static_cast<float>(h));
    d.premultipliedAlpha = true;
    return Texture2D::createWithName(0, d);
}

// A bare manager of class M (a MyGameManager with the fields the test needs in reach). The
// manager saves the campaign when it goes: that lands in a data folder of the test's own.
template <class M>
class BareManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setDataDir(dir.path());
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
        manager = tv::make<M>();
    }
    void TearDown() override {
        manager = nullptr;
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
    }
    testing_support::TempDir dir;
    tv::RefPtr<M> manager;
};

}  // namespace game_test
