#pragma once
// AtlasSprite: a node that shows one rectangle of its manager's texture and lives as one quad in
// the manager's atlas, in a slot that the manager brings to its position among the children
// before it draws. Only the manager gives, moves and takes slots and updates corners. It keeps
// its own copy of the quad for when it is in no atlas; while it has a slot, the corner positions
// live only in the slot (the manager rewrites them for every moved sprite on every frame, so they
// are written once) and are copied back when the sprite leaves it. Geometry changes (position,
// rotation, scale, anchor, z, visibility) only mark it dirty, and the manager recomputes the
// corners before drawing; colour, opacity and texture-rectangle changes are written into the
// atlas at once.
//
// The sprite keeps a counted reference to its manager's atlas, so changing it after the manager
// is gone is harmless. It may only be added to the manager it was made for.
//
// AtlasSpriteFrame is one texture rectangle; AtlasAnimation a named list of them with a delay.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"
#include "TextureAtlas.h"
#include "TextureNode.h"

class AtlasSpriteManager;

// The atlas index of a sprite that is in no atlas.
inline constexpr uint32_t kAtlasIndexNone = 0xFFFFFFFF;

class AtlasSpriteFrame : public tv::Ref {
public:
    static tv::RefPtr<AtlasSpriteFrame> create(tv::Rect rect);
    explicit AtlasSpriteFrame(tv::Rect rect) : rect_(rect) {}
    tv::Rect rect() const { return rect_; }
    void setRect(tv::Rect rect) { rect_ = rect; }
    std::string description() const;

private:
    tv::Rect rect_;
};

class AtlasAnimation : public tv::Ref, public TarvoAnimation {
public:
    static tv::RefPtr<AtlasAnimation> create(const std::string& name, float delay);
    // The frames in order; null entries are left out.
    static tv::RefPtr<AtlasAnimation> create(const std::string& name, float delay,
                                             std::initializer_list<AtlasSpriteFrame*> frames);
    AtlasAnimation(std::string name, float delay);

    const std::string& name() const override { return name_; }
    void setName(const std::string& name) { name_ = name; }
    float delay() const override { return delay_; }
    void setDelay(float delay) { delay_ = delay; }
    // AtlasSpriteFrames, held by the animation.
    const std::vector<tv::RefPtr<tv::Ref>>& frames() const override { return frames_; }
    // Appends a new frame of that rectangle.
    void addFrameWithRect(tv::Rect rect);

private:
    std::string name_;
    float delay_;
    std::vector<tv::RefPtr<tv::Ref>> frames_;
};

class AtlasSprite : public TarvoNode, public TarvoNodeRGBA, public TarvoNodeFrames {
    // Gives and takes slots, and recomputes the corners before it draws.
    friend class AtlasSpriteManager;

public:
    // A sprite of the manager's texture showing the rectangle (texture pixels, y down from the
    // image's top); not added to the manager.
    static tv::RefPtr<AtlasSprite> create(tv::Rect rect, AtlasSpriteManager* manager);
    AtlasSprite(tv::Rect rect, AtlasSpriteManager* manager);
    ~AtlasSprite() override;

    std::string description() const override;

    TextureAtlas* textureAtlas() const { return textureAtlas_.get(); }
    // The slot that holds the sprite's quad (kAtlasIndexNone in no atlas); equal to its position
    // among the manager's children once the manager has put its quads in order (when it draws,
    // or when its atlas is read).
    uint32_t atlasIndex() const { return atlasIndex_; }
    tv::Rect textureRect() const { return rect_; }
    // The sprite's own quad, with the corners its slot holds while it has one.
    const tvV3F_C4B_T2F_Quad& quad() const;
    bool dirty() const { return geometryDirty_; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }

    void setTextureRect(tv::Rect rect);
    void setFlipX(bool on);
    void setFlipY(bool on);

    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B color) override;
    void setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor(tvColor3B{r, g, b}); }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    bool doesOpacityModifyRGB() const { return opacityModifyRGB_; }
    void setOpacityModifyRGB(bool on) { opacityModifyRGB_ = on; }

    // Geometry: the node's setter, then dirty.
    void setPosition(tv::Point p) override {
        TarvoNode::setPosition(p);
        geometryDirty_ = true;
    }
    void setRotation(float r) override;
    void setScale(float s) override;
    void setScaleX(float s) override;
    void setScaleY(float s) override;
    void setAnchorPoint(tv::Point p) override;
    void setVertexZ(float z) override;
    void setVisible(bool v) override;
    // The position is always the anchor's: does nothing.
    void setRelativeAnchorPoint(bool) override {}

    // An atlas sprite has no children: fails an assertion.
    TarvoNode* addChild(TarvoNode* child, int z, int tag) override;
    using TarvoNode::addChild;

    // Frames are texture rectangles (AtlasSpriteFrame) of the manager's texture.
    void addAnimation(TarvoAnimation* animation) override;
    void addAnimation(AtlasAnimation* animation);
    TarvoAnimation* animationByName(const std::string& name) override;
    // An unknown name fails an assertion; an index outside the frames raises "RangeException".
    void setDisplayFrame(const std::string& animationName, int index) override;
    // The frame must be an AtlasSpriteFrame.
    void setDisplayFrame(tv::Ref* frame) override;
    // A new frame of the current rectangle.
    tv::RefPtr<tv::Ref> displayFrame() override;
    // The frame's rectangle equals the current one.
    bool isFrameDisplayed(tv::Ref* frame) const override;

private:
    // Only records the slot (the manager keeps track of it). Leaving the atlas (kAtlasIndexNone)
    // first takes the corners back from the slot.
    void setIndex(uint32_t index) {
        if (index == kAtlasIndexNone && atlasIndex_ != kAtlasIndexNone) takeCornersFromSlot();
        atlasIndex_ = index;
    }
    // Takes slot i and inserts the sprite's quad there.
    void insertInAtlasAtIndex(uint32_t index);
    // Recomputes the corners and writes them into the sprite's slot (the manager's draw does);
    // a sprite in no atlas keeps them in its own quad and stays dirty.
    void updatePosition() {
        tvVertex3F corners[4];  // tl, bl, tr, br
        computeCorners(corners);
        if (atlasIndex_ != kAtlasIndexNone && textureAtlas_) {
            textureAtlas_->updateQuadVertices(corners, atlasIndex_);
            geometryDirty_ = false;
        } else {
            quad_.tl.vertices = corners[0];
            quad_.bl.vertices = corners[1];
            quad_.tr.vertices = corners[2];
            quad_.br.vertices = corners[3];
        }
    }
    void updateTextureCoords();
    void updateColor();
    // Asks the processor to load what updatePosition reads, some sprites before the manager's
    // walk gets to this one: the sprites lie apart in memory, and the walk would otherwise wait
    // for each of them.
    void prefetchForUpdate() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&visible_);
        __builtin_prefetch(&rect_.size);
    }

    void initAnimationDictionary();
    // Writes the quad now when the sprite has a slot, else leaves it for the next draw.
    void pushQuad();
    // The corners of the current geometry, in the order tl, bl, tr, br.
    void computeCorners(tvVertex3F (&corners)[4]) const {
        if (!visible_) {
            corners[0] = corners[1] = corners[2] = corners[3] = tvVertex3F{};
            return;
        }
        const float sx = scaleX_, sy = scaleY_;
        const float x1 = -transformAnchor_.x * sx, y1 = -transformAnchor_.y * sy;
        const float x2 = x1 + rect_.size.width * sx, y2 = y1 + rect_.size.height * sy;
        if (rotation_ != 0) {
            rotatedCorners(x1, y1, x2, y2, corners);
            return;
        }
        const float px = position_.x, py = position_.y, z = vertexZ_;
        corners[1] = {px + x1, py + y1, z};
        corners[3] = {px + x2, py + y1, z};
        corners[0] = {px + x1, py + y2, z};
        corners[2] = {px + x2, py + y2, z};
    }
    void rotatedCorners(float x1, float y1, float x2, float y2, tvVertex3F (&corners)[4]) const;
    void takeCornersFromSlot() const;

    // What the manager's walk reads for every sprite, side by side (the dirty flag is the
    // node's geometryDirty_).
    uint32_t atlasIndex_ = kAtlasIndexNone;
    tv::RefPtr<TextureAtlas> textureAtlas_;
    tv::Rect rect_;
    mutable tvV3F_C4B_T2F_Quad quad_{};  // its corners are stale while the sprite has a slot
    uint8_t opacity_ = 255;
    tvColor3B color_ = tvWHITE;
    bool opacityModifyRGB_ = false;
    std::unordered_map<std::string, tv::RefPtr<AtlasAnimation>> animations_;
    bool flipX_ = false;
    bool flipY_ = false;
};
