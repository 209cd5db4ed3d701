#pragma once
// AtlasSpriteManager: a node that owns one texture atlas and draws all of its children, which
// must be AtlasSprites made for it, with one draw call. Each child has a slot of its own in the
// atlas; a new child's quad goes to the end. Before it draws (and when its atlas is read) the
// manager moves the quads into the children's order, so that child j's quad is slot j and its
// atlasIndex is j; adding N sprites costs N log N. It learns of every child that comes or goes
// from the node's hooks, so adds and removals made from inside a child's onEnter, onExit or
// cleanup keep slots and quads in step.
// Children are sorted by z (equal z in order of addition, the later drawn on top). The children's
// own visit and draw never run: the manager draws their quads under its own transform.
#include <cstdint>
#include <string>

#include "AtlasSprite.h"
#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"
#include "TextureAtlas.h"
#include "TextureNode.h"

// The quad capacity of the constructors that take none.
inline constexpr uint32_t kSpriteManagerDefaultCapacity = 29;

class AtlasSpriteManager : public TarvoNode, public TarvoNodeTexture {
    // A new sprite takes the atlas as it is (see textureAtlas_).
    friend class AtlasSprite;

public:
    // nullptr when the atlas cannot be made (a capacity beyond what the atlas can address).
    static tv::RefPtr<AtlasSpriteManager> create(const std::string& file,
                                                 uint32_t capacity = kSpriteManagerDefaultCapacity);
    static tv::RefPtr<AtlasSpriteManager> createWithTexture(Texture2D* texture,
                                                            uint32_t capacity = kSpriteManagerDefaultCapacity);
    AtlasSpriteManager(const std::string& file, uint32_t capacity);
    AtlasSpriteManager(Texture2D* texture, uint32_t capacity);
    ~AtlasSpriteManager() override;

    // A sprite of this manager showing the rectangle, not added.
    tv::RefPtr<AtlasSprite> createSpriteWithRect(tv::Rect rect);

    // Takes only AtlasSprites made for this manager; grows the atlas when it is full.
    TarvoNode* addChild(TarvoNode* child, int z, int tag) override;
    using TarvoNode::addChild;
    // The child at that position among the children; a position outside them raises
    // "RangeException".
    void removeChildAtIndex(uint32_t index, bool cleanup);
    // Grows the capacity by about a third: ((totalQuads + 1) x 4) / 3.
    void resizeAtlas();

    // Recomputes the dirty sprites' corners, then draws every quad in one call.
    void draw() override;
    bool drawsThroughGLCache() const override { return true; }
    bool drawsChildren() const override { return true; }

    uint32_t totalSprites() const { return totalSprites_; }
    // The atlas, its quads first put in the children's order.
    TextureAtlas* textureAtlas() {
        orderQuads();
        return textureAtlas_.get();
    }
    void setTextureAtlas(TextureAtlas* atlas) { textureAtlas_ = atlas; }
    tvBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(tvBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    Texture2D* texture() const override;
    void setTexture(Texture2D* texture) override;
    // A texture whose alpha is not premultiplied blends with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    void updateBlendFunc();

    // For tests and diagnostics: how many children the putting of the quads in order has gone
    // over, in all.
    uint64_t quadOrderVisits() const { return quadOrderVisits_; }

protected:
    // A new child's quad goes to the end of the atlas; a leaving child's quad goes, and the
    // later slots move down one.
    void childAdded(TarvoNode* child) override;
    void childRemoved(TarvoNode* child) override;

private:
    void init(tv::RefPtr<TextureAtlas> atlas, uint32_t capacity);

    // Moves the quads to follow their sprites into the children's order and renumbers them.
    void orderQuads();

    uint32_t totalSprites_ = 0;
    // The children's mutation count when the quads were last put in their order.
    uint64_t quadsOrderedAt_ = 0;
    uint64_t quadOrderVisits_ = 0;
    // Read directly where only the atlas itself is wanted, not its quads in order: a sprite being
    // made would otherwise put every quad in order, a pass over all children for each sprite.
    tv::RefPtr<TextureAtlas> textureAtlas_;
    tvBlendFunc blendFunc_ = kBlendFuncDefault;
};
