#pragma once
// The panel an alert is drawn as: a dimmed view, the game's panel stretched to its content, the
// title, the message wrapped to the panel (or a score page's rows) and the buttons, all from the
// generated pictures (panel slices, button faces and two glyph sheets of the game's outlined
// bold font). It is the Director's overlay node, drawn over the scene in every frame, and a
// swallowing touch delegate ahead of every other, so no touch reaches what lies below it.
//
// Positions are engine points (origin lower-left). A button answers by a touch that begins and
// ends on it; pressed, it shows its pushed face with the caption moved down, as the game's
// buttons do.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Alert.h"
#include "TarvoNode.h"
#include "TouchDelegateProtocol.h"

class Sprite;
class TextureAtlas;

namespace platform {

// One of the two glyph sheets and the ink extent of each of its characters, read from the sheet.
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

class AlertPanel : public TarvoNode, public TargetedTouchDelegate {
public:
    // Ahead of every menu and layer.
    static constexpr int32_t kTouchPriority = std::numeric_limits<int32_t>::min();
    static constexpr float kWidth = 260;

    // nullptr when its pictures cannot be loaded.
    static tv::RefPtr<AlertPanel> create(const AlertRecord& alert, uint64_t alertId);

    uint64_t alertId() const { return alertId_; }
    tv::Rect panelRect() const { return panel_; }
    size_t buttonCount() const { return buttons_.size(); }
    tv::Rect buttonRect(size_t i) const { return buttons_[i].rect; }
    // The button held down now, or -1.
    int pressedButton() const { return pressed_; }

    bool tvTouchBegan(Touch* touch, Event* event) override;
    void tvTouchMoved(Touch* touch, Event* event) override;
    void tvTouchEnded(Touch* touch, Event* event) override;
    void tvTouchCancelled(Touch* touch, Event* event) override;

private:
    struct Button {
        tv::Rect rect;
        Sprite* normal = nullptr;
        Sprite* pushed = nullptr;
        AlertText* caption = nullptr;
        AlertText* pushedCaption = nullptr;  // greyer and 2 points lower, as on the pushed face
    };
    bool build(const AlertRecord& alert);
    int buttonAt(Touch* touch) const;
    void press(int index);

    uint64_t alertId_ = 0;
    tv::Rect panel_;
    std::vector<Button> buttons_;
    Touch* tracking_ = nullptr;  // the touch that began on a button, while it lasts
    int trackedButton_ = -1;
    int pressed_ = -1;
};

}  // namespace platform
