#pragma once
// TextureNode: a node that draws one whole texture with its lower-left corner at the node's
// origin, tinted by a colour and an opacity and combined with the frame by a blend function.
//
// Blend and opacity rule: a texture whose alpha is premultiplied keeps the blend
// (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) and fades by scaling its colour (opacity o makes the tint
// (o, o, o)); any other texture blends with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) and fades by
// its alpha alone. A node without a texture has content size zero and draws nothing.
//
// The anchor point is (0.5, 0.5), so once the texture gives the node its size, the position is
// the picture's centre.
#include <cstdint>

#include "GLStateRecord.h"
#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"
#include "Texture2D.h"

// The blend for textures whose alpha is not premultiplied (the default: GLStateRecord.h).
inline constexpr tvBlendFunc kBlendFuncStraightAlpha{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

// For the scope of a draw: the node's blend function when it is not the default, and the default
// again afterwards.
class ScopedBlendFunc {
public:
    explicit ScopedBlendFunc(tvBlendFunc blendFunc) : changed_(!sameBlendFunc(blendFunc, kBlendFuncDefault)) {
        if (changed_) glBlendFunc(blendFunc.src, blendFunc.dst);
    }
    ~ScopedBlendFunc() {
        if (changed_) glBlendFunc(kBlendFuncDefault.src, kBlendFuncDefault.dst);
    }
    ScopedBlendFunc(const ScopedBlendFunc&) = delete;
    ScopedBlendFunc& operator=(const ScopedBlendFunc&) = delete;

private:
    bool changed_;
};

// The name of the exception raised for an index outside a list.
inline constexpr const char* kRangeException = "RangeException";
// Raises it for `index` in a list of `count` entries: "index 5 beyond bounds [0 .. 2]".
[[noreturn]] void raiseRangeException(long long index, size_t count);

class TextureNode : public TarvoNode, public TarvoNodeRGBA, public TarvoNodeTexture {
public:
    static tv::RefPtr<TextureNode> node();
    TextureNode();
    ~TextureNode() override;

    Texture2D* texture() const override { return texture_.get(); }
    // Takes the texture (the same one again is harmless), sets the content size to its size and
    // applies the blend and opacity rule of its alpha.
    void setTexture(Texture2D* texture) override;
    tvBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(tvBlendFunc blendFunc) override { blendFunc_ = blendFunc; }

    uint8_t opacity() const override { return opacity_; }
    // With opacityModifyRGB on, also sets the tint to (o, o, o).
    void setOpacity(uint8_t opacity) override;
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B color) override { color_ = color; }
    void setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor(tvColor3B{r, g, b}); }
    bool doesOpacityModifyRGB() const { return opacityModifyRGB_; }
    void setOpacityModifyRGB(bool on) { opacityModifyRGB_ = on; }

    // Draws the texture at the origin with the tint and opacity, and leaves the GL state as the
    // engine keeps it between draws.
    void draw() override;
    bool drawsThroughGLCache() const override { return true; }
    // Whether texture nodes leave out a picture's clear border (on by default). A clear texel
    // still writes depth, so a view with a depth buffer turns it off.
    static void setTrimsClearBorders(bool on);

protected:
    tv::RefPtr<Texture2D> texture_;
    tvBlendFunc blendFunc_ = kBlendFuncDefault;
    uint8_t opacity_ = 255;
    tvColor3B color_ = tvWHITE;
    bool opacityModifyRGB_ = false;
};
