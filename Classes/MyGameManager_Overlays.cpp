// The play screen's overlays: pause (behind a mirrored curtain), options (music and effect check
// boxes), the shop (behind the curtain; purchases confirmed by alerts) and game over (score,
// back to the main menu, retry).
//
// A menu takes a touch that begins on its item even while hidden, so every hidden overlay menu
// is also parked off-screen and brought back when shown.
#include <cstdio>
#include <string>
#include <vector>

#include "Alert.h"
#include "AtlasSpriteManager.h"
#include "Director.h"
#include "LabelAtlas.h"
#include "Menu.h"
#include "MenuItem.h"
#include "MyGameManager.h"
#include "Scene.h"
#include "SceneCommon.h"
#include "SceneMenu.h"
#include "SingletonSoundManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "UserOptions.h"
#include "kUtil.h"

namespace {

const tv::Point kParked(-100, -100);

const tv::Point kPausePos[3] = {tv::Point(160, 316), tv::Point(160, 256), tv::Point(160, 196)};
const tv::Point kPausedTitlePos(160, 392);  // also the options overlay's title
const tv::Point kOptionBackPos(160, 196);
const tv::Point kShopExitPos(274, 410);
const tv::Point kGameOverPos[2] = {tv::Point(160, 202), tv::Point(160, 162)};

const char* const kBuyTitle = "Buy Missile";

using scene_common::playClick;

std::string format(const char* fmt, int a, int b = 0) {
    char text[48];
    std::snprintf(text, sizeof text, fmt, a, b);
    return text;
}

// Overlay pieces sit at z 21 on the layer, above the curtain.
constexpr int kOverlayZ = 21;

// A one-item menu on the layer, parked until its overlay is shown.
Menu* addButton(TarvoNode* layer, const char* normal, const char* pushed, tv::Ref* target,
                tv::SEL_MenuHandler selector) {
    tv::RefPtr<Menu> menu = scene_common::makeButton(normal, pushed, target, selector, kParked);
    layer->addChild(menu.get(), kOverlayZ);
    return menu.get();
}

Sprite* addPicture(TarvoNode* layer, const char* file, tv::Point pos) {
    return scene_common::addPicture(layer, file, pos, kOverlayZ);
}

void showMenu(Menu* menu, tv::Point place, bool show) {
    menu->setPosition(show ? place : kParked);
    menu->setVisible(show);
}

// The shop's item of missile type t: two to a row, types 0-1 at the top.
tv::Point shopItemPos(int type) {
    return tv::Point(type % 2 == 0 ? 90.0f : 230.0f, 348.0f - 70.0f * static_cast<float>(type / 2));
}

}  // namespace

void MyGameManager::initStopedImgPause() {
    m_spPausedTitle = addPicture(m_parentNode, "pausedTitle.png", kPausedTitlePos);
    m_menuPause[0] = addButton(m_parentNode, "resume_0.png", "resume_1.png", this,
                               TV_SEL(MyGameManager, callBackPauseResume));
    m_menuPause[1] = addButton(m_parentNode, "option_0.png", "option_1.png", this,
                               TV_SEL(MyGameManager, callBackPauseOption));
    m_menuPause[2] = addButton(m_parentNode, "mainmenu_1.png", "mainmenu_1.png", this,
                               TV_SEL(MyGameManager, callBackPauseMainmenu));
    showPauseUI(false);
}

void MyGameManager::initStopedImgOption() {
    // Titled where the pause overlay has its title, as the options screen is titled.
    m_spOptionsTitle = addPicture(m_parentNode, "optionsTitle.png", kPausedTitlePos);
    // Each caption's picture ends 8 points short of its switch (left edge at x 180), its words
    // set flush right in it.
    m_spOptionBGM = addPicture(m_parentNode, "spBgm.png", tv::Point(90, 316));
    m_spOptionEffect = addPicture(m_parentNode, "spEffect.png", tv::Point(90, 256));
    m_pCheckOptionBGM = KUIButton::Init("check", tv::Point(220, 316), "off_1.png", "on_1.png");
    m_pCheckOptionEffect = KUIButton::Init("check", tv::Point(220, 256), "off_1.png", "on_1.png");
    m_parentNode->addChild(m_pCheckOptionBGM.get(), kOverlayZ);
    m_parentNode->addChild(m_pCheckOptionEffect.get(), kOverlayZ);
    m_menuOption[0] = addButton(m_parentNode, "back_1.png", "back_2.png", this,
                                TV_SEL(MyGameManager, callBackOptionBack));
    showOptionUI(false);
}

void MyGameManager::initStopedImgShop() {
    m_spShopBack = addPicture(m_parentNode, "shopBack.png", tv::Point(160, 240));
    m_spShopMsg = addPicture(m_parentNode, "shopMsg.png", tv::Point(146, 407));
    m_menuShop[0] = addButton(m_parentNode, "shopExit_1.png", "shopExit_2.png", this,
                              TV_SEL(MyGameManager, callBackShopBack));
    for (Sprite*& item : m_spBuyMissileLv) item = nullptr;
    showShopUI(false);
}

void MyGameManager::initStopedImgGameOver() {
    m_spGameOverBack = addPicture(m_parentNode, "menuBack.png", tv::Point(160, 236));
    m_spGameOverPopupBack = addPicture(m_parentNode, "gameoverPopupBack.png", tv::Point(160, 246));
    m_menuGameOver[0] = addButton(m_parentNode, "gameoverBack_0.png", "gameoverBack_1.png", this,
                                  TV_SEL(MyGameManager, callBackGameOverBack));
    m_menuGameOver[1] = addButton(m_parentNode, "gameoverReady_0.png", "gameoverReady_1.png", this,
                                  TV_SEL(MyGameManager, callBackGameOverRestart));
    showGameOverUI(false);
}

void MyGameManager::initCropedImgPause() {
    tv::RefPtr<AtlasSpriteManager> manager = AtlasSpriteManager::create("000_320480.png");
    m_parentNode->addChild(manager.get(), 20);
    m_mgrPopupBack = manager.get();
    tv::RefPtr<kAniObject> curtain = kAniObject::create(tv::Rect(0, 0, 320, 480), manager.get());
    manager->addChild(curtain.get(), 20);
    curtain->initAni(false, tv::Point(160, 240), 0.6f, 320, 480, 3, 6);
    curtain->setParent(manager.get());
    curtain->setVisible(false);
    m_spPopupBack = curtain.get();
}

void MyGameManager::showPauseUI(bool show) {
    for (int i = 0; i < 3; ++i) showMenu(m_menuPause[i], kPausePos[i], show);
    m_spPausedTitle->setVisible(show);
}

void MyGameManager::showOptionUI(bool show) {
    if (show) {
        UserOptions* options = UserOptions::getInstance();
        m_pCheckOptionEffect->SetChecked(options->GetSound());
        m_pCheckOptionBGM->SetChecked(options->GetBGM());
    }
    showMenu(m_menuOption[0], kOptionBackPos, show);
    m_spOptionsTitle->setVisible(show);
    m_spOptionBGM->setVisible(show);
    m_spOptionEffect->setVisible(show);
    m_pCheckOptionBGM->setVisible(show);
    m_pCheckOptionEffect->setVisible(show);
}

void MyGameManager::showShopUI(bool show) {
    showMenu(m_menuShop[0], kShopExitPos, show);
    m_spShopMsg->setVisible(show);
    m_spShopBack->setVisible(show);
    if (show) {
        refreshMissleLv();
        return;
    }
    for (Sprite*& item : m_spBuyMissileLv) {
        if (!item) continue;
        Sprite* old = item;
        item = nullptr;
        m_parentNode->removeChild(old, true);
    }
}

void MyGameManager::showGameOverUI(bool show) {
    for (int i = 0; i < 2; ++i) showMenu(m_menuGameOver[i], kGameOverPos[i], show);
    m_spGameOverBack->setVisible(show);
    m_spGameOverPopupBack->setVisible(show);
    // The label is made after this overlay; the first hide comes before it exists.
    if (!m_labelGameOverScore) return;
    if (show) {
        // Centred on x 160: 12 points (half a digit) to the left per digit.
        showNumber(m_labelGameOverScore, m_score, 160, 12);
    }
    m_labelGameOverScore->setVisible(show);
}

void MyGameManager::refreshMissleLv() {
    UserOptions* options = UserOptions::getInstance();
    for (int type = 0; type < kMissileTypes; ++type) {
        if (Sprite* old = m_spBuyMissileLv[type]) {
            m_spBuyMissileLv[type] = nullptr;
            m_parentNode->removeChild(old, true);
        }
        // A type is on sale only once the one before it is owned.
        const bool locked = type >= 1 && options->GetMissileLv(type - 1) < 1;
        const std::string file =
            locked ? std::string("notBuy.png") : format("missile_%d_%d.png", type, options->GetMissileLv(type));
        m_spBuyMissileLv[type] = addPicture(m_parentNode, file.c_str(), shopItemPos(type));
    }
}

void MyGameManager::closeCurtain(float side, int32_t state) {
    m_spPopupBack->setScaleX(side);
    m_gameState = state;
    m_spPopupBack->reset();
    m_spPopupBack->setVisible(true);
    m_bShowingPopupBack = true;
}

void MyGameManager::runCurtain(float dt, void (MyGameManager::*showUI)(bool)) {
    m_spPopupBack->update(dt);
    if (m_spPopupBack->IsEnd() && m_bShowingPopupBack) {
        m_bShowingPopupBack = false;
        (this->*showUI)(true);
    }
}

void MyGameManager::callBackMenu(tv::Ref*) {
    if (m_gameState != kGameStatePlaying) return;
    SoundManager::sharedSoundManager()->playSystemSound("SOUND_Shop", "wav");
    SingletonSoundManager::sharedSoundManager()->stopPlayingMusic();
    closeCurtain(-1, kGameStatePause);  // the pause curtain closes from the other side
}

void MyGameManager::callBackShop(tv::Ref*) {
    if (m_gameState != kGameStatePlaying) return;
    SoundManager::sharedSoundManager()->playSystemSound("SOUND_Shop", "wav");
    closeCurtain(1, kGameStateShop);
}

void MyGameManager::runCheckPauseBack(float dt) { runCurtain(dt, &MyGameManager::showPauseUI); }

void MyGameManager::runCheckShopBack(float dt) { runCurtain(dt, &MyGameManager::showShopUI); }

void MyGameManager::callBackPauseResume(tv::Ref*) {
    playClick();
    showPauseUI(false);
    m_spPopupBack->setVisible(false);
    if (UserOptions::getInstance()->GetBGM())
        SingletonSoundManager::sharedSoundManager()->playMusicWithKey("BGM_Game", static_cast<uint32_t>(-1));
    m_gameState = kGameStatePlaying;
}

void MyGameManager::callBackPauseOption(tv::Ref*) {
    playClick();
    showPauseUI(false);
    showOptionUI(true);
    m_gameState = kGameStateOption;
}

void MyGameManager::callBackPauseMainmenu(tv::Ref*) {
    playClick();
    setSaveScore();
    // The play screen dies at the next frame and its manager saves the progress then.
    Director::sharedDirector()->replaceScene(SceneMenu::scene().get());
}

void MyGameManager::callBackOptionBack(tv::Ref*) {
    playClick();
    UserOptions* options = UserOptions::getInstance();
    options->SetSound(m_pCheckOptionEffect->GetChecked());
    options->SetBGM(m_pCheckOptionBGM->GetChecked());
    storeProgress();  // the levels in the store go out only with the coins and city of this moment
    options->export_();
    showOptionUI(false);
    showPauseUI(true);
    m_gameState = kGameStatePause;
}

void MyGameManager::clickScreenOption(tv::Point, tv::Point end) {
    if (m_pCheckOptionBGM->SetTouchEnded(end)) playClick();
    if (m_pCheckOptionEffect->SetTouchEnded(end)) playClick();
}

void MyGameManager::callBackShopBack(tv::Ref*) {
    playClick();
    m_spPopupBack->setVisible(false);
    showShopUI(false);
    // The strip and the reload times follow what was bought only now.
    refreshMissleIcon();
    refreshMissleReadyTime();
    m_gameState = kGameStatePlaying;
}

void MyGameManager::clickScreenShop(tv::Point begin, tv::Point) {
    // The items appear when the curtain has closed; until then a tap selects nothing.
    if (!m_spBuyMissileLv[0]) return;
    int type = -1;
    for (int t = 0; t < kMissileTypes; ++t) {
        const tv::Point c = shopItemPos(t);
        if (kUtil::getInstance()->IsClickedRect(tv::Rect(c.x - 53, c.y - 25, 106, 50), begin)) {
            type = t;
            break;
        }
    }
    if (type < 0) return;

    UserOptions* options = UserOptions::getInstance();
    m_curBuyType = type;
    const int32_t price = getMissilePrice(type, options->GetMissileLv(type));
    std::string title, message;
    std::vector<std::string> buttons;
    if (type >= 1 && options->GetMissileLv(type - 1) < 1) {
        title = message = "Upgrade Prev First";
        buttons = {"YES"};
    } else if (m_gameMoney >= price) {
        title = kBuyTitle;
        message = format("Will you buy missile at $%d ?", price);
        buttons = {"YES", "NO"};  // "YES" is the cancel button, index 0
    } else {
        title = message = "Not Enough Money";
        buttons = {"YES"};
    }
    // The answer comes on a later pass of the run loop, when this manager may be gone (the game
    // ended with the question open).
    platform::showAlert(title, message, buttons, [this, alive = m_alive, title](int index) {
        if (*alive) alertView(title, index);
    });
}

void MyGameManager::alertView(const std::string& title, int32_t buttonIndex) {
    if (title == kBuyTitle && buttonIndex == 0) setBuyMissile(m_curBuyType);
}

void MyGameManager::setBuyMissile(int32_t type) {
    UserOptions* options = UserOptions::getInstance();
    const int32_t lv = options->GetMissileLv(type);
    if (lv > 4) return;
    const int32_t price = getMissilePrice(type, lv);
    if (m_gameMoney < price) return;
    options->SetMissileLv(type, lv + 1);
    m_gameMoney -= price;
    refreshCoin();
    // Item pictures exist only while the shop is shown.
    if (m_spBuyMissileLv[0]) refreshMissleLv();
}

void MyGameManager::callBackGameOverBack(tv::Ref*) {
    playClick();
    Director::sharedDirector()->replaceScene(SceneMenu::scene().get());
}

void MyGameManager::callBackGameOverRestart(tv::Ref*) {
    playClick();
    // A new campaign in place: the reload timers and the music stay; the strip starts again.
    restartCampaignInPlace();
    m_gameState = kGameStatePlaying;
}
