#pragma once
// The options screen: two check boxes, music and sound effects, shown from the options store.
// A touch toggles at most one box, the one it ends on (effects tested first); the switches
// change in memory as the boxes flip and reach the user-defaults store when the screen is freed.
#include "KUIButton.h"
#include "Layer.h"

class Scene;

class SceneOption : public Layer {
public:
    static tv::RefPtr<Scene> scene();
    static tv::RefPtr<SceneOption> node();
    // Takes both boxes' states into the options store and writes it.
    ~SceneOption() override;

    // The back button and the two boxes, set from the stored switches.
    void InitUI();

    bool tvTouchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;

    void callBackMenu1(tv::Ref* sender);  // back to the main menu

    KUIButton* soundBox() const { return m_pUISoundOnOff.get(); }
    KUIButton* bgmBox() const { return m_pUIBGMOnOff.get(); }

protected:
    SceneOption() = default;
    bool init();

private:
    tv::RefPtr<KUIButton> m_pUISoundOnOff;  // effects box; owned and a child
    tv::RefPtr<KUIButton> m_pUIBGMOnOff;    // music box; owned and a child
};
