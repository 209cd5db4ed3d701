// The play screen's heads-up display: background and frame, score and coin digits, the missile
// strip (five slots of owned types with their level badges and reload overlays, scrolled by two
// arrows) and the shop and pause buttons.
#include <cstdio>
#include <string>

#include "AtlasSprite.h"
#include "LabelAtlas.h"
#include "Menu.h"
#include "MenuItem.h"
#include "MyGameManager.h"
#include "Sprite.h"
#include "UserOptions.h"
#include "kUtil.h"

namespace {

constexpr float kIconSize = 32.0f;
constexpr float kIconY = 20.0f;
constexpr float kBadgeY = 41.0f;

float slotX(int slot) { return 71.0f + 44.0f * static_cast<float>(slot); }

std::string format(const char* fmt, int value) {
    char text[32];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

// A one-item menu at z 10 on the layer; the item sits at the menu's origin.
void addButton(TarvoNode* layer, MenuItem* item, tv::Point pos) {
    tv::RefPtr<Menu> menu = Menu::menuWithItems({item});
    layer->addChild(menu.get(), 10);
    menu->setPosition(pos);
}

}  // namespace

void MyGameManager::initStopedImg() {
    tv::RefPtr<Sprite> back = Sprite::create("gameBack1.png");
    back->setPosition(tv::Point(160, 240));
    m_parentNode->addChild(back.get(), 0);
    m_spBack = back.get();

    struct Picture {
        const char* file;
        tv::Point pos;
    };
    const Picture pictures[] = {
        {"gameUIBack.png", tv::Point(160, 240)},
        {"score.png", tv::Point(110, 463)},
        {"coin.png", tv::Point(210, 56)},
    };
    for (const Picture& p : pictures) {
        tv::RefPtr<Sprite> sprite = Sprite::create(p.file);
        sprite->setPosition(p.pos);
        m_parentNode->addChild(sprite.get(), 10);
    }

    tv::RefPtr<MenuItemImage> right =
        MenuItemImage::itemFromNormalImage("btn_right_1.png", "btn_right_2.png", this, TV_SEL(MyGameManager, callBackRight));
    tv::RefPtr<MenuItemImage> left =
        MenuItemImage::itemFromNormalImage("btn_left_1.png", "btn_left_2.png", this, TV_SEL(MyGameManager, callBackLeft));
    tv::RefPtr<MenuItemImage> pause =
        MenuItemImage::itemFromNormalImage("btn_menu.png", "btn_menu_push.png", this, TV_SEL(MyGameManager, callBackMenu));
    tv::RefPtr<MenuItemImage> shop =
        MenuItemImage::itemFromNormalImage("btn_shop.png", "btn_shop_push.png", this, TV_SEL(MyGameManager, callBackShop));
    addButton(m_parentNode, shop.get(), tv::Point(31, 80));
    addButton(m_parentNode, pause.get(), tv::Point(289, 80));
    addButton(m_parentNode, left.get(), tv::Point(25, 26));
    addButton(m_parentNode, right.get(), tv::Point(295, 26));

    initStopedImgMissileIcon();
    initStopedImgMissileLv();
}

void MyGameManager::initStopedImgMissileIcon() {
    for (int type = 0; type < kMissileTypes; ++type) {
        tv::RefPtr<Sprite> icon = Sprite::create(format("missile_icon_%02d.png", type + 1));
        m_parentNode->addChild(icon.get(), 10);
        icon->setVisible(false);
        m_spMissileIcon[type] = icon.get();
    }
}

void MyGameManager::initStopedImgMissileLv() {}

void MyGameManager::initAtlasLabel() {
    tv::RefPtr<LabelAtlas> score = LabelAtlas::create("0", "006_2220.png", 22, 20, '0');
    tv::RefPtr<LabelAtlas> coin = LabelAtlas::create("0", "008_1616.png", 16, 16, '0');
    tv::RefPtr<LabelAtlas> gameOver = LabelAtlas::create("0", "gameoverNum.png", 24, 20, '0');
    score->setPosition(tv::Point(152, 453));
    gameOver->setPosition(tv::Point(54, 252));
    m_parentNode->addChild(score.get(), 10);
    m_parentNode->addChild(coin.get(), 10);
    m_parentNode->addChild(gameOver.get(), 21);
    gameOver->setVisible(false);
    m_labelScore = score.get();
    m_labelCoin = coin.get();
    m_labelGameOverScore = gameOver.get();
}

void MyGameManager::refreshMissleIcon() {
    for (int type = 0; type < m_missleIconMax; ++type) m_spMissileIcon[type]->setVisible(false);
    UserOptions* options = UserOptions::getInstance();
    for (int slot = 0; slot < kIconSlots; ++slot) {
        const float x = slotX(slot);
        const int type = m_missleIconStart + slot;
        const int32_t lv = options->GetMissileLv(type);
        if (lv >= 1) {
            m_spMissileIcon[type]->setPosition(tv::Point(x, kIconY));
            m_spMissileIcon[type]->setVisible(true);
        }
        if (Sprite* badge = m_spMissileLv[slot]) {
            m_spMissileLv[slot] = nullptr;
            m_parentNode->removeChild(badge, true);
        }
        if (lv >= 1) {
            tv::RefPtr<Sprite> badge = Sprite::create(format("missile_lv%d.png", lv));
            badge->setPosition(tv::Point(x, kBadgeY));
            m_parentNode->addChild(badge.get(), 10);
            m_spMissileLv[slot] = badge.get();
        }
    }
}

void MyGameManager::callBackLeft(tv::Ref*) {
    if (m_missleIconStart <= 0) return;
    --m_missleIconStart;
    refreshMissleIcon();
}

void MyGameManager::callBackRight(tv::Ref*) {
    // The strip scrolls only once every type on sale is owned.
    if (UserOptions::getInstance()->GetAvalibleMissile() < kMissileTypes) return;
    if (m_missleIconStart >= m_missleIconMax - kIconSlots) return;
    ++m_missleIconStart;
    refreshMissleIcon();
}

void MyGameManager::refreshMissleReady() {
    for (int type = 0; type < kMissileTypes; ++type) {
        const float r = m_aniFireReady[type]->GetCurRate();
        // Covers the icon just after a launch and shrinks from the bottom while it reloads; its
        // top edge stays at the icon's top.
        const tv::Point icon = m_spMissileIcon[type]->position();
        m_spReadyState[type]->setTextureRect(tv::Rect(0, 0, kIconSize, kIconSize - kIconSize * r));
        m_spReadyState[type]->setPosition(tv::Point(icon.x, icon.y + kIconSize / 2 * r));
    }
}

void MyGameManager::refreshScore() { m_labelScore->setString(format("%d", m_score)); }

void MyGameManager::refreshCoin() {
    m_labelCoin->setString(format("%d", m_gameMoney));
    // Right-aligned: the last digit ends at x 190.
    const int digits = kUtil::getInstance()->GetCiphers(m_gameMoney);
    m_labelCoin->setPosition(tv::Point(174.0f - 16.0f * static_cast<float>(digits - 1), 48));
}
