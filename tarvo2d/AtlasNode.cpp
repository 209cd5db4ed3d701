/*
 * Implements the atlas node. The constructor makes an atlas of the requested capacity from the
 * tile image. It then derives the blend function and the opacity rule from whether the texture has
 * premultiplied alpha, and counts the cells and texture steps. create turns a missing atlas into
 * nullptr. Drawing sends the atlas's quads with one colour and blend.
 */
#include "AtlasNode.h"

#include "Exception.h"
#include "GLES.h"

tv::RefPtr<AtlasNode> AtlasNode::create(const std::string& tileFile, int tileWidth, int tileHeight,
                                        uint32_t itemsToRender) {
    tv::RefPtr<AtlasNode> node(new AtlasNode(tileFile, tileWidth, tileHeight, itemsToRender));
    // The constructor itself never fails; an atlas that could not be made only shows here, as a
    // null textureAtlas.
    if (!node->textureAtlas()) return nullptr;
    return node;
}

AtlasNode::AtlasNode(const std::string& tileFile, int tileWidth, int tileHeight, uint32_t itemsToRender)
    : itemWidth_(tileWidth), itemHeight_(tileHeight) {
    // The atlas must be set first, because each of the following calls reads the texture through
    // it.
    setTextureAtlas(TextureAtlas::create(tileFile, itemsToRender).get());
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    calculateTexCoordsSteps();
}

AtlasNode::~AtlasNode() { textureAtlas_ = nullptr; }

void AtlasNode::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // This overwrites any colour set earlier; for example, opacity 128 on a premultiplied texture
    // gives colour (128, 128, 128).
    if (opacityModifyRGB_) color_ = tvColor3B{opacity, opacity, opacity};
}

Texture2D* AtlasNode::texture() const { return textureAtlas_ ? textureAtlas_->texture() : nullptr; }

void AtlasNode::setTexture(Texture2D* texture) {
    if (textureAtlas_) textureAtlas_->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void AtlasNode::updateBlendFunc() {
    Texture2D* t = texture();
    // A premultiplied texture keeps whatever blend function is set; any other texture, or none,
    // gets straight alpha.
    if (!(t && t->hasPremultipliedAlpha())) blendFunc_ = kBlendFuncStraightAlpha;
}

void AtlasNode::updateOpacityModifyRGB() {
    Texture2D* t = texture();
    opacityModifyRGB_ = t && t->hasPremultipliedAlpha();
}

void AtlasNode::updateAtlasValues() { tv::raise("AtlasNode:Abstract", "updateAtlasValue not overriden"); }

void AtlasNode::calculateTexCoordsSteps() {
    Texture2D* t = texture();
    const uint32_t w = t ? t->pixelsWide() : 0, h = t ? t->pixelsHigh() : 0;
    // For example, 32-pixel tiles on a 128-pixel-wide texture give a step of 0.25.
    texStepX_ = w > 0 ? static_cast<float>(itemWidth_) / static_cast<float>(w) : 0;
    texStepY_ = h > 0 ? static_cast<float>(itemHeight_) / static_cast<float>(h) : 0;
}

void AtlasNode::calculateMaxItems() {
    Texture2D* t = texture();
    const tv::Size s = t ? t->contentSize() : tv::SizeZero;
    // The counts truncate: an image 100 wide with 32-wide tiles gives 3 per row.
    itemsPerColumn_ = itemHeight_ > 0 ? static_cast<int>(s.height / static_cast<float>(itemHeight_)) : 0;
    itemsPerRow_ = itemWidth_ > 0 ? static_cast<int>(s.width / static_cast<float>(itemWidth_)) : 0;
}

void AtlasNode::draw() {
    if (textureAtlas_) drawQuadsInNodeColor(textureAtlas_->totalQuads());
}

void AtlasNode::drawQuadsInNodeColor(uint32_t n) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    // One colour for every quad: the per-vertex colours are not used.
    glColor4ub(color_.r, color_.g, color_.b, opacity_);
    {
        ScopedBlendFunc blend(blendFunc_);
        textureAtlas_->drawNumberOfQuads(n);
    }
    // Later draws would otherwise be tinted by this node's colour.
    glColor4ub(255, 255, 255, 255);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
