// The sprite effect controller's curves, phases, delay and sound, on sprites whose textures are
// descriptions only (no GL). Sounds go to a resource folder with no files in it, so every attempt
// to play one leaves exactly one log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Paths.h"
#include "SoundManager.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "UserOptions.h"
#include "kSpriteObject.h"

namespace {

// Each call builds a new 32 by 32 RGBA sprite over a texture with GL name 0, so nothing is
// uploaded. The curve test calls it once per case so that no look left by one case carries into
// the next.
tv::RefPtr<Sprite> spriteForTest() {
    TextureData d;
    d.format = TexturePixelFormatRGBA8888;
    d.pixelsWide = 32;
    d.pixelsHigh = 32;
    d.contentSize = tv::Size(32, 32);
    d.premultipliedAlpha = true;
    return Sprite::createWithTexture(Texture2D::createWithName(0, d).get());
}

class kSpriteObjectTest : public ::testing::Test {
protected:
    // The resource root is saved before it is replaced, and the singletons are reset only after
    // both folders point at the empty temp folder. The sprite and effect come last, linked by
    // SetSprite, so every test starts with a ready pair.
    void SetUp() override {
        savedRoot_ = platform::resourceRoot();
        platform::setResourceRoot(dir_.path());
        platform::setDataDir(dir_.path());  // fresh options: effects on
        resetSound();
        sprite = spriteForTest();
        effect = kSpriteObject::create();
        effect->SetSprite(sprite.get());
    }
    // The sound, options and defaults are reset again before the saved resource root is put back.
    // The data dir is left pointing at the temp folder.
    void TearDown() override {
        resetSound();
        platform::setResourceRoot(savedRoot_);
    }
    static void resetSound() {
        SoundManager::resetForTesting();
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
    }
    // A line counts when it holds the name in quotes with a .wav suffix. The quote before and the
    // extension after keep a name from matching a longer name that starts with it.
    size_t playAttempts(const std::string& name) const {
        return static_cast<size_t>(std::count_if(log_.lines().begin(), log_.lines().end(), [&](const std::string& l) {
            return l.find("'" + name + ".wav'") != std::string::npos;
        }));
    }

    tv::RefPtr<Sprite> sprite;
    tv::RefPtr<kSpriteObject> effect;

private:
    testing_support::TempDir dir_;
    testing_support::LogCapture log_;
    std::string savedRoot_;
};

// What the sprite shows after an update.
struct Look {
    // Scale, rotation and position are compared as floats, while opacity is compared as an int, so
    // the cases spell out values that are already truncated.
    float scale;
    int opacity;
    float rotation;
    tv::Point pos;
};

// The steps run in order on one effect, so each look is the state after the sum of all deltas so
// far, not after the last delta alone.
struct CurveCase {
    const char* what;
    int type;
    float start, end;
    std::vector<std::pair<float, Look>> steps;  // dt, then the look after that update
};

TEST_F(kSpriteObjectTest, EachTypesCurve) {
    // Every effect lasts 2 s; the sprite starts at scale 1, opaque, unrotated, at (10, 20), and
    // moving types go from (0, 0) to (100, 200).
    const tv::Point at(10, 20);
    // Worked numbers for a 2 s effect: opacity 0 to 255 at 0.5 s is 255 x 0.25 = 63.75, shown as
    // 63, and at 1.5 s is 191.25, shown as 191. Scale 1 to 3 at 2.5 s goes on to 3.5, and position
    // at 2.5 s reaches (125, 250), so these are extrapolated. Opacity stops at 255 or 0. Spin at
    // 25% gives rotation 90, scale 0.25 and opacity 63, and fall ignores its 7 and 9.
    const CurveCase cases[] = {
        {"scale", kSpriteEffectScale, 1, 3, {{0, {1, 255, 0, at}}, {1, {2, 255, 0, at}}, {1.5f, {3.5f, 255, 0, at}}}},
        {"code 1 scales", 1, 2, 0, {{0.5f, {1.5f, 255, 0, at}}, {1.5f, {0, 255, 0, at}}}},
        {"unknown code scales", 9, 0, 4, {{1, {2, 255, 0, at}}}},
        {"opacity", kSpriteEffectOpacity, 0, 255,
         {{0, {1, 0, 0, at}}, {0.5f, {1, 63, 0, at}}, {1, {1, 191, 0, at}}, {0.5f, {1, 255, 0, at}},
          {0.2f, {1, 255, 0, at}}}},  // 280.5 past the end: clamped, not wrapped to 24
        {"opacity down", kSpriteEffectOpacity, 255, 0, {{1, {1, 127, 0, at}}, {1.2f, {1, 0, 0, at}}}},
        {"pulse", kSpriteEffectPulse, 0, 255,
         {{0, {1, 0, 0, at}}, {0.5f, {1, 127, 0, at}}, {0.5f, {1, 255, 0, at}}, {0.5f, {1, 127, 0, at}},
          {0.5f, {1, 0, 0, at}}, {0.2f, {1, 0, 0, at}}}},  // below 0 past the end: 0
        {"move and fade", kSpriteEffectMoveFade, 255, 0,
         {{0.5f, {1, 191, 0, {25, 50}}}, {1.5f, {1, 0, 0, {100, 200}}}, {0.5f, {1, 0, 0, {125, 250}}}}},
        {"fall", kSpriteEffectFall, 7, 9, {{1, {1, 127, 0, {50, 100}}}, {1, {1, 0, 0, {100, 200}}}}},
        {"spin", kSpriteEffectSpin, 0, 0,
         {{0.5f, {0.25f, 63, 90, at}}, {1.5f, {1, 255, 360, at}}, {0.5f, {1.25f, 255, 450, at}}}},
        {"grow", kSpriteEffectGrow, 0, 0, {{1, {0.5f, 127, 0, at}}, {1.5f, {1.25f, 255, 0, at}}}},
    };
    // Each case gets a new sprite and effect. initAni runs before SetSpriteMovePos, which sets the
    // same path for every type, including types that do not move.
    for (const CurveCase& c : cases) {
        sprite = spriteForTest();
        effect = kSpriteObject::create();
        effect->SetSprite(sprite.get());
        effect->initAni(c.type, at, 2.0f, c.start, c.end);
        effect->SetSpriteMovePos(tv::Point(0, 0), tv::Point(100, 200));
        // The deltas in every case add up exactly to 2.0 at the end, so IsEnd can be compared with
        // t >= 2.0f without any rounding slack.
        float t = 0;
        for (const auto& [dt, look] : c.steps) {
            effect->update(dt);
            t += dt;
            SCOPED_TRACE(std::string(c.what) + " at t = " + std::to_string(t));
            EXPECT_FLOAT_EQ(sprite->scale(), look.scale);
            EXPECT_EQ(sprite->opacity(), look.opacity);
            EXPECT_FLOAT_EQ(sprite->rotation(), look.rotation);
            EXPECT_FLOAT_EQ(sprite->position().x, look.pos.x);
            EXPECT_FLOAT_EQ(sprite->position().y, look.pos.y);
            EXPECT_EQ(effect->IsEnd(), t >= 2.0f);
        }
    }
}

// The 3.2 s pulse reaches 255 at exactly 1.6 s and is back at 0 and ended at 3.2 s.
TEST_F(kSpriteObjectTest, PulsePeaksHalfway) {
    effect->initAni(kSpriteEffectPulse, tv::Point(0, 0), 3.2f, 0, 255);
    const std::pair<float, int> steps[] = {{0, 0}, {1.6f, 255}, {1.6f, 0}};
    for (auto [dt, opacity] : steps) {
        effect->update(dt);
        EXPECT_EQ(sprite->opacity(), opacity);
    }
    EXPECT_TRUE(effect->IsEnd());
}

// SetIsEndAndFall adds a 1 s fall after the 0.5 s scale effect. The update that finishes the scale
// leaves type and IsEnd unchanged. The next 0.25 s update switches to the fall and applies all of
// its delta: 25% gives opacity 255 x 0.75 = 191.25, shown as 191, and y 100 - 25 = 75.
TEST_F(kSpriteObjectTest, FallPhaseFollowsTheFirst) {
    effect->initAni(kSpriteEffectScale, tv::Point(5, 5), 0.5f, 1, 2);
    effect->SetIsEndAndFall(1.0f);
    effect->SetSpriteMovePos(tv::Point(0, 100), tv::Point(0, 0));
    effect->update(0.5f);
    EXPECT_FLOAT_EQ(sprite->scale(), 2);
    EXPECT_FALSE(effect->IsEnd());  // the fall is still to come
    EXPECT_EQ(effect->type(), kSpriteEffectScale);

    effect->update(0.25f);  // the fall starts in this update
    EXPECT_EQ(effect->type(), kSpriteEffectFall);
    EXPECT_EQ(sprite->opacity(), 191);
    EXPECT_EQ(sprite->position(), tv::Point(0, 75));
    // GetCurRate is a percentage: 0.25 s of a 1 s fall reads 25.
    EXPECT_FLOAT_EQ(effect->GetCurRate(), 25);
    effect->update(0.5f);
    EXPECT_FALSE(effect->IsEnd());
    effect->update(0.25f);
    EXPECT_EQ(sprite->opacity(), 0);
    EXPECT_EQ(sprite->position(), tv::Point(0, 0));
    EXPECT_TRUE(effect->IsEnd());
}

// The 0.6 s delay hides the sprite as soon as it is set, before any update, and the sound waits
// until the sprite is shown.
TEST_F(kSpriteObjectTest, DelayHidesAndTheSoundPlaysOnceWhenShown) {
    effect->initAni(kSpriteEffectGrow, tv::Point(0, 0), 1.0f, 0, 0);
    effect->SetDelayTime(0.6f);
    effect->SetPlaySound("SOUND_Pop");
    EXPECT_FALSE(sprite->visible());
    for (int i = 0; i < 3; ++i) {
        effect->update(0.2f);  // 0.2, 0.4, 0.6 spent
        EXPECT_FALSE(sprite->visible());
        EXPECT_EQ(playAttempts("SOUND_Pop"), 0u);
    }
    effect->update(0.5f);
    EXPECT_TRUE(sprite->visible());
    EXPECT_EQ(playAttempts("SOUND_Pop"), 1u);
    EXPECT_FLOAT_EQ(sprite->scale(), 0.5f);  // the first shown update keeps its delta
    effect->update(0.2f);
    effect->update(0.2f);
    EXPECT_EQ(playAttempts("SOUND_Pop"), 1u);

    // initAni clears a pending sound and the delay.
    effect->SetPlaySound("SOUND_Pop");
    effect->SetDelayTime(5);
    effect->initAni(kSpriteEffectGrow, tv::Point(0, 0), 1.0f, 0, 0);
    // With the delay of 5 gone, this update would show the sprite at once, and any pending sound
    // would then be attempted.
    effect->update(0.1f);
    EXPECT_EQ(playAttempts("SOUND_Pop"), 1u);
}

// With a time of 0, initAni ends the effect at once with a rate of 100. The next update shows the
// end value, 0, instead of the start value, 255.
TEST_F(kSpriteObjectTest, EffectOfNoLengthEndsAtItsEndState) {
    effect->initAni(kSpriteEffectOpacity, tv::Point(0, 0), 0, 255, 0);
    EXPECT_TRUE(effect->IsEnd());
    EXPECT_FLOAT_EQ(effect->GetCurRate(), 100);
    effect->update(0.1f);
    EXPECT_EQ(sprite->opacity(), 0);

    // A fall of no length ends the effect in the update that starts it.
    effect->initAni(kSpriteEffectScale, tv::Point(0, 0), 0.1f, 1, 1);
    effect->SetIsEndAndFall(0);
    effect->SetSpriteMovePos(tv::Point(0, 0), tv::Point(40, 0));
    // This update uses up the 0.1 s scale effect; the fall has not started yet, so the effect is
    // not ended.
    effect->update(0.1f);
    EXPECT_FALSE(effect->IsEnd());
    // The zero-length fall starts and finishes in this update, leaving opacity 0 and the sprite at
    // the end of its path.
    effect->update(0.1f);
    EXPECT_TRUE(effect->IsEnd());
    EXPECT_EQ(sprite->opacity(), 0);
    EXPECT_EQ(sprite->position(), tv::Point(40, 0));
}

}  // namespace
