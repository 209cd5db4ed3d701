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
    tv::glcache::clientStates(true, false, true);
    tv::glcache::texture2D(true);
    tv::glcache::color(color_.r, color_.g, color_.b, opacity_);
    tv::glcache::blendFunc(blendFunc_);
    texture_->drawAtPoint(tv::PointZero);
    tv::glcache::drawn();
}
