// GridBase, Grid3D and TiledGrid3D.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Camera.h"
#include "Director.h"
#include "Exception.h"
#include "GLCache.h"
#include "Grabber.h"
#include "GridBase.h"
#include "Texture2D.h"

// drawMesh hands vertices_.data() to GL with stride 0, which works only if these structs hold
// their floats with no padding.
static_assert(sizeof(tvVertex3F) == 12, "vertex positions are handed to GL as 3 packed floats");
static_assert(sizeof(tvQuad3) == 48, "a tile is 4 packed vertex positions");

namespace {

// Indices are 16 bits: vertex numbers must stay below 65,536.
constexpr long kMaxVertices = 65536;

// Reached from GridBase's blit and reuse, so a subclass that does not override them raises rather
// than drawing.
[[noreturn]] void abstractClass() { tv::raise("GridBase", "Abstract class needs implementation"); }

// Both meshes are packed 3-float positions with 2-float texture coordinates, drawn as indexed
// triangles.
void drawMesh(const void* vertices, const std::vector<float>& texCoordinates, const std::vector<GLushort>& indices) {
    // Arrays are switched with direct GL, not through the cache's record, and both are off again
    // on return; the colour array is not touched, so GL's current colour applies.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoordinates.data());
    // Six indices per cell or tile; e.g. a 10x10 grid draws 600.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// While reuses are pending, the current mesh becomes the original one the next effect starts from.
template <class Mesh>
void reuseMesh(int& reuseGrid, Mesh& original, const Mesh& current) {
    // Each pending reuse copies the current mesh into the original once and counts down; at 0 the
    // original stays fixed.
    if (reuseGrid > 0) {
        original = current;
        --reuseGrid;
    }
}

}  // namespace

// GridBase

GridBase::GridBase(tvGridSize gridSize) : gridSize_(gridSize) {
    TV_ASSERT_SELF(gridSize.x >= 1 && gridSize.y >= 1, "Grid size must be at least 1 x 1");
    Director* director = Director::sharedDirector();
    tv::Size win = director->winSize();
    // An RGB565 director gets a matching texture; every other format gets RGBA8888.
    TexturePixelFormat format = director->pixelFormat() == DirectorPixelFormatRGB565 ? TexturePixelFormatRGB565
                                                                                     : TexturePixelFormatRGBA8888;
    // A window larger than the usual texture gets a texture that holds all of it.
    uint32_t side = std::max({kTextureSide, texturePowerOfTwo(static_cast<uint32_t>(std::ceil(win.width))),
                              texturePowerOfTwo(static_cast<uint32_t>(std::ceil(win.height)))});
    // The side is the largest of kTextureSide and texturePowerOfTwo of the window's rounded-up
    // width and height, so the square texture covers the window; 4 zero bytes per pixel fit the
    // larger format and start it transparent.
    std::vector<uint8_t> zeros(static_cast<size_t>(side) * side * 4, 0);
    texture_ = Texture2D::create(zeros.data(), format, side, side, win);
    grabber_ = Grabber::create();
    // grab raises when the framebuffer cannot be completed, so construction fails rather than
    // leaving a grid with no target.
    grabber_->grab(texture_.get());
    // One cell in window units; e.g. a 480x320 window and a 16x10 grid give 30x32.
    step_ = tv::Point(win.width / static_cast<float>(gridSize.x), win.height / static_cast<float>(gridSize.y));
}

GridBase::~GridBase() = default;

void GridBase::setTexture(Texture2D* t) {
    // A texture that cannot leave its sheet is refused without a report and the old one stays;
    // null is accepted.
    if (t && !t->leaveSheet()) return;
    texture_ = t;
}
void GridBase::setGrabber(Grabber* g) { grabber_ = g; }

// The projection is set before binding, so the scene lands in the texture in window units after
// beforeRender clears it.
void GridBase::beforeDraw() {
    set2DProjection();
    grabber_->beforeRender(texture_.get());
}

// The framebuffer is unbound first so the mesh goes to the view's own framebuffer; then the
// Director's projection and orientation come back before the grabbed texture is drawn.
void GridBase::afterDraw(Camera* camera) {
    grabber_->afterRender(texture_.get());
    set3DProjection();
    applyLandscape();
    if (camera) {
        // The camera's view replaces the model-view matrix even when the camera was never moved.
        bool dirty = camera->dirty();
        camera->setDirty(true);
        camera->locate();
        camera->setDirty(dirty);
    }
    // Switched with direct GL and turned off again after the blit, as the rest state has it.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_->name());
    blit();
    glDisable(GL_TEXTURE_2D);
}

void GridBase::set2DProjection() {
    tv::Size win = Director::sharedDirector()->winSize();
    // The model-view goes through the cache; the projection below uses direct GL and leaves the
    // matrix mode at GL_MODELVIEW.
    tv::glcache::loadIdentity();
    glViewport(0, 0, static_cast<GLsizei>(win.width), static_cast<GLsizei>(win.height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Origin at the lower left, one unit per window point, depth from -100 to 100.
    glOrthof(0, win.width, 0, win.height, -100, 100);
    glMatrixMode(GL_MODELVIEW);
}

// The Director's own perspective projection, as the mesh is drawn in the frame's view.
void GridBase::set3DProjection() { Director::sharedDirector()->set3Dprojection(); }

void GridBase::applyLandscape() {
    // The same per-frame orientation turn the Director applies.
    Director::sharedDirector()->applyLandscape();
}

void GridBase::blit() { abstractClass(); }
void GridBase::reuse() { abstractClass(); }

// The base accepts any non-null grid; each subclass narrows this to its own type with
// dynamic_cast.
bool GridBase::isKindOfClassOf(const GridBase* other) const { return other != nullptr; }

std::string GridBase::description() const {
    char buf[96];
    // The address is cast to 32 bits for %08X; e.g. a 16x12 grid ends in "| Dimensions = 16x12>".
    std::snprintf(buf, sizeof buf, " = %08X | Dimensions = %ix%i>",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), gridSize_.x, gridSize_.y);
    return "<" + className() + buf;
}

// Grid3D

tv::RefPtr<Grid3D> Grid3D::gridWithSize(tvGridSize gridSize) { return tv::make<Grid3D>(gridSize); }

Grid3D::Grid3D(tvGridSize gridSize) : GridBase(gridSize) { calculateVertexPoints(); }

// Builds one mesh with shared vertices, (gx+1)(gy+1) points stored column by column: point (x, y)
// sits at x*(gy+1)+y, as indexOf computes. E.g. with gx=2 and gy=1 there are 6 points, and cell
// (1,0) uses a=2, b=4, c=5, d=3.
void Grid3D::calculateVertexPoints() {
    const int gx = gridSize_.x, gy = gridSize_.y;
    const long count = static_cast<long>(gx + 1) * (gy + 1);
    // E.g. a 255x255 grid gives 256*256 = 65,536 points, the most allowed.
    TV_ASSERT_SELF(count <= kMaxVertices, "Grid too large for 16-bit vertex indices");
    // Positions are divided by the texture's pixel size, so a window smaller than the texture maps
    // to its lower-left part.
    const float pw = static_cast<float>(texture_->pixelsWide());
    const float ph = static_cast<float>(texture_->pixelsHigh());
    vertices_.assign(static_cast<size_t>(count), tvVertex3F{});
    texCoordinates_.assign(static_cast<size_t>(count) * 2, 0.0f);
    indices_.assign(static_cast<size_t>(gx) * gy * 6, 0);
    for (int x = 0; x < gx; ++x) {
        for (int y = 0; y < gy; ++y) {
            // Cells are numbered row by row (y*gx+x), unlike points, which go by column; idx only
            // places the cell's six indices.
            const int idx = y * gx + x;
            const float x1 = x * step_.x, x2 = x1 + step_.x;
            const float y1 = y * step_.y, y2 = y1 + step_.y;
            const GLushort a = static_cast<GLushort>(x * (gy + 1) + y);
            const GLushort b = static_cast<GLushort>((x + 1) * (gy + 1) + y);
            const GLushort c = static_cast<GLushort>((x + 1) * (gy + 1) + (y + 1));
            const GLushort d = static_cast<GLushort>(x * (gy + 1) + (y + 1));
            // Two triangles per cell, a-b-d and b-c-d, sharing the b-d diagonal.
            const GLushort cell[6] = {a, b, d, b, c, d};
            std::copy(cell, cell + 6, indices_.begin() + idx * 6);
            const GLushort corner[4] = {a, b, c, d};
            const tvVertex3F pos[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
            for (int i = 0; i < 4; ++i) {
                // A point shared by several cells is written by each of them with equal values, so
                // the loop order does not matter.
                vertices_[corner[i]] = pos[i];
                texCoordinates_[corner[i] * 2] = pos[i].x / pw;
                texCoordinates_[corner[i] * 2 + 1] = pos[i].y / ph;
            }
        }
    }
    // The undisturbed mesh is kept so effects can read originalVertex while they change vertices_.
    originalVertices_ = vertices_;
}

size_t Grid3D::indexOf(tvGridSize pos) const {
    TV_ASSERT_SELF(pos.x >= 0 && pos.x <= gridSize_.x && pos.y >= 0 && pos.y <= gridSize_.y,
                   "Vertex position outside the grid");
    // Points run from 0 to gridSize inclusive on each axis, one more than the cells.
    return static_cast<size_t>(pos.x) * (gridSize_.y + 1) + pos.y;
}

tvVertex3F Grid3D::vertex(tvGridSize pos) const { return vertices_[indexOf(pos)]; }
tvVertex3F Grid3D::originalVertex(tvGridSize pos) const { return originalVertices_[indexOf(pos)]; }
void Grid3D::setVertex(tvGridSize pos, tvVertex3F vertex) { vertices_[indexOf(pos)] = vertex; }

void Grid3D::reuse() { reuseMesh(reuseGrid_, originalVertices_, vertices_); }

void Grid3D::blit() { drawMesh(vertices_.data(), texCoordinates_, indices_); }

bool Grid3D::isKindOfClassOf(const GridBase* other) const { return dynamic_cast<const Grid3D*>(other) != nullptr; }

// TiledGrid3D

tv::RefPtr<TiledGrid3D> TiledGrid3D::gridWithSize(tvGridSize gridSize) { return tv::make<TiledGrid3D>(gridSize); }

TiledGrid3D::TiledGrid3D(tvGridSize gridSize) : GridBase(gridSize) { calculateVertexPoints(); }

// Gives each tile four vertices of its own, so tiles can move apart. Tile (x, y) is number x*gy+y
// and owns the four vertices from 4 times that, in the order lower-left, lower-right, upper-left,
// upper-right.
void TiledGrid3D::calculateVertexPoints() {
    const int gx = gridSize_.x, gy = gridSize_.y;
    const long tiles = static_cast<long>(gx) * gy;
    // Four vertices per tile: a 128x128 grid gives exactly 65,536.
    TV_ASSERT_SELF(tiles * 4 <= kMaxVertices, "Grid too large for 16-bit vertex indices");
    const float pw = static_cast<float>(texture_->pixelsWide());
    const float ph = static_cast<float>(texture_->pixelsHigh());
    vertices_.assign(static_cast<size_t>(tiles), tvQuad3{});
    texCoordinates_.assign(static_cast<size_t>(tiles) * 8, 0.0f);
    indices_.assign(static_cast<size_t>(tiles) * 6, 0);
    for (int x = 0; x < gx; ++x) {
        for (int y = 0; y < gy; ++y) {
            const size_t i = static_cast<size_t>(x) * gy + y;
            const float x1 = x * step_.x, x2 = x1 + step_.x;
            const float y1 = y * step_.y, y2 = y1 + step_.y;
            vertices_[i] = tvQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};
            const float tex[8] = {x1 / pw, y1 / ph, x2 / pw, y1 / ph, x1 / pw, y2 / ph, x2 / pw, y2 / ph};
            std::copy(tex, tex + 8, texCoordinates_.begin() + static_cast<long>(i) * 8);
        }
    }
    for (size_t i = 0; i < static_cast<size_t>(tiles); ++i) {
        const GLushort base = static_cast<GLushort>(i * 4);
        // Triangles 0-1-2 and 1-2-3 fit the corner order above; e.g. tile 3 uses 12, 13, 14 and
        // 13, 14, 15.
        const GLushort quad[6] = {base,
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 3)};
        std::copy(quad, quad + 6, indices_.begin() + static_cast<long>(i) * 6);
    }
    originalVertices_ = vertices_;
}

size_t TiledGrid3D::indexOf(tvGridSize pos) const {
    // Tiles run from 0 to gridSize-1, one fewer per axis than Grid3D's points.
    TV_ASSERT_SELF(pos.x >= 0 && pos.x < gridSize_.x && pos.y >= 0 && pos.y < gridSize_.y,
                   "Tile position outside the grid");
    return static_cast<size_t>(pos.x) * gridSize_.y + pos.y;
}

tvQuad3 TiledGrid3D::tile(tvGridSize pos) const { return vertices_[indexOf(pos)]; }
tvQuad3 TiledGrid3D::originalTile(tvGridSize pos) const { return originalVertices_[indexOf(pos)]; }
void TiledGrid3D::setTile(tvGridSize pos, const tvQuad3& coords) { vertices_[indexOf(pos)] = coords; }

void TiledGrid3D::reuse() { reuseMesh(reuseGrid_, originalVertices_, vertices_); }

void TiledGrid3D::blit() { drawMesh(vertices_.data(), texCoordinates_, indices_); }

bool TiledGrid3D::isKindOfClassOf(const GridBase* other) const {
    return dynamic_cast<const TiledGrid3D*>(other) != nullptr;
}
