#pragma once
// The alert panel's texts: two glyph sheets of the game's outlined bold font (characters 32 to
// 127, a layer of outlines above a layer of fills) and the lines of text set in them.
#include <optional>
#include <string>
#include <vector>

#include "TarvoNode.h"

class TextureAtlas;

// One of the two glyph sheets, as the metrics file the generator writes beside it describes it:
// the grid of cells (glyphs per row, rows per layer, the first character), the font's size and
// cap height, the baseline, a line's spacing and the ink extent of every character's fill.
struct GlyphFont {
    std::string file;  // the sheet
    int perRow = 0, rows = 0, firstChar = 0;
    int cellW = 0, cellH = 0;
    float size = 0;       // the font's size in points
    float capHeight = 0;  // the capitals' height, as a share of the size
    int baseline = 0;     // the baseline's distance from the cell's top
    int gap = 0;          // space between two glyphs' fills
    int space = 0;        // advance of a blank
    std::vector<int> left;   // per cell: first inked column of the fill, from the cell's left edge
    std::vector<int> width;  // per cell: inked columns of the fill; 0 for a blank cell

    // Reads the metrics file among the resources and checks it against its sheet (there, and of
    // the size the grid makes). Nothing, with the reason naming the file, when it is missing,
    // malformed or does not match.
    static std::optional<GlyphFont> load(const std::string& metricsFile, std::string* why);
    // The small text and the titles and captions, loaded once; nullptr (said once in the log)
    // when their metrics cannot be used.
    static const GlyphFont* text();
    static const GlyphFont* big();

    int glyphs() const { return perRow * rows; }
    // The cell a character is drawn from: unknown and blank-celled characters show as '?'.
    int glyphIndex(unsigned char c) const;
    // Width in points of a line set in this font.
    int measure(const std::string& line) const;
    // The points from a cell's bottom up to the middle of the capital letters (texts are placed
    // by that middle, as the generator draws them).
    int capMiddle() const;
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

// The text as it fits in `width` points: whole when it fits, else cut at its end and closed by
// "..." (as much of the ellipsis as fits when not even that does).
std::string cutToWidth(const GlyphFont& font, const std::string& text, int width);

// Splits text into lines of at most `width` points: at newlines, then between words; a word
// longer than a line is cut.
std::vector<std::string> wrapText(const GlyphFont& font, const std::string& text, int width);
