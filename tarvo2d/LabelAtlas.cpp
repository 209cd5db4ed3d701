/*
 * Shows a string as a row of cells cut from a character-map atlas. The constructor sizes the atlas
 * for the first string and fills it through setString. setString grows the atlas when needed,
 * stores the string, rewrites one quad per byte in updateAtlasValues and sets the content size.
 * draw then renders exactly the string's length in quads.
 */
#include "LabelAtlas.h"

tv::RefPtr<LabelAtlas> LabelAtlas::create(const std::string& string, const std::string& charMapFile, int itemWidth,
                                          int itemHeight, char startCharMap) {
    tv::RefPtr<LabelAtlas> label(new LabelAtlas(string, charMapFile, itemWidth, itemHeight, startCharMap));
    // A null atlas means the base constructor could not build one; setString was then skipped as
    // well.
    if (!label->textureAtlas()) return nullptr;
    return label;
}

LabelAtlas::LabelAtlas(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
                       char startCharMap)
    : AtlasNode(charMapFile, itemWidth, itemHeight, static_cast<uint32_t>(string.size())),
      mapStartChar_(static_cast<int8_t>(startCharMap)) {
    if (textureAtlas_) setString(string);
}

LabelAtlas::~LabelAtlas() = default;

void LabelAtlas::setString(const std::string& string) {
    if (!textureAtlas_) return;
    const auto length = static_cast<uint32_t>(string.size());
    // Capacity only grows: quads past a shorter string keep their old contents, which draw never
    // reaches.
    if (length > textureAtlas_->totalQuads()) textureAtlas_->resizeCapacity(length);
    string_ = string;
    updateAtlasValues();
    setContentSize({static_cast<float>(length) * static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)});
}

void LabelAtlas::updateAtlasValues() {
    const float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    for (size_t i = 0; i < string_.size(); ++i) {
        // The cell index as a signed byte: characters before the start come out negative.
        const auto byte = static_cast<uint8_t>(string_[i]);
        // With start character '0', the byte '5' gives 5 and a space gives -16; a byte more than
        // 127 above the start also wraps negative and stays blank.
        const int a = static_cast<int8_t>(static_cast<uint8_t>(byte - static_cast<uint8_t>(mapStartChar_)));
        // A quad of zeros covers nothing: the cell is left blank.
        tvV3F_C4B_T2F_Quad quad{};
        if (a >= 0 && itemsPerRow_ > 0 && a / itemsPerRow_ < itemsPerColumn_) {
            // With 10 cells per row, cell 13 is row 1, column 3.
            const int row = a / itemsPerRow_, column = a % itemsPerRow_;
            const float left = static_cast<float>(column) * texStepX_, right = left + texStepX_;
            const float top = static_cast<float>(row) * texStepY_, bottom = top + texStepY_;
            const float x1 = static_cast<float>(i) * w, x2 = static_cast<float>(i + 1) * w;
            quad.tl.vertices = {x1, h, 0};
            quad.tl.texCoords = {left, top};
            quad.bl.vertices = {x1, 0, 0};
            quad.bl.texCoords = {left, bottom};
            quad.tr.vertices = {x2, h, 0};
            quad.tr.texCoords = {right, top};
            quad.br.vertices = {x2, 0, 0};
            quad.br.texCoords = {right, bottom};
        }
        textureAtlas_->updateQuad(&quad, static_cast<uint32_t>(i));
    }
}

void LabelAtlas::draw() {
    if (textureAtlas_) drawQuadsInNodeColor(static_cast<uint32_t>(string_.size()));
}
