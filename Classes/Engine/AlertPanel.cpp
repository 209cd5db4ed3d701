#include "AlertPanel.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "Layer.h"
#include "Leaderboard.h"
#include "Log.h"
#include "Sprite.h"
#include "TouchDispatcher.h"

using platform::AlertRecord;
using platform::ScoreRow;

namespace {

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

}  // namespace

// The panel

namespace {

constexpr float kCenterX = 160;
constexpr float kCenterY = 240;
constexpr float kSide = 18;       // the panel's inner margin
constexpr float kPadTop = 16, kPadBottom = 18;
constexpr float kTitleH = 30;
constexpr float kLineH = 18;
constexpr float kBodyGap = 14;
constexpr float kButtonW = 104, kButtonH = 40, kButtonGap = 14;
constexpr float kCap = 24, kBand = 8;  // the panel slices' heights
constexpr int kColumnGap = 10;         // between a score page's name and score columns

// The width of the widest score the game can reach: as many of the widest digit as the largest
// score has digits.
int widestScore(const GlyphFont& font) {
    char widest = '0';
    for (char d = '1'; d <= '9'; ++d) {
        if (font.measure(std::string(1, d)) > font.measure(std::string(1, widest))) widest = d;
    }
    return font.measure(std::string(std::to_string(platform::Leaderboard::kMaxScore).size(), widest));
}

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
    const ScorePage* page = dynamic_cast<const ScorePage*>(alert.content.get());
    if (!page) lines = wrapText(*small, alert.message, static_cast<int>(inner));
    const size_t bodyLines = page ? 1 + std::max<size_t>(1, page->rows.size()) : lines.size();
    const float bodyH = kLineH * static_cast<float>(bodyLines) + (page ? 4 : 0);
    const size_t n = alert.buttons.size();
    const float buttonsH = n <= 2 ? kButtonH : kButtonH * n + 6 * (n - 1);
    const float height = std::round(kPadTop + kTitleH + bodyH + kBodyGap + buttonsH + kPadBottom);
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
    if (height > 2 * kCap && !slice("alertPanelMiddle.png", kCenterX, (top + bottom) / 2, height - 2 * kCap))
        return false;

    // Texts are placed by the middle of their capitals.
    auto place = [&](AlertText* t, float x, float capY, const GlyphFont& f) {
        t->setPosition({std::round(x), std::round(capY) - static_cast<float>(f.capMiddle())});
        addChild(t);
    };
    auto text = [&](const GlyphFont& f, const std::string& s, tvColor3B c0, tvColor3B c1, bool shadow,
                    float x, float capY, Align align) -> AlertText* {
        tv::RefPtr<AlertText> t = AlertText::create(&f, s, c0, c1, shadow);
        if (!t) return nullptr;
        const float w = static_cast<float>(t->width());
        const float at = align == Align::Left ? x : (align == Align::Center ? x - w / 2 : x - w);
        place(t.get(), at, capY, f);
        return t.get();
    };
    // A centred text too wide for its room is shrunk about its middle.
    auto fit = [](AlertText* t, float centerX, float room) {
        if (t->width() <= room) return;
        const float s = room / static_cast<float>(t->width());
        t->setScale(s);
        t->setPosition({std::round(centerX - t->width() * s / 2), t->position().y});
    };

    float y = top - kPadTop - kTitleH / 2;
    if (AlertText* title = text(*big, alert.title, kTitleTop, kTitleBottom, true, kCenterX, y,
                                Align::Center)) {
        fit(title, kCenterX, inner);
    }
    y -= kTitleH / 2 + kLineH / 2;

    if (page) {
        const float rankRight = left + kSide + 34, nameLeft = left + kSide + 44, scoreRight = left + kWidth - kSide;
        text(*small, "RANK", kHeaderBlue, kHeaderBlue, false, rankRight, y, Align::Right);
        text(*small, "NAME", kHeaderBlue, kHeaderBlue, false, nameLeft, y, Align::Left);
        text(*small, "SCORE", kHeaderBlue, kHeaderBlue, false, scoreRight, y, Align::Right);
        y -= kLineH + 4;
        if (page->rows.empty()) {
            text(*small, "no scores yet", kSoftBlue, kSoftBlue, false, kCenterX, y, Align::Center);
        }
        // The score column is as wide as the widest score the game can reach; every name is fitted
        // to the one width left beside it.
        const int nameRoom = static_cast<int>(scoreRight - nameLeft) - widestScore(*small) - kColumnGap;
        for (const ScoreRow& row : page->rows) {
            text(*small, row.rank, kSoftBlue, kSoftBlue, false, rankRight, y, Align::Right);
            text(*small, cutToWidth(*small, row.name, nameRoom), kWhite, kWhite, false, nameLeft, y, Align::Left);
            text(*small, row.score, kCoinTop, kCoinBottom, false, scoreRight, y, Align::Right);
            y -= kLineH;
        }
    } else {
        for (const std::string& line : lines) {
            text(*small, line, kWhite, kWhite, false, kCenterX, y, Align::Center);
            y -= kLineH;
        }
    }

    // Buttons: side by side when there are one or two, else one above the other.
    const float buttonsTop = bottom + kPadBottom + buttonsH;
    for (size_t i = 0; i < n; ++i) {
        float cx = kCenterX, cy = buttonsTop - kButtonH / 2;
        if (n == 2) {
            cx = kCenterX + (i == 0 ? -1.0f : 1.0f) * (kButtonW + kButtonGap) / 2;
        } else if (n > 2) {
            cy -= static_cast<float>(i) * (kButtonH + 6);
        }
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
            AlertText* caption = text(*big, alert.buttons[i], down ? kPressedCaption : kWhite,
                                      down ? kPressedCaption : kWhite, false, cx, cy + 2 - 2 * down, Align::Center);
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
    const tv::Point p = d->convertCoordinate(touch->locationInView(touch->view()));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (tv::rectContainsPoint(buttons_[i].rect, p)) return static_cast<int>(i);
    }
    return -1;
}

void AlertPanel::press(int index) {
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
    press(buttonAt(touch) == trackedButton_ ? trackedButton_ : -1);
}

void AlertPanel::tvTouchEnded(Touch* touch, Event* event) {
    if (touch != tracking_) return;
    tv::RefPtr<AlertPanel> self(this);  // answering takes the panel off the screen
    const int button = trackedButton_;
    const bool onIt = buttonAt(touch) == button;
    tvTouchCancelled(touch, event);  // the button comes up either way
    if (onIt) platform::answerOpenAlert(button);
}

void AlertPanel::tvTouchCancelled(Touch* touch, Event*) {
    if (touch != tracking_) return;
    tracking_ = nullptr;
    trackedButton_ = -1;
    press(-1);
}

// Putting alerts and the dashboard on screen

namespace {

// The panel of the open alert is the Director's overlay, so it lives and dies with the engine
// that draws it, and a touch delegate ahead of every other.
class PanelPresenter : public platform::AlertPresenter {
public:
    bool present(const AlertRecord* alert, uint64_t id) override {
        takeDown();
        if (!alert) return true;
        Director* d = Director::instanceIfExists();
        if (!d || !d->isOpenGLAttached()) return false;
        tv::RefPtr<AlertPanel> made = AlertPanel::create(*alert, id);
        if (!made) {
            tv::log("Alert: \"%s\" cannot be drawn (its pictures are missing); Enter or Escape answers it",
                    alert->title.c_str());
            return true;
        }
        d->setOverlayNode(made.get());
        TouchDispatcher::sharedDispatcher()->addTargetedDelegate(made.get(), AlertPanel::kTouchPriority, true);
        return true;
    }

private:
    static void takeDown() {
        Director* d = Director::instanceIfExists();
        AlertPanel* panel = d ? dynamic_cast<AlertPanel*>(d->overlayNode()) : nullptr;
        if (!panel) return;
        tv::RefPtr<AlertPanel> keep(panel);
        TouchDispatcher::sharedDispatcher()->removeDelegate(panel);
        d->setOverlayNode(nullptr);
    }
};

}  // namespace

void showScorePage(const std::string& title, const std::vector<ScoreRow>& rows) {
    auto page = std::make_shared<ScorePage>();
    page->rows = rows;
    platform::showAlert(title, "", {"BACK"}, nullptr, std::move(page));
}

void installAlertPanel() {
    static PanelPresenter presenter;
    platform::setAlertPresenter(&presenter);
    platform::Leaderboard::shared()->setDashboardPresenter(showScorePage);
}
