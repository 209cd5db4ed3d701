/*
 * Builds the main menu and routes each button to its screen through scene_common's go, or to the
 * platform leaderboard. The layer takes touches but ignores them itself; the buttons' callbacks do
 * all the work.
 */
#include "SceneMenu.h"

#include "Leaderboard.h"
#include "SceneCommon.h"
#include "SceneDifficulty.h"
#include "SceneGame.h"
#include "SceneHelp.h"
#include "SceneOption.h"
#include "UserOptions.h"

using namespace scene_common;

tv::RefPtr<Scene> SceneMenu::scene() { return wrap(node()); }

tv::RefPtr<SceneMenu> SceneMenu::node() {
    tv::RefPtr<SceneMenu> layer(new SceneMenu());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SceneMenu::init() {
    setIsTouchEnabled(true);
    addBackground(this, "introBack.png");
    InitUI();
    return true;
}

void SceneMenu::InitUI() {
    struct Button {
        const char* normal;
        const char* selected;
        tv::SEL_MenuHandler callback;
    };
    // Bottom to top, 81 points apart; built top (new game) first.
    const Button buttons[] = {
        {"score_0.png", "score_1.png", TV_SEL(SceneMenu, callBackMenu1)},
        {"about_0.png", "about_1.png", TV_SEL(SceneMenu, callBackMenu2)},
        {"btn_option_0.png", "btn_option_1.png", TV_SEL(SceneMenu, callBackMenu3)},
        {"continue_0.png", "continue_1.png", TV_SEL(SceneMenu, callBackMenu4)},
        {"start_0.png", "start_1.png", TV_SEL(SceneMenu, callBackMenu5)},
    };
    // With i running from 4 down to 0, y = 74 + 81 * i gives 398, 317, 236, 155 and 74. The start
    // button is at 398 and the score button at 74.
    for (int i = 4; i >= 0; --i) {
        const Button& b = buttons[i];
        // Each button is added at kButtonZ and the layer keeps no pointer to it, so the buttons
        // cannot be reached again from here.
        addChild(makeButton(b.normal, b.selected, this, b.callback, {160, 74.0f + 81.0f * i}).get(), kButtonZ);
    }
}

void SceneMenu::onEnter() {
    Layer::onEnter();
    playMusic("BGM_MENU");
}

void SceneMenu::onExit() {
    stopMusic();
    Layer::onExit();
}

bool SceneMenu::tvTouchesBegan(const platform::TouchSet&, platform::Event*) { return true; }
bool SceneMenu::tvTouchesMoved(const platform::TouchSet&, platform::Event*) { return true; }
bool SceneMenu::tvTouchesEnded(const platform::TouchSet&, platform::Event*) { return true; }

void SceneMenu::callBackMenu1(tv::Ref*) {
    playClick();
    // The leaderboard id comes from the platform's service settings, and the menu scene stays as
    // it is.
    platform::Leaderboard::shared()->openDashboardForLeaderboard(platform::serviceSettings().leaderboardId);
}

void SceneMenu::callBackMenu2(tv::Ref*) {
    playClick();
    go(SceneHelp::scene());
}

void SceneMenu::callBackMenu3(tv::Ref*) {
    playClick();
    go(SceneOption::scene());
}

void SceneMenu::callBackMenu4(tv::Ref*) {
    playClick();
    // Unlike callBackMenu5, nothing in the options store is reset before the play scene opens.
    go(SceneGame::scene());
}

void SceneMenu::callBackMenu5(tv::Ref*) {
    playClick();
    // initGame runs before the scene change, so the store already holds the new campaign when the
    // difficulty screen is built.
    UserOptions::getInstance()->initGame();
    go(SceneDifficulty::scene());
}
