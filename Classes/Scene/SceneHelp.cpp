/*
 * Builds the help screen from scene_common helpers and keeps raw pointers to its three buttons and
 * to the current page picture, all children of the layer. Every page change goes through
 * refreshPage, which swaps the picture and the arrows' visibility; the arrow callbacks only adjust
 * m_pageNum.
 */
#include "SceneHelp.h"

#include <string>

#include "SceneCommon.h"
#include "SceneMenu.h"

using namespace scene_common;

tv::RefPtr<Scene> SceneHelp::scene() { return wrap(node()); }

tv::RefPtr<SceneHelp> SceneHelp::node() {
    tv::RefPtr<SceneHelp> layer(new SceneHelp());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SceneHelp::init() {
    m_pageNum = 0;
    setIsTouchEnabled(true);
    addBackground(this, "introBack.png");
    addPicture(this, "menuBack.png", {160, 236});

    tv::RefPtr<Menu> back = makeButton("backMenu_0.png", "backMenu_1.png", this, TV_SEL(SceneHelp, callBackMenu3), {160, 20});
    tv::RefPtr<Menu> right = makeButton("right_0.png", "right_1.png", this, TV_SEL(SceneHelp, callBackMenu2), {290, 240});
    tv::RefPtr<Menu> left = makeButton("left_0.png", "left_1.png", this, TV_SEL(SceneHelp, callBackMenu1), {30, 240});
    // The array order is left, right, back, which is what refreshPage expects when it reads
    // menu[0] and menu[1].
    menu[0] = left.get();
    menu[1] = right.get();
    menu[2] = back.get();
    for (Menu* m : menu) addChild(m, kButtonZ);

    refreshPage();
    return true;
}

void SceneHelp::refreshPage() {
    // The old page picture is removed first so only one page shows at a time; on the first call
    // m_spHelp is still null.
    if (m_spHelp) {
        removeChild(m_spHelp, true);
        m_spHelp = nullptr;
    }
    // A page outside 0..kPages-1 leaves no picture.
    if (m_pageNum >= 0 && m_pageNum < kPages) {
        m_spHelp = addPicture(this, "help_" + std::to_string(m_pageNum) + ".png", {160, 252});
    }
    // Page 0 shows only the right arrow and page 1 only the left; with kPages at 2 these two tests
    // cover every page.
    menu[0]->setVisible(m_pageNum == 1);
    menu[1]->setVisible(m_pageNum == 0);
}

bool SceneHelp::tvTouchesBegan(const platform::TouchSet&, platform::Event*) { return true; }
bool SceneHelp::tvTouchesMoved(const platform::TouchSet&, platform::Event*) { return true; }
bool SceneHelp::tvTouchesEnded(const platform::TouchSet&, platform::Event*) { return true; }

void SceneHelp::callBackMenu1(tv::Ref*) {
    playClick();
    // From page 1 this goes to 0; at page 0 only the click plays.
    if (m_pageNum > 0) {
        --m_pageNum;
        refreshPage();
    }
}

void SceneHelp::callBackMenu2(tv::Ref*) {
    playClick();
    // Only page 0 moves on, to 1, so this button never takes the page past kPages - 1.
    if (m_pageNum == 0) {
        m_pageNum = 1;
        refreshPage();
    }
}

void SceneHelp::callBackMenu3(tv::Ref*) {
    playClick();
    go(SceneMenu::scene());
}
