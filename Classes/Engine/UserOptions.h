#pragma once
// The game's options and saved progress: the effects and music switches, the chosen map, the
// campaign's coins, score and waves done, the best score, the missile levels and the building
// energies. Kept in memory for the whole run; read from the user-defaults store once, when
// first asked for, and written back only by export_() (every setter changes memory alone).
#include <array>
#include <cstdint>

namespace platform {
class UserDefaults;
}

class UserOptions {
public:
    static constexpr int kMissileTypes = 8;    // types 6 and 7 are never sold
    static constexpr int kBuildings = 9;
    static constexpr int kMaps = 4;
    static constexpr int32_t kMaxMissileLevel = 5;
    static constexpr int32_t kMaxEnergy = 100;

    // The one instance, created (and read from the store) on the first call.
    static UserOptions* getInstance();

    // Reads every key when the store holds the marker; false, changing nothing, when it does
    // not. Values are brought into their ranges, so a tampered store cannot break the game.
    bool import_();
    // Writes every key, the marker first, then saves the store to disk.
    void export_();

    // Effects and music on, best score 0, then initGame().
    void initOptions();
    // A new campaign in memory: no waves done, map 0, no coins or score, the starting missile,
    // full buildings. The switches and the best score stay.
    void initGame();
    // Only the starting missile type owned, at level 1.
    void initMissile();

    bool GetSound() const { return m_sound; }
    void SetSound(bool on) { m_sound = on; }
    bool GetBGM() const { return m_bgm; }
    void SetBGM(bool on) { m_bgm = on; }
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetSpeed() const { return m_speed; }
    void SetSpeed(int32_t speed) { m_speed = speed; }
    int32_t GetMissileLv(int type) const;
    void SetMissileLv(int type, int32_t lv);
    int32_t GetCoin() const { return m_coin; }
    void SetCoin(int32_t coin) { m_coin = coin; }
    int32_t GetScore() const { return m_score; }
    void SetScore(int32_t score) { m_score = score; }
    int32_t GetEnergy(int building) const;
    void SetEnergy(int building, int32_t energy);
    int32_t GetStage() const { return m_stage; }
    void SetStage(int32_t stage) { m_stage = stage; }
    int32_t GetHighScore() const { return m_highScore; }
    void SetHighScore(int32_t score) { m_highScore = score; }

    // The first missile type, in rising order, that is not owned; 0 when all are.
    int32_t GetAvalibleMissile() const;

    // Test support: forgets the instance, so the next getInstance() reads the standard store
    // afresh (reset the store first when the data folder changed).
    static void resetForTesting();

private:
    UserOptions();

    int32_t m_highScore = 0;
    bool m_sound = false;
    bool m_bgm = false;
    int32_t m_mode = 0;
    int32_t m_speed = 0;  // neither stored nor read
    int32_t m_stage = 0;
    std::array<int32_t, kMissileTypes> m_missileLv{};
    std::array<int32_t, kBuildings> m_energy{};
    int32_t m_coin = 0;
    int32_t m_score = 0;
    platform::UserDefaults* userDefault = nullptr;  // the standard store; shared, not owned
};
