#include "AtlasSpriteManager.h"

#include <algorithm>

#include "Exception.h"
#include "GLCache.h"
#include "GLES.h"
#include "GridBase.h"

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

uint32_t AtlasSpriteManager::indexForNewChildAtZ(int z) const {
    // Children are sorted by z; a new one goes after every sibling of equal z.
    const auto& kids = children();
    auto it = std::upper_bound(kids.begin(), kids.end(), z,
                               [](int zz, const tv::RefPtr<TarvoNode>& c) { return zz < c->zOrder(); });
    return static_cast<uint32_t>(it - kids.begin());
}

TarvoNode* AtlasSpriteManager::addChild(TarvoNode* child, int z, int tag) {
    TV_ASSERT_SELF_AT(child != nullptr, kFile, 176, "Argument must be non-nil");
    auto* sprite = dynamic_cast<AtlasSprite*>(child);
    TV_ASSERT_SELF_AT(sprite != nullptr, kFile, 177, "AtlasSpriteManager only supports AtlasSprites as children");
    // A sprite writes into the atlas it was made with; in any other manager its quad would land
    // in the wrong atlas.
    TV_ASSERT_SELF_AT(textureAtlas_ && sprite->textureAtlas() == textureAtlas_.get(), kFile, 178,
                      "AtlasSprite was made for another AtlasSpriteManager");
    // Checked before the atlas is touched, so a refused child leaves quads and count as they were.
    TV_ASSERT_SELF_AT(sprite->parent() == nullptr, "tarvo2d/TarvoNode", 271,
                      "child already added. It can't be added again");

    if (totalSprites_ == textureAtlas_->capacity()) resizeAtlas();
    // The quad goes to the end, as the child does; both move into z order on the next read.
    sprite->insertInAtlasAtIndex(totalSprites_);
    totalSprites_++;
    TarvoNode::addChild(child, z, tag);
    return this;
}

void AtlasSpriteManager::childrenWereSorted() {
    const auto& kids = children();
    const size_t n = kids.size();
    size_t first = 0;
    while (first < n && spriteOf(kids[first])->atlasIndex_ == first) ++first;
    if (first == n) return;
    // Every child from `first` on has its quad somewhere in [first, n): copy that range out and
    // write each quad back at its child's new position.
    const tvV3F_C4B_T2F_Quad* quads = textureAtlas_->quads();
    std::vector<tvV3F_C4B_T2F_Quad> moved(quads + first, quads + n);
    for (size_t j = first; j < n; ++j) {
        AtlasSprite* s = spriteOf(kids[j]);
        TV_ASSERT_SELF_AT(s->atlasIndex_ >= first && s->atlasIndex_ < n, kFile, 192, "AtlasSpriteManager: index failed");
        textureAtlas_->updateQuad(&moved[s->atlasIndex_ - first], static_cast<uint32_t>(j));
        s->setIndex(static_cast<uint32_t>(j));
    }
}

void AtlasSpriteManager::removeChild(TarvoNode* child, bool cleanup) {
    if (!child) return;
    // In order first, so that slots equal positions.
    const auto& kids = children();
    auto it = std::find_if(kids.begin(), kids.end(), [child](const tv::RefPtr<TarvoNode>& c) { return c.get() == child; });
    if (it == kids.end()) return;
    auto* sprite = static_cast<AtlasSprite*>(child);
    const uint32_t index = sprite->atlasIndex();
    sprite->setIndex(kAtlasIndexNone);
    TarvoNode::removeChild(child, cleanup);
    textureAtlas_->removeQuadAtIndex(index);
    for (size_t j = index; j < children().size(); ++j) {
        AtlasSprite* s = spriteOf(children()[j]);
        TV_ASSERT_SELF_AT(s->atlasIndex() == j + 1, kFile, 219, "AtlasSpriteManager: index failed");
        s->setIndex(static_cast<uint32_t>(j));
    }
    totalSprites_--;
}

void AtlasSpriteManager::removeChildAtIndex(uint32_t index, bool cleanup) {
    const auto& kids = children();
    if (index >= kids.size()) raiseRangeException(index, kids.size());
    removeChild(kids[index].get(), cleanup);
}

void AtlasSpriteManager::removeAllChildrenWithCleanup(bool cleanup) {
    for (const auto& c : children()) spriteOf(c)->setIndex(kAtlasIndexNone);
    TarvoNode::removeAllChildrenWithCleanup(cleanup);
    totalSprites_ = 0;
    if (textureAtlas_) textureAtlas_->removeAllQuads();
}

void AtlasSpriteManager::reorderChild(TarvoNode* child, int z) {
    // The base puts the list in order first, so that slots equal positions, and moves the child
    // after its equal-z siblings; putting the list in order now brings the quads along.
    TarvoNode::reorderChild(child, z);
    children();
}

void AtlasSpriteManager::resizeAtlas() {
    // About a third more each time; capped where 16-bit indices stop addressing vertices.
    const uint32_t total = textureAtlas_->totalQuads();
    const uint32_t wanted = std::min((total + 1) * 4 / 3, kTextureAtlasMaxCapacity);
    const bool grown = wanted > total && textureAtlas_->resizeCapacity(wanted);
    TV_ASSERT_SELF_AT(grown, kFile, 315, "XXX: AltasSpriteManager#resizeAtlas SHALL handle this assert");
}

// Drawing

void AtlasSpriteManager::visit() {
    if (!visible_) return;
    tv::glcache::Walk walk;
    ScopedMatrix matrix;
    const bool gridActive = grid_ && grid_->active();
    if (gridActive) {
        tv::glcache::Direct direct;
        grid_->beforeDraw();
    }
    transform();
    draw();
    if (gridActive) {
        tv::glcache::Direct direct;
        grid_->afterDraw(camera());
    }
}

void AtlasSpriteManager::draw() {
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
    tv::glcache::drawn();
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
