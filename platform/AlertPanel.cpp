/*
 * Draws an open alert as engine nodes and answers it by touch. GlyphFont reads each character's
 * ink extent once from the fill half of its sheet; measure and wrapText use those extents to size
 * and break lines, and AlertText turns one line into textured quads from the same sheet.
 * AlertPanel::create builds the whole panel in one pass from an AlertRecord: it sizes the panel
 * from its body and button count, then adds the dim layer, slices, texts and button faces from the
 * top down. The touch handlers share the tracked touch and the pressed button, and a touch that
 * ends on the button it began on calls answerOpenAlert.
 */
#include "AlertPanel.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "FileUtils.h"
#include "GLES.h"
#include "Layer.h"
#include "Sprite.h"
#include "Texture2D.h"
#include "TextureAtlas.h"
#include "TextureMgr.h"

namespace platform {

namespace {

// The sheets' layout, as tools/assetgen draws them: characters 32 to 127, 16 to a row, six rows
// of outlines above six rows of fills.
constexpr int kPerRow = 16;
constexpr int kRows = 6;
constexpr int kFirstChar = 32;
// 96 cells, the size of GlyphFont's left and width arrays; a character's index is its code minus
// 32.
constexpr int kGlyphs = kPerRow * kRows;

// Fill pixels at least this opaque count as ink when the glyph extents are read.
constexpr uint8_t kInk = 48;

// Scans the fill half of the sheet one cell at a time, column by column: a column counts as inked
// when any of its pixels reaches kInk alpha, and the first and last inked columns give left and
// width. For 'A' (index 33) in the 20-point text sheet, the cell starts at x 20 and y (6 + 2) * 20
// = 160. Fails, leaving loaded false, when the file is not found, cannot be decoded or is smaller
// than 16 by 12 cells.
bool readMetrics(GlyphFont* f) {
    const std::string path = FileUtils::fullPathFromRelativePath(f->file);
    if (path.empty()) return false;
    tv::RefPtr<Image> image = Image::createWithContentsOfFile(path);
    std::vector<uint8_t> px;
    if (!image || !image->premultipliedRGBA(&px)) return false;
    const int w = static_cast<int>(image->width()), h = static_cast<int>(image->height());
    if (w < f->cellW * kPerRow || h < f->cellH * kRows * 2) return false;
    for (int i = 0; i < kGlyphs; ++i) {
        const int x0 = (i % kPerRow) * f->cellW, y0 = (kRows + i / kPerRow) * f->cellH;
        int first = -1, last = -1;
        for (int x = 0; x < f->cellW; ++x) {
            for (int y = 0; y < f->cellH; ++y) {
                // Alpha is byte 3 of each RGBA pixel; the break moves on to the next column at the
                // first inked pixel.
                if (px[(static_cast<size_t>(y0 + y) * w + x0 + x) * 4 + 3] >= kInk) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        // A cell with no ink gets left and width 0, which glyphIndex treats as unknown.
        f->left[i] = first < 0 ? 0 : first;
        f->width[i] = first < 0 ? 0 : last - first + 1;
    }
    f->loaded = true;
    return true;
}

// The metrics are read until one read succeeds: a failed read returns nullptr and is tried again
// at the next call.
const GlyphFont* loadOnce(GlyphFont* f) { return f->loaded || readMetrics(f) ? f : nullptr; }

// The cell a character is drawn from: unknown and blank-celled characters show as '?'.
int glyphIndex(const GlyphFont& f, unsigned char c) {
    const int i = static_cast<int>(c) - kFirstChar;
    // Index 0 (the blank) is rejected too; every caller advances blanks by space and never looks
    // one up.
    if (i > 0 && i < kGlyphs && f.width[i] > 0) return i;
    return '?' - kFirstChar;
}

constexpr tvColor3B rgb(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// The game's palette.
constexpr tvColor3B kWhite = rgb(0xffffff);
constexpr tvColor3B kTitleTop = rgb(0xffe27a), kTitleBottom = rgb(0xff9a2e);
constexpr tvColor3B kPressedCaption = rgb(0xd8d8e0);
constexpr tvColor3B kSoftBlue = rgb(0xc8d4ff), kHeaderBlue = rgb(0x9fb3ff);
constexpr tvColor3B kCoinTop = rgb(0xffe27a), kCoinBottom = rgb(0xffb020);
constexpr tvColor4B kDim = {0x14, 0x12, 0x1f, 140};

enum class Align { Left, Center, Right };

// The points from a cell's bottom up to the middle of its capital letters (texts are placed by
// that middle, as the generator's drawText does).
int capMiddle(const GlyphFont& f, float size) {
    // For the text font at size 13: 20 - (15 - 13 * 0.729 / 2) = 9.74, rounded to 10 points above
    // the cell's bottom.
    return static_cast<int>(std::lround(f.cellH - (f.baseline - size * 0.729f / 2)));
}

}  // namespace

// Fonts

const GlyphFont* GlyphFont::text() {
    // The numbers are cell width, cell height, baseline, gap and space, in GlyphFont's field
    // order.
    static GlyphFont f{"alertTextFont.png", 20, 20, 15, 1, 4};
    return loadOnce(&f);
}

const GlyphFont* GlyphFont::big() {
    static GlyphFont f{"alertBigFont.png", 28, 28, 21, 1, 6};
    return loadOnce(&f);
}

// Each glyph advances by its ink width plus gap and each blank by space; if any glyph was seen,
// the gap after the last one is taken off once. With widths 10 and 9 and a gap of 1, "AB" measures
// 10 + 1 + 9 + 1 - 1 = 20.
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

// Each paragraph between newlines gives at least one line, so an empty text gives one empty line
// and a final newline adds an empty last line. Runs of blanks collapse, since words are joined
// again with single spaces, and blanks at a paragraph's ends are dropped.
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
            // Only blanks at a paragraph's end leave an empty word here.
            if (word.empty()) break;
            std::string joined = line.empty() ? word : line + " " + word;
            if (font.measure(joined) <= width) {
                line = joined;
                continue;
            }
            // The words that fitted go out as a line, and the word that did not starts the next.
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
    // One quad per glyph per layer (outline, fill, and shadow when asked for); blanks take none,
    // and at least one quad is asked for, even for an empty line.
    text->atlas_ = TextureAtlas::create(texture.get(), static_cast<uint32_t>(std::max<size_t>(1, line.size()) * layers));
    if (!text->atlas_) return nullptr;

    // One cell's size as a fraction of the sheet, for the texture coordinates.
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
        // Shifting by left puts the glyph's first inked column at the pen, so the cell's blank
        // margin takes no room.
        placed.push_back({i, static_cast<float>(pen - font->left[i])});
        pen += font->width[i] + font->gap;
    }
    text->width_ = placed.empty() ? pen : pen - font->gap;

    // Shadow, then every outline, then every fill: a glyph's outline never covers its
    // neighbour's fill.
    auto quad = [&](const Placed& p, int layer, float dx, float dy, tvColor4B top4, tvColor4B bottom4) {
        // Layer 0 reads the outline rows 0 to 5, layer 1 the fill rows 6 to 11: 'A' (33) comes
        // from row 2 or 8, column 1.
        const int row = p.index / kPerRow + layer * kRows, column = p.index % kPerRow;
        const float u0 = column * sw, u1 = u0 + sw, v0 = row * th, v1 = v0 + th;
        const float x0 = p.x + dx, x1 = x0 + cw, y0 = dy, y1 = dy + ch;
        tvV3F_C4B_T2F_Quad q{};
        // The top vertices take v0 and the top colour, the bottom ones v1 and the bottom colour,
        // so a fill is tinted from top to bottom across its cell.
        q.tl = {{x0, y1, 0}, top4, {u0, v0}};
        q.tr = {{x1, y1, 0}, top4, {u1, v0}};
        q.bl = {{x0, y0, 0}, bottom4, {u0, v1}};
        q.br = {{x1, y0, 0}, bottom4, {u1, v1}};
        // Writing at the current count appends, so the quads are drawn in the order they are added
        // here.
        text->atlas_->updateQuad(&q, text->atlas_->totalQuads());
    };
    const tvColor4B opaque{255, 255, 255, 255};
    if (shadow) {
        // The shadow is the outline drawn 1 point right and 2 down, at 153 of 255.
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

// The panel

namespace {

// The middle of the 320 by 480 area that the dim layer covers; the panel is centred on it.
constexpr float kCenterX = 160;
constexpr float kCenterY = 240;
constexpr float kSide = 18;       // the panel's inner margin
constexpr float kPadTop = 16, kPadBottom = 18;
constexpr float kTitleH = 30;
constexpr float kLineH = 18;
constexpr float kBodyGap = 14;
constexpr float kButtonW = 104, kButtonH = 40, kButtonGap = 14;
// kCap is the height of the top and bottom slices, kBand that of the middle slice before it is
// stretched.
constexpr float kCap = 24, kBand = 8;  // the panel slices' heights
constexpr float kTitleSize = 18, kTextSize = 13;

}  // namespace

tv::RefPtr<AlertPanel> AlertPanel::create(const AlertRecord& alert, uint64_t alertId) {
    tv::RefPtr<AlertPanel> panel(new AlertPanel());
    panel->alertId_ = alertId;
    if (!panel->build(alert)) return nullptr;
    return panel;
}

bool AlertPanel::build(const AlertRecord& alert) {
    const GlyphFont* big = GlyphFont::big();
    const GlyphFont* small = GlyphFont::text();
    if (!big || !small) return false;
    const float inner = kWidth - 2 * kSide;
    const float left = kCenterX - kWidth / 2;

    std::vector<std::string> lines;
    if (!alert.scorePage) lines = wrapText(*small, alert.message, static_cast<int>(inner));
    // A score page's body is a header line plus one line per row, or one line for its empty-page
    // text; the header takes 4 extra points.
    const size_t bodyLines = alert.scorePage ? 1 + std::max<size_t>(1, alert.rows.size()) : lines.size();
    const float bodyH = kLineH * static_cast<float>(bodyLines) + (alert.scorePage ? 4 : 0);
    const size_t n = alert.buttons.size();
    // One or two buttons share a row; more are stacked 6 points apart, so three take 3 * 40 + 12 =
    // 132 points.
    const float buttonsH = n <= 2 ? kButtonH : kButtonH * n + 6 * (n - 1);
    // A two-line message with two buttons: 16 + 30 + 36 + 14 + 40 + 18 = 154 points.
    const float height = std::round(kPadTop + kTitleH + bodyH + kBodyGap + buttonsH + kPadBottom);
    // Centred on y 240 unless that would put the top above 470; for 154 points the top is 317 and
    // the bottom 163.
    const float top = std::round(std::min(470.0f, kCenterY + height / 2));
    const float bottom = top - height;
    panel_ = tv::Rect(left, bottom, kWidth, height);

    auto dim = ColorLayer::layerWithColor(kDim, 320, 480);
    addChild(dim.get());

    // The game's panel: its rounded ends, and its plain middle stretched between them.
    auto slice = [&](const char* file, float x, float y, float h) -> Sprite* {
        tv::RefPtr<Sprite> s = Sprite::create(file);
        if (!s || !s->texture()) return nullptr;
        s->setPosition({x, y});
        if (h > 0) s->setScaleY(h / kBand);
        addChild(s.get());
        return s.get();
    };
    if (!slice("alertPanelTop.png", kCenterX, top - kCap / 2, 0) ||
        !slice("alertPanelBottom.png", kCenterX, bottom + kCap / 2, 0))
        return false;
    // The middle slice fills what the two 24-point caps leave, and is left out when the caps meet.
    if (height > 2 * kCap && !slice("alertPanelMiddle.png", kCenterX, (top + bottom) / 2, height - 2 * kCap))
        return false;

    // Texts are placed by the middle of their capitals.
    auto place = [&](AlertText* t, float x, float capY, const GlyphFont& f, float size) {
        // Subtracting capMiddle puts the middle of the capitals at capY; both values are rounded,
        // so glyphs land on whole points.
        t->setPosition({std::round(x), std::round(capY) - static_cast<float>(capMiddle(f, size))});
        addChild(t);
    };
    auto text = [&](const GlyphFont& f, float size, const std::string& s, tvColor3B c0, tvColor3B c1, bool shadow,
                    float x, float capY, Align align) -> AlertText* {
        tv::RefPtr<AlertText> t = AlertText::create(&f, s, c0, c1, shadow);
        if (!t) return nullptr;
        const float w = static_cast<float>(t->width());
        // By align, x is the text's left edge, its middle or its right edge.
        const float at = align == Align::Left ? x : (align == Align::Center ? x - w / 2 : x - w);
        place(t.get(), at, capY, f, size);
        return t.get();
    };
    // A centred text too wide for its room is shrunk about its middle.
    auto fit = [](AlertText* t, float centerX, float room) {
        if (t->width() <= room) return;
        const float s = room / static_cast<float>(t->width());
        t->setScale(s);
        // Scaling changes only the drawn width, so the left edge is moved to keep the scaled text
        // centred on centerX.
        t->setPosition({std::round(centerX - t->width() * s / 2), t->position().y});
    };

    // The title's capitals sit in the middle of its 30-point band; y then steps down to the middle
    // of the first body line.
    float y = top - kPadTop - kTitleH / 2;
    if (AlertText* title = text(*big, kTitleSize, alert.title, kTitleTop, kTitleBottom, true, kCenterX, y,
                                Align::Center)) {
        fit(title, kCenterX, inner);
    }
    y -= kTitleH / 2 + kLineH / 2;

    if (alert.scorePage) {
        const float rankRight = left + kSide + 34, nameLeft = left + kSide + 44, scoreRight = left + kWidth - kSide;
        text(*small, kTextSize, "RANK", kHeaderBlue, kHeaderBlue, false, rankRight, y, Align::Right);
        text(*small, kTextSize, "NAME", kHeaderBlue, kHeaderBlue, false, nameLeft, y, Align::Left);
        text(*small, kTextSize, "SCORE", kHeaderBlue, kHeaderBlue, false, scoreRight, y, Align::Right);
        y -= kLineH + 4;
        if (alert.rows.empty()) {
            text(*small, kTextSize, "no scores yet", kSoftBlue, kSoftBlue, false, kCenterX, y, Align::Center);
        }
        for (const ScoreRow& row : alert.rows) {
            const int scoreW = small->measure(row.score);
            // A long name gives way to the score.
            std::string name = row.name;
            // The room for the name ends 10 points before the score's left edge; characters come
            // off its end until it fits, possibly down to nothing.
            const int room = static_cast<int>(scoreRight - nameLeft) - scoreW - 10;
            while (!name.empty() && small->measure(name) > room) name.pop_back();
            text(*small, kTextSize, row.rank, kSoftBlue, kSoftBlue, false, rankRight, y, Align::Right);
            text(*small, kTextSize, name, kWhite, kWhite, false, nameLeft, y, Align::Left);
            text(*small, kTextSize, row.score, kCoinTop, kCoinBottom, false, scoreRight, y, Align::Right);
            y -= kLineH;
        }
    } else {
        for (const std::string& line : lines) {
            text(*small, kTextSize, line, kWhite, kWhite, false, kCenterX, y, Align::Center);
            y -= kLineH;
        }
    }

    // Buttons: side by side when there are one or two, else one above the other.
    const float buttonsTop = bottom + kPadBottom + buttonsH;
    for (size_t i = 0; i < n; ++i) {
        float cx = kCenterX, cy = buttonsTop - kButtonH / 2;
        if (n == 2) {
            // Two buttons sit 59 points either side of the middle, at x 101 and 219, with 14
            // points between them.
            cx = kCenterX + (i == 0 ? -1.0f : 1.0f) * (kButtonW + kButtonGap) / 2;
        } else if (n > 2) {
            cy -= static_cast<float>(i) * (kButtonH + 6);
        }
        // With more than one button, the first (the cancel button) takes the Go face; a lone
        // button keeps the plain one.
        const bool go = n > 1 && i == 0;
        Button b;
        b.rect = tv::Rect(cx - kButtonW / 2, cy - kButtonH / 2, kButtonW, kButtonH);
        b.normal = slice(go ? "alertButtonGo_0.png" : "alertButton_0.png", cx, cy, 0);
        b.pushed = slice(go ? "alertButtonGo_1.png" : "alertButton_1.png", cx, cy, 0);
        if (!b.normal || !b.pushed) return false;
        b.pushed->setVisible(false);
        // The face's middle is 2 points above the picture's (its shadow takes the bottom rows); on
        // the pushed face the caption sits 2 points lower, a shade greyer.
        for (int down = 0; down < 2; ++down) {
            AlertText* caption = text(*big, kTitleSize, alert.buttons[i], down ? kPressedCaption : kWhite,
                                      down ? kPressedCaption : kWhite, false, cx, cy + 2 - 2 * down, Align::Center);
            // A caption that cannot be made is left out; the button still works, and press skips
            // the missing caption.
            if (!caption) continue;
            fit(caption, cx, kButtonW - 20);
            caption->setVisible(!down);
            (down ? b.pushedCaption : b.caption) = caption;
        }
        buttons_.push_back(b);
    }
    return true;
}

int AlertPanel::buttonAt(Touch* touch) const {
    Director* d = Director::instanceIfExists();
    if (!d) return -1;
    // The touch's location in its view is turned into engine points before it is tested against
    // the button rects.
    const tv::Point p = d->convertCoordinate(touch->locationInView(touch->view()));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (tv::rectContainsPoint(buttons_[i].rect, p)) return static_cast<int>(i);
    }
    return -1;
}

void AlertPanel::press(int index) {
    // A repeated index changes nothing; -1 shows every button raised.
    if (index == pressed_) return;
    pressed_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const bool down = static_cast<int>(i) == index;
        Button& b = buttons_[i];
        b.normal->setVisible(!down);
        b.pushed->setVisible(down);
        if (b.caption) b.caption->setVisible(!down);
        if (b.pushedCaption) b.pushedCaption->setVisible(down);
    }
}

// Every touch that begins is the panel's: one that begins on a button may answer with it, any
// other does nothing.
bool AlertPanel::tvTouchBegan(Touch* touch, Event*) {
    // Only one touch is tracked at a time; a second touch, or one that begins off every button, is
    // still claimed but does nothing.
    if (!tracking_) {
        const int i = buttonAt(touch);
        if (i >= 0) {
            tracking_ = touch;
            trackedButton_ = i;
            press(i);
        }
    }
    return true;
}

void AlertPanel::tvTouchMoved(Touch* touch, Event*) {
    if (touch != tracking_) return;
    // The button shows pressed only while the touch is over it, and again when the touch moves
    // back onto it.
    press(buttonAt(touch) == trackedButton_ ? trackedButton_ : -1);
}

void AlertPanel::tvTouchEnded(Touch* touch, Event* event) {
    if (touch != tracking_) return;
    // Keeps the panel alive through answerOpenAlert, which can take it off the screen.
    tv::RefPtr<AlertPanel> self(this);  // answering takes the panel off the screen
    const int button = trackedButton_;
    const bool onIt = buttonAt(touch) == button;
    // Tracking is reset before the answer, so the panel is idle whatever answering then does to
    // it.
    tvTouchCancelled(touch, event);  // the button comes up either way
    if (onIt) answerOpenAlert(button);
}

void AlertPanel::tvTouchCancelled(Touch* touch, Event*) {
    if (touch != tracking_) return;
    tracking_ = nullptr;
    trackedButton_ = -1;
    press(-1);
}

}  // namespace platform
