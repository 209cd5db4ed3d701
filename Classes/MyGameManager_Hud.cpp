// The play screen's heads-up display: background and frame, score and coin digits, the missile
// strip (five slots of owned types with their level badges and reload overlays, scrolled by two
// arrows) and the shop and pause buttons.
#include <algorithm>
#include <cstdio>
#include <string>

#include "AtlasSprite.h"
#include "LabelAtlas.h"
#include "Menu.h"
#include "MenuItem.h"
#include "MyGameManager.h"
#include "SceneCommon.h"
#include "Sprite.h"
#include "UserOptions.h"
#include "kUtil.h"

namespace {

// The 32-point icon square is also the reload overlay's full size in refreshMissleReady.
constexpr float kIconSize = 32.0f;
constexpr float kIconY = 20.0f;
// Level badges sit 21 points above the icon centres.
constexpr float kBadgeY = 41.0f;

// Slots 0 to 4 centre at x 71, 115, 159, 203 and 247, between the arrows at x 25 and 295.
float slotX(int slot) { return 71.0f + 44.0f * static_cast<float>(slot); }

// snprintf cuts anything past 31 characters.
std::string format(const char* fmt, int value) {
    char text[32];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

// HUD layer, under the effects at 11 and the game-over score at 21.
constexpr int kHudZ = 10;

}  // namespace

void MyGameManager::initStopedImg() {
    // Starts on map 0's background; refreshBack swaps it for the chosen map.
    m_spBack = scene_common::addBackground(m_parentNode, "gameBack1.png");

    struct Picture {
        const char* file;
        tv::Point pos;
    };
    const Picture pictures[] = {
        {"gameUIBack.png", tv::Point(160, 240)},
        {"score.png", tv::Point(110, 463)},
        {"coin.png", tv::Point(210, 56)},
    };
    for (const Picture& p : pictures) scene_common::addPicture(m_parentNode, p.file, p.pos, kHudZ);

    struct Button {
        const char* normal;
        const char* pushed;
        tv::SEL_MenuHandler selector;
        tv::Point pos;
    };
    const Button buttons[] = {
        {"btn_shop.png", "btn_shop_push.png", TV_SEL(MyGameManager, callBackShop), tv::Point(31, 80)},
        {"btn_menu.png", "btn_menu_push.png", TV_SEL(MyGameManager, callBackMenu), tv::Point(289, 80)},
        {"btn_left_1.png", "btn_left_2.png", TV_SEL(MyGameManager, callBackLeft), tv::Point(25, 26)},
        {"btn_right_1.png", "btn_right_2.png", TV_SEL(MyGameManager, callBackRight), tv::Point(295, 26)},
    };
    // The arrows scroll the missile strip; shop and menu sit on either side above it.
    for (const Button& b : buttons)
        m_parentNode->addChild(scene_common::makeButton(b.normal, b.pushed, this, b.selector, b.pos).get(), kHudZ);

    initStopedImgMissileIcon();
    initStopedImgMissileLv();
}

// One hidden icon per type, missile_icon_01 to _06; refreshMissleIcon moves the owned ones into
// slots.
void MyGameManager::initStopedImgMissileIcon() {
    for (int type = 0; type < kMissileTypes; ++type) {
        tv::RefPtr<Sprite> icon = Sprite::create(format("missile_icon_%02d.png", type + 1));
        m_parentNode->addChild(icon.get(), kHudZ);
        icon->setVisible(false);
        m_spMissileIcon[type] = icon.get();
    }
}

// Badges are made per slot by refreshMissleIcon, nothing here.
void MyGameManager::initStopedImgMissileLv() {}

void MyGameManager::initAtlasLabel() {
    // Digit sheets with the given cell width and height, starting at '0'; the game-over score sits
    // at z 21 over everything, hidden until needed.
    tv::RefPtr<LabelAtlas> score = LabelAtlas::create("0", "006_2220.png", 22, 20, '0');
    tv::RefPtr<LabelAtlas> coin = LabelAtlas::create("0", "008_1616.png", 16, 16, '0');
    tv::RefPtr<LabelAtlas> gameOver = LabelAtlas::create("0", "gameoverNum.png", 24, 20, '0');
    score->setPosition(tv::Point(152, 453));
    gameOver->setPosition(tv::Point(54, 252));
    m_parentNode->addChild(score.get(), kHudZ);
    m_parentNode->addChild(coin.get(), kHudZ);
    m_parentNode->addChild(gameOver.get(), 21);
    gameOver->setVisible(false);
    m_labelScore = score.get();
    m_labelCoin = coin.get();
    m_labelGameOverScore = gameOver.get();
}

int32_t MyGameManager::lastMissleIconStart() const {
    // The strip scrolls only once every type on sale is owned.
    if (UserOptions::getInstance()->GetAvalibleMissile() < kMissileTypes) return 0;
    // With m_missleIconMax 6 and five slots, for example, the strip can start at type 0 or 1.
    return std::max(0, m_missleIconMax - kIconSlots);
}

void MyGameManager::refreshMissleIcon() {
    // Never past the owned types: a strip scrolled right while every type was owned would show
    // nothing once the levels are reset.
    m_missleIconStart = std::clamp(m_missleIconStart, 0, lastMissleIconStart());
    // All icons are hidden first so a type scrolled out of view does not linger.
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
        // Each slot's badge is rebuilt on every refresh, since the slot may now show another type
        // or level.
        if (Sprite* badge = m_spMissileLv[slot]) {
            m_spMissileLv[slot] = nullptr;
            m_parentNode->removeChild(badge, true);
        }
        if (lv >= 1) {
            m_spMissileLv[slot] =
                scene_common::addPicture(m_parentNode, format("missile_lv%d.png", lv), tv::Point(x, kBadgeY), kHudZ);
        }
    }
}

void MyGameManager::callBackLeft(tv::Ref*) {
    // The two arrows stop at 0 and lastMissleIconStart, so the strip never scrolls past its ends.
    if (m_missleIconStart <= 0) return;
    --m_missleIconStart;
    refreshMissleIcon();
}

void MyGameManager::callBackRight(tv::Ref*) {
    if (m_missleIconStart >= lastMissleIconStart()) return;
    ++m_missleIconStart;
    refreshMissleIcon();
}

void MyGameManager::refreshMissleReady() {
    for (int type = 0; type < kMissileTypes; ++type) {
        // r is the reload timer's rate: at r 0.5 the overlay is 16 points high, centred 8 above
        // the icon centre, so it covers the icon's top half.
        const float r = m_aniFireReady[type]->GetCurRate();
        // Covers the icon just after a launch and shrinks from the bottom while it reloads; its
        // top edge stays at the icon's top.
        const tv::Point icon = m_spMissileIcon[type]->position();
        m_spReadyState[type]->setTextureRect(tv::Rect(0, 0, kIconSize, kIconSize - kIconSize * r));
        m_spReadyState[type]->setPosition(tv::Point(icon.x, icon.y + kIconSize / 2 * r));
    }
}

void MyGameManager::refreshScore() { m_labelScore->setString(format("%d", m_score)); }

// Keeps the label's y and moves its x one step left per digit from endX, e.g. 1234 coins in
// 16-point digits put x at 190 - 64 = 126.
void MyGameManager::showNumber(LabelAtlas* label, int value, float endX, float digitStep) {
    label->setString(format("%d", value));
    const int digits = kUtil::getInstance()->GetCiphers(value);
    label->setPosition(tv::Point(endX - digitStep * static_cast<float>(digits), label->position().y));
}

void MyGameManager::refreshCoin() {
    // Right-aligned: the last 16-point digit ends at x 190.
    m_labelCoin->setPosition(tv::Point(m_labelCoin->position().x, 48));
    showNumber(m_labelCoin, m_gameMoney, 190, 16);
}
