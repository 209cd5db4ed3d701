// The game's time-driven timer and frame-strip classes, without GL: the sheet is a texture
// description only (GL name 0), and frames are read back as the sprite's texture rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "AtlasSpriteManager.h"
#include "kAni.h"
#include "kAniObject.h"
#include "tests/unit/Classes/GameTestSupport.h"

// Readable failures for the engine's geometry types (found by argument lookup).
namespace tv {
static std::ostream& operator<<(std::ostream& o, Rect r) {
    return o << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
static std::ostream& operator<<(std::ostream& o, Point p) { return o << "(" << p.x << ", " << p.y << ")"; }
}  // namespace tv

namespace {

// ---- kAni

struct Step {
    float dt;
    float time;  // current time after the update
    bool ended;
};

void play(kAni& a, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        a.update(steps[i].dt);
        EXPECT_FLOAT_EQ(a.GetCurTime(), steps[i].time) << "update " << i + 1;
        EXPECT_EQ(a.IsEnd(), steps[i].ended) << "update " << i + 1;
    }
}

TEST(kAni, SingleRunDropsTheFirstDeltaAndStopsAtItsFullTime) {
    auto a = kAni::create();
    a->initAni(false, 1.6f);
    EXPECT_FALSE(a->IsEnd());
    play(*a, {{0.5f, 0, false}, {0.5f, 0.5f, false}, {0.5f, 1.0f, false}, {0.5f, 1.5f, false}, {0.5f, 1.6f, true},
              {0.5f, 1.6f, true}});
    EXPECT_FLOAT_EQ(a->GetCurRate(), 1);

    // reset starts it over, again dropping the first delta.
    a->reset();
    EXPECT_FALSE(a->IsEnd());
    play(*a, {{0.7f, 0, false}, {0.4f, 0.4f, false}});
    EXPECT_FLOAT_EQ(a->GetCurRate(), 0.25f);
    EXPECT_FLOAT_EQ(a->GetTotalTime(), 1.6f);
}

TEST(kAni, RepeatingTimerWrapsToZeroAndNeverEnds) {
    auto a = kAni::create();
    a->initAni(true, 1.4f);
    // 1.5 s would pass the end: that update reads 0 and the overshoot is dropped.
    play(*a, {{0.5f, 0, false}, {0.5f, 0.5f, false}, {0.5f, 1.0f, false}, {0.5f, 0, false}, {0.5f, 0.5f, false},
              {0.4f, 0.9f, false}, {0.5f, 0, false}});
    EXPECT_FLOAT_EQ(a->GetCurRate(), 0);
}

TEST(kAni, SetEndEndsAtOnceAndForGood) {
    auto fresh = kAni::create();  // all zero
    fresh->setEnd();
    EXPECT_TRUE(fresh->IsEnd());

    auto repeating = kAni::create();
    repeating->initAni(true, 1.4f);
    repeating->update(0.1f);
    repeating->update(0.3f);
    repeating->setEnd();
    EXPECT_TRUE(repeating->IsEnd());
    EXPECT_FLOAT_EQ(repeating->GetCurRate(), 1);
    for (int i = 0; i < 3; ++i) {
        repeating->update(0.5f);
        EXPECT_TRUE(repeating->IsEnd());
        EXPECT_FLOAT_EQ(repeating->GetCurTime(), 1.4f);
    }

    // setFullTime changes the length only; setEnd then ends at the new length.
    auto t = kAni::create();
    t->initAni(false, 2);
    t->update(0);
    t->update(1);
    t->setFullTime(4);
    EXPECT_FLOAT_EQ(t->GetCurRate(), 0.25f);
    t->setEnd();
    EXPECT_FLOAT_EQ(t->GetCurTime(), 4);
}

TEST(kAni, TimerOfNoLengthReadsAsEnded) {
    for (bool repeat : {false, true}) {
        auto a = kAni::create();
        a->initAni(repeat, 0);
        EXPECT_FLOAT_EQ(a->GetCurRate(), 1) << repeat;
        a->update(0.1f);
        a->update(0.1f);
        EXPECT_FALSE(std::isnan(a->GetCurRate())) << repeat;
        EXPECT_FLOAT_EQ(a->GetCurRate(), 1) << repeat;
        EXPECT_EQ(a->IsEnd(), !repeat);
    }
}

// ---- kAniObject

using game_test::fakeTexture;

// A sheet manager and one strip made the way the game makes them: first cell, added, initialised,
// holder recorded.
class kAniObjectTest : public ::testing::Test {
protected:
    void SetUp() override { manager = AtlasSpriteManager::createWithTexture(fakeTexture(256, 128).get()); }

    tv::RefPtr<kAniObject> make(bool repeat, float fullTime, uint32_t cellW, uint32_t cellH, uint32_t perRow,
                                uint32_t frames, tv::Point pos = tv::Point(50, 60)) {
        auto a = kAniObject::create(tv::Rect(0, 0, static_cast<float>(cellW), static_cast<float>(cellH)), manager.get());
        manager->addChild(a.get(), 0);
        a->initAni(repeat, pos, fullTime, cellW, cellH, perRow, frames);
        a->setParent(manager.get());
        return a;
    }

    tv::RefPtr<AtlasSpriteManager> manager;
};

TEST_F(kAniObjectTest, FramesRunAcrossTheRowsOfTheSheetAndRestOnTheLast) {
    // 10 cells of 32 x 16, 4 to a row, starting one column in on the band 64 px down.
    auto a = make(false, 0.8f, 32, 16, 4, 10);
    a->setAniStartIndex(1, 64);
    struct Case {
        float dt;
        int frame;  // (int)(10 * t / 0.8)
        tv::Rect rect;
    };
    const Case cases[] = {
        {0.5f, 0, {32, 64, 32, 16}},    // the first update's delta is dropped: t = 0
        {0.13f, 1, {64, 64, 32, 16}},   // t = 0.13
        {0.13f, 3, {128, 64, 32, 16}},  // 0.26: last column of the first row
        {0.13f, 4, {32, 80, 32, 16}},   // 0.39: second row
        {0.13f, 6, {96, 80, 32, 16}},   // 0.52
        {0.13f, 8, {32, 96, 32, 16}},   // 0.65: third row
        {0.13f, 9, {64, 96, 32, 16}},   // 0.78
        {0.13f, 9, {64, 96, 32, 16}},   // 0.91: past the end, the last frame stays
    };
    for (const Case& c : cases) {
        a->update(c.dt);
        EXPECT_EQ(a->textureRect(), c.rect) << "frame " << c.frame;
        EXPECT_EQ(a->frameRect(static_cast<uint32_t>(c.frame)), c.rect) << "frame " << c.frame;
    }
    EXPECT_TRUE(a->IsEnd());

    // setFirstScene shows column 0 of the band, whatever the column offset.
    a->setFirstScene();
    EXPECT_EQ(a->textureRect(), (tv::Rect{0, 64, 32, 16}));
}

TEST_F(kAniObjectTest, RepeatingStripWrapsToFrameZero) {
    auto a = make(true, 0.4f, 16, 16, 2, 4);
    const int expected[] = {0, 1, 2, 3, 0, 1};  // t = 0, 0.15, 0.25, 0.35, 0.45 -> wraps to 0, 0.15
    const float dts[] = {0, 0.15f, 0.1f, 0.1f, 0.1f, 0.15f};
    for (int i = 0; i < 6; ++i) {
        a->update(dts[i]);
        EXPECT_EQ(a->textureRect(), a->frameRect(static_cast<uint32_t>(expected[i]))) << "update " << i + 1;
        EXPECT_FALSE(a->IsEnd());
    }
}

TEST_F(kAniObjectTest, EndDelayAndReset) {
    // Without a delay: ended straight from the initialiser, running after one update.
    auto plain = make(false, 0.8f, 32, 16, 4, 10);
    EXPECT_TRUE(plain->IsEnd());
    plain->update(0.3f);
    EXPECT_FALSE(plain->IsEnd());
    EXPECT_EQ(plain->textureRect(), (tv::Rect{0, 0, 32, 16}));

    // With a delay: the creation rectangle and position stay while it waits, and it does not
    // count as ended before it has played.
    auto delayed = make(false, 0.8f, 32, 16, 4, 10, tv::Point(7, 8));
    delayed->setAniStartIndex(2, 32);
    delayed->setDelayTime(0.5f);
    EXPECT_FALSE(delayed->IsEnd());
    for (float dt : {0.2f, 0.2f, 0.2f}) {  // the third completes the delay, its delta is not carried
        delayed->update(dt);
        EXPECT_EQ(delayed->textureRect(), (tv::Rect{0, 0, 32, 16}));
        EXPECT_EQ(delayed->position(), tv::Point(7, 8));
        EXPECT_FALSE(delayed->IsEnd());
    }
    delayed->update(0.2f);
    EXPECT_EQ(delayed->textureRect(), (tv::Rect{64, 32, 32, 16}));  // frame 0
    delayed->update(0.79f);
    EXPECT_FALSE(delayed->IsEnd());
    delayed->update(0.02f);
    EXPECT_TRUE(delayed->IsEnd());

    // After reset the next update shows frame 0 whatever its delta; the spent delay stays spent.
    delayed->reset();
    delayed->update(0.6f);
    EXPECT_EQ(delayed->textureRect(), (tv::Rect{64, 32, 32, 16}));
    EXPECT_FALSE(delayed->IsEnd());
}

TEST_F(kAniObjectTest, StraightLineMove) {
    auto a = make(true, 1.0f, 16, 16, 4, 4);
    a->setStartEndValue(tv::Point(0, 100), tv::Point(200, 0), 2.0f);
    const struct {
        float dt;
        tv::Point pos;
        bool ended;
    } cases[] = {
        {0.5f, {50, 75}, false},   // the move keeps the first delta the strip drops
        {0.5f, {100, 50}, false},
        {1.0f, {200, 0}, true},
        {0.5f, {200, 0}, true},  // held at the end
    };
    for (const auto& c : cases) {
        a->update(c.dt);
        EXPECT_EQ(a->position(), c.pos);
        EXPECT_EQ(a->IsEnd(), c.ended);
    }

    // A move of no length is over at once and puts the sprite at its end.
    auto b = make(true, 1.0f, 16, 16, 4, 4);
    b->setStartEndValue(tv::Point(0, 0), tv::Point(30, 40), 0);
    EXPECT_TRUE(b->IsEnd());
    b->update(0.1f);
    EXPECT_EQ(b->position(), tv::Point(30, 40));
}

TEST_F(kAniObjectTest, StripOfNoLengthIsEndedAndPicksNoFrame) {
    for (bool repeat : {false, true}) {
        auto a = make(repeat, 0, 32, 16, 4, 10);
        a->setAniStartIndex(3, 32);
        EXPECT_TRUE(a->IsEnd()) << repeat;
        a->update(0.1f);
        a->update(0.1f);
        EXPECT_EQ(a->textureRect(), (tv::Rect{0, 0, 32, 16})) << repeat;
        EXPECT_TRUE(a->IsEnd()) << repeat;
    }
}

TEST_F(kAniObjectTest, HolderIsKeptApartFromTheNodesParent) {
    auto a = make(false, 1, 16, 16, 4, 4);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->getParent(), manager.get());
    EXPECT_EQ(manager->children().size(), 1u);
    a->getParent()->removeChild(a.get(), true);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(manager->children().empty());
    // With no parent link it may be added again.
    manager->addChild(a.get(), 0);
    EXPECT_EQ(a->getParent(), manager.get());
}

}  // namespace
