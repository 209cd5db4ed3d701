/*
 * Keeps one options object, made on first use under a mutex, and moves its fields to and from the
 * user-defaults store. The constructor tries import_ and falls back to initOptions when the store
 * was never written. export_ writes the marker and every field, then synchronizes. Values read
 * back are clamped through clampTo and readCount, so stored numbers outside their ranges never
 * reach the game. The missile and energy arrays take one key per index, built by missileKey and
 * energyKey.
 */
#include "UserOptions.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>

#include "Exception.h"
#include "UserDefaults.h"

namespace {

// The mutex and the pointer are function-local statics, so both exist before the first getInstance
// call, whatever order static initialisation runs in.
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
UserOptions*& instanceStorage() {
    static UserOptions* instance = nullptr;
    return instance;
}

// Only export_ writes this key, so import_ reads its absence as a store that has never been saved.
const char* const kMarkerKey = "isset_8";

// Keys per index: missile type 3 gives "m_missileLv3", building 2 gives "m_energy2".
std::string missileKey(int type) { return "m_missileLv" + std::to_string(type); }
std::string energyKey(int building) { return "m_energy" + std::to_string(building); }

// Compares in 64 bits before narrowing, so an out-of-range stored value lands on a bound instead
// of wrapping. For example, 5000000000 with hi 5 gives 5.
int32_t clampTo(int64_t v, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

// Counters the game only ever raises from 0; a negative one would draw a '-' the number
// images do not have.
int32_t readCount(const platform::UserDefaults& store, const char* key) {
    return clampTo(store.integerForKey(key), 0, std::numeric_limits<int32_t>::max());
}

}  // namespace

// The lock covers both the check and the creation, so two threads that ask at the same time cannot
// each build an instance.
UserOptions* UserOptions::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    UserOptions*& instance = instanceStorage();
    if (!instance) instance = new UserOptions();  // lives until the process ends
    return instance;
}

// Deleting under the same lock keeps a concurrent getInstance from handing out the freed pointer.
void UserOptions::resetForTesting() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    delete instanceStorage();
    instanceStorage() = nullptr;
}

// userDefault must be bound before import_, which reads through it. Defaults from initOptions stay
// in memory only until the first export_.
UserOptions::UserOptions() : userDefault(&platform::UserDefaults::standard()) {
    if (!import_()) initOptions();
}

bool UserOptions::import_() {
    const platform::UserDefaults& store = *userDefault;
    if (!store.stringForKey(kMarkerKey)) return false;

    // Any nonzero stored value counts as on.
    m_sound = store.integerForKey("sound") != 0;
    m_bgm = store.integerForKey("bgm") != 0;
    m_coin = readCount(store, "m_coin");
    m_score = readCount(store, "m_score");
    m_stage = readCount(store, "m_stage");
    // The map index stays within 0..kMaps-1, so a stored 7 reads as 3.
    m_mode = clampTo(store.integerForKey("m_mode"), 0, kMaps - 1);
    m_highScore = readCount(store, "m_highScore");
    for (int i = 0; i < kMissileTypes; ++i)
        m_missileLv[i] = clampTo(store.integerForKey(missileKey(i)), 0, kMaxMissileLevel);
    // The starting missile stays owned even when its stored level was 0 or negative.
    if (m_missileLv[0] < 1) m_missileLv[0] = 1;
    for (int i = 0; i < kBuildings; ++i)
        m_energy[i] = clampTo(store.integerForKey(energyKey(i)), 0, kMaxEnergy);
    return true;
}

void UserOptions::export_() {
    platform::UserDefaults& store = *userDefault;
    store.setObject("1", kMarkerKey);
    store.setInteger(m_sound ? 1 : 0, "sound");
    store.setInteger(m_bgm ? 1 : 0, "bgm");
    store.setInteger(m_coin, "m_coin");
    store.setInteger(m_score, "m_score");
    store.setInteger(m_stage, "m_stage");
    store.setInteger(m_mode, "m_mode");
    store.setInteger(m_highScore, "m_highScore");
    for (int i = 0; i < kMissileTypes; ++i) store.setInteger(m_missileLv[i], missileKey(i));
    // The starting missile is always owned; a level of 0 written above is mended at the next
    // export.
    if (m_missileLv[0] < 1) m_missileLv[0] = 1;
    for (int i = 0; i < kBuildings; ++i) store.setInteger(m_energy[i], energyKey(i));
    // Progress is written when a game ends or an option is confirmed; save it now rather than
    // only at exit, so a crash or power loss later in the run cannot lose it.
    store.synchronize();
}

void UserOptions::initOptions() {
    m_sound = true;
    m_bgm = true;
    m_highScore = 0;
    initGame();
}

void UserOptions::initGame() {
    m_stage = 0;
    m_mode = 0;
    m_coin = 0;
    m_score = 0;
    m_missileLv.fill(0);
    m_missileLv[0] = 1;
    m_energy.fill(kMaxEnergy);
    initMissile();
}

void UserOptions::initMissile() {
    m_missileLv.fill(0);
    m_missileLv[0] = 1;
}

int32_t UserOptions::GetMissileLv(int type) const {
    TV_ASSERT(type >= 0 && type < kMissileTypes, "missile type out of range");
    return m_missileLv[type];
}

void UserOptions::SetMissileLv(int type, int32_t lv) {
    TV_ASSERT(type >= 0 && type < kMissileTypes, "missile type out of range");
    m_missileLv[type] = lv;
}

int32_t UserOptions::GetEnergy(int building) const {
    TV_ASSERT(building >= 0 && building < kBuildings, "building out of range");
    return m_energy[building];
}

void UserOptions::SetEnergy(int building, int32_t energy) {
    TV_ASSERT(building >= 0 && building < kBuildings, "building out of range");
    m_energy[building] = energy;
}

// Scans types from 0 upward. With levels {1,2,0,...} it returns 2.
int32_t UserOptions::GetAvalibleMissile() const {
    for (int i = 0; i < kMissileTypes; ++i)
        if (m_missileLv[i] < 1) return i;
    return 0;
}
