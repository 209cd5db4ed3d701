// Grid actions without a GL context: the amplitude decorators, ReuseGrid and StopGrid on nodes
// without a grid, the fade-out tests of tile size and the shuffle's use of rand().
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "Exception.h"
#include "GridAction.h"
#include "TarvoNode.h"
#include "TileEffects.h"

namespace {

// An effect whose amplitude a decorator can drive; remembers what it was sent.
class AmplitudeProbe : public IntervalAction, public AmplitudeAction {
public:
    using IntervalAction::IntervalAction;
    // The copy gets only the duration, so its counters, rate and reverse flag start fresh.
    tv::RefPtr<Action> copy() const override { return tv::make<AmplitudeProbe>(duration_); }
    tv::RefPtr<FiniteTimeAction> reverse() override {
        // The reverse is a new probe marked isReverse, so the reverse test can tell whether a
        // decorator reversed its inner action.
        auto r = tv::make<AmplitudeProbe>(duration_);
        r->isReverse = true;
        return r;
    }
    void start() override {
        IntervalAction::start();
        ++starts;
    }
    // This only counts and skips IntervalAction::stop, so a test can see whether a decorator
    // forwards stop at all.
    void stop() override { ++stops; }
    void update(float t) override { times.push_back(t); }
    float getAmplitudeRate() const override { return rate; }
    void setAmplitudeRate(float r) override { rate = r; }

    // Starts at -1 so that a decorator which never sets the rate cannot pass a case that expects
    // 0.
    float rate = -1;
    // Every t passed to update, in order, to check that the decorator passes time through
    // unchanged.
    std::vector<float> times;
    int starts = 0, stops = 0;
    bool isReverse = false;
};

// A plain interval action, without an amplitude.
class Plain : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
    // Has no AmplitudeAction base, which is what drives the error path below.
    void update(float) override {}
};

// The expected rates fit Accel as t^rate, Deccel as (1-t)^rate, and AccelDeccel as (2t or
// 2(1-t))^rate. For example, AccelDeccel at t 0.25 with rate 2 gives 0.5^2 = 0.25, and Deccel at 1
// with rate 3 gives 0.
TEST(GridActionAmplitude, DecoratorsDriveTheInnerRate) {
    using Make = std::function<tv::RefPtr<AmplitudeDecorator>(IntervalAction*)>;
    const Make accel = [](IntervalAction* a) { return AccelAmplitude::actionWithAction(a, 2); };
    const Make deccel = [](IntervalAction* a) { return DeccelAmplitude::actionWithAction(a, 2); };
    const Make accelDeccel = [](IntervalAction* a) { return AccelDeccelAmplitude::actionWithAction(a, 2); };
    struct Case {
        const char* name;
        Make make;
        float rate, t, expected;
    } cases[] = {
        {"AccelDeccel start", accelDeccel, 1, 0, 0},
        {"AccelDeccel middle", accelDeccel, 1, 0.5f, 1},
        {"AccelDeccel end", accelDeccel, 1, 1, 0},
        {"AccelDeccel quarter, rate 2", accelDeccel, 2, 0.25f, 0.25f},
        {"AccelDeccel three quarters", accelDeccel, 1, 0.75f, 0.5f},
        {"Accel", accel, 1, 0.3f, 0.3f},
        {"Accel rate 2", accel, 2, 0.5f, 0.25f},
        {"Deccel", deccel, 1, 0.25f, 0.75f},
        {"Deccel end", deccel, 3, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto inner = tv::make<AmplitudeProbe>(2);
        auto deco = c.make(inner);
        // A decorator's own rate is 1 until setRate changes it.
        EXPECT_FLOAT_EQ(deco->rate(), 1.0f);
        deco->setRate(c.rate);
        auto n = TarvoNode::node();
        deco->setTarget(n);
        deco->start();
        // Starting the decorator hands its target to the inner action and starts that action once.
        EXPECT_EQ(inner->target(), n.get());
        EXPECT_EQ(inner->starts, 1);
        deco->update(c.t);
        EXPECT_NEAR(inner->rate, c.expected, 1e-6);
        ASSERT_EQ(inner->times.size(), 1u);
        // Only the amplitude is shaped: the inner action still sees the raw t.
        EXPECT_FLOAT_EQ(inner->times[0], c.t);
        deco->stop();
        // Stopping the decorator leaves the inner action's stop uncalled.
        EXPECT_EQ(inner->stops, 0) << "the inner action is never stopped";
    }
}

// The reverse keeps the decorator's duration (3, not the inner action's 2), drops the rate of 4
// back to 1, and wraps the inner action's own reverse.
TEST(GridActionAmplitude, ReverseIsTheSameDecoratorOverTheInnerReverseAtRateOne) {
    auto inner = tv::make<AmplitudeProbe>(2);
    auto deco = AccelAmplitude::actionWithAction(inner, 3);
    deco->setRate(4);
    auto rev = tv::dynamic_pointer_cast<AccelAmplitude>(deco->reverse());
    ASSERT_TRUE(rev);
    EXPECT_FLOAT_EQ(rev->duration(), 3);
    EXPECT_FLOAT_EQ(rev->rate(), 1);
    auto* revInner = dynamic_cast<AmplitudeProbe*>(rev->innerAction());
    ASSERT_NE(revInner, nullptr);
    EXPECT_TRUE(revInner->isReverse);
}

// Starting succeeds, and the missing amplitude only raises on update. The exception's name and
// reason strings are compared exactly.
TEST(GridActionAmplitude, AnInnerActionWithoutAmplitudeRaisesAtTheFirstUpdate) {
    auto deco = AccelDeccelAmplitude::actionWithAction(tv::make<Plain>(1), 1);
    auto n = TarvoNode::node();
    deco->setTarget(n);
    EXPECT_NO_THROW(deco->start());
    try {
        deco->update(0.5f);
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "IntervalAction (Amplitude)");
        EXPECT_EQ(e.reason(), "Abstract class needs implementation");
    }
    Plain plain(1);
    // The free getAmplitudeRate raises the same exception type for any action without an
    // amplitude.
    EXPECT_THROW(getAmplitudeRate(&plain), tv::Exception);
}

// These constructors give amplitude rate 1, and the free setAmplitudeRate reaches the member
// setter.
TEST(GridActionAmplitude, TileEffectsCarryTheirOwnAmplitude) {
    auto waves = WavesTiles3D::actionWithWaves(2, 10, {4, 4}, 1);
    auto jumps = JumpTiles3D::actionWithJumps(1, 30, {4, 4}, 1);
    EXPECT_FLOAT_EQ(getAmplitudeRate(waves), 1);
    EXPECT_FLOAT_EQ(getAmplitudeRate(jumps), 1);
    setAmplitudeRate(waves, 0.5f);
    EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), 0.5f);
}

// Neither action creates a grid when the node has none, and neither throws.
TEST(GridActionNoGrid, ReuseAndStopOnANodeWithoutGridDoNothing) {
    auto n = TarvoNode::node();
    for (tv::RefPtr<Action> a :
         {tv::RefPtr<Action>(ReuseGrid::actionWithTimes(2)), tv::RefPtr<Action>(StopGrid::action())}) {
        a->setTarget(n);
        EXPECT_NO_THROW(a->start());
        EXPECT_EQ(n->grid(), nullptr);
    }
}

// The base GridAction cannot build a grid, so asking for one raises.
TEST(GridActionNoGrid, PlainGridActionHasNoGrid) {
    auto a = GridAction::actionWithSize({2, 2}, 1);
    try {
        a->grid();
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "GridBase");
        EXPECT_EQ(e.reason(), "Abstract class needs implementation");
    }
}

// The size of a tile (0 off, below 1 shrunk, 1 or more whole), on an 8 x 12 grid.
TEST(GridActionFadeTiles, TestFunctions) {
    // The TR case at t 1 on (7, 11) expects (18/20)^6, about 0.53, where 18 is the coordinate sum
    // and 20 is 8 + 12. "Down at 0.5" expects 64 = 2^6, which still counts as whole because it is
    // 1 or more.
    const tvGridSize g{8, 12};
    auto tr = FadeOutTRTiles::actionWithSize(g, 1);
    auto bl = FadeOutBLTiles::actionWithSize(g, 1);
    auto up = FadeOutUpTiles::actionWithSize(g, 1);
    auto down = FadeOutDownTiles::actionWithSize(g, 1);
    struct Case {
        const char* name;
        FadeOutTRTiles* action;
        tvGridSize pos;
        float t, expected;
    } cases[] = {
        {"TR at 0: every tile whole", tr, {7, 11}, 0, 1},
        {"TR at 0: even the first", tr, {0, 0}, 0, 1},
        {"TR after 0: the first tile off", tr, {0, 0}, 0.01f, 0},
        {"TR at 1: the last tile about half", tr, {7, 11}, 1, std::pow(18.0f / 20, 6.0f)},
        {"TR half way", tr, {4, 6}, 0.5f, 1},
        {"BL keeps the first tile", bl, {0, 0}, 1, 1},
        {"BL at 1 turns the others off", bl, {3, 2}, 1, 0},
        {"BL at 0", bl, {7, 11}, 0, std::pow(20.0f / 18, 6.0f)},
        {"Up at 0", up, {3, 5}, 0, 1},
        {"Up at 1", up, {3, 6}, 1, std::pow(0.5f, 6.0f)},
        {"Up: row 0 goes first", up, {3, 0}, 0.5f, 0},
        {"Down keeps row 0", down, {5, 0}, 1, 1},
        {"Down at 0.5", down, {5, 3}, 0.5f, 64},
        {"Down at 1", down, {5, 3}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance scales with the expected value because 64 and (20/18)^6, about 1.88,
        // exceed 1.
        EXPECT_NEAR(c.action->testFunc(c.pos, c.t), c.expected, 1e-5 * std::max(1.0f, c.expected));
    }
}

TEST(GridActionShuffle, ShufflesInPlaceDrawingOneNumberPerElement) {
    for (int count : {1, 5, 96}) {
        SCOPED_TRACE(count);
        std::vector<int> v(static_cast<size_t>(count));
        std::iota(v.begin(), v.end(), 0);
        // Seeding 7 twice makes the shuffle see the same sequence as draws. One extra number is
        // drawn so the count of numbers consumed can be checked.
        std::srand(7);
        std::vector<int> draws;
        for (int i = 0; i <= count; ++i) draws.push_back(std::rand());

        std::srand(7);
        auto a = TurnOffTiles::actionWithSeed(7, {1, 1}, 1);
        a->shuffle(v.data(), count);
        // After count draws, the next rand() must equal draw number count + 1. One draw fewer or
        // more would break this.
        EXPECT_EQ(std::rand(), draws.back()) << "exactly count numbers drawn";
        // Sorting back to 0..count-1 proves the shuffle is a permutation and drops no element.
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < count; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
        // Element i is swapped with element rand() % (i + 1), from the end.
        std::vector<int> expected(static_cast<size_t>(count));
        std::iota(expected.begin(), expected.end(), 0);
        // The shuffle is replayed from the last index down, using the k-th draw. With count 5,
        // draw 0 swaps index 4 with draws[0] % 5. With count 1 the only swap is index 0 with
        // itself.
        for (int i = count - 1, k = 0; i >= 0; --i, ++k) {
            std::swap(expected[static_cast<size_t>(i)],
                      expected[static_cast<size_t>(draws[static_cast<size_t>(k)] % (i + 1))]);
        }
        EXPECT_EQ(v, expected);
    }
}

TEST(GridActionConstructors, SizeOnlyConstructorsLeaveTheOtherFieldsAtZero) {
    // Size-only constructors leave the seed at 0 and the waves amplitude at 0, unlike
    // actionWithWaves, which gives 1.
    EXPECT_EQ(TurnOffTiles::actionWithSize({8, 12}, 1)->seed(), 0);
    EXPECT_EQ(ShuffleTiles::actionWithSize({8, 12}, 1)->seed(), 0);
    EXPECT_FLOAT_EQ(WavesTiles3D::actionWithSize({8, 12}, 1)->getAmplitudeRate(), 0);
    // SplitCols makes a grid of cols × 1, and SplitRows makes one of 1 × rows.
    auto split = SplitCols::actionWithCols(3, 0.5f);
    EXPECT_EQ(split->gridSize().x, 3);
    EXPECT_EQ(split->gridSize().y, 1);
    auto rows = SplitRows::actionWithRows(4, 0.5f);
    EXPECT_EQ(rows->gridSize().x, 1);
    EXPECT_EQ(rows->gridSize().y, 4);
    // The reverse is a ReverseTime around the very same action object, not around a copy.
    auto rev = tv::dynamic_pointer_cast<ReverseTime>(split->reverse());
    ASSERT_TRUE(rev);
    EXPECT_EQ(rev->innerAction(), split.get()) << "the reverse plays this very action backwards";
}

}  // namespace
