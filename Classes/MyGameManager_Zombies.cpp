// The zombies' fall speeds and their per-frame pass: animation, fall, landing and removal.
#include "MyGameManager.h"
#include "AtlasSpriteManager.h"
#include "Sprite.h"

namespace {
// Points per second by zombie type (rows) and column group (back row to front row).
constexpr float kFallSpeed[6][5] = {
    {4.5f, 5.0f, 6.0f, 7.0f, 8.0f}, {4.0f, 4.5f, 5.5f, 6.0f, 7.5f}, {3.5f, 4.0f, 5.0f, 5.5f, 6.5f},
    {3.0f, 3.5f, 4.0f, 5.0f, 5.5f}, {2.5f, 3.0f, 3.5f, 4.5f, 4.5f}, {2.0f, 2.5f, 3.0f, 4.0f, 3.5f},
};
// Column 0..8 to its group 0..4 (the buildings' rows).
constexpr int kColGroup[9] = {0, 1, 1, 2, 2, 2, 3, 3, 4};
}  // namespace

float MyGameManager::getEnermyMoveSpeed(int32_t type, int32_t col) const {
    if (type < 0 || type >= 6 || col < 0 || col >= 9) return 0.0f;
    return kFallSpeed[type][kColGroup[col]];
}

void MyGameManager::runCheckEnermy(float dt) {
    size_t n = m_attackers.size();
    for (size_t i = 0; i < n && i < m_attackers.size();) {
        // Held for the whole step: the removal below drops the list's and the holder's references.
        tv::RefPtr<objEnermy> zombie = m_attackers[i];
        zombie->update(dt);
        const tv::Point p = zombie->position();
        if (zombie->getIsIce()) {
            zombie->setPosition(tv::Point(p.x, p.y - getEnermyMoveSpeed(zombie->getType(), zombie->getCol()) * dt));
        }
        // Landing is tested on the height before this frame's fall, in every state, frozen or not.
        const int32_t b = zombie->getIndexBuild();
        if (b >= 0 && b < kBuildings) {
            const tv::Point bp = m_spObject[b] ? m_spObject[b]->position() : tv::Point(0, 0);
            const float h = m_szObject[b].height;
            if (p.y - 46.0f * zombie->scale() + 34.0f < bp.y + h * 0.5f) {
                zombie->setState(kEnermyStateDead);
                addZombieExplotion(p);
                setBuildDamage(10, b);
            }
        }
        if (zombie->getState() != kEnermyStateDead) {
            ++i;
            continue;
        }
        if (m_parentNode) {
            if (Sprite* chute = zombie->getChute()) m_parentNode->removeChild(chute, true);
            if (Sprite* ice = zombie->getIce()) m_parentNode->removeChild(ice, true);
        }
        m_attackers.erase(m_attackers.begin() + static_cast<std::ptrdiff_t>(i));
        if (TarvoNode* holder = zombie->getParent()) holder->removeChild(zombie.get(), true);
        --n;
    }
}
