#include "GlyphFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "FileUtils.h"
#include "GLES.h"
#include "Log.h"
#include "Texture2D.h"
#include "TextureAtlas.h"
#include "TextureMgr.h"

namespace {

// The sheets' layout, as tools/assetgen draws them: characters 32 to 127, 16 to a row, six rows
// of outlines above six rows of fills.
constexpr int kPerRow = 16;
constexpr int kRows = 6;
constexpr int kFirstChar = 32;
constexpr int kGlyphs = kPerRow * kRows;

// Fill pixels at least this opaque count as ink when the glyph extents are read.
constexpr uint8_t kInk = 48;

bool readMetrics(GlyphFont* f) {
    const std::string path = FileUtils::fullPathFromRelativePath(f->file);
    if (path.empty()) return false;
    std::string why;
    tv::RefPtr<Image> image = Image::createWithContentsOfFile(path, &why);
    std::vector<uint8_t> px;
    if (image && !image->premultipliedRGBA(&px)) why = "not a picture that can be decoded";
    const int w = image ? static_cast<int>(image->width()) : 0, h = image ? static_cast<int>(image->height()) : 0;
    if (image && why.empty() && (w < f->cellW * kPerRow || h < f->cellH * kRows * 2)) why = "smaller than its glyph grid";
    if (!why.empty()) {
        tv::log("Alert: the glyph sheet \"%s\" is %s; it is left out", f->file.c_str(), why.c_str());
        return false;
    }
    for (int i = 0; i < kGlyphs; ++i) {
        const int x0 = (i % kPerRow) * f->cellW, y0 = (kRows + i / kPerRow) * f->cellH;
        int first = -1, last = -1;
        for (int x = 0; x < f->cellW; ++x) {
            for (int y = 0; y < f->cellH; ++y) {
                if (px[(static_cast<size_t>(y0 + y) * w + x0 + x) * 4 + 3] >= kInk) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        f->left[i] = first < 0 ? 0 : first;
        f->width[i] = first < 0 ? 0 : last - first + 1;
    }
    f->loaded = true;
    return true;
}

const GlyphFont* loadOnce(GlyphFont* f) { return f->loaded || readMetrics(f) ? f : nullptr; }

// The cell a character is drawn from: unknown and blank-celled characters show as '?'.
int glyphIndex(const GlyphFont& f, unsigned char c) {
    const int i = static_cast<int>(c) - kFirstChar;
    if (i > 0 && i < kGlyphs && f.width[i] > 0) return i;
    return '?' - kFirstChar;
}

}  // namespace

// Fonts

const GlyphFont* GlyphFont::text() {
    static GlyphFont f{"alertTextFont.png", 20, 20, 15, 1, 4};
    return loadOnce(&f);
}

const GlyphFont* GlyphFont::big() {
    static GlyphFont f{"alertBigFont.png", 28, 28, 21, 1, 6};
    return loadOnce(&f);
}

int GlyphFont::capMiddle(float size) const {
    return static_cast<int>(std::lround(cellH - (baseline - size * 0.729f / 2)));
}

int GlyphFont::measure(const std::string& line) const {
    int pen = 0;
    bool any = false;
    for (unsigned char c : line) {
        if (c == ' ') {
            pen += space;
            continue;
        }
        pen += width[glyphIndex(*this, c)] + gap;
        any = true;
    }
    return any ? pen - gap : pen;
}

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
            if (word.empty()) break;
            std::string joined = line.empty() ? word : line + " " + word;
            if (font.measure(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            // A word wider than a line is cut where it must be.
            while (font.measure(word) > width && word.size() > 1) {
                size_t n = word.size() - 1;
                while (n > 1 && font.measure(word.substr(0, n)) > width) --n;
                lines.push_back(word.substr(0, n));
                word = word.substr(n);
            }
            line = word;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Text

tv::RefPtr<AlertText> AlertText::create(const GlyphFont* font, const std::string& line, tvColor3B top,
                                        tvColor3B bottom, bool shadow) {
    tv::RefPtr<AlertText> text(new AlertText());
    tv::RefPtr<Texture2D> texture = TextureMgr::sharedTextureMgr()->addImage(font->file);
    if (!texture) return nullptr;
    const int layers = shadow ? 3 : 2;
    text->atlas_ = TextureAtlas::create(texture.get(), static_cast<uint32_t>(std::max<size_t>(1, line.size()) * layers));
    if (!text->atlas_) return nullptr;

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
        const int i = glyphIndex(*font, c);
        placed.push_back({i, static_cast<float>(pen - font->left[i])});
        pen += font->width[i] + font->gap;
    }
    text->width_ = placed.empty() ? pen : pen - font->gap;

    // Shadow, then every outline, then every fill: a glyph's outline never covers its
    // neighbour's fill.
    auto quad = [&](const Placed& p, int layer, float dx, float dy, tvColor4B top4, tvColor4B bottom4) {
        const int row = p.index / kPerRow + layer * kRows, column = p.index % kPerRow;
        const float u0 = column * sw, u1 = u0 + sw, v0 = row * th, v1 = v0 + th;
        const float x0 = p.x + dx, x1 = x0 + cw, y0 = dy, y1 = dy + ch;
        tvV3F_C4B_T2F_Quad q{};
        q.tl = {{x0, y1, 0}, top4, {u0, v0}};
        q.tr = {{x1, y1, 0}, top4, {u1, v0}};
        q.bl = {{x0, y0, 0}, bottom4, {u0, v1}};
        q.br = {{x1, y0, 0}, bottom4, {u1, v1}};
        text->atlas_->updateQuad(&q, text->atlas_->totalQuads());
    };
    const tvColor4B opaque{255, 255, 255, 255};
    if (shadow) {
        const tvColor4B faint{153, 153, 153, 153};
        for (const Placed& p : placed) quad(p, 0, 1, -2, faint, faint);
    }
    for (const Placed& p : placed) quad(p, 0, 0, 0, opaque, opaque);
    const tvColor4B fillTop{top.r, top.g, top.b, 255}, fillBottom{bottom.r, bottom.g, bottom.b, 255};
    for (const Placed& p : placed) quad(p, 1, 0, 0, fillTop, fillBottom);
    text->setContentSize({static_cast<float>(text->width_), ch});
    return text;
}

void AlertText::draw() {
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
