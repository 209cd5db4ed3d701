// Missiles: the rule tables by type and level, the launch from the HUD icons, the rise onto the
// launcher, ignition, tilt steering, flight, the blast with its score, coins, items and ice, and
// the six reload timers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "MyGameManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "UserOptions.h"
#include "kUtil.h"

namespace {

// The launcher: centred under the missile at x 160, the missile's base on the line y 129
// (building 7's corner (170, 309): 170 - 10 and 480 - 309 - 42).
constexpr float kLauncherX = 160.0f;
constexpr float kLauncherBaseY = 129.0f;

// Tilt: backwards past -0.6 g is the slowest flight, forwards past 0.22 g full speed; sideways
// 0.26 g turns at the full rate.
constexpr float kSlowSpeed = 8.0f;
constexpr float kSlowTilt = -0.6f;
constexpr float kFastTilt = 0.22f;
constexpr float kTurnTilt = 0.26f;
constexpr float kTurnRate = 36.0f;  // degrees per second

constexpr float kProximity = 30.0f;    // a zombie this close sets the missile off
constexpr float kBlastRadius = 56.0f;  // times the level's scale
constexpr int32_t kIceMissile = 4;
constexpr int32_t kItemZombie = 5;
constexpr int32_t kHitPoints = 5;
constexpr int32_t kKillPoints = 50;
constexpr int32_t kBonusPoints = 100;
constexpr int kBombBlasts = 14;

constexpr int32_t kPrice[6][5] = {
    {0, 200, 600, 1000, 1500},     {500, 300, 800, 1200, 1800},    {800, 500, 1000, 1500, 2000},
    {1000, 800, 1200, 1800, 2500}, {1500, 1000, 1500, 2000, 3000}, {2500, 1500, 2000, 3000, 5000},
};
constexpr float kSpeed[6][5] = {
    {65, 70, 75, 85, 95},  {80, 85, 90, 105, 120}, {85, 95, 105, 120, 135},
    {70, 75, 85, 95, 105}, {65, 70, 75, 85, 100},  {35, 45, 55, 65, 75},
};
constexpr float kDamage[6][5] = {
    {15, 20, 25, 30, 40}, {20, 25, 30, 40, 50}, {25, 30, 40, 50, 60},
    {30, 40, 50, 60, 70}, {40, 50, 60, 70, 80}, {50, 60, 70, 80, 90},
};
constexpr float kReload[6][5] = {
    {5, 4, 3, 2, 2}, {8, 7, 6, 5, 4}, {9, 8, 7, 6, 5}, {10, 9, 8, 7, 6}, {13, 12, 11, 10, 9}, {16, 15, 14, 13, 12},
};

bool validType(int32_t type) { return type >= 0 && type < MyGameManager::kMissileTypes; }

// Levels 1..5 index the flight tables; anything else is not in them.
template <class T>
T byLevel(const T (&table)[6][5], int32_t type, int32_t lv) {
    if (!validType(type) || lv < 1 || lv > 5) return T{};
    return table[type][lv - 1];
}

void playSound(const char* name) { SoundManager::sharedSoundManager()->playSystemSound(name, "wav"); }

}  // namespace

int32_t MyGameManager::getMissilePrice(int32_t type, int32_t lv) const {
    if (!validType(type) || lv < 0 || lv > 4) return 0;
    return kPrice[type][lv];
}

float MyGameManager::getMissileSpeed(int32_t type, int32_t lv) const { return byLevel(kSpeed, type, lv); }

float MyGameManager::getMissileDamage(int32_t type, int32_t lv) const { return byLevel(kDamage, type, lv); }

float MyGameManager::getMissileReadyTime(int32_t type, int32_t lv) const { return byLevel(kReload, type, lv); }

float MyGameManager::getMissleScale(int32_t lv) const {
    switch (lv) {
        case 1: return 0.6f;
        case 2: return 0.7f;
        case 3: return 0.8f;
        case 4: return 0.9f;
        default: return 1.0f;
    }
}

void MyGameManager::accelerometer(float x, float y, float /*z*/) {
    float speed;
    if (y < kSlowTilt) {
        speed = kSlowSpeed;
    } else if (y > kFastTilt) {
        speed = m_missileSpeedMax;
    } else {
        speed = kSlowSpeed + (m_missileSpeedMax - kSlowSpeed) * (y + 0.6f) / 0.82f;  // linear between the ends
    }
    float turn = std::min(std::fabs(x), kTurnTilt) / kTurnTilt * kTurnRate;
    if (!(x > 0)) turn = -turn;
    // Overlays freeze the missile, and with it the steering it was given.
    if (m_gameState != kGameStatePlaying) return;
    m_missileSpeedUp = speed;
    m_missileTurnSpeed = turn;
}

void MyGameManager::clickScreenGamePlaying(tv::Point begin, tv::Point end) {
    switch (m_missileState) {
        case kMissileStateEmpty: {
            UserOptions* options = UserOptions::getInstance();
            for (int32_t d = 0; d < kMissileTypes; ++d) {
                Sprite* icon = m_spMissileIcon[d];
                if (!icon) continue;
                const tv::Point c = icon->position();
                const tv::Rect box(c.x - 16, c.y - 16, 32, 32);
                if (!kUtil::getInstance()->IsClickedRect(box, begin)) continue;
                if (options->GetMissileLv(d) < 1 || !m_aniFireReady[d]->IsEnd() || !icon->visible()) continue;
                playSound("SOUND_MissileBtnFire");
                playSound("SOUND_MissileAppear");
                m_aniFireReady[d]->reset();
                m_missileType = d;
                m_missileLv = options->GetMissileLv(d);
                m_missileSpeedMax = getMissileSpeed(d, m_missileLv);
                m_missileDamage = getMissileDamage(d, m_missileLv);
                setMissileAppear();
                return;
            }
            break;
        }
        case kMissileStateReady:
            playSound("SOUND_MissileFire");
            setMissileFire();
            break;
        case kMissileStateMove:
            clickScreenCheckMissile(begin, end);
            break;
        default:
            break;  // rising or igniting: taps wait
    }
}

void MyGameManager::clickScreenCheckMissile(tv::Point, tv::Point) {
    setMissileExplosion(m_spMissile[m_missileType]->position());
}

void MyGameManager::setMissileAppear() {
    m_missileState = kMissileStateAppear;
    resetMissileByType();
}

void MyGameManager::resetMissileByType() {
    kAniObject* missile = m_spMissile[m_missileType];
    missile->setTextureRect(tv::Rect(0, 0, 0, 0));
    missile->setVisible(true);
    m_aniAppear->reset();
}

void MyGameManager::setMissileReady() {
    m_missileState = kMissileStateReady;
    m_aniFire->reset();
}

void MyGameManager::setMissileFire() { m_missileState = kMissileStateFire; }

void MyGameManager::setMissileMove() {
    m_missileState = kMissileStateMove;
    kAniObject* missile = m_spMissile[m_missileType];
    missile->setRepeatAni(true);
    missile->reset();
}

void MyGameManager::setMissileEmpty() {
    kAniObject* missile = m_spMissile[m_missileType];
    missile->setRotation(0);
    missile->setVisible(false);
    m_missileState = kMissileStateEmpty;
}

void MyGameManager::runCheckAppear(float dt) {
    m_aniAppear->update(dt);
    // The nose comes up first: the top h pixels of the first frame, standing on the base line.
    const float h = m_aniAppear->GetCurRate() * m_missileBodyHeight[m_missileType];
    kAniObject* missile = m_spMissile[m_missileType];
    missile->setTextureRect(tv::Rect(0, 0, 20, h));
    missile->setPosition(tv::Point(kLauncherX, kLauncherBaseY + h / 2));
    if (m_aniAppear->IsEnd()) {
        playSound("SOUND_MissileReady");
        setMissileReady();
    }
}

void MyGameManager::runCheckFire(float dt) {
    m_aniFire->update(dt);
    // The flame grows under the body while the base stays on the line.
    const float body = m_missileBodyHeight[m_missileType];
    const float g = m_aniFire->GetCurRate() * (m_missileTotalHeight[m_missileType] - body);
    kAniObject* missile = m_spMissile[m_missileType];
    missile->setTextureRect(tv::Rect(0, 0, 20, body + g));
    missile->setPosition(tv::Point(kLauncherX, kLauncherBaseY + g / 2 + body / 2));
    if (m_aniFire->IsEnd()) setMissileMove();
}

void MyGameManager::runCheckMove(float dt) {
    kAniObject* missile = m_spMissile[m_missileType];
    missile->update(dt);
    const double radians = static_cast<double>(missile->rotation()) * 0.017453292519943295;
    m_xv = static_cast<float>(std::sin(radians));
    m_yv = static_cast<float>(std::cos(radians));
    const tv::Point p = missile->position();
    missile->setPosition(tv::Point(p.x + dt * m_missileSpeedUp * m_xv, p.y + dt * m_missileSpeedUp * m_yv));
    missile->setRotation(missile->rotation() + dt * m_missileTurnSpeed);
}

void MyGameManager::checkMissile() {
    const tv::Point p = m_spMissile[m_missileType]->position();
    // The bottom edge is open: a missile turned past horizontal flies on until tapped.
    bool explode = p.x < 0 || p.x > 320 || p.y > 480;
    for (const auto& zombie : m_attackers) {
        if (kUtil::getInstance()->GetLength(zombie->position(), p) < kProximity) {
            explode = true;
            break;
        }
    }
    if (explode) setMissileExplosion(p);
}

void MyGameManager::setMissileExplosion(tv::Point pos) {
    setMissileEmpty();
    switch (m_missileType) {
        case 0: addMissileExplotion1(pos); break;
        case 1: addMissileExplotion2(pos); break;
        case 2: addMissileExplotion3(pos); break;
        case 3: addMissileExplotion4(pos); break;
        case 4: addMissileExplotion5(pos); break;
        case 5: addMissileExplotion6(pos); break;
        default: break;
    }
    const float radius = kBlastRadius * getMissleScale(m_missileLv);
    // A zombie's life is 7; the damage is a percentage of it.
    const float damage = static_cast<float>(static_cast<double>(m_missileDamage) * 7.0 / 100.0);
    // Nothing reached from here adds or removes zombies (the bomb only changes their states).
    for (size_t i = 0; i < m_attackers.size(); ++i) {
        objEnermy* zombie = m_attackers[i].get();
        if (!(kUtil::getInstance()->GetLength(zombie->position(), pos) < radius)) continue;
        if (zombie->getState() != kEnermyStateMove) continue;  // still showing a hit, or dead
        zombie->addDamage(damage);
        int32_t points = kHitPoints;
        if (zombie->getIsAllDamaged()) {
            if (zombie->getType() == kItemZombie) setGetItem(zombie->position());
            points = kKillPoints;
        }
        earn(points);
        ++m_obstacleCur;
        checkObstacle();
        if (m_missileType == kIceMissile) zombie->setIce();
    }
}

void MyGameManager::earn(int32_t points) {
    // A stored score or coin count can already be the largest value: hold there, never wrap.
    auto add = [](int32_t total, int32_t more) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t{total} + more, std::numeric_limits<int32_t>::max()));
    };
    m_score = add(m_score, points);
    m_gameMoney = add(m_gameMoney, points);
    refreshScore();
    refreshCoin();
}

void MyGameManager::checkObstacle() {
    if (m_obstacleCur < m_obstacleNext) return;
    addBloodEffect1();
    m_obstacleNext += 5 + std::rand() % 6;
}

void MyGameManager::setGetItem(tv::Point pos) {
    const int k = std::rand() % 3;
    char file[32];
    std::snprintf(file, sizeof file, "item_%d.png", k);
    addSpriteEffect(file)->initAni(kSpriteEffectScale, pos, 0.5f, 0.2f, 1.0f);

    switch (k) {
        case 0:  // bonus
            earn(kBonusPoints);
            break;
        case 1:  // bomb: blasts all over the screen, every zombie dies unscored
            for (int n = 0; n < kBombBlasts; ++n) {
                const int x = std::rand() % 321;
                const int y = std::rand() % 481;
                addMissileExplotion3WithDelay(tv::Point(static_cast<float>(x), static_cast<float>(y)), 0);
            }
            setAllEnermyDie();
            break;
        default:  // repair
            setHealBuild();
            break;
    }
}

void MyGameManager::runCheckReadyState(float dt) {
    for (auto& timer : m_aniFireReady) timer->update(dt);
}

void MyGameManager::refreshMissleReadyTime() {
    UserOptions* options = UserOptions::getInstance();
    for (int32_t type = 0; type < kMissileTypes; ++type) {
        const float t = getMissileReadyTime(type, options->GetMissileLv(type));
        if (t > 0) m_aniFireReady[type]->setFullTime(t);
    }
}
