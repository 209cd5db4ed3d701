#include "MyGameManager.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "AtlasSpriteManager.h"
#include "Clock.h"
#include "FactoryEnermy.h"
#include "Leaderboard.h"
#include "Sprite.h"
#include "TextureMgr.h"
#include "UserOptions.h"

MyGameManager::MyGameManager() = default;

MyGameManager::~MyGameManager() {
    *m_alive = false;
    storeProgress();
    UserOptions::getInstance()->export_();

    clearAllEnermy();
    clearAllDamageEffect();

    for (auto& timer : m_aniFireReady) timer = nullptr;
    m_pCheckOptionBGM = nullptr;
    m_pCheckOptionEffect = nullptr;
    m_aniAppear = nullptr;
    m_aniFire = nullptr;
    m_aniGameLevel = nullptr;
}

void MyGameManager::initGame(SceneGame* layer) {
    m_gameState = kGameStateInit;
    // The parachutes of every zombie type share one texture, so that the play layer draws a
    // column's parachutes in one go.
    std::vector<std::string> chutes;
    for (int32_t type = 0; type < 6; ++type) chutes.emplace_back(FactoryEnermy::chuteImage(type));
    TextureMgr::sharedTextureMgr()->packTogether(chutes);
    // Runs before the pictures exist; it leaves the missing missile sprites alone.
    initData();
    GameManager::initGame(layer);
    platform::TimeOfDay now;
    platform::getTimeOfDay(&now);
    std::srand(static_cast<unsigned>(now.seconds));

    initStopedImg();
    initStopedImgPause();
    initStopedImgOption();
    initStopedImgShop();
    initStopedImgGameOver();
    initCropedImg();
    initCropedImgPause();
    initAtlasLabel();

    initAni();
    initStage();
    loadData();
    setClearPassedState();

    refreshMissleIcon();
    // The reload overlays are placed over their icons before the first frame is drawn, not by
    // the first update (until then they would sit at the corner of the screen).
    refreshMissleReady();
    refreshEnergyBar();  // a loaded city without a standing outer building is game over here
    refreshScore();
    refreshCoin();
    refreshMap();
    for (int i = 0; i < kBuildings; ++i) refreshBuildDamage(i);

    if (getTotalEnergy() <= 0) {
        // The saved city is destroyed: a new campaign starts in place.
        restartCampaignInPlace();
    }
    m_gameState = kGameStatePlaying;
}

void MyGameManager::restartCampaignInPlace() {
    UserOptions::getInstance()->initMissile();
    clearAllEnermy();
    clearAllStage();
    clearAllEffect();
    clearAllDamageEffect();
    initData();
    initStage();
    // Only type 0 is owned again, so the strip's clamp brings it back to its start.
    refreshMissleIcon();
    refreshEnergyBar();
    refreshScore();
    refreshCoin();
    refreshMap();
    setHideAllTile();
    showGameOverUI(false);
}

void MyGameManager::storeProgress() const {
    UserOptions* options = UserOptions::getInstance();
    options->SetCoin(m_gameMoney);
    options->SetScore(m_score);
    options->SetStage(getCurStage());
    for (int i = 0; i < kBuildings; ++i) options->SetEnergy(i, static_cast<int32_t>(m_energyBuild[i]));
}

void MyGameManager::initData() {
    m_missleIconMax = kMissileTypes;
    m_missileType = 0;
    m_missileState = kMissileStateEmpty;
    m_missileSpeedUp = 8.0f;
    m_typeMap = UserOptions::getInstance()->GetMode();
    // Only forgets them: whoever replaces a running game clears the animations first.
    for (auto& damage : m_spDamageBuild) damage = nullptr;
    for (float& energy : m_energyBuild) energy = 100.0f;
    m_gameMoney = 0;
    m_score = 0;
    m_gameLevel = 0;
    m_missileSpeedMax = 0.0f;
    m_missileTurnSpeed = 36.0f;
    // A missile caught in flight by a game over stands upright when its type is next loaded.
    for (kAniObject* missile : m_spMissile) {
        if (!missile) continue;
        missile->setVisible(false);
        missile->setRotation(0);
    }
    m_obstacleCur = 0;
    m_obstacleNext = 5;
}

void MyGameManager::loadData() {
    UserOptions* options = UserOptions::getInstance();
    m_gameMoney = options->GetCoin();
    m_score = options->GetScore();
    for (int i = 0; i < kBuildings; ++i) m_energyBuild[i] = static_cast<float>(options->GetEnergy(i));
}

void MyGameManager::initAni() {
    m_aniAppear = kAni::create();
    m_aniAppear->initAni(false, 0.4f);
    m_aniFire = kAni::create();
    m_aniFire->initAni(false, 0.8f);
    // Every type starts reloaded; the lengths follow the stored levels once the shop closes.
    for (int type = 0; type < kMissileTypes; ++type) {
        m_aniFireReady[type] = kAni::create();
        m_aniFireReady[type]->initAni(false, getMissileReadyTime(type, 1));
        m_aniFireReady[type]->setEnd();
    }
    m_aniGameLevel = kAni::create();
    m_aniGameLevel->initAni(false, getCurLevelTime());
}

void MyGameManager::run(float dt) {
    switch (m_gameState) {
        case kGameStatePause:
            runCheckPauseBack(dt);
            return;
        case kGameStateShop:
            runCheckShopBack(dt);
            return;
        case kGameStatePlaying:
            break;
        default:
            return;
    }
    GameManager::run(dt);
    switch (m_missileState) {
        case kMissileStateAppear:
            runCheckAppear(dt);
            break;
        case kMissileStateReady:
            runCheckReady(dt);
            break;
        case kMissileStateFire:
            runCheckFire(dt);
            break;
        case kMissileStateMove:
            runCheckMove(dt);
            checkMissile();
            break;
        default:
            break;
    }
    runCheckBuildDamage(dt);
    runCheckStage(dt);
    runCheckEnermy(dt);
    runCheckReadyState(dt);
    refreshMissleReady();
}

void MyGameManager::clickScreen(tv::Point begin, tv::Point end) {
    GameManager::clickScreen(begin, end);
    switch (m_gameState) {
        case kGameStatePlaying:
            clickScreenGamePlaying(begin, end);
            break;
        case kGameStateOption:
            clickScreenOption(begin, end);
            break;
        case kGameStateShop:
            clickScreenShop(begin, end);
            break;
        default:
            break;
    }
}

void MyGameManager::setSaveScore() {
    UserOptions* options = UserOptions::getInstance();
    if (!(options->GetHighScore() < m_score)) return;
    options->SetHighScore(m_score);
    // The leaderboard refuses what no game can make: its largest score must be where ours holds.
    static_assert(platform::Leaderboard::kMaxScore == std::numeric_limits<decltype(m_score)>::max());
    // Fire and forget: nothing waits for the service or depends on its answer.
    platform::Leaderboard::shared()->submitScore(static_cast<int64_t>(m_score),
                                                 platform::serviceSettings().leaderboardId, [] {}, [] {});
}

void MyGameManager::clearAllEnermy() {
    const size_t count = m_attackers.size();
    for (size_t k = 0; k < count && !m_attackers.empty(); ++k) {
        tv::RefPtr<objEnermy> zombie = m_attackers.front();
        if (m_parentNode) {
            if (Sprite* chute = zombie->getChute()) m_parentNode->removeChild(chute, true);
            if (Sprite* ice = zombie->getIce()) m_parentNode->removeChild(ice, true);
        }
        m_attackers.erase(m_attackers.begin());
        if (TarvoNode* holder = zombie->getParent()) holder->removeChild(zombie.get(), true);
    }
}

void MyGameManager::setAllEnermyDie() {
    for (const auto& zombie : m_attackers) zombie->setState(kEnermyStateDead);
}
