/*
 * Implements the atlas frame, the animation and the sprite. A sprite copies its manager's atlas
 * reference when it is made and builds its own quad. Texture-rectangle, flip, colour and opacity
 * changes rebuild that quad's texture coordinates or colours and push them into the atlas slot at
 * once through pushQuad. Geometry setters only mark the sprite dirty for the manager. Animations
 * are kept by name, and showing a frame just sets the texture rectangle.
 */
#include "AtlasSprite.h"

#include <cmath>
#include <cstdio>

#include "AtlasSpriteManager.h"
#include "Exception.h"

namespace {
constexpr const char* kFile = "tarvo2d/AtlasSprite";

std::string addressOf(const void* p) {
    char buf[32];
    // Pads the address to at least eight uppercase hex digits for descriptions.
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
    return buf;
}

std::string rectText(tv::Rect r) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "Rect = (%.2f,%.2f,%.2f,%.2f)", static_cast<double>(r.origin.x),
                  static_cast<double>(r.origin.y), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return buf;
}
}  // namespace

// AtlasSpriteFrame

tv::RefPtr<AtlasSpriteFrame> AtlasSpriteFrame::create(tv::Rect rect) {
    return tv::RefPtr<AtlasSpriteFrame>(new AtlasSpriteFrame(rect));
}

std::string AtlasSpriteFrame::description() const {
    return "<" + className() + " = " + addressOf(this) + " | " + rectText(rect_) + ">";
}

// AtlasAnimation

tv::RefPtr<AtlasAnimation> AtlasAnimation::create(const std::string& name, float delay) {
    return tv::RefPtr<AtlasAnimation>(new AtlasAnimation(name, delay));
}

tv::RefPtr<AtlasAnimation> AtlasAnimation::create(const std::string& name, float delay,
                                                  std::initializer_list<AtlasSpriteFrame*> frames) {
    auto a = create(name, delay);
    for (AtlasSpriteFrame* f : frames) {
        // Null entries are skipped, so the frame count can be less than the list's length.
        if (f) a->frames_.emplace_back(f);
    }
    return a;
}

AtlasAnimation::AtlasAnimation(std::string name, float delay) : name_(std::move(name)), delay_(delay) {}

void AtlasAnimation::addFrameWithRect(tv::Rect rect) { frames_.emplace_back(AtlasSpriteFrame::create(rect)); }

// AtlasSprite

tv::RefPtr<AtlasSprite> AtlasSprite::create(tv::Rect rect, AtlasSpriteManager* manager) {
    return tv::RefPtr<AtlasSprite>(new AtlasSprite(rect, manager));
}

AtlasSprite::AtlasSprite(tv::Rect rect, AtlasSpriteManager* manager) {
    TV_ASSERT_SELF_AT(manager != nullptr, kFile, 96, "Argument must be non-nil");
    textureAtlas_ = manager->textureAtlas_;
    Texture2D* t = textureAtlas_ ? textureAtlas_->texture() : nullptr;
    // This is the same rule as AtlasNode: a premultiplied texture makes opacity drive the colour.
    opacityModifyRGB_ = t && t->hasPremultipliedAlpha();
    anchorPoint_ = {0.5f, 0.5f};
    const tvColor4B white{255, 255, 255, 255};
    quad_.tl.colors = quad_.bl.colors = quad_.tr.colors = quad_.br.colors = white;
    // With no slot yet, pushQuad only marks the sprite dirty; this also sets the content size from
    // the rectangle.
    setTextureRect(rect);
}

AtlasSprite::~AtlasSprite() = default;

std::string AtlasSprite::description() const {
    return "<" + className() + " = " + addressOf(this) + " | " + rectText(rect_) + " | tag = " + std::to_string(tag_) +
           ">";
}

void AtlasSprite::pushQuad() {
    if (atlasIndex_ == kAtlasIndexNone || !textureAtlas_) {
        // Without a slot nothing can be written yet; the dirty flag leaves the work to the next
        // draw.
        geometryDirty_ = true;
    } else {
        // The slot holds the current corners: only the rest is written.
        textureAtlas_->updateQuadColorsAndTexCoords(&quad_, atlasIndex_);
    }
}

void AtlasSprite::takeCornersFromSlot() const {
    // A slot past the atlas's quads leaves the local corners as they are.
    if (!textureAtlas_ || atlasIndex_ >= textureAtlas_->totalQuads()) return;
    const tvV3F_C4B_T2F_Quad& slot = textureAtlas_->quads()[atlasIndex_];
    quad_.tl.vertices = slot.tl.vertices;
    quad_.bl.vertices = slot.bl.vertices;
    quad_.tr.vertices = slot.tr.vertices;
    quad_.br.vertices = slot.br.vertices;
}

const tvV3F_C4B_T2F_Quad& AtlasSprite::quad() const {
    // The local corners are stale while the sprite has a slot, so they are read back first; quad_
    // is mutable so this const accessor can refresh it.
    if (atlasIndex_ != kAtlasIndexNone) takeCornersFromSlot();
    return quad_;
}

// Texture rectangle

void AtlasSprite::setTextureRect(tv::Rect rect) {
    rect_ = rect;
    updateTextureCoords();
    pushQuad();
    // A rectangle of the same size keeps the geometry clean. For example, switching from
    // (0,0,32,32) to (32,0,32,32) rewrites only the texture coordinates.
    if (rect.size.width != contentSize_.width || rect.size.height != contentSize_.height) {
        setContentSize(rect.size);
        geometryDirty_ = true;
    }
}

void AtlasSprite::updateTextureCoords() {
    Texture2D* t = textureAtlas_ ? textureAtlas_->texture() : nullptr;
    const float pw = t ? static_cast<float>(t->pixelsWide()) : 0;
    const float ph = t ? static_cast<float>(t->pixelsHigh()) : 0;
    float left = 0, right = 0, top = 0, bottom = 0;
    // For example, rect (32,0,32,16) on a 128x64 texture gives left 0.25, right 0.5, top 0 and
    // bottom 0.25. A missing texture leaves every coordinate at 0.
    if (pw > 0 && ph > 0) {
        left = rect_.origin.x / pw;
        right = (rect_.origin.x + rect_.size.width) / pw;
        top = rect_.origin.y / ph;
        bottom = (rect_.origin.y + rect_.size.height) / ph;
    }
    // Flipping swaps texture coordinates; the corners are not mirrored.
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    quad_.tl.texCoords = {left, top};
    quad_.bl.texCoords = {left, bottom};
    quad_.tr.texCoords = {right, top};
    quad_.br.texCoords = {right, bottom};
}

void AtlasSprite::setFlipX(bool on) {
    // An unchanged flag returns early. Otherwise the same rectangle is reapplied so the
    // coordinates are rebuilt and pushed.
    if (on == flipX_) return;
    flipX_ = on;
    setTextureRect(rect_);
}

void AtlasSprite::setFlipY(bool on) {
    if (on == flipY_) return;
    flipY_ = on;
    setTextureRect(rect_);
}

// Colour and opacity

void AtlasSprite::setColor(tvColor3B color) {
    color_ = color;
    // Each corner takes the new colour with the current opacity as its alpha.
    const tvColor4B c{color.r, color.g, color.b, opacity_};
    quad_.tl.colors = quad_.bl.colors = quad_.tr.colors = quad_.br.colors = c;
    updateColor();
}

void AtlasSprite::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // With opacityModifyRGB on, opacity 64 makes every corner (64, 64, 64, 64).
    if (opacityModifyRGB_) color_ = tvColor3B{opacity, opacity, opacity};
    const tvColor4B c{color_.r, color_.g, color_.b, opacity};
    quad_.tl.colors = quad_.bl.colors = quad_.tr.colors = quad_.br.colors = c;
    updateColor();
}

void AtlasSprite::updateColor() { pushQuad(); }

// Geometry

void AtlasSprite::setRotation(float r) {
    TarvoNode::setRotation(r);
    // The node setter runs first; the manager recomputes the corners from the new values before it
    // draws.
    geometryDirty_ = true;
}
void AtlasSprite::setScale(float s) {
    TarvoNode::setScale(s);
    geometryDirty_ = true;
}
void AtlasSprite::setScaleX(float s) {
    TarvoNode::setScaleX(s);
    geometryDirty_ = true;
}
void AtlasSprite::setScaleY(float s) {
    TarvoNode::setScaleY(s);
    geometryDirty_ = true;
}
void AtlasSprite::setAnchorPoint(tv::Point p) {
    TarvoNode::setAnchorPoint(p);
    geometryDirty_ = true;
}
void AtlasSprite::setVertexZ(float z) {
    TarvoNode::setVertexZ(z);
    geometryDirty_ = true;
}
void AtlasSprite::setVisible(bool v) {
    TarvoNode::setVisible(v);
    geometryDirty_ = true;
}

TarvoNode* AtlasSprite::addChild(TarvoNode*, int, int) {
    TV_ASSERT_SELF_AT(false, kFile, 315, "AtlasSprite can't have children");
    return this;
}

void AtlasSprite::insertInAtlasAtIndex(uint32_t index) {
    // The index is recorded before the local quad, with its current colours and texture
    // coordinates, goes into the atlas at that slot.
    atlasIndex_ = index;
    textureAtlas_->insertQuad(&quad_, index);
}

void AtlasSprite::rotatedCorners(float x1, float y1, float x2, float y2, tvVertex3F (&corners)[4]) const {
    // A positive rotation turns the sprite clockwise, as the node transform does.
    const float px = position_.x, py = position_.y, z = vertexZ_;
    // For example, rotation 90 gives r = -π/2, so c = 0 and s = -1, and the offset (X, Y) lands at
    // (px + Y, py - X).
    const float r = -rotation_ * tv::kPI / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    auto corner = [&](float X, float Y) { return tvVertex3F{px + X * c - Y * s, py + X * s + Y * c, z}; };
    // Slots 0 to 3 are tl, bl, tr, br; y1 is the lower edge, so (x1, y1) is the bottom-left
    // corner.
    corners[1] = corner(x1, y1);
    corners[3] = corner(x2, y1);
    corners[0] = corner(x1, y2);
    corners[2] = corner(x2, y2);
}

// Frames

void AtlasSprite::initAnimationDictionary() {
    // The map is sized only on first use; later calls find two or more buckets and do nothing.
    if (animations_.bucket_count() < 2) animations_.reserve(2);
}

void AtlasSprite::addAnimation(TarvoAnimation* animation) {
    auto* a = dynamic_cast<AtlasAnimation*>(animation);
    TV_ASSERT_SELF_AT(a != nullptr, kFile, 410, "AtlasSprite only takes AtlasAnimations");
    addAnimation(a);
}

void AtlasSprite::addAnimation(AtlasAnimation* animation) {
    TV_ASSERT_SELF_AT(animation != nullptr, kFile, 410, "AtlasSprite only takes AtlasAnimations");
    initAnimationDictionary();
    // A second animation with the same name replaces the first, and the map holds a reference to
    // it.
    animations_[animation->name()] = animation;
}

TarvoAnimation* AtlasSprite::animationByName(const std::string& name) {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AtlasSprite::setDisplayFrame(const std::string& animationName, int index) {
    initAnimationDictionary();
    auto it = animations_.find(animationName);
    TV_ASSERT_SELF_AT(it != animations_.end(), kFile, 394, "AtlasSprite#setDisplayFrame. Invalid frame");
    const auto& frames = it->second->frames();
    // Negative indices and indices at or past the end both raise.
    if (index < 0 || static_cast<size_t>(index) >= frames.size()) {
        raiseRangeException(index, frames.size());
    }
    setDisplayFrame(frames[static_cast<size_t>(index)].get());
}

void AtlasSprite::setDisplayFrame(tv::Ref* frame) {
    auto* f = dynamic_cast<AtlasSpriteFrame*>(frame);
    TV_ASSERT_SELF_AT(f != nullptr, kFile, 394, "AtlasSprite#setDisplayFrame. Invalid frame");
    setTextureRect(f->rect());
}

// Each call makes a new object, so compare frames with isFrameDisplayed rather than by pointer.
tv::RefPtr<tv::Ref> AtlasSprite::displayFrame() { return AtlasSpriteFrame::create(rect_); }

bool AtlasSprite::isFrameDisplayed(tv::Ref* frame) const {
    auto* f = dynamic_cast<AtlasSpriteFrame*>(frame);
    // A null frame, or one that is not an AtlasSpriteFrame, gives false.
    return f && f->rect() == rect_;
}
