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

namespace {

bool g_trimsClearBorders = true;

// Whether a clear texel drawn with this function leaves the pixel below as it was. A clear
// texel, the only kind the drawn rect leaves out, is all zeros, colour and alpha (a texel of
// colour under alpha 0 is not clear: it adds light), so only the destination's factor counts,
// and it must be one for a clear source.
bool clearTexelsLeaveThePixel(tvBlendFunc f) { return f.dst == GL_ONE || f.dst == GL_ONE_MINUS_SRC_ALPHA; }

}  // namespace

void TextureNode::setTrimsClearBorders(bool on) { g_trimsClearBorders = on; }

void TextureNode::draw() {
    if (!texture_) return;
    const Texture2D& t = *texture_;
    const float pixelsWide = static_cast<float>(t.pixelsWide()), pixelsHigh = static_cast<float>(t.pixelsHigh());
    const float w = pixelsWide * t.maxS();
    const float h = pixelsHigh * t.maxT();
    const tvColor4B colour{color_.r, color_.g, color_.b, opacity_};
    // The whole content, or only its texels that are not clear and their gutter: the rest of the
    // quad would leave every pixel as it was.
    float x0 = 0, x1 = w, top0 = 0, top1 = h;
    float s0 = t.originS(), s1 = t.originS() + t.maxS(), t0 = t.originT(), t1 = t.originT() + t.maxT();
    const TexelRect d = t.drawnRect();
    if (d.w != 0 && g_trimsClearBorders && t.hasPremultipliedAlpha() && clearTexelsLeaveThePixel(blendFunc_)) {
        x0 = static_cast<float>(d.x), x1 = static_cast<float>(d.x + d.w);
        top0 = static_cast<float>(d.y), top1 = static_cast<float>(d.y + d.h);
        s0 = t.originS() + x0 / pixelsWide, s1 = t.originS() + x1 / pixelsWide;
        t0 = t.originT() + top0 / pixelsHigh, t1 = t.originT() + top1 / pixelsHigh;
    }
    const tvVertex2F corners[4] = {{x0, h - top1}, {x1, h - top1}, {x0, h - top0}, {x1, h - top0}};
    const tvTex2F coords[4] = {{s0, t1}, {s1, t1}, {s0, t0}, {s1, t0}};
    tv::glcache::drawQuad(t.name(), blendFunc_, corners, coords, colour);
}
