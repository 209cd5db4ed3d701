/*
 * Shows the map choice as a layer of pictures and one-item buttons. init reads the stored map,
 * builds the buttons, then lets refreshPage place that map's pictures. An arrow writes the new map
 * to the options store and replaces the whole screen with a fresh one through a zoom-flip. The
 * start button and the map's name both open the game.
 */
#include "SceneDifficulty.h"

#include <string>

#include "SceneCommon.h"
#include "SceneGame.h"
#include "SceneMenu.h"
#include "Transition.h"
#include "UserOptions.h"

using namespace scene_common;

// wrap gives a null scene when node fails.
tv::RefPtr<Scene> SceneDifficulty::scene() { return wrap(node()); }

tv::RefPtr<SceneDifficulty> SceneDifficulty::node() {
    tv::RefPtr<SceneDifficulty> layer(new SceneDifficulty());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SceneDifficulty::init() {
    // The map comes from the store, so a page built by turnTo shows the map it just wrote.
    m_pageNum = UserOptions::getInstance()->GetMode();
    setIsTouchEnabled(true);
    addBackground(this, "introBack.png");
    addPicture(this, "menuBack.png", {160, 236});
    InitUI();
    refreshPage();
    return true;
}

void SceneDifficulty::InitUI() {
    tv::RefPtr<Menu> start =
        makeButton("gameStart_0.png", "gameStart_1.png", this, TV_SEL(SceneDifficulty, callBackMenu5), {160, 214});
    tv::RefPtr<Menu> title =
        makeButton("selectTitle.png", "selectTitle.png", this, TV_SEL(SceneDifficulty, callBackMenu4), {160, 415});
    tv::RefPtr<Menu> back =
        makeButton("backMenu_0.png", "backMenu_1.png", this, TV_SEL(SceneDifficulty, callBackMenu1), {160, 20});
    tv::RefPtr<Menu> right = makeButton("right_0.png", "right_1.png", this, TV_SEL(SceneDifficulty, callBackMenu3), {290, 214});
    tv::RefPtr<Menu> left = makeButton("left_0.png", "left_1.png", this, TV_SEL(SceneDifficulty, callBackMenu2), {30, 214});
    // refreshPage relies on this order: indices 0 and 1 are the left and right arrows.
    menu[0] = left.get();
    menu[1] = right.get();
    menu[2] = back.get();
    menu[3] = title.get();
    menu[4] = start.get();
    for (Menu* m : menu) addChild(m, kButtonZ);
}

void SceneDifficulty::refreshPage() {
    // Old pictures go first, so an out-of-range map leaves none.
    if (m_spMap) removeChild(m_spMap, true);
    if (m_spTitle) removeChild(m_spTitle, true);
    m_spMap = nullptr;
    m_spTitle = nullptr;
    // Page 0 hides the left arrow; page 3 (kMaps - 1) hides the right one.
    menu[0]->setVisible(m_pageNum != 0);
    menu[1]->setVisible(m_pageNum != kMaps - 1);
    if (m_pageNum >= 0 && m_pageNum < kMaps) {
        const std::string n = std::to_string(m_pageNum);
        m_spMap = addPicture(this, "mapInfo_" + n + ".png", {160, 214});
        m_spTitle = addPicture(this, "mapName_" + n + ".png", {160, 286});
    }
}

void SceneDifficulty::turnTo(int32_t page) {
    playClick();
    m_pageNum = page;
    UserOptions* options = UserOptions::getInstance();
    options->SetMode(m_pageNum);
    // Written before the next screen is built, because its init reads the map back from the store.
    options->export_();
    tv::RefPtr<Scene> next = SceneDifficulty::scene();
    Director::sharedDirector()->replaceScene(ZoomFlipXTransition::transitionWithDuration(kFlipTime, next.get()).get());
}

void SceneDifficulty::callBackMenu1(tv::Ref*) {
    playClick();
    go(SceneMenu::scene());
}

void SceneDifficulty::callBackMenu2(tv::Ref*) {
    // A hidden menu still takes touches, so this guard keeps the page at 0 or above.
    if (m_pageNum < 1) return;
    turnTo(m_pageNum - 1);
}

void SceneDifficulty::callBackMenu3(tv::Ref*) {
    // At page 3, 3 > 2 returns, so the page stays below kMaps.
    if (m_pageNum > kMaps - 2) return;
    turnTo(m_pageNum + 1);
}

void SceneDifficulty::callBackMenu4(tv::Ref*) {
    playClick();
    go(SceneGame::scene());
}

void SceneDifficulty::callBackMenu5(tv::Ref*) {
    playClick();
    go(SceneGame::scene());
}
