// Grids and the frame grabber on the headless GL surface: the mesh tables, reuse, the render
// texture and framebuffer, and drawing a node through a grid.
#include <gtest/gtest.h>

#include <regex>

#include "Exception.h"
#include "Grabber.h"
#include "GridBase.h"
#include "GridRenderFixture.h"
#include "Texture2D.h"

namespace {

using namespace grid_render;

// Only the engine setup of the base fixture is needed.
class GridTest : public GridRenderTest {};

// z defaults to 0, as on an undisturbed mesh.
void expectVertex(const tvVertex3F& v, float x, float y, float z = 0) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// An 8 x 12 grid on the 320 x 480 window has 40-point steps. Each tile takes 48 bytes of vertices
// (4 corners of 3 floats), 32 of texture coordinates (8 floats) and 12 of indices (6 GLushorts).
TEST_F(GridTest, TiledGridTables) {
    auto g = TiledGrid3D::gridWithSize({8, 12});
    EXPECT_FLOAT_EQ(g->step().x, 40);
    EXPECT_FLOAT_EQ(g->step().y, 40);
    ASSERT_EQ(g->vertices().size() * sizeof(tvQuad3), 8u * 12 * 48);
    ASSERT_EQ(g->texCoordinates().size() * sizeof(float), 8u * 12 * 32);
    ASSERT_EQ(g->indices().size() * sizeof(GLushort), 8u * 12 * 12);

    struct Case {
        tvGridSize pos;
        float x1, y1, s1, t1, s2, t2;
    } cases[] = {
        {{0, 0}, 0, 0, 0, 0, 0.078125f, 0.078125f},
        {{7, 11}, 280, 440, 0.546875f, 0.859375f, 0.625f, 0.9375f},
        {{3, 5}, 120, 200, 0.234375f, 0.390625f, 0.3125f, 0.46875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tile " << c.pos.x << "," << c.pos.y);
        const size_t i = static_cast<size_t>(c.pos.x) * 12 + c.pos.y;
        const tvQuad3& q = g->vertices()[i];
        // Corner order: bl, br, tl, tr.
        expectVertex(q.bl, c.x1, c.y1);
        expectVertex(q.br, c.x1 + 40, c.y1);
        expectVertex(q.tl, c.x1, c.y1 + 40);
        expectVertex(q.tr, c.x1 + 40, c.y1 + 40);
        const float* tex = &g->texCoordinates()[i * 8];
        // Coordinate pairs follow the same bl, br, tl, tr corner order.
        const float expected[8] = {c.s1, c.t1, c.s2, c.t1, c.s1, c.t2, c.s2, c.t2};
        for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(tex[k], expected[k]) << "coordinate " << k;
        const GLushort* idx = &g->indices()[i * 6];
        // Each tile has its own four vertices from 4 * i, drawn as triangles (b, b+1, b+2) and
        // (b+1, b+2, b+3). For tile (7, 11), i = 95 and b = 380.
        const GLushort b = static_cast<GLushort>(4 * i);
        const GLushort quad[6] = {b,
                                  static_cast<GLushort>(b + 1),
                                  static_cast<GLushort>(b + 2),
                                  static_cast<GLushort>(b + 1),
                                  static_cast<GLushort>(b + 2),
                                  static_cast<GLushort>(b + 3)};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(idx[k], quad[k]);
        // An untouched tile still equals its original.
        expectVertex(g->tile(c.pos).tr, g->originalTile(c.pos).tr.x, g->originalTile(c.pos).tr.y);
    }
}

TEST_F(GridTest, TiledGridElementOrderIsColumnsThenRows) {
    auto wide = TiledGrid3D::gridWithSize({3, 1});
    auto tall = TiledGrid3D::gridWithSize({1, 3});
    for (int k = 0; k < 3; ++k) {
        // The wide grid has 320 / 3 point columns along x, and the tall grid has 160 point rows
        // along y.
        EXPECT_FLOAT_EQ(wide->vertices()[static_cast<size_t>(k)].bl.x, k * 320.0f / 3) << k;
        EXPECT_FLOAT_EQ(wide->vertices()[static_cast<size_t>(k)].bl.y, 0) << k;
        EXPECT_FLOAT_EQ(tall->vertices()[static_cast<size_t>(k)].bl.x, 0) << k;
        EXPECT_FLOAT_EQ(tall->vertices()[static_cast<size_t>(k)].bl.y, k * 160.0f) << k;
    }
}

TEST_F(GridTest, Grid3DTables) {
    // 2 x 3 cells of 160 x 160 points; vertex (x, y) is element x * 4 + y.
    auto g = Grid3D::gridWithSize({2, 3});
    ASSERT_EQ(g->vertices().size() * sizeof(tvVertex3F), 3u * 4 * 12);
    ASSERT_EQ(g->texCoordinates().size() * sizeof(float), 3u * 4 * 8);
    ASSERT_EQ(g->indices().size() * sizeof(GLushort), 2u * 3 * 12);
    for (int x = 0; x <= 2; ++x) {
        for (int y = 0; y <= 3; ++y) {
            SCOPED_TRACE(::testing::Message() << "vertex " << x << "," << y);
            const size_t i = static_cast<size_t>(x) * 4 + y;
            expectVertex(g->vertices()[i], 160.0f * x, 160.0f * y);
            EXPECT_FLOAT_EQ(g->texCoordinates()[i * 2], 160.0f * x / 512);
            EXPECT_FLOAT_EQ(g->texCoordinates()[i * 2 + 1], 160.0f * y / 512);
            expectVertex(g->vertex({x, y}), 160.0f * x, 160.0f * y);
        }
    }
    // Cell (1, 2) at indices 6 * (2 * 2 + 1): a = (1, 2), b = (2, 2), c = (2, 3), d = (1, 3).
    const GLushort* cell = &g->indices()[30];
    // The triangles are (a, b, d) and (b, c, d), with vertex flat indices 1*4+2 = 6, 10, 11 and 7.
    const GLushort expected[6] = {6, 10, 7, 10, 11, 7};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(cell[k], expected[k]) << k;

    // setVertex changes only the current mesh; the original vertex stays at (160, 160).
    g->setVertex({1, 1}, tvVertex3F{1, 2, 3});
    expectVertex(g->vertex({1, 1}), 1, 2, 3);
    expectVertex(g->originalVertex({1, 1}), 160, 160);
}

TEST_F(GridTest, ReuseCopiesTheMeshOnlyWhilePending) {
    // In a 2 x 2 tiled grid each tile is 160 points wide, so tile (1, 0) originally starts at x =
    // 160.
    auto g = TiledGrid3D::gridWithSize({2, 2});
    const tvQuad3 moved{{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {2, 2, 1}};
    g->setTile({1, 0}, moved);
    g->reuse();
    EXPECT_FLOAT_EQ(g->originalTile({1, 0}).bl.x, 160) << "no reuse pending: originals kept";
    g->setReuseGrid(2);
    // A pending count of 2 drops to 1, and the current tiles become the originals.
    g->reuse();
    EXPECT_EQ(g->reuseGrid(), 1);
    EXPECT_FLOAT_EQ(g->originalTile({1, 0}).bl.x, 1);
    EXPECT_FLOAT_EQ(g->originalTile({1, 0}).tr.z, 1);

    auto g3 = Grid3D::gridWithSize({2, 2});
    // Vertex (2, 2) is the top-right corner, since a Grid3D has size + 1 vertices along each side.
    g3->setVertex({2, 2}, tvVertex3F{5, 5, 5});
    g3->setReuseGrid(1);
    g3->reuse();
    EXPECT_EQ(g3->reuseGrid(), 0);
    expectVertex(g3->originalVertex({2, 2}), 5, 5, 5);
}

TEST_F(GridTest, GridBaseIsAbstractAndDescribesItself) {
    auto base = tv::make<GridBase>(tvGridSize{2, 3});
    EXPECT_FALSE(base->active());
    EXPECT_EQ(base->reuseGrid(), 0);
    // Calls each member through a pointer to member, so both abstract members are checked against
    // the same exception.
    for (auto call : {&GridBase::reuse, &GridBase::blit}) {
        try {
            (base.get()->*call)();
            FAIL() << "no exception";
        } catch (const tv::Exception& e) {
            EXPECT_EQ(e.name(), "GridBase");
            EXPECT_EQ(e.reason(), "Abstract class needs implementation");
        }
    }
    auto g = TiledGrid3D::gridWithSize({8, 12});
    // The address is printed as exactly 8 uppercase hex digits.
    EXPECT_TRUE(std::regex_match(g->description(), std::regex("<TiledGrid3D = [0-9A-F]{8} \\| Dimensions = 8x12>")))
        << g->description();
}

TEST_F(GridTest, RenderTextureFollowsTheDirectorFormat) {
    auto g = TiledGrid3D::gridWithSize({8, 12});
    Texture2D* tex = g->texture();
    // The 320 x 480 content is held in a 512 x 512 texture, with RGB565 pixels.
    EXPECT_EQ(tex->pixelsWide(), 512u);
    EXPECT_EQ(tex->pixelsHigh(), 512u);
    EXPECT_EQ(tex->pixelFormat(), TexturePixelFormatRGB565);
    EXPECT_EQ(tex->contentSize(), tv::Size(320, 480));
    EXPECT_NE(g->grabber()->fbo(), 0u);
}

TEST_F(GridTest, AccessorsRefusePositionsOutsideTheGrid) {
    auto g = TiledGrid3D::gridWithSize({2, 2});
    // Tile positions must lie in [0, size) on each axis. Grid3D vertices accept positions up to
    // size itself, and a zero dimension is refused when the grid is made.
    EXPECT_THROW(g->tile({2, 0}), tv::AssertionFailure);
    EXPECT_THROW(g->setTile({0, -1}, tvQuad3{}), tv::AssertionFailure);
    auto g3 = Grid3D::gridWithSize({2, 2});
    EXPECT_NO_THROW(g3->vertex({2, 2}));
    EXPECT_THROW(g3->setVertex({3, 0}, tvVertex3F{}), tv::AssertionFailure);
    EXPECT_THROW(TiledGrid3D::gridWithSize({0, 4}), tv::AssertionFailure);
}

TEST_F(GridTest, GrabberThatCannotCompleteRaisesAndRestoresTheBinding) {
    // Different sentinels mean the comparison fails if either query left its value unwritten.
    GLint before = -1, after = -2;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &before);
    // An alpha-only texture cannot be a colour buffer.
    std::vector<uint8_t> zeros(64 * 64, 0);
    auto alpha = Texture2D::create(zeros.data(), TexturePixelFormatA8, 64, 64, tv::Size(64, 64));
    auto grabber = Grabber::create();
    try {
        grabber->grab(alpha);
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "Frame Grabber");
        EXPECT_EQ(e.reason(), "Could not attach texture to framebuffer");
    }
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &after);
    // The framebuffer binding from before the failed grab must be back in place.
    EXPECT_EQ(after, before);
}

// A page drawn plainly and then through an undisturbed grid looks the same; a tile written as
// zeros leaves its cell empty.
TEST_F(GridTest, NodeDrawnThroughAGrid) {
    auto scene = Scene::node();
    // A red page with a white 60 x 40 block from (20, 400) to (80, 440).
    addPage(scene, kRed, kWhite, tv::Rect(20, 400, 60, 40));
    director->runWithScene(scene);
    // The points are a corner, inside the block, near the block's right edge, just right of the
    // block, the top-right corner, and the centre.
    const std::pair<int, int> points[] = {{5, 5}, {25, 405}, {75, 435}, {85, 405}, {315, 475}, {160, 240}};
    frame();
    std::vector<RGB> plain;
    for (auto [x, y] : points) plain.push_back(at(x, y));
    EXPECT_TRUE(near(plain[1], kWhite)) << plain[1];

    auto grid = TiledGrid3D::gridWithSize({8, 12});
    scene->setGrid(grid);
    grid->setActive(true);
    frame();
    for (size_t i = 0; i < std::size(points); ++i) {
        EXPECT_TRUE(near(at(points[i].first, points[i].second), plain[i]))
            << points[i].first << "," << points[i].second << ": " << at(points[i].first, points[i].second);
    }
    // Filled with ones so a zero result shows the query wrote it. After drawing through the grid,
    // the clear colour is zeros and these GL states are off.
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0, 0, 0, 0}));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    // A zeroed tile (0, 0) empties the square from 0 to 40, while (60, 20) lies in tile (1, 0) and
    // stays red.
    grid->setTile({0, 0}, tvQuad3{});
    frame();
    EXPECT_TRUE(near(at(20, 20), kBlack)) << at(20, 20);
    EXPECT_TRUE(near(at(60, 20), kRed)) << at(60, 20);
    saveFrame("grid_tile_off.png");

    grid->setActive(false);
    frame();
    EXPECT_TRUE(near(at(20, 20), kRed)) << "an inactive grid is not drawn through";
}

}  // namespace
