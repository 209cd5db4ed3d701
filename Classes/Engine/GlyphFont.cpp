/*
 * Loads the metrics of a glyph sheet, measures and fits text to them, and builds drawable lines of
 * text from the sheet's cells. load parses the metrics file line by line, checks it against itself
 * and against the sheet image, and returns a filled GlyphFont. text() and big() each keep one such
 * font on the heap. measure, cutToWidth and wrapText work from the metrics alone, and
 * AlertText::create lays glyphs out with the same pen arithmetic as measure, so a measured width
 * matches the drawn one. Each glyph becomes quads taken from the sheet's outline layer of cells
 * and its fill layer below it.
 */
#include "GlyphFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "FileUtils.h"
#include "Log.h"
#include "RegularFile.h"
#include "GLES.h"
#include "Texture2D.h"
#include "TextureAtlas.h"
#include "TextureMgr.h"

namespace {

// A metrics file is a few kilobytes; anything much larger is not one.
constexpr size_t kMaxMetricsBytes = 64 * 1024;

// Logs the reason when the file cannot be used and answers nullptr. Otherwise it moves the parsed
// font into a heap object that is never freed, so the pointers handed out stay valid for the
// program's life.
const GlyphFont* loadOnce(const char* metricsFile) {
    std::string why;
    std::optional<GlyphFont> font = GlyphFont::load(metricsFile, &why);
    if (!font) tv::log("GlyphFont: %s; alerts are not drawn (Enter or Escape answers them)", why.c_str());
    return font ? new GlyphFont(std::move(*font)) : nullptr;
}

}  // namespace

std::optional<GlyphFont> GlyphFont::load(const std::string& metricsFile, std::string* why) {
    // Every failure returns through this, which prefixes the reason with the metrics file's name
    // when the caller asked for one.
    auto fail = [&](const std::string& what) -> std::optional<GlyphFont> {
        if (why) *why = metricsFile + ": " + what;
        return std::nullopt;
    };
    const std::string path = FileUtils::openablePath(metricsFile);
    if (path.empty()) return fail("not a resource name");
    std::string text;
    int err = 0;
    // Reads at most kMaxMetricsBytes; a larger or unreadable file fails with the platform's own
    // description of why.
    const platform::FileRead read = platform::readRegularFile(path, kMaxMetricsBytes, &text, false, &err);
    if (read != platform::FileRead::Ok) return fail(platform::describeFileRead(read, kMaxMetricsBytes, err));

    GlyphFont f;
    int sheetW = 0, sheetH = 0;
    std::vector<bool> seen;
    std::istringstream lines(text);
    int lineNo = 0;
    std::vector<std::string> keys;
    // Each line is a key followed by its values. Glyph lines need a grid line before them, and a
    // glyph's extent is checked against the cellW read so far, so a cell line must come before any
    // inked glyph. A repeated key overrides the earlier value, and a repeated grid line discards
    // every glyph read before it.
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string key;
        in >> key;
        bool ok = true;
        if (key == "sheet") {
            ok = static_cast<bool>(in >> f.file >> sheetW >> sheetH);
        } else if (key == "grid") {
            // At most 256 cells. Example: perRow 16, rows 6 and firstChar 32 cover characters 32
            // to 127.
            ok = in >> f.perRow >> f.rows >> f.firstChar && f.perRow > 0 && f.rows > 0 && f.firstChar >= 0 &&
                 f.perRow * f.rows <= 256;
            if (ok) {
                f.left.assign(static_cast<size_t>(f.glyphs()), 0);
                f.width.assign(static_cast<size_t>(f.glyphs()), 0);
                seen.assign(static_cast<size_t>(f.glyphs()), false);
            }
        } else if (key == "cell") {
            ok = in >> f.cellW >> f.cellH && f.cellW > 0 && f.cellH > 0;
        } else if (key == "size") {
            ok = in >> f.size && f.size > 0;
        } else if (key == "capHeight") {
            ok = in >> f.capHeight && f.capHeight > 0 && f.capHeight <= 1;
        } else if (key == "baseline") {
            ok = static_cast<bool>(in >> f.baseline);
        } else if (key == "gap") {
            ok = static_cast<bool>(in >> f.gap);
        } else if (key == "space") {
            ok = static_cast<bool>(in >> f.space);
        } else if (key == "glyph") {
            int code = 0, left = 0, width = 0;
            // seen stays empty until a valid grid line arrives, so a glyph line before it fails as
            // a bad value. The ink must lie inside the cell: left 3 with width 20 needs a cellW of
            // at least 23.
            ok = in >> code >> left >> width && !seen.empty() && left >= 0 && width >= 0 && left + width <= f.cellW;
            const int i = code - f.firstChar;
            // Only a line whose values parsed reaches this check, and it gets its own message
            // naming the character.
            if (ok && (i < 0 || i >= f.glyphs() || seen[static_cast<size_t>(i)]))
                return fail("line " + std::to_string(lineNo) + ": character " + std::to_string(code) +
                            " is outside the grid or given twice");
            if (ok) {
                f.left[static_cast<size_t>(i)] = left;
                f.width[static_cast<size_t>(i)] = width;
                seen[static_cast<size_t>(i)] = true;
            }
        } else {
            return fail("line " + std::to_string(lineNo) + ": unknown key \"" + key + "\"");
        }
        if (!ok) return fail("line " + std::to_string(lineNo) + ": a bad or missing value for \"" + key + "\"");
        // Recorded only after success, for the later check that every required key appeared.
        keys.push_back(key);
    }
    for (const char* needed : {"sheet", "grid", "cell", "size", "capHeight", "baseline", "gap", "space"}) {
        if (std::find(keys.begin(), keys.end(), needed) == keys.end())
            return fail(std::string("no \"") + needed + "\" line");
    }
    // Every cell of the grid needs a glyph line, blank cells included (they give width 0).
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) return fail("a character of the grid has no glyph line");
    // The sheet holds two layers of the grid, outlines then fills, so its height is twice the
    // grid's. Example: cellW 32, perRow 16, cellH 40 and rows 6 need a 512x480 sheet.
    if (sheetW != f.cellW * f.perRow || sheetH != f.cellH * f.rows * 2)
        return fail("the sheet's size " + std::to_string(sheetW) + "x" + std::to_string(sheetH) +
                    " is not that of its grid of cells");
    // The sheet itself must be the one described.
    const std::string sheetPath = FileUtils::fullPathFromRelativePath(f.file);
    // This reason is reported when the path cannot be resolved, since no image loader runs then.
    std::string sheetWhy = "missing";
    // The image is read only to compare its size, and it is released when load returns.
    tv::RefPtr<Image> sheet = sheetPath.empty() ? nullptr : Image::createWithContentsOfFile(sheetPath, &sheetWhy);
    if (!sheet) return fail("its sheet " + f.file + " cannot be read (" + sheetWhy + ")");
    if (static_cast<int>(sheet->width()) != sheetW || static_cast<int>(sheet->height()) != sheetH)
        return fail("its sheet " + f.file + " is " + std::to_string(sheet->width()) + "x" +
                    std::to_string(sheet->height()) + ", not " + std::to_string(sheetW) + "x" + std::to_string(sheetH));
    // glyphIndex falls back to '?' for every unknown or blank-celled character, so '?' must exist
    // and have ink.
    const int q = '?' - f.firstChar;
    if (q < 0 || q >= f.glyphs() || f.width[static_cast<size_t>(q)] == 0)
        return fail("the grid has no '?' to stand in for the characters it lacks");
    return f;
}

const GlyphFont* GlyphFont::text() {
    // A function-local static is initialized once, so a failure is logged once and every later
    // call returns the same pointer or nullptr.
    static const GlyphFont* f = loadOnce("alertTextFont.txt");
    return f;
}

const GlyphFont* GlyphFont::big() {
    static const GlyphFont* f = loadOnce("alertBigFont.txt");
    return f;
}

// Example with firstChar 32: 'A' (65) gives cell 33. A character below 32, past the grid or with
// width 0 gives cell '?' - 32 = 31.
int GlyphFont::glyphIndex(unsigned char c) const {
    const int i = static_cast<int>(c) - firstChar;
    if (i >= 0 && i < glyphs() && width[static_cast<size_t>(i)] > 0) return i;
    return '?' - firstChar;  // load() makes sure the grid has it
}

// The baseline is measured from the cell's top. Half the cap height above it is turned into a
// distance from the cell's bottom and rounded. Example: cellH 40, baseline 30, size 24, capHeight
// 0.7 give 40 - (30 - 8.4) = 18.4, so 18.
int GlyphFont::capMiddle() const { return static_cast<int>(std::lround(cellH - (baseline - size * capHeight / 2))); }

// Each inked character advances by its fill width plus gap, and a blank by space alone; one gap is
// taken back when any glyph was set. Example: A 10 and B 9 wide, gap 2, space 6: "A B" goes 12,
// 18, 29, then answers 27.
int GlyphFont::measure(const std::string& line) const {
    int pen = 0;
    bool any = false;
    for (unsigned char c : line) {
        if (c == ' ') {
            pen += space;
            continue;
        }
        pen += width[static_cast<size_t>(glyphIndex(c))] + gap;
        any = true;
    }
    return any ? pen - gap : pen;
}

// Tries the whole text first. Otherwise it drops characters from the end until the rest plus "..."
// fits, then drops trailing blanks so the ellipsis does not follow a space. When no character can
// stay, "..." itself is shortened and may come back empty.
std::string cutToWidth(const GlyphFont& font, const std::string& text, int width) {
    if (font.measure(text) <= width) return text;
    std::string cut = text;
    while (!cut.empty() && font.measure(cut + "...") > width) cut.pop_back();
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (!cut.empty()) return cut + "...";
    std::string dots = "...";
    while (!dots.empty() && font.measure(dots) > width) dots.pop_back();
    return dots;
}

// Each newline-separated paragraph is filled greedily, word by word. Leading blanks are dropped
// and runs of blanks between words collapse to one. The outer loop also runs once past a final
// newline, so empty text gives one empty line and a trailing newline gives an empty last line.
std::vector<std::string> wrapText(const GlyphFont& font, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            while (i < paragraph.size() && paragraph[i] == ' ') ++i;
            size_t j = paragraph.find(' ', i);
            if (j == std::string::npos) j = paragraph.size();
            std::string word = paragraph.substr(i, j - i);
            i = j;
            // Only trailing blanks reach this, meaning the paragraph has no more words.
            if (word.empty()) break;
            std::string joined = line.empty() ? word : line + " " + word;
            if (font.measure(joined) <= width) {
                line = joined;
                continue;
            }
            // The word does not fit on the current line, so that line is closed and the word
            // starts the next one.
            if (!line.empty()) lines.push_back(line);
            // A word wider than a line is cut where it must be.
            while (font.measure(word) > width && word.size() > 1) {
                // Takes the longest prefix that fits but keeps at least one character, so each
                // pass shortens the word; the remainder begins the next line.
                size_t n = word.size() - 1;
                while (n > 1 && font.measure(word.substr(0, n)) > width) --n;
                lines.push_back(word.substr(0, n));
                word = word.substr(n);
            }
            line = word;
        }
        lines.push_back(line);
        // When end is the text's size, this steps past it and ends the loop.
        start = end + 1;
    }
    return lines;
}

// Text

tv::RefPtr<AlertText> AlertText::create(const GlyphFont* font, const std::string& line, tvColor3B top,
                                        tvColor3B bottom, bool shadow) {
    tv::RefPtr<AlertText> text(new AlertText());
    // The sheet comes from the shared texture cache. If it or the atlas cannot be had, the answer
    // is nullptr.
    tv::RefPtr<Texture2D> texture = TextureMgr::sharedTextureMgr()->addImage(font->file);
    if (!texture) return nullptr;
    const int layers = shadow ? 3 : 2;
    // One quad per glyph per layer. Blanks reserve room too, and at least one quad is requested so
    // an empty line still gets an atlas.
    text->atlas_ = TextureAtlas::create(texture.get(), static_cast<uint32_t>(std::max<size_t>(1, line.size()) * layers));
    if (!text->atlas_) return nullptr;

    // A cell's share of the texture in texture coordinates; cw and ch make each quad the size of
    // its cell.
    const float sw = static_cast<float>(font->cellW) / static_cast<float>(texture->pixelsWide());
    const float th = static_cast<float>(font->cellH) / static_cast<float>(texture->pixelsHigh());
    const float cw = static_cast<float>(font->cellW), ch = static_cast<float>(font->cellH);
    struct Placed {
        int index;
        float x;
    };
    std::vector<Placed> placed;
    int pen = 0;
    for (unsigned char c : line) {
        if (c == ' ') {
            pen += font->space;
            continue;
        }
        const int i = font->glyphIndex(c);
        // The cell is shifted left by its first inked column so the ink begins at the pen.
        // Example: pen 12 and left 3 place the cell at 9.
        placed.push_back({i, static_cast<float>(pen - font->left[static_cast<size_t>(i)])});
        pen += font->width[static_cast<size_t>(i)] + font->gap;
    }
    // Same arithmetic as measure, so width() equals font->measure(line).
    text->width_ = placed.empty() ? pen : pen - font->gap;

    // Shadow, then every outline, then every fill: a glyph's outline never covers its
    // neighbour's fill.
    auto quad = [&](const Placed& p, int layer, float dx, float dy, tvColor4B top4, tvColor4B bottom4) {
        // The first rows of cells hold outlines and the next rows hold fills. Example: perRow 16,
        // rows 6, cell 33 on layer 1 is row 2 + 6 = 8, column 1.
        const int row = p.index / font->perRow + layer * font->rows, column = p.index % font->perRow;
        const float u0 = column * sw, u1 = u0 + sw, v0 = row * th, v1 = v0 + th;
        const float x0 = p.x + dx, x1 = x0 + cw, y0 = dy, y1 = dy + ch;
        tvV3F_C4B_T2F_Quad q{};
        // Top corners take the cell's top texture coordinate v0 and the top colour, and bottom
        // corners take v1 and the bottom colour, which gives the vertical tint.
        q.tl = {{x0, y1, 0}, top4, {u0, v0}};
        q.tr = {{x1, y1, 0}, top4, {u1, v0}};
        q.bl = {{x0, y0, 0}, bottom4, {u0, v1}};
        q.br = {{x1, y0, 0}, bottom4, {u1, v1}};
        // Each quad goes in after those already added, so drawing follows the order of the passes
        // below.
        text->atlas_->updateQuad(&q, text->atlas_->totalQuads());
    };
    const tvColor4B opaque{255, 255, 255, 255};
    if (shadow) {
        const tvColor4B faint{153, 153, 153, 153};
        // The shadow reuses the outline cells, offset one point right and two down, in translucent
        // grey.
        for (const Placed& p : placed) quad(p, 0, 1, -2, faint, faint);
    }
    // Outlines get plain white vertex colours; only the fills take the caller's tint.
    for (const Placed& p : placed) quad(p, 0, 0, 0, opaque, opaque);
    const tvColor4B fillTop{top.r, top.g, top.b, 255}, fillBottom{bottom.r, bottom.g, bottom.b, 255};
    for (const Placed& p : placed) quad(p, 1, 0, 0, fillTop, fillBottom);
    text->setContentSize({static_cast<float>(text->width_), ch});
    return text;
}

void AlertText::draw() {
    // Nothing is drawn for an empty or all-blank line. The client states and texturing are
    // switched on only around the atlas draw, and the colour is reset to white afterwards so later
    // drawing does not inherit them.
    if (!atlas_ || atlas_->totalQuads() == 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    atlas_->drawQuads();
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4ub(255, 255, 255, 255);
}
