#pragma once
// objEnermy: a zombie, one sprite of the zombie sheet falling under a parachute in one of the
// nine columns. It plays the walking strip while it falls and a 0.2 s hit strip for each unit of
// damage a blast gave it, dies when the damage shown reaches 7, can be frozen for 3 s, and its
// parachute and ice overlay (sprites of the play layer, not owned) follow it.
//
// Sheet: 47 x 46 cells, eight to a band; band k (top at k * 46) shows the zombie after k units of
// damage. Columns 0-3 are the walking frames, 4-7 the hit frames of a blast's first strip.
#include <cstdint>

#include "kAni.h"
#include "kAniObject.h"

class Sprite;

enum {
    kEnermyStateMove = 0,    // falling and walking; the only state a blast can hurt
    kEnermyStateDamage = 1,  // playing hit strips until the damage shown catches up
    kEnermyStateDead = 2,    // removed by the next zombie pass
};

class objEnermy : public kAniObject {
public:
    static constexpr int kCellWidth = 47;
    static constexpr int kCellHeight = 46;

    static tv::RefPtr<objEnermy> create(tv::Rect rect, AtlasSpriteManager* manager);
    objEnermy(tv::Rect rect, AtlasSpriteManager* manager);
    ~objEnermy() override;

    // The parachute above the zombie: (x + d, y + 10 * scale), d = -4 at scale 1.0, else +4.
    void refreshChutePos();
    bool getIsAllDamaged() const { return m_EnergyCur >= m_EnergyMax; }
    // True when NOT frozen.
    bool getIsIce() const;
    int32_t getType() const { return m_type; }
    int32_t getCol() const { return m_col; }
    int32_t getIndexBuild() const { return m_indexBuild; }
    Sprite* getIce() const { return m_spIce; }
    Sprite* getChute() const { return m_spChute; }
    int32_t getState() const { return m_state; }
    // Frozen for 3 s from the next update (again from the start when already frozen).
    void setIce();
    void setCol(int32_t col) { m_col = col; }
    void setState(int32_t state) { m_state = state; }
    void setIceSprite(Sprite* sprite) { m_spIce = sprite; }
    void setChuteSprite(Sprite* sprite) { m_spChute = sprite; }
    void setType(int32_t type) { m_type = type; }
    // The 0.2 s hit strip from column 4, once.
    void setDamageState();
    // The 1.4 s walking strip from column 0, looping.
    void setMoveState();
    // Shows column 0 of the band of the damage shown.
    void refreshStartY();
    // Only while walking: the damage taken grows (up to the maximum) and the strip restarts.
    void addDamage(float damage);
    // One frame: freeze timer and ice overlay, strips by state, parachute.
    void update(float dt);
    // A new zombie in column c: no damage, walking, the column's scale, not frozen.
    void initObj(int32_t col);

    float getEnergyShow() const { return m_EnergyShow; }
    float getEnergyCur() const { return m_EnergyCur; }
    float getEnergyMax() const { return m_EnergyMax; }
    kAni* getIceTimer() const { return m_aniIce.get(); }

    // Scale of a column's zombie, parachute and ice overlay (column 8 and any other: 1.0).
    static float scaleForCol(int32_t col);
    // Depth group 1..5 of a column on the play layer (column 8 and any other: 5).
    static int zForCol(int32_t col);

private:
    int32_t m_col = 0;
    int32_t m_type = 0;
    int32_t m_state = kEnermyStateMove;
    float m_EnergyShow = 0;
    float m_EnergyCur = 0;
    float m_EnergyMax = 0;
    int32_t m_indexBuild = 0;
    tv::RefPtr<kAni> m_aniIce;
    Sprite* m_spChute = nullptr;  // on the play layer, not owned
    Sprite* m_spIce = nullptr;    // on the play layer, not owned
};
