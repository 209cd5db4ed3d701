#pragma once
// The alert panel's texts: two glyph sheets of the game's outlined bold font (characters 32 to
// 127, a layer of outlines above a layer of fills) and the lines of text set in them.
#include <string>
#include <vector>

#include "TarvoNode.h"

class TextureAtlas;

// One of the two glyph sheets and the ink extent of each of its characters.
struct GlyphFont {
    std::string file;
    int cellW = 0, cellH = 0;
    int baseline = 0;  // the baseline's distance from the cell's top
    int gap = 0;       // space between two glyphs' fills
    int space = 0;     // advance of a blank
    int left[96] = {};   // first inked column of the fill, from the cell's left edge
    int width[96] = {};  // inked columns of the fill; 0 for a blank cell
    bool loaded = false;

    // The small text and the titles and captions; metrics read once (the sheet is the generated
    // picture in the resource folder). nullptr when the sheet cannot be read.
    static const GlyphFont* text();
    static const GlyphFont* big();
    // Width in points of a line set in this font.
    int measure(const std::string& line) const;
    // The points from a cell's bottom up to the middle of the capital letters of a font of this
    // size (texts are placed by that middle, as the generator's drawText does).
    int capMiddle(float size) const;
};

// A line of text in a glyph font: every outline under every fill, the fills tinted from `top`
// to `bottom`, an optional drop shadow. Its content box is (width, cell height), lower-left at
// its position.
class AlertText : public TarvoNode {
public:
    static tv::RefPtr<AlertText> create(const GlyphFont* font, const std::string& line, tvColor3B top,
                                        tvColor3B bottom, bool shadow = false);
    void draw() override;
    int width() const { return width_; }

private:
    tv::RefPtr<TextureAtlas> atlas_;
    int width_ = 0;
};

// Splits text into lines of at most `width` points: at newlines, then between words; a word
// longer than a line is cut.
std::vector<std::string> wrapText(const GlyphFont& font, const std::string& text, int width);
