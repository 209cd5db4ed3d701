#pragma once
// Grids: a node drawn through a mesh. The node and its subtree are rendered into a texture
// (through the Grabber), and the texture is then drawn on a mesh whose vertices the grid and
// tile effects move.
//
// GridBase holds the texture, the grabber, the size in cells and the cell size in points.
// Grid3D is a continuous mesh of shared vertices; TiledGrid3D a set of independent quads (tiles).
// Meshes are tightly packed arrays handed to OpenGL as they are, drawn with one indexed call of
// 16-bit indices.
#include <string>
#include <vector>

#include "GLES.h"
#include "Ref.h"
#include "Types.h"

class Camera;
class Grabber;
class Texture2D;

class GridBase : public tv::Ref {
public:
    // The render texture's side in pixels; bigger only for a window that does not fit in it.
    static constexpr uint32_t kTextureSide = 512;

    // Not active, no reuse pending; makes the render texture (RGB565 when the Director's pixel
    // format is RGB565, else RGBA8888) and a grabber attached to it. Raises "Frame Grabber" when
    // the framebuffer cannot be completed.
    explicit GridBase(tvGridSize gridSize);
    ~GridBase() override;

    bool active() const { return active_; }
    void setActive(bool a) { active_ = a; }
    int reuseGrid() const { return reuseGrid_; }
    void setReuseGrid(int n) { reuseGrid_ = n; }
    tvGridSize gridSize() const { return gridSize_; }
    Texture2D* texture() const { return texture_.get(); }
    // The texture the mesh is drawn with, whole: a packed picture leaves its sheet first
    // (Texture2D::leaveSheet); one that cannot is not taken, and the texture stays as it was.
    // The mesh's texture coordinates stay those worked out from the grid's own render texture,
    // and the grabber still draws into that one.
    void setTexture(Texture2D* t);
    tv::Point step() const { return step_; }
    void setStep(tv::Point s) { step_ = s; }
    Grabber* grabber() const { return grabber_.get(); }
    void setGrabber(Grabber* g);

    // Everything drawn from here on lands in the texture, one point per pixel.
    virtual void beforeDraw();
    // Back to the previous framebuffer and the perspective projection; draws the mesh with the
    // texture through the node's camera.
    virtual void afterDraw(Camera* camera);
    void set2DProjection();
    void set3DProjection();
    // The Director's orientation turn, with the constants of a 320 x 480 display.
    void applyLandscape();

    // Abstract here: raise "GridBase" / "Abstract class needs implementation".
    virtual void blit();
    virtual void reuse();

    // Whether `other` is of this grid's class or derives from it.
    virtual bool isKindOfClassOf(const GridBase* other) const;

    std::string description() const;

protected:
    bool active_ = false;
    int reuseGrid_ = 0;
    tvGridSize gridSize_;
    tv::RefPtr<Texture2D> texture_;
    tv::Point step_;
    tv::RefPtr<Grabber> grabber_;
};

// Vertex (x, y), 0 <= x <= gx, 0 <= y <= gy, is element x * (gy + 1) + y; cell (x, y) is drawn
// as the triangles (a, b, d) and (b, c, d) of its corners a = (x, y), b = (x + 1, y),
// c = (x + 1, y + 1), d = (x, y + 1).
class Grid3D : public GridBase {
public:
    static tv::RefPtr<Grid3D> gridWithSize(tvGridSize gridSize);
    explicit Grid3D(tvGridSize gridSize);

    void blit() override;
    // Copies the current mesh over the original one while reuses are pending.
    void reuse() override;
    bool isKindOfClassOf(const GridBase* other) const override;

    // Positions are checked: one outside the mesh fails the consistency check.
    tvVertex3F vertex(tvGridSize pos) const;
    tvVertex3F originalVertex(tvGridSize pos) const;
    void setVertex(tvGridSize pos, tvVertex3F vertex);

    const std::vector<float>& texCoordinates() const { return texCoordinates_; }
    const std::vector<tvVertex3F>& vertices() const { return vertices_; }
    const std::vector<tvVertex3F>& originalVertices() const { return originalVertices_; }
    const std::vector<GLushort>& indices() const { return indices_; }

private:
    void calculateVertexPoints();
    size_t indexOf(tvGridSize pos) const;

    std::vector<float> texCoordinates_;
    std::vector<tvVertex3F> vertices_;
    std::vector<tvVertex3F> originalVertices_;
    std::vector<GLushort> indices_;
};

// Tile (x, y) is element x * gy + y: a quad of corners bl, br, tl, tr, drawn as the triangles
// (bl, br, tl) and (br, tl, tr).
class TiledGrid3D : public GridBase {
public:
    static tv::RefPtr<TiledGrid3D> gridWithSize(tvGridSize gridSize);
    explicit TiledGrid3D(tvGridSize gridSize);

    void blit() override;
    void reuse() override;
    bool isKindOfClassOf(const GridBase* other) const override;

    // Positions are checked: one outside the grid fails the consistency check.
    tvQuad3 tile(tvGridSize pos) const;
    tvQuad3 originalTile(tvGridSize pos) const;
    void setTile(tvGridSize pos, const tvQuad3& coords);

    const std::vector<float>& texCoordinates() const { return texCoordinates_; }
    const std::vector<tvQuad3>& vertices() const { return vertices_; }
    const std::vector<tvQuad3>& originalVertices() const { return originalVertices_; }
    const std::vector<GLushort>& indices() const { return indices_; }

private:
    void calculateVertexPoints();
    size_t indexOf(tvGridSize pos) const;

    std::vector<float> texCoordinates_;
    std::vector<tvQuad3> vertices_;
    std::vector<tvQuad3> originalVertices_;
    std::vector<GLushort> indices_;
};
