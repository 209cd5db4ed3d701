#pragma once
// AtlasNode: a node that draws equal tiles cut from one image through a texture atlas of its
// own, in one draw call, tinted by one colour and opacity for all tiles. Abstract: a subclass
// decides which tile goes where by filling the atlas quads in updateAtlasValues.
//
// The cells are counted over the image's own size (its content size) and their texture steps
// over the texture's power-of-two size, so the steps map image cells into the padded texture.
// The anchor point stays (0, 0): the position is the lower-left corner.
#include <cstdint>
#include <string>

#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"
#include "TextureAtlas.h"
#include "TextureNode.h"

class AtlasNode : public TarvoNode, public TarvoNodeRGBA, public TarvoNodeTexture {
public:
    // The tile image, the cell size in pixels and the number of quads to make room for.
    // nullptr when the atlas cannot be made (a capacity beyond what the atlas can address).
    static tv::RefPtr<AtlasNode> create(const std::string& tileFile, int tileWidth, int tileHeight,
                                        uint32_t itemsToRender);
    AtlasNode(const std::string& tileFile, int tileWidth, int tileHeight, uint32_t itemsToRender);
    ~AtlasNode() override;

    uint8_t opacity() const override { return opacity_; }
    // With opacityModifyRGB on, also sets the colour to (o, o, o).
    void setOpacity(uint8_t opacity) override;
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B color) override { color_ = color; }
    void setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor(tvColor3B{r, g, b}); }

    TextureAtlas* textureAtlas() const { return textureAtlas_.get(); }
    void setTextureAtlas(TextureAtlas* atlas) { textureAtlas_ = atlas; }
    tvBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(tvBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    Texture2D* texture() const override;
    // The atlas's texture, then the blend and opacity rule of its alpha; the cell counts and
    // steps are kept.
    void setTexture(Texture2D* texture) override;
    void updateBlendFunc();
    bool doesOpacityModifyRGB() const { return opacityModifyRGB_; }
    void setOpacityModifyRGB(bool on) { opacityModifyRGB_ = on; }
    void updateOpacityModifyRGB();

    // Draws every quad of the atlas in the node colour.
    void draw() override;
    // Fills the atlas quads; a plain AtlasNode raises "AtlasNode:Abstract".
    virtual void updateAtlasValues();

    // Cell size zero (or less) counts no cells, and a missing texture no steps.
    void calculateTexCoordsSteps();
    void calculateMaxItems();

    int itemsPerRow() const { return itemsPerRow_; }
    int itemsPerColumn() const { return itemsPerColumn_; }
    float texStepX() const { return texStepX_; }
    float texStepY() const { return texStepY_; }
    int itemWidth() const { return itemWidth_; }
    int itemHeight() const { return itemHeight_; }

protected:
    // Draws quads 0 .. n-1 with the node colour and blend, restoring the GL state after.
    void drawQuadsInNodeColor(uint32_t n);

    tv::RefPtr<TextureAtlas> textureAtlas_;
    int itemsPerRow_ = 0;
    int itemsPerColumn_ = 0;
    float texStepX_ = 0;
    float texStepY_ = 0;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    tvBlendFunc blendFunc_ = kBlendFuncDefault;
    uint8_t opacity_ = 255;
    tvColor3B color_ = tvWHITE;
    bool opacityModifyRGB_ = false;
};
