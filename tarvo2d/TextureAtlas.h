#pragma once
// TextureAtlas: textured quads of one texture kept back to back, with a prebuilt 16-bit index
// buffer, drawn with a single glDrawElements call. The engine's batching primitive: the atlas
// sprite manager keeps one quad per sprite in it, the atlas node and its labels one per cell.
// The atlas knows nothing of nodes, positions or colours; callers fill whole quads and decide
// how many to draw.
//
// Slot i holds the corners tl, bl, tr, br as vertices 4i .. 4i+3 (stride 24 bytes); its six
// indices are 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1, the triangles (tl, bl, tr) and (br, tr, bl).
//
// Every slot from totalQuads to capacity - 1 is all zeros: a quad of zeros covers nothing, so
// drawing past the quads in use shows nothing and never reads stale bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "Ref.h"
#include "Texture2D.h"
#include "Types.h"

// The most quads whose vertices 16-bit indices can address (4 x 16384 = 65536 vertices). A
// larger capacity is refused rather than letting the indices wrap onto other quads.
inline constexpr uint32_t kTextureAtlasMaxCapacity = 16384;

class TextureAtlas : public tv::Ref {
public:
    // An empty atlas of that capacity over the texture (which may be null: it then draws with
    // texture name 0), taken as setTexture takes it. nullptr, with one log line, when the
    // buffers cannot be had or the capacity is beyond kTextureAtlasMaxCapacity.
    static tv::RefPtr<TextureAtlas> create(Texture2D* texture, uint32_t capacity);
    // The same over the texture cache's texture for the image file.
    static tv::RefPtr<TextureAtlas> create(const std::string& file, uint32_t capacity);
    ~TextureAtlas() override;

    uint32_t totalQuads() const { return totalQuads_; }
    uint32_t capacity() const { return capacity_; }
    // The quad buffer: capacity() quads.
    const tvV3F_C4B_T2F_Quad* quads() const { return quads_.data(); }
    // Copies capacity() quads from the caller's buffer into the atlas (the atlas never keeps a
    // caller's pointer); totalQuads is left as it is.
    void setQuads(const tvV3F_C4B_T2F_Quad* quads);
    // The index buffer: 6 x capacity() values.
    const uint16_t* indices() const { return indices_.data(); }

    Texture2D* texture() const { return texture_.get(); }
    // Callers work out the quads' texture coordinates from the texture's pixel size, as over a
    // texture of its own: a packed picture (a region of a sheet) given here leaves its sheet
    // first (Texture2D::leaveSheet), so they address its own picture and never a sheet-mate's.
    // One that cannot leave is not taken: the atlas is left with no texture.
    void setTexture(Texture2D* texture);

    // Overwrites slot i (i < capacity); totalQuads becomes at least i + 1.
    void updateQuad(const tvV3F_C4B_T2F_Quad* quad, uint32_t index);
    // Overwrites only the corners' positions of slot i (i < capacity), in the order tl, bl, tr,
    // br; totalQuads becomes at least i + 1.
    // Inline: atlas sprites call it for every moved sprite on every frame.
    void updateQuadVertices(const tvVertex3F (&corners)[4], uint32_t index) {
        if (index >= capacity_) failUpdateIndex();
        if (index >= totalQuads_) totalQuads_ = index + 1;
        tvV3F_C4B_T2F_Quad& q = quads_[index];
        q.tl.vertices = corners[0];
        q.bl.vertices = corners[1];
        q.tr.vertices = corners[2];
        q.br.vertices = corners[3];
    }
    // Overwrites slot i's colours and texture coordinates from the quad and keeps its corners
    // (while an atlas sprite holds the slot, its only copy of them); a slot past the last quad
    // takes the whole quad, as with updateQuad.
    void updateQuadColorsAndTexCoords(const tvV3F_C4B_T2F_Quad* quad, uint32_t index);
    // Inserts at slot i, moving the quads from i on up by one. Refused (assertion) when i is
    // beyond the capacity or past the last quad, or when the atlas is full: the atlas never
    // grows by itself.
    void insertQuad(const tvV3F_C4B_T2F_Quad* quad, uint32_t index);
    // Moves the quad at `from` to `to`, shifting the quads between; both must be in use.
    void insertQuadFromIndex(uint32_t from, uint32_t to);
    // Removes the quad at i (i < totalQuads), moving later quads down.
    void removeQuadAtIndex(uint32_t index);
    void removeAllQuads();
    // Reallocates both buffers for n quads (new slots zero-filled, totalQuads cut to n). False,
    // with nothing changed, when n is beyond kTextureAtlasMaxCapacity or when memory runs out.
    bool resizeCapacity(uint32_t n);

    // Draws quads 0 .. n-1, n capped at the capacity. Binds the texture and points the vertex,
    // colour and texture-coordinate arrays at the quads; the caller enables what it needs and
    // restores it afterwards.
    void drawNumberOfQuads(uint32_t n) const;
    void drawQuads() const { drawNumberOfQuads(totalQuads_); }

    // Fills the index buffer for the current capacity.
    void initIndices();

    std::string description() const;

    // While on, every buffer allocation of every atlas fails as if memory had run out.
    static void failAllocationsForTesting(bool fail);

private:
    TextureAtlas() = default;
    bool allocate(uint32_t capacity);
    // The failed index assertion of updateQuadVertices.
    [[noreturn]] void failUpdateIndex() const;

    uint32_t totalQuads_ = 0;
    uint32_t capacity_ = 0;
    std::vector<tvV3F_C4B_T2F_Quad> quads_;
    std::vector<uint16_t> indices_;
    tv::RefPtr<Texture2D> texture_;
};
