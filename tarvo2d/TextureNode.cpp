#include "TextureNode.h"

#include <cstdio>

#include "Exception.h"
#include "GLCache.h"
#include "GLES.h"

void raiseRangeException(long long index, size_t count) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "index %lld beyond bounds [0 .. %d]", index, static_cast<int>(count) - 1);
    tv::raise(kRangeException, buf);
}

tv::RefPtr<TextureNode> TextureNode::node() { return tv::RefPtr<TextureNode>(new TextureNode()); }

TextureNode::TextureNode() {
    // Placed by its centre once the texture gives it a size; the relative anchor stays on.
    anchorPoint_ = {0.5f, 0.5f};
}

TextureNode::~TextureNode() = default;

void TextureNode::setTexture(Texture2D* texture) {
    // Take the new reference before dropping the old one: the same texture again stays alive.
    texture_ = texture;
    setContentSize(texture ? texture->contentSize() : tv::SizeZero);
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    if (!premultiplied) blendFunc_ = kBlendFuncStraightAlpha;
    opacityModifyRGB_ = premultiplied;
}

void TextureNode::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    if (opacityModifyRGB_) color_ = tvColor3B{opacity, opacity, opacity};
}

void TextureNode::draw() {
    if (!texture_) return;
    const float w = static_cast<float>(texture_->pixelsWide()) * texture_->maxS();
    const float h = static_cast<float>(texture_->pixelsHigh()) * texture_->maxT();
    const tvVertex2F corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    const float s = texture_->maxS(), t = texture_->maxT();
    const tvTex2F coords[4] = {{0, t}, {s, t}, {0, 0}, {s, 0}};
    tv::glcache::drawQuad(texture_->name(), blendFunc_, corners, coords, {color_.r, color_.g, color_.b, opacity_});
}
