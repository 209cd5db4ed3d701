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
#include "GlyphFont.h"
#include "Leaderboard.h"
#include "TarvoNode.h"
#include "TouchDelegateProtocol.h"

class Sprite;
using platform::Event;
using platform::Touch;

// A page of ranked scores in the panel: rows of (rank, name, score), best first, under the
// alert's title, and the one button "BACK". No rows says "no scores yet".
struct ScorePage : platform::AlertContent {
    std::vector<platform::ScoreRow> rows;
};
void showScorePage(const std::string& title, const std::vector<platform::ScoreRow>& rows);

// Registers the panel as what puts alerts on screen and the score page as the leaderboard's
// dashboard (the application does this once the engine is set up).
void installAlertPanel();

class AlertPanel : public TarvoNode, public TargetedTouchDelegate {
public:
    // Ahead of every menu and layer.
    static constexpr int32_t kTouchPriority = std::numeric_limits<int32_t>::min();
    static constexpr float kWidth = 260;

    // nullptr when its pictures cannot be loaded.
    static tv::RefPtr<AlertPanel> create(const platform::AlertRecord& alert, uint64_t alertId);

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
    bool build(const platform::AlertRecord& alert);
    int buttonAt(Touch* touch) const;
    void press(int index);

    uint64_t alertId_ = 0;
    tv::Rect panel_;
    std::vector<Button> buttons_;
    Touch* tracking_ = nullptr;  // the touch that began on a button, while it lasts
    int trackedButton_ = -1;
    int pressed_ = -1;
};
