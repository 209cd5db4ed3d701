#pragma once
// AtlasSpriteManager: a node that owns one texture atlas and draws all of its children, which
// must be AtlasSprites made for it, with one draw call. Child j's quad is atlas slot j and its
// atlasIndex is j whenever they are read. A new or reordered child's quad goes to the end of the
// atlas; the next read of the children, the atlas or an index puts children and quads in order
// together, so adding N sprites costs N log N.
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
    // Not a child (or null): nothing.
    void removeChild(TarvoNode* child, bool cleanup) override;
    // The child at that position among the children; a position outside them raises
    // "RangeException".
    void removeChildAtIndex(uint32_t index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(TarvoNode* child, int z) override;
    // Where a sprite of that z goes: after every child of equal or lower z.
    uint32_t indexForNewChildAtZ(int z) const;
    // Grows the capacity by about a third: ((totalQuads + 1) x 4) / 3.
    void resizeAtlas();

    void visit() override;
    // Recomputes the dirty sprites' corners, then draws every quad in one call.
    void draw() override;
    bool drawsThroughGLCache() const override { return true; }

    uint32_t totalSprites() const { return totalSprites_; }
    TextureAtlas* textureAtlas() const {
        children();
        return textureAtlas_.get();
    }
    void setTextureAtlas(TextureAtlas* atlas) { textureAtlas_ = atlas; }
    tvBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(tvBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    Texture2D* texture() const override;
    void setTexture(Texture2D* texture) override;
    // A texture whose alpha is not premultiplied blends with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    void updateBlendFunc();

protected:
    // Moves the quads to follow their sprites into the new order and renumbers the sprites.
    void childrenWereSorted() override;

private:
    void init(tv::RefPtr<TextureAtlas> atlas, uint32_t capacity);

    uint32_t totalSprites_ = 0;
    tv::RefPtr<TextureAtlas> textureAtlas_;
    tvBlendFunc blendFunc_ = kBlendFuncDefault;
};
