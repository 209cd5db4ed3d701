/*
 * Builds the options screen and forwards the first touch of each phase to both check boxes, which
 * report whether an end toggled them. The stored switches are read into the boxes when the UI is
 * built and written back from the boxes in the destructor, so the store ends with the boxes' last
 * states whenever the layer is destroyed.
 */
#include "SceneOption.h"

#include "SceneCommon.h"
#include "SceneMenu.h"
#include "UserOptions.h"

using namespace scene_common;

tv::RefPtr<Scene> SceneOption::scene() { return wrap(node()); }

tv::RefPtr<SceneOption> SceneOption::node() {
    tv::RefPtr<SceneOption> layer(new SceneOption());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SceneOption::init() {
    setIsTouchEnabled(true);
    addBackground(this, "introBack.png");
    addPicture(this, "menuBack.png", {160, 236});
    addPicture(this, "optionBack.png", {160, 250});
    addPicture(this, "OptionBgm.png", {160, 320});
    addPicture(this, "OptionEffect.png", {160, 200});
    InitUI();
    return true;
}

void SceneOption::InitUI() {
    addChild(makeButton("backMenu_0.png", "backMenu_1.png", this, TV_SEL(SceneOption, callBackMenu1), {160, 20}).get(),
             kButtonZ);
    // Both boxes use the same "check" name and images and differ only in position: music at y 280,
    // above effects at y 160.
    m_pUIBGMOnOff = KUIButton::Init("check", {160, 280}, "SoundOff.png", "SoundOn.png");
    m_pUISoundOnOff = KUIButton::Init("check", {160, 160}, "SoundOff.png", "SoundOn.png");
    addChild(m_pUISoundOnOff.get(), kButtonZ);
    addChild(m_pUIBGMOnOff.get(), kButtonZ);
    // The boxes start from the stored switches, so the screen opens showing the current settings.
    UserOptions* options = UserOptions::getInstance();
    m_pUISoundOnOff->SetChecked(options->GetSound());
    m_pUIBGMOnOff->SetChecked(options->GetBGM());
}

SceneOption::~SceneOption() {
    UserOptions* options = UserOptions::getInstance();
    // The states are taken into the store again even though tvTouchesEnded already set them, and
    // export_ then writes the store. The RefPtrs are cleared only afterwards, because these reads
    // need the boxes.
    options->SetSound(m_pUISoundOnOff->GetChecked());
    options->SetBGM(m_pUIBGMOnOff->GetChecked());
    options->export_();
    m_pUISoundOnOff = nullptr;
    m_pUIBGMOnOff = nullptr;
}

bool SceneOption::tvTouchesBegan(const platform::TouchSet& touches, platform::Event*) {
    if (touches.empty()) return true;
    const tv::Point p = touchPoint(touches.front().get());
    // The same point goes to both boxes on every begin and move.
    m_pUISoundOnOff->SetTouchBegin(p);
    m_pUIBGMOnOff->SetTouchBegin(p);
    return true;
}

bool SceneOption::tvTouchesMoved(const platform::TouchSet& touches, platform::Event*) {
    if (touches.empty()) return true;
    const tv::Point p = touchPoint(touches.front().get());
    m_pUISoundOnOff->SetTouchMoved(p);
    m_pUIBGMOnOff->SetTouchMoved(p);
    return true;
}

bool SceneOption::tvTouchesEnded(const platform::TouchSet& touches, platform::Event*) {
    if (touches.empty()) return true;
    const tv::Point p = touchPoint(touches.front().get());
    UserOptions* options = UserOptions::getInstance();
    // The effects box is asked first, and when it reports a toggle the music box never sees the
    // end. For example, a touch ending on the music box makes the effects box return false; the
    // music box then flips, and its state reaches the store.
    if (m_pUISoundOnOff->SetTouchEnded(p)) {
        playClick();
        options->SetSound(m_pUISoundOnOff->GetChecked());
    } else if (m_pUIBGMOnOff->SetTouchEnded(p)) {
        playClick();
        options->SetBGM(m_pUIBGMOnOff->GetChecked());
    }
    return true;
}

void SceneOption::callBackMenu1(tv::Ref*) {
    // Only the scene changes here; the settings reach the store when this layer is destroyed.
    playClick();
    go(SceneMenu::scene());
}
