#include "AtlasSpriteManager.h"

#include <algorithm>

#include "Exception.h"
#include "GLCache.h"

namespace {
constexpr const char* kFile = "tarvo2d/AtlasSpriteManager";

AtlasSprite* spriteOf(const tv::RefPtr<TarvoNode>& child) { return static_cast<AtlasSprite*>(child.get()); }
}  // namespace

tv::RefPtr<AtlasSpriteManager> AtlasSpriteManager::create(const std::string& file, uint32_t capacity) {
    tv::RefPtr<AtlasSpriteManager> m(new AtlasSpriteManager(file, capacity));
    if (!m->textureAtlas()) return nullptr;
    return m;
}

tv::RefPtr<AtlasSpriteManager> AtlasSpriteManager::createWithTexture(Texture2D* texture, uint32_t capacity) {
    tv::RefPtr<AtlasSpriteManager> m(new AtlasSpriteManager(texture, capacity));
    if (!m->textureAtlas()) return nullptr;
    return m;
}

AtlasSpriteManager::AtlasSpriteManager(const std::string& file, uint32_t capacity) {
    init(TextureAtlas::create(file, capacity), capacity);
}

AtlasSpriteManager::AtlasSpriteManager(Texture2D* texture, uint32_t capacity) {
    init(TextureAtlas::create(texture, capacity), capacity);
}

void AtlasSpriteManager::init(tv::RefPtr<TextureAtlas> atlas, uint32_t capacity) {
    textureAtlas_ = std::move(atlas);
    updateBlendFunc();
    if (textureAtlas_) reserveChildren(capacity);
}

AtlasSpriteManager::~AtlasSpriteManager() {
    // The sprites outlive the manager only as sprites in no atlas (they keep their own reference
    // to it, so a late change to one writes into memory that is still there).
    for (const auto& c : children()) spriteOf(c)->setIndex(kAtlasIndexNone);
    textureAtlas_ = nullptr;
}

tv::RefPtr<AtlasSprite> AtlasSpriteManager::createSpriteWithRect(tv::Rect rect) { return AtlasSprite::create(rect, this); }

// Children

TarvoNode* AtlasSpriteManager::addChild(TarvoNode* child, int z, int tag) {
    TV_ASSERT_SELF_AT(child != nullptr, kFile, 176, "Argument must be non-nil");
    auto* sprite = dynamic_cast<AtlasSprite*>(child);
    TV_ASSERT_SELF_AT(sprite != nullptr, kFile, 177, "AtlasSpriteManager only supports AtlasSprites as children");
    // A sprite writes into the atlas it was made with; in any other manager its quad would land
    // in the wrong atlas.
    TV_ASSERT_SELF_AT(textureAtlas_ && sprite->textureAtlas() == textureAtlas_.get(), kFile, 178,
                      "AtlasSprite was made for another AtlasSpriteManager");
    // Grown before the node takes the child, so that a child that cannot have a slot is refused
    // with the manager as it was.
    if (totalSprites_ == textureAtlas_->capacity()) resizeAtlas();
    TarvoNode::addChild(child, z, tag);
    return this;
}

void AtlasSpriteManager::childAdded(TarvoNode* child) {
    static_cast<AtlasSprite*>(child)->insertInAtlasAtIndex(totalSprites_);
    totalSprites_++;
}

void AtlasSpriteManager::childRemoved(TarvoNode* child) {
    auto* sprite = static_cast<AtlasSprite*>(child);
    const uint32_t slot = sprite->atlasIndex_;
    sprite->setIndex(kAtlasIndexNone);  // takes its corners along
    textureAtlas_->removeQuadAtIndex(slot);
    totalSprites_--;
    if (slot == totalSprites_) return;  // the last slot: no other moved
    for (const auto& c : children()) {
        AtlasSprite* s = spriteOf(c);
        if (s->atlasIndex_ > slot) s->atlasIndex_--;
    }
}

void AtlasSpriteManager::orderQuads() {
    if (quadsOrderedAt_ == childrenMutations()) return;
    const auto& kids = children();
    quadsOrderedAt_ = childrenMutations();
    const size_t n = kids.size();
    quadOrderVisits_ += n;
    size_t first = 0;
    while (first < n && spriteOf(kids[first])->atlasIndex_ == first) ++first;
    if (first == n) return;
    // The slots are the numbers 0 to n-1 in some order, and the first `first` are in place: every
    // later child has its quad somewhere in [first, n). Copy that range out and write each quad
    // back at its child's position.
    const tvV3F_C4B_T2F_Quad* quads = textureAtlas_->quads();
    std::vector<tvV3F_C4B_T2F_Quad> moved(quads + first, quads + n);
    for (size_t j = first; j < n; ++j) {
        AtlasSprite* s = spriteOf(kids[j]);
        TV_ASSERT_SELF_AT(s->atlasIndex_ >= first && s->atlasIndex_ < n, kFile, 192, "AtlasSpriteManager: index failed");
        textureAtlas_->updateQuad(&moved[s->atlasIndex_ - first], static_cast<uint32_t>(j));
        s->atlasIndex_ = static_cast<uint32_t>(j);
    }
}

void AtlasSpriteManager::removeChildAtIndex(uint32_t index, bool cleanup) {
    const auto& kids = children();
    if (index >= kids.size()) raiseRangeException(index, kids.size());
    removeChild(kids[index].get(), cleanup);
}

void AtlasSpriteManager::resizeAtlas() {
    // About a third more each time; capped where 16-bit indices stop addressing vertices.
    const uint32_t total = textureAtlas_->totalQuads();
    const uint32_t wanted = std::min((total + 1) * 4 / 3, kTextureAtlasMaxCapacity);
    const bool grown = wanted > total && textureAtlas_->resizeCapacity(wanted);
    TV_ASSERT_SELF_AT(grown, kFile, 315, "XXX: AltasSpriteManager#resizeAtlas SHALL handle this assert");
}

// Drawing

void AtlasSpriteManager::draw() {
    orderQuads();
    const auto& kids = children();
    const size_t n = kids.size();
    constexpr size_t kAhead = 8;
    for (size_t j = 0; j < n; ++j) {
        if (j + kAhead < n) spriteOf(kids[j + kAhead])->prefetchForUpdate();
        AtlasSprite* s = spriteOf(kids[j]);
        if (s->dirty()) s->updatePosition();
    }
    if (totalSprites_ == 0) return;
    tv::glcache::clientStates(true, true, true);
    tv::glcache::texture2D(true);
    tv::glcache::blendFunc(blendFunc_);
    textureAtlas_->drawNumberOfQuads(totalSprites_);
    // Drawing with a colour array may leave the current colour undefined.
    tv::glcache::colorUnknown();
    tv::glcache::drawDone();
}

// Texture

Texture2D* AtlasSpriteManager::texture() const { return textureAtlas_ ? textureAtlas_->texture() : nullptr; }

void AtlasSpriteManager::setTexture(Texture2D* texture) {
    if (textureAtlas_) textureAtlas_->setTexture(texture);
    updateBlendFunc();
}

void AtlasSpriteManager::updateBlendFunc() {
    Texture2D* t = texture();
    if (!(t && t->hasPremultipliedAlpha())) blendFunc_ = kBlendFuncStraightAlpha;
}
