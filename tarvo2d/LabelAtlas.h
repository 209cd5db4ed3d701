#pragma once
// LabelAtlas: shows a string with a character-map image, a grid of equal cells, one per
// character in character-code order from a start character, read left to right and top to
// bottom. The game shows all its numbers with it, and the director its frame counter.
//
// The atlas starts with room for the first string and grows, never shrinks, to the longest
// string shown since; only the current string's length is drawn. Characters are the string's
// bytes. A byte before the start character or beyond the image's last cell, and every cell of a
// map whose cell size is zero, draws nothing.
#include <string>

#include "AtlasNode.h"

class LabelAtlas : public AtlasNode, public TarvoNodeLabel {
public:
    // nullptr when the atlas cannot be made.
    static tv::RefPtr<LabelAtlas> create(const std::string& string, const std::string& charMapFile, int itemWidth,
                                         int itemHeight, char startCharMap);
    LabelAtlas(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
               char startCharMap);
    ~LabelAtlas() override;

    // Grows the atlas when the string is longer than any before, writes one quad per character
    // and sets the content size to (length x cell width, cell height).
    void setString(const std::string& string) override;
    const std::string& string() const { return string_; }
    char mapStartChar() const { return static_cast<char>(mapStartChar_); }

    void updateAtlasValues() override;
    // Draws as many quads as the string has characters.
    void draw() override;

private:
    std::string string_;
    int8_t mapStartChar_ = 0;
};
