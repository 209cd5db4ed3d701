#pragma once
// MyGameManager: runs one game on the play screen. It builds every in-game picture on the play
// layer, holds the rules' state (score, coins, missile, buildings, waves, zombies, effects),
// advances the world once a frame, routes the player's taps, and saves the progress when freed.
//
// Its operations are spread over several sources by subject:
//   MyGameManager.cpp           construction, frame update, touch routing, save, best score,
//                               zombie clearing
//   MyGameManager_Waves.cpp     the wave table, the spawn, the win, the wave counters
//   MyGameManager_Zombies.cpp   the fall-speed table and the zombies' per-frame pass
//   MyGameManager_Missiles.cpp  missile rules, launch, tilt steering, flight, blast, items, reloads
//   MyGameManager_Buildings.cpp the nine buildings, their energy, damage and the energy bar
//   MyGameManager_Hud.cpp       score and coin digits, the missile strip, reload overlays
//   MyGameManager_Overlays.cpp  pause, options, shop and game-over overlays and their buttons
//   MyGameManager_Effects.cpp   the sheets, explosions, blood, items' pop-up and wave banners
//
// Pictures (sprites, sprite managers, labels, menus) are held by the play layer or by a sprite
// manager; the fields below only point at them. The manager owns its kAni timers and the two
// check boxes.
#include <cstdint>
#include <memory>
#include <string>

#include "GameManager.h"
#include "KUIButton.h"
#include "kAni.h"

class AtlasSprite;
class AtlasSpriteManager;
class LabelAtlas;
class Menu;
class Sprite;

// Game states (m_gameState); the values between are not used.
enum {
    kGameStatePlaying = 0,   // the only state in which the world advances and tilt is taken
    kGameStatePause = 2,     // pause overlay (curtain, then the pause buttons)
    kGameStateOption = 3,    // options overlay
    kGameStateGameOver = 4,  // the city is destroyed; game-over overlay
    kGameStateInit = 13,     // while initGame builds the game
    kGameStateShop = 15,     // shop overlay (curtain, then the shop)
};

// Missile states (m_missileState).
enum {
    kMissileStateEmpty = 0,   // nothing on the launcher; an icon tap can load one
    kMissileStateAppear = 1,  // rising onto the launcher, 0.4 s
    kMissileStateReady = 2,   // waiting on the launcher for the fire tap
    kMissileStateFire = 3,    // ignition, 0.8 s
    kMissileStateMove = 4,    // in flight, steered by tilt
};

class MyGameManager : public GameManager {
public:
    static constexpr int kMissileTypes = 6;
    static constexpr int kBuildings = 9;
    static constexpr int kIconSlots = 5;

    MyGameManager();
    // Saves coins, score, waves done and energies to the options store and writes it, then
    // clears the zombies and damage animations.
    ~MyGameManager() override;

    // ---- game-play manager (MyGameManager.cpp) ----
    void initGame(SceneGame* layer) override;
    // A new campaign on the same screen: starting missiles, no zombies, waves or effects, full
    // energy, the HUD redrawn with the missile strip at its start and the game-over popup hidden.
    void restartCampaignInPlace();
    void run(float dt) override;
    void clickScreen(tv::Point begin, tv::Point end) override;
    void initData();
    void loadData();
    // Puts this game's coins, score, waves done and energies into the options store (in memory).
    // The store's missile levels change as soon as they are bought or reset, so every save made
    // while a game runs calls this first: the levels go to disk with the coins that paid for them.
    void storeProgress() const;
    void initAni();
    // A new best score is stored (in memory) and submitted to the leaderboard.
    void setSaveScore();
    void clearAllEnermy();
    void setAllEnermyDie();
    void runCheckReady(float) {}
    void setClearPassedState() {}

    // ---- waves (MyGameManager_Waves.cpp) ----
    void initStage();
    // Wait bounds in milliseconds; one wait is drawn for the whole wave.
    void addStage(int32_t minType, int32_t maxType, int32_t cnt, int32_t minTime, int32_t maxTime);
    void SetEnermyByStage(objStage* stage) override;
    void SetGameWin() override;
    // Waves completed.
    int32_t getCurStage() const;
    float getCurLevelTime() const;

    // ---- zombies (MyGameManager_Zombies.cpp) ----
    // Points per second; 0 outside the table.
    float getEnermyMoveSpeed(int32_t type, int32_t col) const;
    void runCheckEnermy(float dt);

    // ---- missiles (MyGameManager_Missiles.cpp) ----
    int32_t getMissilePrice(int32_t type, int32_t lv) const;
    float getMissileSpeed(int32_t type, int32_t lv) const;
    float getMissileDamage(int32_t type, int32_t lv) const;
    float getMissileReadyTime(int32_t type, int32_t lv) const;
    float getMissleScale(int32_t lv) const;
    void accelerometer(float x, float y, float z);
    void clickScreenGamePlaying(tv::Point begin, tv::Point end);
    void clickScreenCheckMissile(tv::Point begin, tv::Point end);
    void setMissileAppear();
    void resetMissileByType();
    void setMissileReady();
    void setMissileFire();
    void setMissileMove();
    void setMissileEmpty();
    void runCheckAppear(float dt);
    void runCheckFire(float dt);
    void runCheckMove(float dt);
    void checkMissile();
    void setMissileExplosion(tv::Point pos);
    void checkObstacle();
    // Adds points to the score and as many coins, each stopping at the largest stored value,
    // and shows both.
    void earn(int32_t points);
    void setGetItem(tv::Point pos);
    void runCheckReadyState(float dt);
    void refreshMissleReadyTime();

    // ---- city buildings and energy (MyGameManager_Buildings.cpp) ----
    void initCropedImgTile();
    void initCropedImgObj();
    void initCropedImgDamage();
    void refreshMap();
    void refreshObj();
    void refreshBack();
    int32_t getDamageLevel(float energy) const;
    float getObjScale(int32_t build) const;
    int32_t getTotalEnergy() const;
    void setBuildDamage(int32_t damage, int32_t indexBuild);
    void setHealBuild();
    void refreshBuildDamage(int32_t build);
    void runCheckBuildDamage(float dt);
    void refreshEnergyBar();
    void setHideAllTile();
    void clearAllDamageEffect();

    // ---- HUD (MyGameManager_Hud.cpp) ----
    void initStopedImg();
    void initStopedImgMissileIcon();
    void initStopedImgMissileLv();
    void initAtlasLabel();
    // The strip's start, clamped to the types owned (see lastMissleIconStart), then its five slots.
    void refreshMissleIcon();
    // The furthest type the strip may start at: 0 until every type on sale is owned.
    int32_t lastMissleIconStart() const;
    void callBackLeft(tv::Ref* sender);
    void callBackRight(tv::Ref* sender);
    void refreshMissleReady();
    void refreshScore();
    void refreshCoin();

    // ---- overlays and shop (MyGameManager_Overlays.cpp) ----
    void initStopedImgPause();
    void initStopedImgOption();
    void initStopedImgShop();
    void initStopedImgGameOver();
    void initCropedImgPause();
    void showPauseUI(bool show);
    void showOptionUI(bool show);
    void showShopUI(bool show);
    void showGameOverUI(bool show);
    void refreshMissleLv();
    void callBackMenu(tv::Ref* sender);
    void callBackShop(tv::Ref* sender);
    void runCheckPauseBack(float dt);
    void runCheckShopBack(float dt);
    // The curtain behind the pause and the shop: closing from the side (scale x) into the state,
    // and its overlay shown once it has closed.
    void closeCurtain(float side, int32_t state);
    // Shows value on the label with its digits ending digitStep x (number of digits) left of endX.
    static void showNumber(LabelAtlas* label, int value, float endX, float digitStep);
    void runCurtain(float dt, void (MyGameManager::*showUI)(bool));
    void callBackPauseResume(tv::Ref* sender);
    void callBackPauseOption(tv::Ref* sender);
    void callBackPauseMainmenu(tv::Ref* sender);
    void callBackOptionBack(tv::Ref* sender);
    void clickScreenOption(tv::Point begin, tv::Point end);
    void callBackShopBack(tv::Ref* sender);
    void clickScreenShop(tv::Point begin, tv::Point end);
    // A button of a shop alert: the alert's title and the index of the button pressed.
    void alertView(const std::string& title, int32_t buttonIndex);
    void setBuyMissile(int32_t type);
    void callBackGameOverBack(tv::Ref* sender);
    void callBackGameOverRestart(tv::Ref* sender);

    // ---- effects (MyGameManager_Effects.cpp) ----
    void initCropedImg();
    void addMissileExplotion1(tv::Point pos);
    void addMissileExplotion2(tv::Point pos);
    void addMissileExplotion3(tv::Point pos);
    void addMissileExplotion4(tv::Point pos);
    void addMissileExplotion5(tv::Point pos);
    void addMissileExplotion6(tv::Point pos);
    void addMissileExplotion3WithDelay(tv::Point pos, float timeDelay);
    void addZombieExplotion(tv::Point pos);
    void addObjExplotionBuild(tv::Point pos, int32_t type);
    void addBloodEffect1();
    // A sprite of the picture on the layer at the effects' z, driven by a new sprite effect that
    // the effect list runs; the caller sets the effect up.
    kSpriteObject* addSpriteEffect(const std::string& file);
    // The wave banners.
    void SetNextStage() override;

protected:
    int32_t m_score = 0;
    int32_t m_gameLevel = 0;
    int32_t m_maxStage = 0;
    int32_t m_typeMap = 0;
    int32_t m_missleIconMax = 0;
    int32_t m_missleIconStart = 0;
    int32_t m_missileState = 0;
    int32_t m_missileType = 0;
    float m_xv = 0;
    float m_yv = 0;
    float m_missileSpeedMax = 0;
    float m_missileTurnSpeed = 0;
    float m_missileSpeedUp = 0;
    float m_missileDamage = 0;
    int32_t m_missileLv = 0;
    int32_t m_obstacleCur = 0;
    int32_t m_obstacleNext = 0;
    float m_missileTotalHeight[kMissileTypes] = {};
    float m_missileBodyHeight[kMissileTypes] = {};
    tv::Size m_szTile[kBuildings] = {};
    tv::Size m_szObject[kBuildings] = {};
    tv::Point m_posTile[kBuildings] = {};    // top-left corners, y down from the top
    tv::Point m_posObject[kBuildings] = {};  // top-left corners, y down from the top
    float m_energyBuild[kBuildings] = {};
    Sprite* m_spBack = nullptr;
    Sprite* m_spTile[kBuildings] = {};
    Sprite* m_spObject[kBuildings] = {};
    kAniObject* m_spDamageBuild[kBuildings] = {};
    AtlasSpriteManager* m_mgrMissile[kMissileTypes] = {};
    AtlasSpriteManager* m_mgrMissileExplotion1 = nullptr;
    AtlasSpriteManager* m_mgrMissileExplotion2 = nullptr;
    AtlasSpriteManager* m_mgrMissileExplotion3 = nullptr;
    AtlasSpriteManager* m_mgrMissileExplotion4 = nullptr;
    AtlasSpriteManager* m_mgrMissileExplotion6 = nullptr;
    AtlasSpriteManager* m_mgrDamageBuild_10 = nullptr;
    AtlasSpriteManager* m_mgrDamageBuild_30 = nullptr;
    AtlasSpriteManager* m_mgrDamageBuild_50 = nullptr;
    AtlasSpriteManager* m_mgrDamageBuild_75 = nullptr;
    AtlasSpriteManager* m_mgrDamageBuild_90 = nullptr;
    AtlasSpriteManager* m_mgrObjExplotion = nullptr;
    AtlasSpriteManager* m_mgrReadyState = nullptr;
    AtlasSpriteManager* m_mgrZombie = nullptr;
    AtlasSpriteManager* m_mgrZombieExplotion = nullptr;
    AtlasSpriteManager* m_mgrEnergyBar = nullptr;
    LabelAtlas* m_labelCoin = nullptr;
    LabelAtlas* m_labelScore = nullptr;
    Sprite* m_spMissileIcon[kMissileTypes] = {};
    Sprite* m_spMissileLv[kIconSlots] = {};
    AtlasSprite* m_spReadyState[kMissileTypes] = {};
    AtlasSprite* m_spEnergyBar = nullptr;
    kAniObject* m_spMissile[kMissileTypes] = {};
    tv::RefPtr<kAni> m_aniAppear;
    tv::RefPtr<kAni> m_aniFire;
    tv::RefPtr<kAni> m_aniFireReady[kMissileTypes];
    tv::RefPtr<kAni> m_aniGameLevel;
    kAniObject* m_spPopupBack = nullptr;
    AtlasSpriteManager* m_mgrPopupBack = nullptr;
    bool m_bShowingPopupBack = false;
    Menu* m_menuPause[3] = {};
    Sprite* m_spPausedTitle = nullptr;
    Sprite* m_spOptionsTitle = nullptr;
    Sprite* m_spOptionBGM = nullptr;
    Sprite* m_spOptionEffect = nullptr;
    tv::RefPtr<KUIButton> m_pCheckOptionBGM;
    tv::RefPtr<KUIButton> m_pCheckOptionEffect;
    Menu* m_menuOption[1] = {};
    int32_t m_curBuyType = 0;
    // Cleared when the manager dies: an alert's answer that arrives later finds no manager.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Sprite* m_spShopMsg = nullptr;
    Sprite* m_spShopBack = nullptr;
    Sprite* m_spBuyMissileLv[kMissileTypes] = {};
    Menu* m_menuShop[1] = {};
    Sprite* m_spGameOverBack = nullptr;
    Sprite* m_spGameOverPopupBack = nullptr;
    Menu* m_menuGameOver[2] = {};
    LabelAtlas* m_labelGameOverScore = nullptr;
};
