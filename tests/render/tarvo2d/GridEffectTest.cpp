// Grid and tile effects on real grids: what start installs, the tiles at a few times, reuse, and
// an effect run by the action manager and drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "Exception.h"
#include "GridAction.h"
#include "GridRenderFixture.h"
#include "IntervalAction.h"
#include "TileEffects.h"

namespace {

using namespace grid_render;

// Fixture for the effect tests: each test gets a fresh TarvoNode to act as the effects' target.
// When the base class skips the test because the engine could not start, no node is made.
class GridEffectTest : public GridRenderTest {
protected:
    void SetUp() override {
        GridRenderTest::SetUp();
        if (IsSkipped()) return;
        node = TarvoNode::node();
    }
    void TearDown() override {
        // Drops the fixture's reference to the node before the base class stops the engine.
        node = nullptr;
        GridRenderTest::TearDown();
    }
    // Starts the effect on the node and updates it at t.
    template <class A>
    tv::RefPtr<A> run(tv::RefPtr<A> a, float t) {
        // The target must be set before start, because start puts the effect's grid on the target.
        // The action is returned so the test can update it again at other times.
        a->setTarget(node);
        a->start();
        a->update(t);
        return a;
    }
    // Null when the node has no grid or its grid is not a TiledGrid3D, so tests assert on it
    // before reading tiles.
    TiledGrid3D* tiled() const { return dynamic_cast<TiledGrid3D*>(node->grid()); }
    // Tile (x, y) of the 8 x 12 grid as it was made: 40 x 40 points.
    static tvQuad3 cell(int x, int y, float z = 0) {
        // For example, cell(7, 11) spans (280, 440) to (320, 480), the top-right tile of the 320 x
        // 480 window.
        float x1 = 40.0f * x, y1 = 40.0f * y;
        return tvQuad3{{x1, y1, z}, {x1 + 40, y1, z}, {x1, y1 + 40, z}, {x1 + 40, y1 + 40, z}};
    }
    static tvQuad3 moved(tvQuad3 q, float dx, float dy, float dz = 0) {
        // Every corner gets the same shift. q is taken by value, so the caller's quad is left as
        // it was.
        for (tvVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            v->x += dx;
            v->y += dy;
            v->z += dz;
        }
        return q;
    }

    tv::RefPtr<TarvoNode> node;
};

::testing::AssertionResult sameQuad(const tvQuad3& a, const tvQuad3& b) {
    // Corners are compared in bl, br, tl, tr order, allowing 1e-3 per coordinate, and the failure
    // message names the first corner that differs.
    const tvVertex3F* va[4] = {&a.bl, &a.br, &a.tl, &a.tr};
    const tvVertex3F* vb[4] = {&b.bl, &b.br, &b.tl, &b.tr};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(va[i]->x - vb[i]->x) > 1e-3f || std::fabs(va[i]->y - vb[i]->y) > 1e-3f ||
            std::fabs(va[i]->z - vb[i]->z) > 1e-3f) {
            return ::testing::AssertionFailure()
                   << "corner " << i << ": (" << va[i]->x << ", " << va[i]->y << ", " << va[i]->z << ") vs ("
                   << vb[i]->x << ", " << vb[i]->y << ", " << vb[i]->z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GridEffectTest, StartInstallsAFreshActiveGridAndDeactivatesTheOldOne) {
    auto first = run(FadeOutTRTiles::actionWithSize({8, 12}, 1), 0);
    // Holding a reference keeps the first grid alive after the second start replaces it, so its
    // active flag can still be checked.
    tv::RefPtr<GridBase> old(node->grid());
    ASSERT_NE(tiled(), nullptr);
    EXPECT_TRUE(old->active());
    // A grid of another kind and size. It must replace the tiled grid rather than reuse it.
    run(Grid3DAction::actionWithSize({4, 6}, 1), 0);
    EXPECT_FALSE(old->active());
    ASSERT_NE(dynamic_cast<Grid3D*>(node->grid()), nullptr);
    EXPECT_TRUE(node->grid()->active());
    EXPECT_EQ(node->grid()->gridSize().x, 4);
    // The tile effect cannot work on a grid of another kind.
    EXPECT_THROW(first->update(0.5f), tv::AssertionFailure);
}

TEST_F(GridEffectTest, FadeOutTilesShrinkAndVanish) {
    auto tr = run(FadeOutTRTiles::actionWithSize({8, 12}, 1), 0);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 12; ++y) ASSERT_TRUE(sameQuad(tiled()->tile({x, y}), cell(x, y))) << x << "," << y;
    tr->update(0.5f);
    EXPECT_TRUE(sameQuad(tiled()->tile({0, 0}), tvQuad3{})) << "the first tile is off at once";
    // At the end of a TR fade, the far tile (7, 11) is still partly there.
    tr->update(1);
    // (18 / 20)^6 of its size, about its centre.
    const float a = (1 - std::pow(0.9f, 6.0f)) * 20;
    tvQuad3 q = cell(7, 11);
    // Every corner moves toward the centre: bl right and up, tr left and down, and the other two
    // to match.
    q.bl.x += a, q.bl.y += a, q.br.x -= a, q.br.y += a, q.tl.x += a, q.tl.y -= a, q.tr.x -= a, q.tr.y -= a;
    EXPECT_TRUE(sameQuad(tiled()->tile({7, 11}), q));

    auto up = run(FadeOutUpTiles::actionWithSize({8, 12}, 1), 1);
    // Only y moves, by b = (1 - (11/12)^6) * 20 ≈ 8.13, for the top row at t = 1.
    const float b = (1 - std::pow(11 / 12.0f, 6.0f)) * 20;
    q = cell(2, 11);
    q.bl.y += b, q.br.y += b, q.tl.y -= b, q.tr.y -= b;
    EXPECT_TRUE(sameQuad(tiled()->tile({2, 11}), q)) << "only the height shrinks";
    (void)up;

    // At t = 1 the downward fade has removed tile (4, 5) but none of the bottom row.
    run(FadeOutDownTiles::actionWithSize({8, 12}, 1), 1);
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(sameQuad(tiled()->tile({x, 0}), cell(x, 0))) << "row 0 stays whole";
    EXPECT_TRUE(sameQuad(tiled()->tile({4, 5}), tvQuad3{}));
    auto bl = run(FadeOutBLTiles::actionWithSize({8, 12}, 1), 0.7f);
    EXPECT_TRUE(sameQuad(tiled()->tile({0, 0}), cell(0, 0))) << "the first tile stays whole";
    (void)bl;
}

TEST_F(GridEffectTest, TurnOffTilesInTheSeededOrder) {
    auto a = run(TurnOffTiles::actionWithSize({8, 12}, 1), 0);
    // Counts how many of the 96 tiles have been zeroed.
    auto countOff = [this] {
        int off = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 12; ++y) off += sameQuad(tiled()->tile({x, y}), tvQuad3{}) ? 1 : 0;
        return off;
    };
    EXPECT_EQ(countOff(), 0);
    a->update(0.5f);
    // Half way, half of the 96 tiles are off.
    EXPECT_EQ(countOff(), 48);
    // Order entries are flat indices k = x * 12 + y. For example, k = 30 is tile (2, 6).
    int k = a->tilesOrder()[0];
    EXPECT_TRUE(sameQuad(tiled()->tile({k / 12, k % 12}), tvQuad3{})) << "the first of the order goes first";
    a->update(1);
    EXPECT_EQ(countOff(), 96);
    // Going back to t = 0 restores every tile, so update sets the state for its time rather than
    // adding to the last one.
    a->update(0);
    EXPECT_EQ(countOff(), 0) << "turned on again";

    // Seed 0 reseeds the generator: another such effect turns the tiles off in the same order.
    std::srand(12345);
    // The extra rand() moves the generator on. Orders that still match show that b's start
    // reseeded it rather than carrying on from this state.
    std::rand();
    auto b = run(TurnOffTiles::actionWithSize({8, 12}, 1), 0);
    EXPECT_EQ(a->tilesOrder(), b->tilesOrder());
    // Seed -1 leaves the generator alone.
    std::srand(99);
    auto c = run(TurnOffTiles::actionWithSeed(-1, {8, 12}, 1), 0);
    std::srand(99);
    std::vector<int> order(96);
    for (int i = 0; i < 96; ++i) order[static_cast<size_t>(i)] = i;
    // Shuffling the identity order 0..95 from the same generator state must give the order c's
    // start made.
    c->shuffle(order.data(), 96);
    EXPECT_EQ(c->tilesOrder(), order);
}

TEST_F(GridEffectTest, ShuffleTilesEndInAPermutationOfTheCells) {
    // Seed 5 at t = 1, so every tile has reached its final cell.
    auto a = run(ShuffleTiles::actionWithSeed(5, {8, 12}, 1), 1);
    std::set<std::pair<int, int>> covered;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 12; ++y) {
            // The order entry at a tile's own flat index is the flat index of the cell it ends on.
            int k = a->tilesOrder()[static_cast<size_t>(x) * 12 + y];
            tvQuad3 q = tiled()->tile({x, y});
            ASSERT_TRUE(sameQuad(q, cell(k / 12, k % 12))) << "tile " << x << "," << y << " to " << k;
            covered.insert({k / 12, k % 12});
        }
    }
    // 96 distinct cells across 96 tiles means the tiles form a permutation of the cells.
    EXPECT_EQ(covered.size(), 96u);
    // Half way, whole points of half the distance.
    a->update(0.5f);
    // Flat index 13 is 1 * 12 + 1.
    const ShuffleTile& t = a->tiles()[13];  // tile (1, 1)
    // The pixel shift is delta times half times the 40-point step, truncated toward zero by the
    // cast to int.
    EXPECT_TRUE(
        sameQuad(tiled()->tile({1, 1}), moved(cell(1, 1), static_cast<float>(static_cast<int>(t.delta.x * 0.5f * 40)),
                                              static_cast<float>(static_cast<int>(t.delta.y * 0.5f * 40)))));
    // Positions are in tile units, so tile (1, 1) starts at column 1.
    EXPECT_FLOAT_EQ(t.startPosition.x, 1);
    EXPECT_FLOAT_EQ(t.position.x, t.delta.x * 0.5f);
}

TEST_F(GridEffectTest, SplitsMoveAlternateColumnsAndRows) {
    // Three columns give a 3 x 1 grid, each column 320 / 3 wide and the full 480 tall. At t = 1,
    // odd columns have moved up by the window height and even ones down.
    run(SplitCols::actionWithCols(3, 1), 1);
    const float w = 320.0f / 3;
    for (int x = 0; x < 3; ++x) {
        float dy = (x % 2 == 1) ? 480.0f : -480.0f;
        tvQuad3 q{{w * x, 0, 0}, {w * (x + 1), 0, 0}, {w * x, 480, 0}, {w * (x + 1), 480, 0}};
        EXPECT_TRUE(sameQuad(tiled()->tile({x, 0}), moved(q, 0, dy))) << "column " << x;
    }
    // Three rows give a 1 x 3 grid of 160-point rows. At t = 0.5, odd rows are half the window
    // width to the right and even rows the same distance to the left.
    run(SplitRows::actionWithRows(3, 1), 0.5f);
    for (int y = 0; y < 3; ++y) {
        float dx = (y % 2 == 1) ? 160.0f : -160.0f;
        tvQuad3 q{{0, 160.0f * y, 0}, {320, 160.0f * y, 0}, {0, 160.0f * (y + 1), 0}, {320, 160.0f * (y + 1), 0}};
        EXPECT_TRUE(sameQuad(tiled()->tile({0, y}), moved(q, dx, 0))) << "row " << y;
    }
}

TEST_F(GridEffectTest, WavesAndJumpsMoveTilesInDepth) {
    // With one jump at t = 0.25, sin(0.25 * 2π) = 1, so z is the full amplitude of 30. Tiles where
    // x + y is odd get -30.
    auto jump = run(JumpTiles3D::actionWithJumps(1, 30, {8, 12}, 1), 0.25f);
    EXPECT_NEAR(tiled()->tile({0, 0}).bl.z, 30, 1e-3);
    EXPECT_NEAR(tiled()->tile({1, 0}).tr.z, -30, 1e-3) << "neighbours move the other way";
    EXPECT_NEAR(tiled()->tile({1, 1}).tl.z, 30, 1e-3);
    // Halving the amplitude rate gives 15 at the same time.
    jump->setAmplitudeRate(0.5f);
    jump->update(0.25f);
    EXPECT_NEAR(tiled()->tile({0, 0}).br.z, 15, 1e-3);

    // With 2 waves, amplitude 10 and t = 0.1, all four corners of a tile share one z.
    run(WavesTiles3D::actionWithWaves(2, 10, {8, 12}, 1), 0.1f);
    // Tile (1, 2) starts at (40, 80).
    const float z = std::sin(0.1f * tv::kPI * 2 * 2 + (80 + 40) * 0.01f) * 10;
    EXPECT_TRUE(sameQuad(tiled()->tile({1, 2}), cell(1, 2, z)));
}

TEST_F(GridEffectTest, ShakingTiles) {
    // A fixed seed makes the shake the same on every run.
    std::srand(3);
    auto shaky = run(ShakyTiles3D::actionWithRange(4, false, {8, 12}, 1), 0);
    bool anyMoved = false;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 12; ++y) {
            tvQuad3 q = tiled()->tile({x, y}), o = cell(x, y);
            for (auto [v, w] : {std::pair{q.bl, o.bl}, {q.br, o.br}, {q.tl, o.tl}, {q.tr, o.tr}}) {
                float dx = v.x - w.x, dy = v.y - w.y;
                // Each offset is a whole number of points in [-4, 4).
                ASSERT_TRUE(dx >= -4 && dx < 4 && dy >= -4 && dy < 4 && dx == std::floor(dx)) << dx << "," << dy;
                ASSERT_EQ(v.z, 0) << "no depth without shakeZ";
                anyMoved = anyMoved || dx != 0 || dy != 0;
            }
        }
    }
    EXPECT_TRUE(anyMoved);
    (void)shaky;

    // A range of 0 would divide by zero: the tiles stay put.
    run(ShakyTiles3D::actionWithRange(0, true, {8, 12}, 1), 0.5f);
    EXPECT_TRUE(sameQuad(tiled()->tile({3, 3}), cell(3, 3)));

    // The shattered effect scatters its tiles on the first update only, so a later update must
    // leave them where they are.
    auto shattered = run(ShatteredTiles3D::actionWithRange(5, true, {8, 12}, 1), 0);
    tvQuad3 once = tiled()->tile({2, 7});
    shattered->update(0.5f);
    EXPECT_TRUE(sameQuad(tiled()->tile({2, 7}), once)) << "shattered once only";
}

TEST_F(GridEffectTest, ReuseGridContinuesFromTheShapeLeft) {
    auto split = run(SplitCols::actionWithCols(3, 1), 1);
    GridBase* grid = node->grid();
    // ReuseGrid puts a reuse count of 1 on the node's current grid.
    auto reuse = ReuseGrid::actionWithTimes(1);
    reuse->setTarget(node);
    reuse->start();
    EXPECT_EQ(grid->reuseGrid(), 1);
    // A split of the same size and kind takes the grid and uses up the count. It copies the split
    // shape into the originals, so column 0 starts from -480 and ends 480 lower, at -960.
    auto again = run(SplitCols::actionWithCols(3, 1), 0);
    EXPECT_EQ(node->grid(), grid) << "the grid is reused, not replaced";
    EXPECT_EQ(grid->reuseGrid(), 0);
    EXPECT_FLOAT_EQ(tiled()->originalTile({0, 0}).bl.y, -480) << "starting from the split shape";
    again->update(1);
    EXPECT_FLOAT_EQ(tiled()->tile({0, 0}).bl.y, -960);
    (void)split;

    // A pending reuse with another size, or on an inactive grid, is refused.
    grid->setReuseGrid(1);
    // The pending reuse is for a 3-column grid, so a 4-column split is refused.
    auto other = SplitCols::actionWithCols(4, 1);
    other->setTarget(node);
    try {
        other->start();
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "GridBase");
        EXPECT_EQ(e.reason(), "Cannot reuse grid");
    }
    // With the grid inactive, even a same-sized split cannot take it.
    grid->setActive(false);
    auto same = SplitCols::actionWithCols(3, 1);
    same->setTarget(node);
    EXPECT_THROW(same->start(), tv::Exception);
    // Made while the grid is inactive, then started after the grid is active again, so only the
    // difference in kind can be why it is refused.
    auto grid3 = Grid3DAction::actionWithSize({3, 1}, 1);
    grid->setActive(true);
    grid3->setTarget(node);
    EXPECT_THROW(grid3->start(), tv::Exception) << "a tiled grid cannot be reused as a Grid3D";
}

TEST_F(GridEffectTest, StopGridLeavesTheGridAttachedButInactive) {
    run(FadeOutTRTiles::actionWithSize({8, 12}, 1), 0.5f);
    GridBase* grid = node->grid();
    auto stop = StopGrid::action();
    stop->setTarget(node);
    // StopGrid deactivates the grid but leaves it on the node.
    stop->start();
    EXPECT_EQ(node->grid(), grid);
    EXPECT_FALSE(grid->active());
    auto reuse = ReuseGrid::actionWithTimes(1);
    reuse->setTarget(node);
    reuse->start();
    EXPECT_EQ(grid->reuseGrid(), 0) << "an inactive grid takes no reuse";
}

// Run by the action manager on a drawn scene: half way through a TR fade the lower-left corner is
// uncovered and the upper-right is still there; StopGrid brings the page back whole.
TEST_F(GridEffectTest, AFadeRunOnAScene) {
    auto scene = Scene::node();
    // A green page with an 80 x 80 blue block from (200, 300) to (280, 380), near the upper right.
    addPage(scene, kGreen, kBlue, tv::Rect(200, 300, 80, 80));
    director->runWithScene(scene);
    frame();
    // The fade lasts one second, then StopGrid turns the grid off.
    scene->runAction(
        Sequence::actions({FadeOutTRTiles::actionWithSize({8, 12}, 1).get(), StopGrid::action().get()}).get());
    for (int i = 0; i < 30; ++i) frame();
    saveFrame("grid_fade_tr_half.png");
    // These pixels are the lower-left corner (already faded), the top-right corner, and a point
    // inside the blue block.
    EXPECT_TRUE(near(at(10, 10), kBlack)) << at(10, 10);
    EXPECT_TRUE(near(at(300, 460), kGreen)) << at(300, 460);
    EXPECT_TRUE(near(at(239, 339), kBlue)) << at(239, 339);
    // These frames take the sequence past its end, so StopGrid has run.
    for (int i = 0; i < 32; ++i) frame();
    EXPECT_FALSE(scene->grid()->active());
    EXPECT_TRUE(near(at(10, 10), kGreen)) << at(10, 10);
}

}  // namespace
